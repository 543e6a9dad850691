/*
 * Packs byte blocks into a zip through libzip, naming each by its position in kArchiveMembers; the
 * file is written only by zip_close, so an earlier failure discards the whole archive.
 */
#include "ArchiveMembers.h"

#include <QFile>

#include <zip.h>

namespace fuzz {

bool writeArchive(const QString& path, const std::vector<QByteArray>& parts)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (size_t i = 0; i < parts.size() && i < size_t(kArchiveMembers.size()); ++i) {
        if (parts[i].isEmpty())
            continue;
        // The source borrows the bytes (last argument 0), so parts must stay unchanged until
        // zip_close has read them.
        zip_source_t* source = zip_source_buffer(z, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(z, kArchiveMembers[qsizetype(i)].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

} // namespace fuzz
