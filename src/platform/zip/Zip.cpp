#include "platform/zip/Zip.h"

#include "platform/files/AtomicFile.h"
#include "platform/parallel/ParallelFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::zip {

using platform::createTemporaryBeside;
using platform::newFileMode;
using platform::removeStaleTemporaries;

namespace {

// A zip_t that is discarded unless closed.
struct ZipHandle {
    zip_t* z = nullptr;
    ~ZipHandle()
    {
        if (z)
            zip_discard(z);
    }
    bool close()
    {
        const int rc = zip_close(z);
        if (rc != 0)
            return false; // the handle stays open and is discarded
        z = nullptr;
        return true;
    }
};

ZipHandle openArchive(const QString& path, int flags)
{
    ZipHandle h;
    int error = 0;
    h.z = zip_open(QFile::encodeName(path).constData(), flags, &error);
    return h;
}

// A plain member name: no folder part, not "." or "..", no NUL.
bool plainMemberName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace

// Members larger than this are compressed at the fastest level.
constexpr qint64 kLargeMemberBytes = 4 << 20;

bool zipFolder(const QString& folder, const QString& archivePath, const std::function<void(double)>& progress,
               const std::function<bool()>& cancelled)
{
    // What an earlier save killed midway left beside the archive goes first.
    removeStaleTemporaries(archivePath);
    const QString tempPath = createTemporaryBeside(archivePath);
    if (tempPath.isEmpty())
        return false;
    const QByteArray tempName = QFile::encodeName(tempPath);
    bool ok = false;
    {
        ZipHandle h = openArchive(tempPath, ZIP_CREATE | ZIP_TRUNCATE);
        if (!h.z) {
            ::unlink(tempName.constData());
            return false;
        }
        ok = true;
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : files) {
            const QByteArray source = QFile::encodeName(QDir(folder).filePath(name));
            zip_source_t* src = zip_source_file_create(source.constData(), 0, -1, nullptr);
            if (!src) {
                ok = false;
                break;
            }
            const zip_int64_t index = zip_file_add(h.z, name.toUtf8().constData(), src,
                                                   ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(src);
                ok = false;
                break;
            }
            // Small members take the default level. The large ones (a window's data table and
            // chart values, tens of megabytes) take the fastest: it compresses them about four
            // times faster than the default and makes them only a quarter larger; any zip reader
            // reads either level.
            const int level = QFileInfo(QDir(folder).filePath(name)).size() > kLargeMemberBytes ? 1 : 6;
            zip_set_file_compression(h.z, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
        }
        if (ok && progress) {
            zip_register_progress_callback_with_state(
                h.z, 0.01,
                [](zip_t*, double done, void* state) { (*static_cast<const std::function<void(double)>*>(state))(done); },
                nullptr, const_cast<std::function<void(double)>*>(&progress));
        }
        if (ok && cancelled) {
            zip_register_cancel_callback_with_state(
                h.z, [](zip_t*, void* state) { return (*static_cast<const std::function<bool()>*>(state))() ? 1 : 0; },
                nullptr, const_cast<std::function<bool()>*>(&cancelled));
        }
        // An archive of no members is not written by libzip; there is always at least one here.
        ok = ok && !files.isEmpty() && h.close();
    }
    // libzip gives the file it writes the mode of the file it replaces; the archive takes the
    // mode a plain new file gets.
    ok = ok && ::chmod(tempName.constData(), mode_t(newFileMode())) == 0 &&
         std::rename(tempName.constData(), QFile::encodeName(archivePath).constData()) == 0;
    if (!ok)
        ::unlink(tempName.constData());
    return ok;
}

ExtractResult extractMembers(const QString& archivePath, const QStringList& wanted, const QString& folder,
                             int64_t maxTotalBytes)
{
    QList<MemberLimit> limits;
    for (const QString& name : wanted)
        limits.append(MemberLimit{name, maxTotalBytes, 0, {}});
    return extractLimitedMembers(archivePath, limits, folder, maxTotalBytes);
}

namespace {

// The size a member's first bytes tell; std::nullopt when they cannot be read or tell none.
std::optional<int64_t> sizeFromMemberHead(zip_t* z, zip_uint64_t index, const MemberLimit& limit)
{
    zip_file_t* zf = zip_fopen_index(z, index, 0);
    if (!zf)
        return std::nullopt;
    QByteArray head(limit.headBytes, Qt::Uninitialized);
    const zip_int64_t n = zip_fread(zf, head.data(), zip_uint64_t(head.size()));
    zip_fclose(zf);
    if (n != zip_int64_t(head.size()))
        return std::nullopt;
    return limit.sizeFromHead(head);
}

} // namespace

ExtractResult extractLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted,
                                    const QString& folder, int64_t maxTotalBytes)
{
    ExtractResult result;
    ZipHandle h = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!h.z)
        return result;
    const zip_int64_t count = zip_get_num_entries(h.z, 0);
    if (count < 0)
        return result;

    // First pass: choose the members and check their stated sizes.
    struct Take {
        zip_uint64_t index;
        QString name;
    };
    std::vector<Take> takes;
    int64_t stated = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(h.z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return result;
        const QString name = QString::fromUtf8(st.name);
        const bool duplicate = std::any_of(takes.begin(), takes.end(), [&](const Take& t) { return t.name == name; });
        const auto limit = std::find_if(wanted.begin(), wanted.end(), [&](const MemberLimit& l) { return l.name == name; });
        if (!plainMemberName(name) || limit == wanted.end() || duplicate) {
            result.ignored << name;
            continue;
        }
        if (!(st.valid & ZIP_STAT_SIZE))
            return result;
        // More than the member's own format holds is damage, not size.
        if (limit->maxBytes < maxTotalBytes && st.size > zip_uint64_t(limit->maxBytes)) {
            result.status = ExtractStatus::Damaged;
            return result;
        }
        const int64_t cap = std::min(limit->maxBytes, maxTotalBytes);
        if (st.size > zip_uint64_t(cap) || stated + int64_t(st.size) > maxTotalBytes) {
            result.status = ExtractStatus::TooLarge;
            return result;
        }
        // A member whose head tells its size must have that size: more is refused before any
        // of it is unpacked.
        if (limit->sizeFromHead) {
            const std::optional<int64_t> told =
                st.size >= zip_uint64_t(limit->headBytes) ? sizeFromMemberHead(h.z, zip_uint64_t(i), *limit) : std::nullopt;
            if (told != int64_t(st.size)) {
                result.status = told && *told < int64_t(st.size) ? ExtractStatus::Damaged : ExtractStatus::NotZip;
                return result;
            }
        }
        stated += int64_t(st.size);
        takes.push_back({zip_uint64_t(i), name});
    }

    // Second pass: write them, counting the bytes actually read against the cap. The members are
    // unpacked side by side, each through a handle of its own (a handle serves one thread).
    enum : int { kOk, kNotZip, kTooLarge };
    std::vector<int> outcome(takes.size(), kOk);
    std::vector<char> opened(takes.size(), 0);
    std::atomic<int64_t> total{0};
    platform::parallelFor(int(takes.size()), [&](int k) {
        const Take& t = takes[size_t(k)];
        ZipHandle mine = openArchive(archivePath, ZIP_RDONLY);
        zip_file_t* zf = mine.z ? zip_fopen_index(mine.z, t.index, 0) : nullptr;
        if (!zf) {
            outcome[size_t(k)] = kNotZip;
            return;
        }
        QFile out(QDir(folder).filePath(t.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(zf);
            outcome[size_t(k)] = kNotZip;
            return;
        }
        opened[size_t(k)] = 1;
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        int failure = kOk;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                failure = kNotZip;
                break;
            }
            if (n == 0)
                break;
            if (total.fetch_add(n) + n > maxTotalBytes) {
                failure = kTooLarge;
                break;
            }
            if (out.write(buffer.constData(), n) != n) {
                failure = kNotZip;
                break;
            }
        }
        // Closing checks the member's CRC.
        if (zip_fclose(zf) != 0 && failure == kOk)
            failure = kNotZip;
        out.close();
        if (failure == kOk && out.error() != QFileDevice::NoError)
            failure = kNotZip;
        outcome[size_t(k)] = failure;
    });
    for (size_t k = 0; k < takes.size(); ++k) {
        if (opened[k])
            result.written << takes[k].name;
    }
    for (size_t k = 0; k < takes.size(); ++k) {
        if (outcome[k] == kOk)
            continue;
        // A member over the cap is what the user is told of, before a damaged one.
        const bool tooLarge = std::find(outcome.begin(), outcome.end(), int(kTooLarge)) != outcome.end();
        for (const QString& name : result.written)
            QFile::remove(QDir(folder).filePath(name));
        result.written.clear();
        result.status = tooLarge ? ExtractStatus::TooLarge : ExtractStatus::NotZip;
        return result;
    }
    result.status = ExtractStatus::Ok;
    return result;
}

QStringList memberNames(const QString& archivePath)
{
    QStringList names;
    ZipHandle h = openArchive(archivePath, ZIP_RDONLY);
    if (!h.z)
        return names;
    const zip_int64_t count = zip_get_num_entries(h.z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(h.z, zip_uint64_t(i), 0))
            names << QString::fromUtf8(name);
    }
    return names;
}

} // namespace platform::zip
