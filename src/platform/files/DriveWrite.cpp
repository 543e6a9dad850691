#include "platform/files/DriveWrite.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileNames.h"
#include "platform/files/SilenceWatch.h"
#include "platform/files/WriteSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using detail::Clock;
using detail::kTurn;
using detail::SilenceWatch;

// The bytes of one system call of the worker: each one done is a step that answered. A drive
// that stops answering holds the one call under way, which ends once it answers; nothing more is
// written after its caller gave up, so little is written after the failure.
constexpr qint64 kStepBytes = qint64(64) << 10;
// A stream hands its bytes to the worker in pieces of this size; beyond kHandOverBytes waiting
// for the worker, a write of the caller waits.
constexpr qint64 kPieceBytes = qint64(1) << 20;
constexpr qint64 kHandOverBytes = qint64(4) << 20;
// A piece grows as its bytes come up to this size (a small file's whole content), beyond it it
// takes a whole piece's room at once.
constexpr qint64 kSmallPieceBytes = qint64(64) << 10;

std::atomic<int> gUnderway{0};

// The saves running on the user-interface thread, and what waits for their end.
struct Saves {
    int running = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

Saves& saves()
{
    static Saves s;
    return s;
}

bool onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runWhenNoSaveRuns()
{
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting = std::exchange(saves().waiting, {});
    for (auto& [context, then] : waiting) {
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(then), Qt::QueuedConnection);
    }
}

QString& stagingSetting()
{
    static QString folder;
    return folder;
}

// A DriveWorkers' free workers beyond this many end after their write.
constexpr std::ptrdiff_t kFreeWorkers = 2;

} // namespace

// The workers of a DriveWorkers, shared with each of them (one that a drive holds may outlive its
// owner), and the folders their run has cleaned.
struct DriveWorkers::Pool {
    struct Worker {
        std::thread thread;
        std::condition_variable wake;
        std::function<void()> job;
        bool busy = true;
    };
    std::mutex mutex;
    std::vector<std::shared_ptr<Worker>> workers;
    bool ending = false;
    std::set<QString> cleaned;
    std::map<QString, bool> localDisks;

    // Whether `folder` is still to be cleaned in this run: true for its first write only.
    bool firstWriteIn(const QString& folder)
    {
        const std::lock_guard lock(mutex);
        return cleaned.insert(folder).second;
    }
    // Whether `folder` lies on a disk of this machine (onLocalDisk), asked once in this run.
    bool onLocalDiskIn(const QString& folder)
    {
        {
            const std::lock_guard lock(mutex);
            if (const auto known = localDisks.find(folder); known != localDisks.end())
                return known->second;
        }
        const bool local = onLocalDisk(folder);
        const std::lock_guard lock(mutex);
        localDisks.emplace(folder, local);
        return local;
    }

    static bool start(const std::shared_ptr<Pool>& pool, std::function<void()> job)
    {
        const std::lock_guard lock(pool->mutex);
        for (const std::shared_ptr<Worker>& worker : pool->workers) {
            if (!worker->busy) {
                worker->busy = true;
                worker->job = std::move(job);
                worker->wake.notify_one();
                return true;
            }
        }
        auto worker = std::make_shared<Worker>();
        worker->job = std::move(job);
        try {
            worker->thread = std::thread([pool, worker] { serve(*pool, *worker); });
        } catch (const std::system_error&) {
            return false;
        }
        pool->workers.push_back(std::move(worker));
        return true;
    }

    // A worker's life: its jobs one after another until its owner goes, or until it is one free
    // worker too many.
    static void serve(Pool& pool, Worker& worker)
    {
        std::unique_lock lock(pool.mutex);
        for (;;) {
            worker.wake.wait(lock, [&] { return worker.job || pool.ending; });
            if (!worker.job)
                return;
            std::function<void()> job = std::exchange(worker.job, nullptr);
            lock.unlock();
            job();
            job = nullptr; // what the job held goes before the worker is free again
            lock.lock();
            worker.busy = false;
            if (pool.ending)
                return;
            const auto free = std::count_if(pool.workers.begin(), pool.workers.end(),
                                            [](const std::shared_ptr<Worker>& w) { return !w->busy; });
            if (free > kFreeWorkers) {
                worker.thread.detach();
                std::erase_if(pool.workers, [&worker](const std::shared_ptr<Worker>& w) { return w.get() == &worker; });
                return;
            }
        }
    }
};

DriveWorkers::DriveWorkers() : m_pool(std::make_shared<Pool>()) {}

DriveWorkers::~DriveWorkers()
{
    std::vector<std::thread> free;
    {
        const std::lock_guard lock(m_pool->mutex);
        m_pool->ending = true;
        for (const std::shared_ptr<Pool::Worker>& worker : m_pool->workers) {
            // A busy worker may wait on a drive that does not answer: it ends alone after its job.
            if (worker->busy)
                worker->thread.detach();
            else
                free.push_back(std::move(worker->thread));
            worker->wake.notify_one();
        }
        m_pool->workers.clear();
    }
    for (std::thread& thread : free)
        thread.join();
}

namespace detail {

bool startOnWorker(DriveWorkers* workers, std::function<void()> job)
{
    if (workers)
        return DriveWorkers::Pool::start(workers->pool(), std::move(job));
    try {
        std::thread(std::move(job)).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// One write, shared by the worker and the caller that waits for it.
struct Placing {
    std::mutex mutex;
    std::condition_variable changed;
    const Clock::time_point started = Clock::now();
    bool began = false;
    bool ended = false;
    bool placed = false;
    int error = 0;
    bool renaming = false;          // the worker asked for the rename, the caller can no longer stop it
    std::atomic<bool> givenUp{false}; // the caller gave up: nothing goes into place any more
    // Set by the caller's own caller (a call's, for a write on its caller's thread): the same.
    std::shared_ptr<const std::atomic<bool>> callGivenUp;
    std::atomic<Clock::rep> lastStep{0};
    std::atomic<qint64> done{0};
    // A stream's pieces the worker has not taken yet and their bytes; whether the caller wrote
    // its last piece; whether the worker waits for the next one, and whether the caller waits for
    // the worker (each is woken only then).
    std::deque<QByteArray> pieces;
    qint64 waitingBytes = 0;
    bool lastPiece = false;
    bool idle = false;
    bool callerWaits = false;
    // Pieces written, their room kept for the caller's next ones (a large file's bytes go through
    // the same few buffers).
    std::vector<QByteArray> spare;
    // The run the write belongs to, when it has one (DriveWorkers).
    std::shared_ptr<DriveWorkers::Pool> run;
    // Asked right before the rename, when set (a write on its caller's own thread): false once
    // the caller's own caller has given up.
    std::function<bool()> mayFinish;
    // The target's folder needs no look for stale temporary files (a run has looked already).
    bool folderCleaned = false;
    // The target's folder is synced by the caller once its run of writes has ended.
    bool folderSyncedLater = false;

    void stepped() { lastStep = Clock::now().time_since_epoch().count(); }
    Clock::time_point lastStepAt() const { return Clock::time_point(Clock::duration(lastStep.load())); }
    // Whether the worker's caller, or its own caller, gave up: nothing more is written.
    bool stopped() const { return givenUp || (callGivenUp && *callGivenUp); }
    // The caller looks at `began` at its turns: it is not woken for it.
    void begin()
    {
        const std::lock_guard lock(mutex);
        began = true;
        stepped();
    }
    void end(bool inPlace, int cause)
    {
        {
            const std::lock_guard lock(mutex);
            ended = true;
            placed = inPlace;
            error = inPlace ? 0 : cause ? cause : EIO;
        }
        changed.notify_all();
    }
    // Whether the file may go into place: not once the caller gave up. From a yes on the caller
    // can no longer give up before the worker ends.
    bool mayPlace(const QString& path)
    {
        {
            const std::lock_guard lock(mutex);
            if (stopped() || (mayFinish && !mayFinish()))
                return false;
            renaming = true;
        }
        detail::tellRenameAsked(path);
        return true;
    }
    // The caller gives up: the worker stops at its next step, or as soon as the drive answers.
    void giveUp()
    {
        {
            const std::lock_guard lock(mutex);
            givenUp = true;
        }
        changed.notify_all();
    }
};

} // namespace detail

namespace {

using detail::Placing;

// The worker's side of a stream: writes the pieces into the file as the caller hands them over,
// until the last one; false when a write fails or the caller gave up.
bool takePieces(Placing& placing, QIODevice& file)
{
    QByteArray written;
    for (;;) {
        QByteArray piece;
        bool callerWaits = false;
        {
            std::unique_lock lock(placing.mutex);
            if (written.capacity() >= kPieceBytes && placing.spare.size() < 2)
                placing.spare.push_back(std::move(written));
            placing.idle = true;
            placing.changed.wait(lock, [&placing] { return placing.givenUp || !placing.pieces.empty() || placing.lastPiece; });
            placing.idle = false;
            if (placing.givenUp) {
                errno = ECANCELED;
                return false;
            }
            if (placing.pieces.empty())
                return true;
            piece = std::move(placing.pieces.front());
            placing.pieces.pop_front();
            placing.waitingBytes -= piece.size();
            callerWaits = placing.callerWaits;
        }
        // The caller is woken only while it waits for room.
        if (callerWaits)
            placing.changed.notify_all();
        placing.stepped();
        if (file.write(piece) != piece.size())
            return false;
        written = std::move(piece);
        written.resize(0);
    }
}

int errnoOr(int fallback)
{
    return errno ? errno : fallback;
}

// The rename is made durable with the folder's entry.
void syncFolderOf(const QString& path)
{
    detail::syncFolder(QFileInfo(path).absolutePath());
}

} // namespace

namespace detail {

// The temporary file on the target's drive, written through plain system calls a piece at a time;
// each piece done is a step, and the caller's giving up stops the writing.
class DriveFile : public QIODevice {
public:
    DriveFile(int fd, Placing& placing) : m_fd(fd), m_placing(placing) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 written = 0;
        while (written < size) {
            if (m_placing.stopped()) {
                m_error = ECANCELED;
                return -1;
            }
            const ssize_t n = ::write(m_fd, data + written, size_t(std::min(size - written, kStepBytes)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                return -1;
            }
            written += n;
            m_placing.done += n;
            m_placing.stepped();
        }
        return written;
    }

private:
    int m_fd;
    Placing& m_placing;
    int m_error = 0;
};

// The temporary file beside `path` that the worker (or a caller that writes itself) writes and
// renames over it, step by step: open() cleans the folder (the run's first write into it), makes
// the file and opens it; the content goes into device(); place() syncs and closes it and renames
// it into place, or removes it when the content failed or the caller gave up, and ends the placing.
class BesideFile {
public:
    BesideFile(Placing& placing, const QString& path) : m_placing(placing), m_path(path) {}
    BesideFile(const BesideFile&) = delete;
    BesideFile& operator=(const BesideFile&) = delete;

    // False when the file could not be made (the placing has ended, its error set).
    bool open()
    {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (m_placing.run ? m_placing.run->firstWriteIn(folder) : !m_placing.folderCleaned)
            removeStaleTemporariesIn(folder);
        m_placing.stepped();
        if (m_placing.stopped()) {
            m_placing.end(false, ECANCELED);
            return false;
        }
        errno = 0;
        const QString temp = createTemporaryBeside(m_path);
        m_placing.stepped();
        if (temp.isEmpty()) {
            m_placing.end(false, errnoOr(EIO));
            return false;
        }
        m_tempName = fileNameBytes(temp);
        m_fd = ::open(m_tempName.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        m_placing.stepped();
        if (m_fd < 0) {
            const int error = errnoOr(EIO);
            ::unlink(m_tempName.constData());
            m_placing.end(false, error);
            return false;
        }
        m_file.emplace(m_fd, m_placing);
        errno = 0;
        return true;
    }
    QIODevice& device() { return *m_file; }
    // `written`: the content went in whole (errno as its last write left it otherwise).
    void place(bool written)
    {
        int error = 0;
        if (!written || detail::injectedFailure(WriteStep::Write))
            error = m_file->error() ? m_file->error() : errnoOr(EIO);
        else if (detail::injectedFailure(WriteStep::Flush))
            error = errnoOr(EIO);
        else if (::fsync(m_fd) != 0 || detail::injectedFailure(WriteStep::Sync))
            error = errnoOr(EIO);
        m_placing.stepped();
        if (::close(m_fd) != 0 && !error)
            error = errnoOr(EIO);
        m_placing.stepped();
        if (!error) {
            errno = 0;
            if (!m_placing.mayPlace(m_path))
                error = ECANCELED;
            else if (detail::injectedFailure(WriteStep::Rename) ||
                     std::rename(m_tempName.constData(), fileNameBytes(m_path).constData()) != 0)
                error = errnoOr(EIO);
        }
        if (error) {
            ::unlink(m_tempName.constData());
            return m_placing.end(false, error);
        }
        m_placing.end(true, 0);
        if (!m_placing.folderSyncedLater)
            syncFolderOf(m_path);
    }

private:
    Placing& m_placing;
    QString m_path;
    QByteArray m_tempName;
    int m_fd = -1;
    std::optional<DriveFile> m_file;
};

} // namespace detail

namespace {

using detail::BesideFile;

// The worker's steps: the content written through `fill` into a new temporary file beside `path`,
// synced and renamed over it; the temporary file removed on any failure or when the caller gave up.
void placeBeside(Placing& placing, const QString& path, const DriveFill& fill)
{
    BesideFile file(placing, path);
    if (file.open())
        file.place(fill(file.device()));
}

// The worker's steps for a staging file: renamed over `path` where both are on one drive, else
// copied beside it; the staging file is gone afterwards.
void placeStaged(Placing& placing, const QString& staged, const QString& path)
{
    const QByteArray stagedName = fileNameBytes(staged);
    const int in = ::open(stagedName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int error = errnoOr(EIO);
        ::unlink(stagedName.constData());
        return placing.end(false, error);
    }
    struct stat from {};
    struct stat folder {};
    const bool oneDrive = ::fstat(in, &from) == 0 &&
                          ::stat(fileNameBytes(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
                          from.st_dev == folder.st_dev;
    placing.stepped();
    if (oneDrive) {
        errno = 0;
        int error = 0;
        if (::fsync(in) != 0 || detail::injectedFailure(WriteStep::Sync))
            error = errnoOr(EIO);
        placing.stepped();
        if (!error && !placing.mayPlace(path))
            error = ECANCELED;
        else if (!error && (detail::injectedFailure(WriteStep::Rename) ||
                            std::rename(stagedName.constData(), fileNameBytes(path).constData()) != 0))
            error = errnoOr(EIO);
        // One drive of two mounts takes no rename from the one to the other: the file is copied.
        if (error != EXDEV) {
            ::close(in);
            if (error) {
                ::unlink(stagedName.constData());
                return placing.end(false, error);
            }
            placing.end(true, 0);
            return syncFolderOf(path);
        }
        const std::lock_guard lock(placing.mutex);
        placing.renaming = false;
    }
    // The copy reads the open file: the staging file goes from the work folder at once.
    ::unlink(stagedName.constData());
    placeBeside(placing, path, [in, &placing](QIODevice& out) {
        QByteArray chunk(kStepBytes, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            placing.stepped();
            if (out.write(chunk.constData(), n) != n)
                return false;
        }
    });
    ::close(in);
}

// What the worker does once it has begun.
using Work = std::function<void(Placing&)>;

// Starts `work` on a worker of `workers`, or on a thread of its own without them; null (the
// caller's last failure says why) when no thread can be started.
std::shared_ptr<Placing> startWorker(const QString& path, Work work, DriveWorkers* workers)
{
    auto placing = std::make_shared<Placing>();
    if (workers)
        placing->run = workers->pool();
    ++gUnderway;
    const bool started = detail::startOnWorker(workers, [placing, work = std::move(work), seams = detail::takeWriteSeams()] {
        const detail::WriteSeamsInForce inForce(seams);
        placing->begin();
        try {
            work(*placing);
        } catch (...) {
            placing->end(false, ENOMEM);
        }
        --gUnderway;
    });
    if (!started) {
        --gUnderway;
        detail::noteFailure(path, EAGAIN);
        return nullptr;
    }
    return placing;
}

// How a wait of the caller for its worker ended.
enum class Waited { Ready, Ended, GaveUp };

// Whether the worker's drive has gone silent (`began` read under the placing's lock): once the
// worker has taken no step for the bound (its thread's start: up to its own limit); never waits.
bool driveSilent(SilenceWatch& watch, const Placing& placing, bool began)
{
    return !(began ? watch.silentSince(placing.lastStepAt()) : watch.notBegunSince(placing.started)).isEmpty();
}

// Waits for the worker until it has ended or `ready` (asked under the lock) holds, running the
// caller's turns as `wait` says, with `size` the bytes the worker writes (negative when not
// known). A step that takes longer than the bound (the thread's start: up to its own limit) has
// the drive asked; a drive that answers is waited on further, one that gives no answer gives the
// wait up, as does a turn that says stop before the rename was asked for: the caller's last
// failure then says why.
Waited awaitWorker(Placing& placing, const QString& path, const DriveWait& wait, qint64 size,
                   const std::function<bool()>& ready = {})
{
    const bool userInterface = onUserInterfaceThread();
    const auto turn = [&wait, userInterface, size, &placing] {
        if (wait.turn) {
            const qint64 done = placing.done;
            return wait.turn(size > 0 ? std::min(1.0, double(done) / double(size)) : -1.0);
        }
        if (userInterface)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    SilenceWatch watch({path}, wait.bound);
    std::unique_lock lock(placing.mutex);
    const auto settled = [&placing, &ready] { return placing.ended || (ready && ready()); };
    // The worker wakes this thread only while it waits.
    placing.callerWaits = true;
    while (!placing.changed.wait_for(lock, kTurn, settled)) {
        const bool began = placing.began;
        lock.unlock();
        const bool silent = driveSilent(watch, placing, began);
        const bool goOn = silent || turn();
        lock.lock();
        if (settled())
            break;
        // Once the rename is asked for, a Cancel waits for its end; a drive that gives no answer
        // fails the wait all the same, and the file then goes into place once it answers.
        if (silent || (!goOn && !placing.renaming)) {
            const bool renameAsked = placing.renaming;
            placing.givenUp = true;
            placing.callerWaits = false;
            lock.unlock();
            placing.changed.notify_all();
            detail::noteFailure(path, silent ? ETIMEDOUT : ECANCELED, silent, silent && renameAsked);
            return Waited::GaveUp;
        }
    }
    placing.callerWaits = false;
    return placing.ended ? Waited::Ended : Waited::Ready;
}

// Whether the worker that has ended put the file in place; the caller's last failure says why not.
bool placedBy(Placing& placing, const QString& path)
{
    std::unique_lock lock(placing.mutex);
    const bool placed = placing.placed;
    const int error = placing.error;
    lock.unlock();
    if (!placed)
        detail::noteFailure(path, error);
    return placed;
}

// Runs `work` on a worker thread and waits for it as `wait` says; the caller's last write failure
// tells why it failed.
bool runOnWorker(const QString& path, Work work, const DriveWait& wait, qint64 size)
{
    const SaveUnderway save;
    const std::shared_ptr<Placing> placing = startWorker(path, std::move(work), wait.workers);
    if (!placing)
        return false;
    return awaitWorker(*placing, path, wait, size) == Waited::Ended && placedBy(*placing, path);
}

} // namespace

bool placeFileOnDrive(const QString& path, DriveFill fill, const DriveWait& wait, qint64 size)
{
    return runOnWorker(path, [path, fill = std::move(fill)](Placing& placing) { placeBeside(placing, path, fill); }, wait, size);
}

void detail::syncFolder(const QString& folder)
{
    const int dirFd = ::open(fileNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool detail::placeFileHere(const QString& path, const std::function<bool(QIODevice&)>& fill,
                           std::shared_ptr<const std::atomic<bool>> givenUp, std::function<bool()> mayFinish, bool clean)
{
    Placing placing;
    placing.callGivenUp = std::move(givenUp);
    placing.mayFinish = std::move(mayFinish);
    placing.folderCleaned = !clean;
    placing.folderSyncedLater = true;
    placing.begin();
    placeBeside(placing, path, fill);
    return placedBy(placing, path);
}

bool placeBytesOnDrive(const QString& path, const QByteArray& bytes, const DriveWait& wait)
{
    return placeFileOnDrive(path, [bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, wait, bytes.size());
}

QString createStagingFile(const QString& path)
{
    return createTemporaryBeside(stagingFolder() + u'/' + QFileInfo(path).fileName());
}

bool placeStagedFileOnDrive(const QString& staged, const QString& path, const DriveWait& wait)
{
    return runOnWorker(path, [staged, path](Placing& placing) { placeStaged(placing, staged, path); }, wait,
                       QFileInfo(staged).size());
}

struct DriveStream::State {
    explicit State(const QString& file, DriveWait how) : path(file), wait(std::move(how)), watch({file}, wait.bound) {}
    QString path;
    DriveWait wait;
    SilenceWatch watch; // for answering()
    SaveUnderway save;
    std::shared_ptr<Placing> placing; // none when no worker could be started
    QByteArray piece;   // the bytes not yet handed over
    qint64 handed = 0;  // the bytes handed over
    bool failed = false;
    bool finished = false;
    // Whether the file is written on this thread (DriveWait::hereOnLocalDisk), and that file
    // while it is open.
    std::optional<bool> direct;
    std::unique_ptr<BesideFile> here;

    bool writesHere()
    {
        if (!direct) {
            const QString folder = QFileInfo(path).absolutePath();
            direct = wait.hereOnLocalDisk && (wait.workers ? wait.workers->pool()->onLocalDiskIn(folder) : onLocalDisk(folder));
        }
        return *direct;
    }
    // Writes the piece into the file on this thread, made at the first piece; false (the stream
    // failed, the caller's last failure says why) when the file cannot be made or written.
    bool writeHere()
    {
        if (!placing) {
            placing = std::make_shared<Placing>();
            if (wait.workers)
                placing->run = wait.workers->pool();
            placing->begin();
            here = std::make_unique<BesideFile>(*placing, path);
            if (!here->open()) {
                here.reset();
                placedBy(*placing, path);
                return fail();
            }
        }
        const qint64 bytes = piece.size();
        errno = 0;
        if (bytes > 0 && here->device().write(piece) != bytes) {
            here->place(false);
            here.reset();
            placedBy(*placing, path);
            return fail();
        }
        handed += bytes;
        piece.resize(0); // its room kept for the next piece
        return true;
    }

    // Starts the worker at the stream's start; false (the stream failed, the caller's last failure
    // says why) when no thread can be started.
    bool start()
    {
        placing = startWorker(
            path,
            [path = path](Placing& p) { placeBeside(p, path, [&p](QIODevice& file) { return takePieces(p, file); }); },
            wait.workers);
        return placing || fail();
    }

    // Hands the piece to the worker, waiting for room first; false (the stream failed, the
    // caller's last failure says why) when the worker failed or the wait gave up.
    bool handOver()
    {
        Placing& p = *placing;
        const auto room = [&p, this] { return p.waitingBytes == 0 || p.waitingBytes + piece.size() <= kHandOverBytes; };
        bool roomNow = false;
        {
            const std::lock_guard lock(p.mutex);
            roomNow = p.ended || room();
        }
        if (!roomNow && awaitWorker(p, path, wait, -1, room) == Waited::GaveUp)
            return fail();
        bool ended = false;
        bool idle = false;
        {
            const std::lock_guard lock(p.mutex);
            ended = p.ended;
            idle = p.idle;
            if (!ended) {
                // The worker's step begins now, not when it last wrote.
                if (idle)
                    p.stepped();
                p.waitingBytes += piece.size();
                handed += piece.size();
                p.pieces.push_back(std::exchange(piece, QByteArray()));
            }
        }
        // The worker is woken only when it waits for a piece.
        if (idle)
            p.changed.notify_all();
        // A worker that ended before the last piece has failed.
        if (ended) {
            placedBy(p, path);
            return fail();
        }
        return true;
    }
    bool fail()
    {
        failed = true;
        if (placing)
            placing->giveUp();
        return false;
    }
    void roomForPiece()
    {
        QByteArray room;
        if (placing) {
            const std::lock_guard lock(placing->mutex);
            if (!placing->spare.empty()) {
                room = std::move(placing->spare.back());
                placing->spare.pop_back();
            }
        }
        if (room.capacity() < kPieceBytes)
            room.reserve(kPieceBytes);
        room.append(piece);
        piece = std::move(room);
    }
};

DriveStream::DriveStream(const QString& path, DriveWait wait) : d(std::make_unique<State>(path, std::move(wait)))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The temporary file is made while the caller makes the content (a download's request goes
    // out): here, or by the worker started now.
    if (d->writesHere())
        d->writeHere();
    else
        d->start();
}

DriveStream::~DriveStream()
{
    if (!d->finished)
        giveUp();
}

qint64 DriveStream::readData(char*, qint64)
{
    return -1;
}

qint64 DriveStream::writeData(const char* data, qint64 size)
{
    if (d->failed || d->finished)
        return -1;
    for (qint64 written = 0; written < size;) {
        const qint64 n = std::min(size - written, kPieceBytes - qint64(d->piece.size()));
        // A piece that grows past a small file's takes a whole piece's room at once: one the
        // worker has written, else a new one.
        if (d->piece.size() + n > kSmallPieceBytes && d->piece.capacity() < kPieceBytes)
            d->roomForPiece();
        d->piece.append(data + written, qsizetype(n));
        written += n;
        if (d->piece.size() >= kPieceBytes && !(d->writesHere() ? d->writeHere() : d->handOver()))
            return -1;
    }
    return size;
}

void DriveStream::setWait(DriveWait wait)
{
    d->wait = std::move(wait);
    d->watch.setBound(d->wait.bound);
}

bool DriveStream::finish()
{
    if (d->finished)
        return !d->failed;
    d->finished = true;
    close();
    if (d->failed)
        return d->fail();
    if (d->writesHere()) {
        if (!d->writeHere())
            return false;
        d->here->place(true);
        d->here.reset();
        return placedBy(*d->placing, d->path) || d->fail();
    }
    if (!d->piece.isEmpty() && !d->handOver())
        return d->fail();
    Placing& p = *d->placing;
    bool idle = false;
    {
        const std::lock_guard lock(p.mutex);
        p.lastPiece = true;
        idle = p.idle;
        if (idle)
            p.stepped();
    }
    if (idle)
        p.changed.notify_all();
    if (awaitWorker(p, d->path, d->wait, d->handed) != Waited::Ended || !placedBy(p, d->path))
        return d->fail();
    return true;
}

void DriveStream::giveUp(bool cleared)
{
    d->finished = true;
    d->fail();
    close();
    // A file written here goes at once.
    if (d->here) {
        errno = ECANCELED;
        d->here->place(false);
        d->here.reset();
        return;
    }
    if (!cleared || !d->placing)
        return;
    // The worker ends once it has removed its temporary file.
    Placing& p = *d->placing;
    SilenceWatch watch({d->path}, d->wait.bound);
    std::unique_lock lock(p.mutex);
    while (!p.changed.wait_for(lock, kTurn, [&p] { return p.ended; })) {
        const bool began = p.began;
        lock.unlock();
        const bool silent = driveSilent(watch, p, began);
        lock.lock();
        if (silent)
            return;
    }
}

bool DriveStream::failed() const
{
    return d->failed;
}

bool DriveStream::answering()
{
    // A file written here has no worker to watch.
    if (d->failed || d->finished || !d->placing || d->here)
        return !d->failed;
    Placing& p = *d->placing;
    bool began = false;
    bool ended = false;
    {
        const std::lock_guard lock(p.mutex);
        began = p.began;
        ended = p.ended;
    }
    // A worker that ended before the last piece has failed.
    if (ended) {
        placedBy(p, d->path);
        return d->fail();
    }
    if (!driveSilent(d->watch, p, began))
        return true;
    detail::noteFailure(d->path, ETIMEDOUT, true);
    return d->fail();
}

bool writeFileOnDrive(const QString& path, const std::function<bool(QIODevice&)>& write, const DriveWait& wait)
{
    DriveStream stream(path, wait);
    if (write(stream))
        return stream.finish();
    // Content that stopped by itself (a turn of its own said stop) is given up as cancelled.
    if (!stream.failed())
        detail::noteFailure(path, ECANCELED);
    stream.giveUp();
    return false;
}

void setStagingFolder(const QString& folder)
{
    stagingSetting() = folder;
}

QString stagingFolder()
{
    const QString& work = stagingSetting();
    return !work.isEmpty() && onLocalDisk(work) ? QDir::cleanPath(work) : QDir::cleanPath(QDir::tempPath());
}

int driveWritesUnderway()
{
    return gUnderway;
}

SaveUnderway::SaveUnderway() : m_counts(onUserInterfaceThread())
{
    if (m_counts)
        ++saves().running;
}

SaveUnderway::~SaveUnderway()
{
    if (m_counts && --saves().running == 0)
        runWhenNoSaveRuns();
}

int savesUnderway()
{
    return saves().running;
}

void whenNoSaveRuns(QObject* context, std::function<void()> then)
{
    saves().waiting.emplace_back(context, std::move(then));
    if (saves().running == 0)
        runWhenNoSaveRuns();
}

} // namespace platform
