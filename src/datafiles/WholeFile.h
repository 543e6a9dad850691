#pragma once
// A data file read whole into memory with one read, for the binary loader. The bytes are held in
// a buffer of fresh zero pages (huge pages where the system has them), so that reading a file of
// many megabytes faults in few pages, and go back to the system when the object goes.

#include "platform/memory/ZeroedBuffer.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace datafiles {

class WholeFile {
public:
    // No value when the file cannot be opened or read whole.
    static std::optional<WholeFile> read(const QString& path);

    // The file's bytes; valid while this object lives (copies share them and do not own them).
    const QByteArray& bytes() const { return m_view; }
    // Bytes from..to-1 are read no more: the memory of their whole pages goes back to the system
    // (they then read as zero).
    void discard(qsizetype from, qsizetype to)
    {
        if (from < to && from >= 0 && to <= m_view.size())
            m_buffer.discard(size_t(from), size_t(to));
    }

private:
    platform::ZeroedBuffer m_buffer{platform::ZeroedBuffer::HugePages};
    QByteArray m_view;
};

} // namespace datafiles
