#include "platform/files/DriveWrite.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WriteSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long the caller waits before its first turn, and between turns.
constexpr std::chrono::milliseconds kTurn{20};
// The bytes of one system call of the worker: each one done is a step that answered.
constexpr qint64 kStepBytes = qint64(1) << 20;

std::atomic<int> gUnderway{0};

QString& stagingSetting()
{
    static QString folder;
    return folder;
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
    std::atomic<Clock::rep> lastStep{0};
    std::atomic<qint64> done{0};

    void stepped() { lastStep = Clock::now().time_since_epoch().count(); }
    void begin()
    {
        {
            const std::lock_guard lock(mutex);
            began = true;
            stepped();
        }
        changed.notify_all();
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
    bool mayPlace()
    {
        const std::lock_guard lock(mutex);
        if (givenUp)
            return false;
        renaming = true;
        return true;
    }
};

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
            if (m_placing.givenUp) {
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

int errnoOr(int fallback)
{
    return errno ? errno : fallback;
}

// The rename is made durable with the folder's entry.
void syncFolderOf(const QString& path)
{
    const int dirFd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// The worker's steps: the content written through `fill` into a new temporary file beside `path`,
// synced and renamed over it; the temporary file removed on any failure or when the caller gave up.
void placeBeside(Placing& placing, const QString& path, const DriveFill& fill)
{
    removeStaleTemporaries(path);
    placing.stepped();
    if (placing.givenUp)
        return placing.end(false, ECANCELED);
    errno = 0;
    const QString temp = createTemporaryBeside(path);
    placing.stepped();
    if (temp.isEmpty())
        return placing.end(false, errnoOr(EIO));
    const QByteArray tempName = QFile::encodeName(temp);
    int error = 0;
    const int fd = ::open(tempName.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    placing.stepped();
    if (fd < 0) {
        error = errnoOr(EIO);
    } else {
        DriveFile file(fd, placing);
        errno = 0;
        if (!fill(file) || detail::injectedFailure(WriteStep::Write))
            error = file.error() ? file.error() : errnoOr(EIO);
        else if (detail::injectedFailure(WriteStep::Flush))
            error = errnoOr(EIO);
        else if (::fsync(fd) != 0 || detail::injectedFailure(WriteStep::Sync))
            error = errnoOr(EIO);
        placing.stepped();
        if (::close(fd) != 0 && !error)
            error = errnoOr(EIO);
        placing.stepped();
    }
    if (!error) {
        errno = 0;
        if (!placing.mayPlace())
            error = ECANCELED;
        else if (detail::injectedFailure(WriteStep::Rename) ||
                 std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
            error = errnoOr(EIO);
    }
    if (error) {
        ::unlink(tempName.constData());
        return placing.end(false, error);
    }
    placing.end(true, 0);
    syncFolderOf(path);
}

// The worker's steps for a staging file: renamed over `path` where both are on one drive, else
// copied beside it; the staging file is gone afterwards.
void placeStaged(Placing& placing, const QString& staged, const QString& path)
{
    const QByteArray stagedName = QFile::encodeName(staged);
    const int in = ::open(stagedName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int error = errnoOr(EIO);
        ::unlink(stagedName.constData());
        return placing.end(false, error);
    }
    struct stat from {};
    struct stat folder {};
    const bool oneDrive = ::fstat(in, &from) == 0 &&
                          ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
                          from.st_dev == folder.st_dev;
    placing.stepped();
    if (oneDrive) {
        errno = 0;
        int error = 0;
        if (::fsync(in) != 0 || detail::injectedFailure(WriteStep::Sync))
            error = errnoOr(EIO);
        placing.stepped();
        if (!error && !placing.mayPlace())
            error = ECANCELED;
        else if (!error && (detail::injectedFailure(WriteStep::Rename) ||
                            std::rename(stagedName.constData(), QFile::encodeName(path).constData()) != 0))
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
    ::unlink(stagedName.constData());
}

// What the worker does once it has begun.
using Work = std::function<void(Placing&)>;

// Runs `work` on a worker thread and waits for it as `wait` says; the caller's last write failure
// tells why it failed.
bool runOnWorker(const QString& path, Work work, const DriveWait& wait, qint64 size)
{
    auto placing = std::make_shared<Placing>();
    ++gUnderway;
    try {
        std::thread([placing, work = std::move(work), seams = detail::takeWriteSeams()] {
            const detail::WriteSeamsInForce inForce(seams);
            placing->begin();
            try {
                work(*placing);
            } catch (...) {
                placing->end(false, ENOMEM);
            }
            --gUnderway;
        }).detach();
    } catch (const std::system_error&) {
        --gUnderway;
        detail::noteFailure(path, EAGAIN);
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QCoreApplication* app = QCoreApplication::instance();
    const bool userInterface = app && QThread::currentThread() == app->thread();
    const auto turn = [&wait, userInterface, size, &placing] {
        if (wait.turn) {
            const qint64 done = placing->done;
            return wait.turn(size > 0 ? std::min(1.0, double(done) / double(size)) : -1.0);
        }
        if (userInterface)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    std::unique_ptr<DriveQuestion> question;
    std::unique_lock lock(placing->mutex);
    while (!placing->changed.wait_for(lock, kTurn, [&placing] { return placing->ended; })) {
        const bool began = placing->began;
        lock.unlock();
        // A step that takes longer than the bound (the thread's start: up to its own limit) has
        // the drive asked; a drive that answers is waited on further.
        const Clock::time_point last = began ? Clock::time_point(Clock::duration(placing->lastStep.load())) : placing->started;
        const Clock::duration limit = began ? Clock::duration(wait.bound) : Clock::duration(kThreadStartLimit);
        bool silent = false;
        if (Clock::now() - last < limit) {
            question.reset();
        } else if (!question) {
            question = std::make_unique<DriveQuestion>(folder);
        } else if (const DriveQuestion::State state = question->state(wait.bound); state == DriveQuestion::State::Answered) {
            placing->stepped();
            question.reset();
        } else {
            silent = state == DriveQuestion::State::NotAnswering;
        }
        const bool goOn = silent || turn();
        lock.lock();
        if (placing->ended)
            break;
        // Once the rename is asked for, a Cancel waits for its end; a drive that gives no answer
        // fails the write all the same.
        if (silent || (!goOn && !placing->renaming)) {
            placing->givenUp = true;
            lock.unlock();
            detail::noteFailure(path, silent ? ETIMEDOUT : ECANCELED, silent);
            return false;
        }
    }
    const bool placed = placing->placed;
    const int error = placing->error;
    lock.unlock();
    if (!placed)
        detail::noteFailure(path, error);
    return placed;
}

} // namespace

bool placeFileOnDrive(const QString& path, DriveFill fill, const DriveWait& wait, qint64 size)
{
    return runOnWorker(path, [path, fill = std::move(fill)](Placing& placing) { placeBeside(placing, path, fill); }, wait, size);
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

bool writeFileOnDrive(const QString& path, const std::function<bool(QIODevice&)>& write, const DriveWait& wait)
{
    errno = 0;
    const QString staged = createStagingFile(path);
    if (staged.isEmpty()) {
        detail::noteFailure(stagingFolder(), errnoOr(EIO));
        return false;
    }
    QFile file(staged);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    errno = 0;
    ok = ok && write(file) && !detail::injectedFailure(WriteStep::Write) && file.error() == QFileDevice::NoError;
    ok = ok && file.flush() && !detail::injectedFailure(WriteStep::Flush);
    const int error = errnoOr(EIO);
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(staged);
        detail::noteFailure(staged, error);
        return false;
    }
    return placeStagedFileOnDrive(staged, path, wait);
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

} // namespace platform
