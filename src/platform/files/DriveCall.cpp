/*
 * Work that may block on a drive runs on another thread while the caller waits in short turns, and
 * the caller leaves it behind when the drive stays silent or its own turn says stop. What both
 * threads touch is held by shared pointers, so work left behind can still end later without its
 * caller. callOnDrive does this for one piece of work, within which CallWrites puts files in
 * place; DriveFileReader does it for a file's content, passed through a BytePipe.
 */
#include "platform/files/DriveCall.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/BytePipe.h"
#include "platform/files/Drives.h"
#include "platform/files/FileNames.h"
#include "platform/files/SilenceWatch.h"
#include "platform/files/WriteSeams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using detail::Clock;
using detail::kTurn;
using detail::SilenceWatch;

// The bytes a file's reader reads at a time, and how far ahead of its reader it reads.
constexpr qint64 kReadPiece = qint64(256) << 10;
// Sixteen pieces of 256 KiB fit before the reading thread has to wait.
constexpr qint64 kReadAhead = qint64(4) << 20;

// One call, shared by the thread that makes it and the caller that waits for it.
struct Call final : DriveCall {
    // Guards began, ended and finishing, and orders the setting of gaveUp against them.
    std::mutex mutex;
    std::condition_variable changed;
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> began;
    bool ended = false;
    // Once set, the caller's own wish to stop no longer ends the wait; a silent drive still does.
    bool finishing = false;
    const std::shared_ptr<std::atomic<bool>> gaveUp = std::make_shared<std::atomic<bool>>(false);

    std::shared_ptr<const std::atomic<bool>> givenUpFlag() const override { return gaveUp; }
    // Takes the same mutex as the caller's giving up, so the two cannot cross: either gaveUp came
    // first and the work is refused, or finishing came first and a later cancel is ignored.
    bool mayFinish() override
    {
        const std::lock_guard lock(mutex);
        if (*gaveUp)
            return false;
        finishing = true;
        return true;
    }
};

// Includes calls whose caller has given up, until their work really returns.
std::atomic<int> gCallsUnderway{0};

// The caller's turn while it waits: its own, else on the user-interface thread the event loop
// without the user's input.
bool takeTurn(const DriveWait& wait)
{
    if (wait.turn)
        return wait.turn(-1.0);
    // Events are processed only on the application's own thread; on others the turn just lets the
    // wait go on.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

} // namespace

// True says only that the work ended, even by an exception, so the work must report its own
// result. After false it may still be running, so it must own everything it uses and not refer to
// the caller's locals.
bool callOnDrive(const QStringList& paths, std::function<void(DriveCall& call)> work, const DriveWait& wait)
{
    auto call = std::make_shared<Call>();
    // Counted before the start, so awaitDriveWork cannot see zero while a worker is about to
    // begin; a failed start takes it back.
    ++gCallsUnderway;
    const bool started = detail::startOnWorker(wait.workers, [call, work = std::move(work), seams = detail::takeWriteSeams()] {
        const detail::WriteSeamsInForce inForce(seams);
        // The caller looks at `began` at its turns: it is not woken for it.
        {
            const std::lock_guard lock(call->mutex);
            call->began = Clock::now();
        }
        // An exception stops here so that the call is still marked ended and the count still
        // falls; otherwise the caller would wait on for work that is over.
        try {
            work(*call);
        } catch (...) {
        }
        {
            const std::lock_guard lock(call->mutex);
            call->ended = true;
        }
        call->changed.notify_all();
        --gCallsUnderway;
    });
    if (!started) {
        --gCallsUnderway;
        detail::noteFailure(paths.value(0), EAGAIN);
        return false;
    }
    SilenceWatch watch(paths, wait.bound);
    std::unique_lock lock(call->mutex);
    while (!call->changed.wait_for(lock, kTurn, [&call] { return call->ended; })) {
        const std::optional<Clock::time_point> began = call->began;
        // The turn may run any code and take long, and the worker needs this mutex for mayFinish
        // and to report its end.
        lock.unlock();
        // A thread that a busy machine starts late is waited on up to its own limit.
        const QString silent = began ? watch.silentSince(*began) : watch.notBegunSince(call->started);
        const bool goOn = !silent.isEmpty() || takeTurn(wait);
        lock.lock();
        // The work may have ended during the turn; that counts as success even if the turn asked
        // to stop.
        if (call->ended)
            break;
        if (!silent.isEmpty() || (!goOn && !call->finishing)) {
            *call->gaveUp = true;
            lock.unlock();
            // Silence is noted as ETIMEDOUT against the path that gave no answer, a cancel as
            // ECANCELED against the first path.
            detail::noteFailure(silent.isEmpty() ? paths.value(0) : silent, silent.isEmpty() ? ECANCELED : ETIMEDOUT, !silent.isEmpty());
            return false;
        }
    }
    return true;
}

int driveCallsUnderway()
{
    return gCallsUnderway;
}

bool awaitDriveWork(std::chrono::milliseconds most)
{
    const Clock::time_point until = Clock::now() + most;
    for (;;) {
        // Looked at before the deadline, so a limit of zero still gets one check.
        if (driveWritesUnderway() == 0 && driveCallsUnderway() == 0)
            return true;
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kTurn);
    }
}

CallWrites::~CallWrites()
{
    // Each folder is synced once here, however many files were placed in it.
    for (const QString& folder : std::as_const(m_cleaned))
        detail::syncFolder(folder);
}

bool CallWrites::place(const QString& path, const DriveFill& fill)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool first = !m_cleaned.contains(folder);
    // Folders are compared by the text of their absolute path, so one reached through a link
    // counts as another folder.
    m_cleaned.insert(folder);
    return detail::placeFileHere(path, fill, m_call.givenUpFlag(), [this] { return m_call.mayFinish(); }, first);
}

// Last failures are kept per thread, so one met on a worker has to be noted again on the caller's
// thread. A failure with neither an error nor silence clears the caller's record instead.
void keepWriteFailure(const WriteFailure& failure)
{
    if (failure.error != 0 || failure.notAnswering)
        detail::noteFailure(failure.path, failure.error, failure.notAnswering);
    else
        clearLastWriteFailure();
}

// ---------------------------------------------------------------------------------------------
// A file read on a thread of its own

struct DriveFileReader::Reading {
    BytePipe pipe{kReadAhead};
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    // Stays -1 when the file cannot be read, which is how open recognises a failure.
    qint64 size = -1;
    int error = 0;
};

DriveFileReader::DriveFileReader(const QString& path, std::chrono::milliseconds bound)
    : m_reading(std::make_shared<Reading>()), m_path(path), m_bound(bound)
{
    try {
        // The thread holds the shared state and a copy of the name, never this, so the reader may
        // be destroyed while a system call still blocks.
        std::thread([reading = m_reading, name = fileNameBytes(path)] {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            // A folder can also be opened read-only, so the type has to be asked for separately.
            const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
            {
                const std::lock_guard lock(reading->mutex);
                reading->opened = true;
                reading->error = regular ? 0 : fd < 0 ? (errno ? errno : EIO) : EISDIR;
                reading->size = regular ? qint64(info.st_size) : -1;
            }
            reading->changed.notify_all();
            if (!regular) {
                if (fd >= 0)
                    ::close(fd);
                reading->pipe.end(false, EIO);
                return;
            }
            QByteArray piece(kReadPiece, Qt::Uninitialized);
            for (;;) {
                const ssize_t n = ::read(fd, piece.data(), size_t(piece.size()));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    // Zero bytes is the end of the file; end then ignores the error passed with
                    // it.
                    reading->pipe.end(n == 0, errno ? errno : EIO);
                    break;
                }
                // Refused once the reader has closed the pipe, which is how this thread learns to
                // stop.
                if (!reading->pipe.put(piece.constData(), n))
                    break;
            }
            ::close(fd);
        }).detach();
    } catch (const std::system_error&) {
        const std::lock_guard lock(m_reading->mutex);
        // With no thread to answer, the state is marked opened here so that open returns the
        // failure at once.
        m_reading->opened = true;
        m_reading->error = EAGAIN;
        m_reading->pipe.end(false, EAGAIN);
    }
}

DriveFileReader::~DriveFileReader()
{
    // The thread is not joined, as it may be stuck on the drive. Closing wakes it if it waits in
    // put; it then closes the file and lets go of the shared state.
    m_reading->pipe.close();
}

qint64 DriveFileReader::open(const std::function<bool()>& goOn)
{
    SilenceWatch watch({m_path}, m_bound);
    const Clock::time_point asked = Clock::now();
    std::unique_lock lock(m_reading->mutex);
    while (!m_reading->changed.wait_for(lock, kTurn, [this] { return m_reading->opened; })) {
        lock.unlock();
        const bool silent = !watch.silentSince(asked).isEmpty();
        const bool stop = silent || (goOn && !goOn());
        lock.lock();
        // An answer that came during the turn wins over the wish to stop.
        if (m_reading->opened)
            break;
        if (stop) {
            m_notAnswering = silent;
            m_error = silent ? ETIMEDOUT : ECANCELED;
            lock.unlock();
            m_reading->pipe.close();
            return -1;
        }
    }
    if (m_reading->size < 0)
        m_error = m_reading->error;
    return m_reading->size;
}

qint64 DriveFileReader::read(char* data, qint64 max, const std::function<bool()>& goOn)
{
    // Costs nothing once the file is open, so a caller may read without calling open first.
    if (open(goOn) < 0)
        return -1;
    SilenceWatch watch({m_path}, m_bound);
    const Clock::time_point asked = Clock::now();
    bool silent = false;
    const qint64 n = m_reading->pipe.take(data, max, [&] {
        // Silence counts from the later of this request and the last put. If the last bytes came
        // at 0 s and the caller asks again at 60 s, the count starts at 60, so the caller's own
        // pause is not held against the drive.
        silent = !watch.silentSince(std::max(asked, m_reading->pipe.lastPut())).isEmpty();
        return !silent && (!goOn || goOn());
    });
    if (n < 0) {
        m_notAnswering = silent;
        // A stop by goOn leaves no error in the pipe, hence ECANCELED as the last choice.
        m_error = silent ? ETIMEDOUT : m_reading->pipe.error() ? m_reading->pipe.error() : ECANCELED;
        // Ends the reading thread too, and makes later reads fail at once.
        m_reading->pipe.close();
    }
    return n;
}

int DriveFileReader::error() const
{
    return m_error;
}

bool DriveFileReader::notAnswering() const
{
    return m_notAnswering;
}

} // namespace platform
