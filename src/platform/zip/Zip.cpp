#include "platform/zip/Zip.h"

#include "platform/files/AtomicFile.h"
#include "platform/parallel/ParallelFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDateTime>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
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

namespace {

// Members are deflated in runs of this many bytes side by side on the program's threads; each
// run is primed with the 32 KiB before it, and the runs joined make one deflate stream (every
// run but a member's last ends on a byte boundary with an empty stored block).
constexpr qint64 kRunBytes = qint64(1) << 20;
constexpr qint64 kWindowBytes = 32 * 1024;

struct Member {
    QString name;
    QFile file;
    qint64 size = 0;
    int level = 6;
    int firstRun = 0;
    int runs = 0;
    QByteArray deflated; // the runs joined, once all are made
    uLong crc = 0;
    qsizetype at = 0; // read position of the zip source
};

struct Run {
    Member* member;
    qint64 from;
    qint64 to;
    QByteArray deflated;
    uLong crc = 0;
    bool ok = false;
};

// Reads bytes from..to-1 of a member into `into`; false when the file gives fewer.
bool readRun(Member& m, qint64 from, qint64 to, QByteArray& into)
{
    into.resize(qsizetype(to - from));
    for (qint64 at = 0; at < to - from;) {
        const ssize_t got = ::pread(m.file.handle(), into.data() + at, size_t(to - from - at), off_t(from + at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
    }
    return true;
}

// Deflates one run of a member (raw deflate, no zlib or gzip wrapper), read with the 32 KiB
// before it into a buffer of its own (the file is not mapped: its pages would count as the
// program's memory).
void deflateRun(Run& run)
{
    Member& m = *run.member;
    const qint64 window = std::min(kWindowBytes, run.from);
    QByteArray input;
    if (!readRun(m, run.from - window, run.to, input))
        return;
    const auto* bytes = reinterpret_cast<const Bytef*>(input.constData());
    z_stream z{};
    if (deflateInit2(&z, m.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (window > 0)
        deflateSetDictionary(&z, bytes, uInt(window));
    const qint64 length = run.to - run.from;
    run.deflated.resize(qsizetype(deflateBound(&z, uLong(length)) + 64));
    z.next_in = const_cast<Bytef*>(bytes + window);
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef*>(run.deflated.data());
    z.avail_out = uInt(run.deflated.size());
    const bool last = run.to == m.size;
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    run.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    run.deflated.resize(run.deflated.size() - qsizetype(z.avail_out));
    run.deflated.squeeze(); // runs wait for each other: each keeps only its deflated bytes
    deflateEnd(&z);
    run.crc = crc32(0, bytes + window, uInt(length));
}

// A libzip source handing over a member deflated already: libzip writes it as it stands.
zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    Member& m = *static_cast<Member*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        m.at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qsizetype n = qsizetype(std::min<zip_uint64_t>(length, zip_uint64_t(m.deflated.size() - m.at)));
        std::memcpy(data, m.deflated.constData() + m.at, size_t(n));
        m.at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(m.size);
        st->comp_size = zip_uint64_t(m.deflated.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(m.crc);
        st->mtime = QFileInfo(m.file).lastModified().toSecsSinceEpoch();
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

} // namespace

bool zipFolder(const QString& folder, const QString& archivePath, const std::function<void(double)>& progress,
               const std::function<bool()>& cancelled)
{
    // What an earlier save killed midway left beside the archive goes first.
    removeStaleTemporaries(archivePath);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // An archive of no members is not written by libzip.
    if (files.isEmpty())
        return false;

    // Every member is cut into runs, which the program's threads deflate while this
    // thread reports progress and asks whether to stop.
    std::vector<std::unique_ptr<Member>> members;
    std::vector<Run> runs;
    for (const QString& name : files) {
        auto m = std::make_unique<Member>();
        m->name = name;
        m->file.setFileName(QDir(folder).filePath(name));
        if (!m->file.open(QIODevice::ReadOnly))
            return false;
        m->size = m->file.size();
        // Small members take the default level. The large ones (a window's data table and
        // chart values, tens of megabytes) take the fastest: it compresses them about four
        // times faster than the default and makes them only a quarter larger; any zip reader
        // reads either level.
        m->level = m->size > kLargeMemberBytes ? 1 : 6;
        m->firstRun = int(runs.size());
        for (qint64 from = 0; from < m->size || from == 0; from += kRunBytes) {
            runs.push_back({m.get(), from, std::min(m->size, from + kRunBytes), {}, 0, false});
            if (m->size == 0)
                break;
        }
        m->runs = int(runs.size()) - m->firstRun;
        members.push_back(std::move(m));
    }
    std::atomic<int> made{0};
    auto work = [&](int i) {
        deflateRun(runs[size_t(i)]);
        ++made;
    };
    ParallelJob job(int(runs.size()), hardwareThreads(), [](void* c, int i) { (*static_cast<decltype(work)*>(c))(i); }, &work);
    ThreadPool& pool = ThreadPool::program();
    pool.start(job);
    bool stopped = false;
    while (!pool.idle(job)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (progress)
            progress(0.9 * made.load() / double(runs.size()));
        if (cancelled && !stopped && cancelled()) {
            stopped = true;
            job.stop();
        }
    }
    pool.finish(job);
    if (stopped || job.error() || !std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.ok; }))
        return false;
    for (const auto& m : members) {
        qsizetype bytes = 0;
        for (int r = m->firstRun; r < m->firstRun + m->runs; ++r)
            bytes += runs[size_t(r)].deflated.size();
        m->deflated.reserve(bytes);
        for (int r = m->firstRun; r < m->firstRun + m->runs; ++r) {
            Run& run = runs[size_t(r)];
            m->deflated += run.deflated;
            m->crc = r == m->firstRun ? run.crc : crc32_combine(m->crc, run.crc, z_off_t(run.to - run.from));
            QByteArray().swap(run.deflated);
        }
    }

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
        for (const auto& m : members) {
            zip_source_t* src = zip_source_function(h.z, deflatedSource, m.get());
            if (!src) {
                ok = false;
                break;
            }
            if (zip_file_add(h.z, m->name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                zip_source_free(src);
                ok = false;
                break;
            }
        }
        if (ok && progress) {
            zip_register_progress_callback_with_state(
                h.z, 0.01,
                [](zip_t*, double done, void* state) {
                    (*static_cast<const std::function<void(double)>*>(state))(0.9 + 0.1 * done);
                },
                nullptr, const_cast<std::function<void(double)>*>(&progress));
        }
        if (ok && cancelled) {
            zip_register_cancel_callback_with_state(
                h.z, [](zip_t*, void* state) { return (*static_cast<const std::function<bool()>*>(state))() ? 1 : 0; },
                nullptr, const_cast<std::function<bool()>*>(&cancelled));
        }
        ok = ok && h.close();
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
