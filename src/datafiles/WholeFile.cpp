/*
 * Loads a file into an owned buffer and lays a non-owning byte view over it.
 */
#include "datafiles/WholeFile.h"

#include "platform/files/PathChecks.h"

#include <QFile>

namespace datafiles {

std::optional<WholeFile> WholeFile::read(const QString& path)
{
    QFile f(path);
    if (IsSpecialFile(path) || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    WholeFile whole;
    try {
        whole.m_buffer.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // An empty file skips the read and still yields a value.
    if (size > 0 && f.read(whole.m_buffer.data(), size) != size)
        return std::nullopt;
    // Made after the resize, since the view keeps the buffer's raw address.
    whole.m_view = QByteArray::fromRawData(whole.m_buffer.data(), qsizetype(size));
    return whole;
}

} // namespace datafiles
