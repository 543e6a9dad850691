#include "datafiles/ByteReader.h"

#include "platform/files/PathChecks.h"

#include <algorithm>
#include <cstring>

namespace datafiles {

std::optional<float> ByteReader::f32le(int64_t pos) const
{
    const auto bits = u32le(pos);
    if (!bits)
        return std::nullopt;
    float v;
    std::memcpy(&v, &*bits, sizeof v);
    return v;
}

FileFields::FileFields(const QString& path)
{
    // A pipe or device is never opened: opening one can wait forever for a writer.
    if (IsSpecialFile(path))
        return;
    auto file = std::make_unique<QFile>(path);
    // Read-only opening never creates the file; Qt also refuses folders.
    if (!file->open(QIODevice::ReadOnly))
        return;
    m_length = file->size();
    m_file = std::move(file);
}

FileFields::~FileFields() = default;

ByteReader FileFields::section(int64_t pos, int64_t length) const
{
    if (!m_file || pos < 0 || length <= 0 || pos >= m_length)
        return ByteReader(QByteArray(), std::max<int64_t>(pos, 0));
    const int64_t n = std::min(length, m_length - pos);
    if (!m_file->seek(pos))
        return ByteReader(QByteArray(), pos);
    QByteArray bytes = m_file->read(n);
    return ByteReader(std::move(bytes), pos);
}

} // namespace datafiles
