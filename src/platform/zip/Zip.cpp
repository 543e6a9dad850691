#include "platform/zip/Zip.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/files/FileNames.h"
#include "platform/parallel/ParallelFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QDateTime>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>


namespace platform::zip {

using platform::DriveWait;
using platform::placeFileOnDrive;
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
    h.z = zip_open(fileNameBytes(path).constData(), flags, &error);
    return h;
}

// A plain member name: no folder part, not "." or "..", no NUL.
bool plainMemberName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// A name the writer takes: plain names, joined by "/" where the member lies in folders.
bool writableMemberName(const QString& name)
{
    const QStringList parts = name.split(u'/');
    return std::all_of(parts.begin(), parts.end(), plainMemberName);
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

} // namespace

// What the archive writer keeps of its members while it makes them.
namespace writer {

struct Run {
    QByteArray input; // the 32 KiB before the run, then its bytes; given back once deflated
    qint64 window = 0;
    int level = 6;
    int strategy = Z_DEFAULT_STRATEGY;
    bool last = false;
    QByteArray deflated;
    uLong crc = 0;
    bool ok = false;
    bool finished = false; // set under the writer's lock once deflated
    // Where its deflated bytes lie in the writer's spool file, once they are there.
    qint64 spooledAt = -1;
    qint64 spooledBytes = 0;
    std::unique_ptr<ParallelJob> job;
};

struct Member {
    QString name;
    qint64 size = 0;
    qint64 mtime = 0;
    std::vector<std::unique_ptr<Run>> runs;
    QByteArray deflated; // the runs joined, once all are made; given back once in the archive
    qint64 compressed = 0; // its size
    uLong crc = 0;
    qsizetype at = 0; // read position of the zip source
    // Read position of a member kept in the spool file: the run and the bytes read of it.
    size_t run = 0;
    qint64 inRun = 0;
    QFile* spool = nullptr;
};

} // namespace writer

using writer::Member;
using writer::Run;

namespace {

// Deflates one run (raw deflate, no zlib or gzip wrapper).
void deflateRun(Run& run)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(run.input.constData());
    const qint64 length = run.input.size() - run.window;
    z_stream z{};
    if (deflateInit2(&z, run.level, Z_DEFLATED, -15, 8, run.strategy) != Z_OK)
        return;
    if (run.window > 0)
        deflateSetDictionary(&z, bytes, uInt(run.window));
    run.deflated.resize(qsizetype(deflateBound(&z, uLong(length)) + 64));
    z.next_in = const_cast<Bytef*>(bytes + run.window);
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef*>(run.deflated.data());
    z.avail_out = uInt(run.deflated.size());
    const int rc = deflate(&z, run.last ? Z_FINISH : Z_SYNC_FLUSH);
    run.ok = (run.last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    run.deflated.resize(run.deflated.size() - qsizetype(z.avail_out));
    run.deflated.squeeze(); // runs wait for each other: each keeps only its deflated bytes
    deflateEnd(&z);
    run.crc = crc32(0, bytes + run.window, uInt(length));
    QByteArray().swap(run.input);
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
        // libzip has copied the member whole into the archive: its bytes are not needed again.
        if (m.at == m.deflated.size())
            QByteArray().swap(m.deflated);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(m.size);
        st->comp_size = zip_uint64_t(m.compressed);
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(m.crc);
        st->mtime = time_t(m.mtime);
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

// A libzip source handing over a member deflated already whose runs lie in the spool file.
zip_int64_t spooledSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    Member& m = *static_cast<Member*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        m.run = 0;
        m.inRun = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* into = static_cast<char*>(data);
        zip_uint64_t got = 0;
        while (got < length && m.run < m.runs.size()) {
            const Run& r = *m.runs[m.run];
            const qint64 n = std::min<qint64>(qint64(length - got), r.spooledBytes - m.inRun);
            if (n > 0) {
                if (!m.spool->seek(r.spooledAt + m.inRun) || m.spool->read(into + got, n) != n)
                    return -1;
                got += zip_uint64_t(n);
                m.inRun += n;
            }
            if (m.inRun == r.spooledBytes) {
                ++m.run;
                m.inRun = 0;
            }
        }
        return zip_int64_t(got);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT:
    case ZIP_SOURCE_ERROR:
    case ZIP_SOURCE_SUPPORTS:
        return deflatedSource(state, data, length, command);
    default:
        return -1;
    }
}

} // namespace

struct ArchiveWriter::State {
    class MemberDevice;
    QString path;
    // Where the deflated runs and the archive are made when they are kept on disk (empty: in
    // memory), and the file of the runs.
    QString workFolder;
    QString spoolPath;
    QFile spool;
    size_t spooledFrom = 0; // runs before this one in `queued` are in the spool
    std::vector<std::unique_ptr<Member>> members;
    QHash<QString, Packing> packings;
    bool failed = false;
    // Runs handed to the pool, in the order they were made; `done` counts those deflated.
    std::vector<Run*> queued;
    size_t helped = 0; // runs before this one were taken or run here already
    std::mutex lock;
    std::condition_variable finished;
    int done = 0;

    static void deflatePiece(void* context, int)
    {
        auto* pair = static_cast<std::pair<State*, Run*>*>(context);
        try {
            deflateRun(*pair->second);
        } catch (const std::bad_alloc&) {
            pair->second->ok = false; // the archive fails; the run still counts as done
        }
        State& s = *pair->first;
        {
            const std::lock_guard<std::mutex> held(s.lock);
            ++s.done;
            pair->second->finished = true;
        }
        s.finished.notify_all();
    }
    std::vector<std::unique_ptr<std::pair<State*, Run*>>> contexts;

    void submit(std::unique_ptr<Run> run, Member& m)
    {
        Run* r = run.get();
        m.runs.push_back(std::move(run));
        contexts.push_back(std::make_unique<std::pair<State*, Run*>>(this, r));
        r->job = std::make_unique<ParallelJob>(1, 1, &State::deflatePiece, contexts.back().get());
        queued.push_back(r);
        ThreadPool::program().start(*r->job);
    }
    int doneNow()
    {
        const std::lock_guard<std::mutex> held(lock);
        return done;
    }
    // Deflates on this thread the oldest run not asked for yet, unless a pool thread took it
    // already; false when every run was asked for.
    bool helpOnce()
    {
        if (helped >= queued.size())
            return false;
        queued[helped++]->job->runHere();
        return true;
    }
    // Deflates a run here, or when every run was taken waits a moment for one more to finish
    // (`doneBefore` were done when asked).
    void helpOrWait(int doneBefore)
    {
        if (helpOnce())
            return;
        std::unique_lock<std::mutex> held(lock);
        finished.wait_for(held, std::chrono::milliseconds(20), [&] { return done != doneBefore; });
    }
    // Waits until fewer than `most` runs wait to be deflated, helping meanwhile.
    void keepBelow(int most)
    {
        for (int d = doneNow(); int(queued.size()) - d >= most; d = doneNow()) {
            helpOrWait(d);
            spoolFinished();
        }
        spoolFinished();
    }
    // On disk: moves the deflated bytes of the runs finished since the last call into the spool
    // file (this thread only), so that memory holds the runs being deflated alone. A failed write
    // fails the archive.
    void spoolFinished()
    {
        if (workFolder.isEmpty() || failed)
            return;
        std::vector<Run*> ready;
        {
            const std::lock_guard<std::mutex> held(lock);
            for (size_t i = spooledFrom; i < queued.size(); ++i) {
                if (queued[i]->finished && queued[i]->spooledAt < 0)
                    ready.push_back(queued[i]);
            }
        }
        for (Run* r : ready) {
            if (!r->ok) {
                failed = true;
                return;
            }
            errno = 0;
            if (!spool.isOpen()) {
                spoolPath = createTemporaryBeside(workFolder + u'/' + QFileInfo(path).fileName());
                spool.setFileName(spoolPath);
                if (spoolPath.isEmpty() || !spool.open(QIODevice::ReadWrite | QIODevice::Truncate))
                    return workFailed(errno);
            }
            r->spooledAt = spool.size();
            r->spooledBytes = r->deflated.size();
            if (!spool.seek(r->spooledAt) || spool.write(r->deflated) != r->deflated.size())
                return workFailed(errno);
            QByteArray().swap(r->deflated);
        }
        while (spooledFrom < queued.size() && queued[spooledFrom]->spooledAt >= 0)
            ++spooledFrom;
    }
    // A step in the work folder failed (`error` an errno value, 0 when not known): the archive
    // fails, named with the folder and the cause.
    void workFailed(int error)
    {
        failed = true;
        noteWriteFailure(path, error ? error : EIO, workFolder);
    }
    void dropSpool()
    {
        spool.close();
        if (!spoolPath.isEmpty())
            QFile::remove(spoolPath);
        spoolPath.clear();
    }
    // Stops what is not taken yet and waits for what is.
    void settle()
    {
        for (Run* r : queued) {
            r->job->stop();
            ThreadPool::program().finish(*r->job);
        }
    }
};

// The device a member's fill writes into: the bytes are cut into runs, each handed to the pool
// as soon as it is full (a member's runs wait until it is known whether the member is large).
class ArchiveWriter::State::MemberDevice : public QIODevice {
public:
    MemberDevice(State& state, Member& member) : m_state(state), m_member(member)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        startRun(QByteArray());
    }
    bool isSequential() const override { return true; }
    void setPacking(Packing packing) { m_packing = packing; }
    // Hands over the last run.
    void end()
    {
        m_current->last = true;
        m_held.push_back(std::move(m_current));
        release(m_member.size > kLargeMemberBytes ? 1 : 6);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        for (qint64 at = 0; at < length;) {
            const qint64 room = m_current->window + kRunBytes - m_current->input.size();
            const qint64 n = std::min(room, length - at);
            m_current->input.append(data + at, qsizetype(n));
            at += n;
            m_member.size += n;
            if (n == room) {
                const QByteArray tail = m_current->input.right(qsizetype(kWindowBytes));
                m_held.push_back(std::move(m_current));
                startRun(tail);
                if (m_member.size > kLargeMemberBytes)
                    release(1);
            }
        }
        return length;
    }

private:
    void startRun(const QByteArray& window)
    {
        m_current = std::make_unique<Run>();
        m_current->input.reserve(qsizetype(window.size() + kRunBytes));
        m_current->input.append(window);
        m_current->window = window.size();
    }
    // Hands the runs held to the pool at the level the member's size gives.
    void release(int level)
    {
        for (auto& run : m_held) {
            run->level = level;
            run->strategy = m_packing == Packing::Numbers ? Z_RLE : Z_DEFAULT_STRATEGY;
            m_state.submit(std::move(run), m_member);
            // The fill waits for the pool when more runs wait than the pool has threads twice.
            m_state.keepBelow(2 * std::max(1, ThreadPool::program().threads()));
        }
        m_held.clear();
    }

    State& m_state;
    Member& m_member;
    std::unique_ptr<Run> m_current;
    std::vector<std::unique_ptr<Run>> m_held;
    Packing m_packing = Packing::General;
};

ArchiveWriter::ArchiveWriter(const QString& archivePath) : d(std::make_unique<State>())
{
    d->path = archivePath;
}

ArchiveWriter::ArchiveWriter(const QString& archivePath, const QString& workFolder) : ArchiveWriter(archivePath)
{
    d->workFolder = workFolder.isEmpty() ? QStringLiteral(".") : workFolder;
}

ArchiveWriter::~ArchiveWriter()
{
    d->settle();
    d->dropSpool();
}

bool ArchiveWriter::add(const QString& name, const MemberFill& fill)
{
    if (d->failed)
        return false;
    auto member = std::make_unique<Member>();
    member->name = name;
    member->mtime = QDateTime::currentSecsSinceEpoch();
    Member& m = *member;
    d->members.push_back(std::move(member));
    State::MemberDevice device(*d, m);
    device.setPacking(d->packings.value(name, Packing::General));
    const bool filled = writableMemberName(name) && fill(device);
    d->failed = d->failed || !filled;
    if (!d->failed)
        device.end();
    return !d->failed;
}

void ArchiveWriter::setPacking(const QString& name, Packing packing)
{
    d->packings[name] = packing;
}

MemberSink ArchiveWriter::sink()
{
    return [this](const QString& name, const MemberFill& fill) { return add(name, fill); };
}

namespace {

// Adds the members to the archive through the source (their deflated bytes as they stand) and
// lets the archive tell its progress (0.9 .. 0.99) and ask whether to stop as it is written.
bool addMembers(zip_t* z, const std::vector<Member*>& order, zip_source_callback source,
                const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    for (Member* m : order) {
        zip_source_t* src = zip_source_function(z, source, m);
        if (!src)
            return false;
        if (zip_file_add(z, m->name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            return false;
        }
    }
    if (progress) {
        zip_register_progress_callback_with_state(
            z, 0.01,
            [](zip_t*, double done, void* state) {
                (*static_cast<const std::function<void(double)>*>(state))(0.9 + 0.09 * done);
            },
            nullptr, const_cast<std::function<void(double)>*>(&progress));
    }
    if (cancelled) {
        zip_register_cancel_callback_with_state(
            z, [](zip_t*, void* state) { return (*static_cast<const std::function<bool()>*>(state))() ? 1 : 0; },
            nullptr, const_cast<std::function<bool()>*>(&cancelled));
    }
    return true;
}

// How finish() waits for the worker that puts the archive in place: the last hundredth of the
// progress, and the caller's Cancel.
DriveWait placingWait(const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    DriveWait wait;
    wait.turn = [&progress, &cancelled](double done) {
        if (progress)
            progress(0.99 + 0.01 * std::max(done, 0.0));
        return !(cancelled && cancelled());
    };
    return wait;
}

} // namespace

bool ArchiveWriter::finish(const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    // What an earlier save killed midway left in the work folder goes first (the worker that puts
    // the archive in place does the same beside it).
    const bool onDisk = !d->workFolder.isEmpty();
    if (onDisk)
        removeStaleTemporaries(d->workFolder + u'/' + QFileInfo(d->path).fileName());
    // An archive of no members is not written by libzip.
    if (d->failed || d->members.empty())
        return false;

    // The runs still being deflated are heard as they finish; this thread deflates what the pool
    // has not taken, and asks between runs whether to stop.
    const int total = int(d->queued.size());
    bool stopped = false;
    for (;;) {
        const int done = d->doneNow();
        d->spoolFinished();
        if (progress)
            progress(0.9 * done / std::max(total, 1));
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
        if (done == total)
            break;
        d->helpOrWait(done);
    }
    d->settle();
    d->spoolFinished();
    if (stopped || d->failed)
        return false;

    // A name added twice keeps its last member; the members go in the order of their names.
    std::vector<Member*> order;
    QSet<QString> named;
    for (auto it = d->members.rbegin(); it != d->members.rend(); ++it) {
        if (!named.contains((*it)->name)) {
            named.insert((*it)->name);
            order.push_back(it->get());
        }
    }
    std::sort(order.begin(), order.end(), [](const Member* a, const Member* b) { return a->name < b->name; });
    for (Member* m : order) {
        qint64 bytes = 0;
        for (const auto& run : m->runs) {
            if (!run->ok)
                return false;
            bytes += onDisk ? run->spooledBytes : run->deflated.size();
        }
        if (!onDisk)
            m->deflated.reserve(qsizetype(bytes));
        qint64 length = 0;
        for (size_t r = 0; r < m->runs.size(); ++r) {
            Run& run = *m->runs[r];
            if (!onDisk) {
                m->deflated += run.deflated;
                QByteArray().swap(run.deflated);
            }
            const qint64 runLength = r + 1 < m->runs.size() ? kRunBytes : m->size - length;
            m->crc = r == 0 ? run.crc : crc32_combine(m->crc, run.crc, z_off_t(runLength));
            length += runLength;
        }
        m->compressed = bytes;
        m->spool = &d->spool;
    }

    zip_error_t error;
    zip_error_init(&error);
    if (onDisk) {
        // The archive is made in the work folder from the spool, then put in its place on a worker
        // (platform/files/DriveWrite.h): renamed there when the work folder is on the archive's
        // drive, else copied beside it.
        errno = 0;
        const QString made = createTemporaryBeside(d->workFolder + u'/' + QFileInfo(d->path).fileName());
        if (made.isEmpty() || !d->spool.flush()) {
            d->workFailed(errno);
            if (!made.isEmpty())
                QFile::remove(made);
            return false;
        }
        bool ok = false;
        int error = 0;
        {
            ZipHandle h;
            int openError = 0;
            h.z = zip_open(fileNameBytes(made).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
            ok = h.z && addMembers(h.z, order, spooledSource, progress, cancelled) && h.close();
            if (!ok && h.z) {
                zip_error_t* why = zip_get_error(h.z);
                error = zip_error_system_type(why) == ZIP_ET_SYS ? zip_error_code_system(why) : 0;
            }
        }
        d->dropSpool();
        if (!ok) {
            QFile::remove(made);
            d->workFailed(error);
            return false;
        }
        ok = placeStagedFileOnDrive(made, d->path, placingWait(progress, cancelled));
        if (ok && progress)
            progress(1.0);
        return ok;
    }

    // The archive is made in memory and written as any file is replaced.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return false;
    zip_source_keep(buffer);
    bool ok = false;
    {
        ZipHandle h;
        h.z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        ok = h.z != nullptr;
        if (!ok)
            zip_source_free(buffer); // not taken by libzip: the reference kept goes below
        ok = ok && addMembers(h.z, order, deflatedSource, progress, cancelled) && h.close();
    }
    for (Member* m : order)
        QByteArray().swap(m->deflated);
    // The archive goes from libzip's buffer to the file a run at a time, on a worker that owns the
    // buffer (platform/files/DriveWrite.h): a drive that stops answering fails the save at once.
    zip_stat_t st;
    zip_stat_init(&st);
    if (!ok || zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        return false;
    }
    const std::shared_ptr<zip_source_t> made(buffer, [](zip_source_t* source) {
        zip_source_close(source);
        zip_source_free(source);
    });
    const zip_uint64_t size = st.size;
    ok = placeFileOnDrive(
        d->path,
        [made, size](QIODevice& file) {
            QByteArray chunk(qsizetype(kRunBytes), Qt::Uninitialized);
            zip_uint64_t left = size;
            while (left > 0) {
                const zip_int64_t n = zip_source_read(made.get(), chunk.data(), std::min<zip_uint64_t>(left, kRunBytes));
                if (n <= 0 || file.write(chunk.constData(), n) != n)
                    return false;
                left -= zip_uint64_t(n);
            }
            return true;
        },
        placingWait(progress, cancelled), qint64(size));
    if (ok && progress)
        progress(1.0);
    return ok;
}

bool zipFolder(const QString& folder, const QString& archivePath, const std::function<void(double)>& progress,
               const std::function<bool()>& cancelled)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ArchiveWriter writer(archivePath);
    for (const QString& name : files) {
        const bool added = writer.add(name, [&](QIODevice& out) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return false;
            QByteArray chunk(qsizetype(kRunBytes), Qt::Uninitialized);
            for (;;) {
                const qint64 n = file.read(chunk.data(), chunk.size());
                if (n < 0)
                    return false;
                if (n == 0)
                    return true;
                if (out.write(chunk.constData(), n) != n)
                    return false;
            }
        });
        if (!added) {
            removeStaleTemporaries(archivePath);
            return false;
        }
    }
    return writer.finish(progress, cancelled);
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

// Every byte unpacked from a member by this process, whatever reads it.
std::atomic<int64_t> g_unpacked{0};

zip_int64_t unpackRead(zip_file_t* file, void* into, zip_uint64_t bytes)
{
    const zip_int64_t n = zip_fread(file, into, bytes);
    if (n > 0)
        g_unpacked += n;
    return n;
}

// Deflate unpacks to at most 1,032 bytes a byte (a match of 258 bytes in two bits), and a
// block's head besides.
constexpr zip_uint64_t kMostDeflateRatio = 1032;
constexpr zip_uint64_t kDeflateSlack = 1024;

// Whether the size the archive states for a member is one its stored bytes can unpack to: stored
// as it stands, or deflated at the most deflate unpacks to. A member of any other method, or
// without its compressed size, states what no member we read holds.
bool statedWithinStored(const zip_stat_t& st)
{
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD) || !(st.valid & ZIP_STAT_SIZE))
        return false;
    if (st.comp_method == ZIP_CM_STORE)
        return st.size <= st.comp_size;
    if (st.comp_method != ZIP_CM_DEFLATE)
        return false;
    return st.comp_size > (std::numeric_limits<zip_uint64_t>::max() - kDeflateSlack) / kMostDeflateRatio ||
           st.size <= st.comp_size * kMostDeflateRatio + kDeflateSlack;
}

} // namespace

int64_t unpackedBytes() { return g_unpacked.load(); }

namespace {

// Members are unpacked through buffers of at most this size.
constexpr int64_t kUnpackBufferBytes = 256 * 1024;
// The size a member's first bytes tell; std::nullopt when they cannot be read or tell none.
std::optional<int64_t> sizeFromMemberHead(zip_t* z, zip_uint64_t index, const MemberLimit& limit, int64_t stated)
{
    zip_file_t* zf = zip_fopen_index(z, index, 0);
    if (!zf)
        return std::nullopt;
    QByteArray head(limit.headBytes, Qt::Uninitialized);
    const zip_int64_t n = unpackRead(zf, head.data(), zip_uint64_t(head.size()));
    zip_fclose(zf);
    if (n != zip_int64_t(head.size()))
        return std::nullopt;
    return limit.sizeFromHead(head, stated);
}

// A member chosen to be unpacked into the folder.
struct Take {
    zip_uint64_t index;
    QString name;
    int64_t stated; // the size the archive states
    bool resettable;
};

// The members of an archive to be taken, chosen by the sizes the archive states for them: those
// written into the folder (`takes`), in `result` those read in place and those left out, and the
// bytes they state together. False (with `result.status`) when the stated sizes or the heads
// already refuse the archive; nothing is unpacked but the heads of the members that have one.
bool chooseMembers(zip_t* z, const QList<MemberLimit>& wanted, int64_t maxTotalBytes, ExtractResult& result,
                   std::vector<Take>& takes, int64_t& stated, int64_t& inPlace)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0)
        return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return false;
        const QString name = QString::fromUtf8(st.name);
        const bool duplicate = std::any_of(takes.begin(), takes.end(), [&](const Take& t) { return t.name == name; });
        const auto limit = std::find_if(wanted.begin(), wanted.end(), [&](const MemberLimit& l) { return l.name == name; });
        if (!plainMemberName(name) || limit == wanted.end() || duplicate) {
            result.ignored << name;
            continue;
        }
        if (!(st.valid & ZIP_STAT_SIZE))
            return false;
        // A member the caller can do without that states more than it may hold is left in the
        // archive.
        if (limit->resettable && (st.size > zip_uint64_t(std::min(limit->maxBytes, maxTotalBytes)) ||
                                  stated + int64_t(st.size) > maxTotalBytes)) {
            result.reset << name;
            continue;
        }
        // More than its stored bytes can unpack to is damage, whatever its limit.
        if (!statedWithinStored(st) && limit->resettable) {
            result.reset << name;
            continue;
        }
        // More than the member's own format holds is damage, not size.
        if (!statedWithinStored(st) || (limit->maxBytes < maxTotalBytes && st.size > zip_uint64_t(limit->maxBytes))) {
            result.status = ExtractStatus::Damaged;
            return false;
        }
        const int64_t cap = std::min(limit->maxBytes, maxTotalBytes);
        if (st.size > zip_uint64_t(cap) || stated + int64_t(st.size) > maxTotalBytes) {
            result.status = ExtractStatus::TooLarge;
            return false;
        }
        // A member whose head tells its size must have that size: more is refused before any
        // of it is unpacked.
        if (limit->sizeFromHead) {
            const std::optional<int64_t> told =
                st.size >= zip_uint64_t(limit->headBytes) ? sizeFromMemberHead(z, zip_uint64_t(i), *limit, int64_t(st.size)) : std::nullopt;
            if (told != int64_t(st.size) && limit->resettable) {
                result.reset << name;
                continue;
            }
            if (told != int64_t(st.size)) {
                result.status = told && *told < int64_t(st.size) ? ExtractStatus::Damaged : ExtractStatus::NotZip;
                return false;
            }
        }
        // A member read in place by the caller counts towards the cap but is not written here.
        stated += int64_t(st.size);
        if (limit->inPlace) {
            inPlace += int64_t(st.size);
            result.inPlace << name;
            continue;
        }
        takes.push_back({zip_uint64_t(i), name, int64_t(st.size), limit->resettable});
    }
    return true;
}

} // namespace

ExtractResult checkLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted, int64_t maxTotalBytes)
{
    ExtractResult result;
    ZipHandle h = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    std::vector<Take> takes;
    int64_t stated = 0;
    int64_t inPlace = 0;
    if (h.z && chooseMembers(h.z, wanted, maxTotalBytes, result, takes, stated, inPlace))
        result.status = ExtractStatus::Ok;
    return result;
}

ExtractResult extractLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted,
                                    const QString& folder, int64_t maxTotalBytes, int64_t parallelFromBytes)
{
    ExtractResult result;
    ZipHandle h = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!h.z)
        return result;

    // First pass: choose the members and check their stated sizes.
    std::vector<Take> takes;
    int64_t stated = 0;
    int64_t inPlace = 0; // stated bytes of the members read in place
    if (!chooseMembers(h.z, wanted, maxTotalBytes, result, takes, stated, inPlace))
        return result;

    // Second pass: write them, each cut one byte past what it states, so that together they never
    // pass the cap their stated sizes were held to. Large members are unpacked side by side, each
    // through a handle of its own (a handle serves one thread); small ones one after the other
    // through the handle open already.
    enum : int { kOk, kNotZip, kDamaged };
    std::vector<int> outcome(takes.size(), kOk);
    std::vector<char> opened(takes.size(), 0);
    std::atomic<int64_t> unpacked{0};
    const auto unpack = [&](zip_t* z, int k) {
        const Take& t = takes[size_t(k)];
        zip_file_t* zf = z ? zip_fopen_index(z, t.index, 0) : nullptr;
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
        // A member is read in pieces of at most this size; one byte more than it states (its size
        // was checked against its limit) ends it as damaged, so nothing past that is unpacked.
        QByteArray buffer(qsizetype(std::clamp<int64_t>(t.stated + 1, 4096, kUnpackBufferBytes)), Qt::Uninitialized);
        int failure = kOk;
        int64_t read = 0;
        for (;;) {
            const zip_int64_t n = unpackRead(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                failure = kNotZip;
                break;
            }
            if (n == 0)
                break;
            read += n;
            unpacked += n;
            if (read > t.stated) {
                failure = kDamaged;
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
    };
    const int64_t takenBytes = stated - inPlace;
    if (takes.size() > 1 && takenBytes > parallelFromBytes) {
        platform::parallelFor(int(takes.size()), [&](int k) {
            ZipHandle mine = openArchive(archivePath, ZIP_RDONLY);
            unpack(mine.z, k);
        });
    } else {
        for (int k = 0; k < int(takes.size()); ++k)
            unpack(h.z, k);
    }
    // A member the caller can do without that failed is removed again, and the others stand.
    for (size_t k = 0; k < takes.size(); ++k) {
        if (outcome[k] == kOk || !takes[k].resettable)
            continue;
        QFile::remove(QDir(folder).filePath(takes[k].name));
        opened[k] = 0;
        outcome[k] = kOk;
        result.reset << takes[k].name;
    }
    for (size_t k = 0; k < takes.size(); ++k) {
        if (opened[k])
            result.written << takes[k].name;
    }
    result.unpacked = unpacked;
    for (size_t k = 0; k < takes.size(); ++k) {
        if (outcome[k] == kOk)
            continue;
        // A member that holds more than it states is what the user is told of, before an
        // unreadable one.
        const auto any = [&](int kind) { return std::find(outcome.begin(), outcome.end(), kind) != outcome.end(); };
        for (const QString& name : result.written)
            QFile::remove(QDir(folder).filePath(name));
        result.written.clear();
        result.status = any(kDamaged) ? ExtractStatus::Damaged : ExtractStatus::NotZip;
        return result;
    }
    result.status = ExtractStatus::Ok;
    return result;
}

MemberReader::MemberReader(const QString& archivePath, const QString& name, qint64 maxBytes)
    : m_path(archivePath), m_name(name), m_maxBytes(maxBytes)
{
}

MemberReader::~MemberReader()
{
    close();
}

bool MemberReader::restart()
{
    if (m_file)
        zip_fclose(m_file);
    m_file = nullptr;
    m_at = 0;
    const zip_int64_t index = zip_name_locate(m_archive, m_name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
        return false;
    if (st.size > zip_uint64_t(m_maxBytes)) {
        m_tooLarge = true;
        return false;
    }
    if (!statedWithinStored(st)) {
        m_overstated = true;
        return false;
    }
    m_size = qint64(st.size);
    m_file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    return m_file != nullptr;
}

bool MemberReader::open(OpenMode mode)
{
    if (isOpen() || (mode & ~(ReadOnly | Unbuffered)) != 0 || !(mode & ReadOnly))
        return false;
    ZipHandle h = openArchive(m_path, ZIP_RDONLY);
    m_archive = std::exchange(h.z, nullptr);
    m_tooLarge = false;
    m_overstated = false;
    m_rereads = 0;
    if (!m_archive || !restart()) {
        close();
        return false;
    }
    m_failed = false;
    return QIODevice::open(ReadOnly | Unbuffered);
}

void MemberReader::close()
{
    if (m_file)
        zip_fclose(m_file);
    if (m_archive)
        zip_discard(m_archive);
    m_file = nullptr;
    m_archive = nullptr;
    if (isOpen())
        QIODevice::close();
}

qint64 MemberReader::readData(char* data, qint64 length)
{
    if (m_failed || !m_file)
        return -1;
    // A seek back starts again; a seek forward passes over what lies between.
    if (pos() < m_at) {
        ++m_rereads;
        if (!restart()) {
            m_failed = true;
            return -1;
        }
    }
    char skip[16384];
    while (m_at < pos()) {
        const zip_int64_t n = unpackRead(m_file, skip, zip_uint64_t(std::min<qint64>(sizeof skip, pos() - m_at)));
        if (n <= 0) {
            m_failed = true;
            return -1;
        }
        m_at += n;
    }
    qint64 got = 0;
    for (const qint64 wanted = std::min(length, m_size - m_at); got < wanted;) {
        const zip_int64_t n = unpackRead(m_file, data + got, zip_uint64_t(wanted - got));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        if (n == 0)
            break;
        got += n;
        m_at += n;
    }
    return got;
}

bool MemberReader::skipRest()
{
    QByteArray buffer(qsizetype(std::clamp<qint64>(m_size - m_at, 1, kUnpackBufferBytes)), Qt::Uninitialized);
    while (!m_failed && m_at < m_size) {
        if (read(buffer.data(), std::min<qint64>(buffer.size(), m_size - m_at)) <= 0)
            return false;
    }
    return !m_failed && m_at == m_size;
}

bool MemberReader::complete()
{
    if (m_failed || !m_file || m_at != m_size)
        return false;
    // Reading past the end checks the CRC: nothing may follow, and closing must succeed.
    char extra = 0;
    const bool ended = unpackRead(m_file, &extra, 1) == 0;
    const bool checked = zip_fclose(m_file) == 0;
    m_file = nullptr;
    return ended && checked;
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
