#pragma once
// Calls that reach drives which may stop answering at any moment (a network share whose server
// went away, a FUSE drive whose program stopped), made so that no caller waits on such a drive
// for more than about a second: the folder of a download made and its old temporary files
// removed, the names a folder takes asked, a file copied or moved, a local file read for a
// transfer. A call is made on a thread of its own (or on a free one of the DriveWorkers its wait
// names, platform/files/DriveWrite.h); the caller waits for it and runs its turns
// meanwhile (DriveWait, as the writes of platform/files/DriveWrite.h do: on the user-interface
// thread the event loop runs). A call that takes longer than the bound has the drives of the paths
// it names asked whether they answer (platform/files/Drives.h): drives that answer are waited on
// (a slow drive, a large file), one that gives no answer within the bound more fails the call.
// The call owns what it uses and goes on alone until the drive answers; before a step that cannot
// be taken back (a rename) it asks whether it may still finish (DriveCall::mayFinish), so nothing
// is done after its caller was told it failed.
//
// A file read for a transfer (DriveFileReader) is read the same way, a piece ahead, on a thread of
// its own; a read that waits longer than the bound for it has the file's drive asked.
//
// Failures: callOnDrive answers false, and lastWriteFailure() of the caller's thread names the
// path whose drive gave no answer (notAnswering), the call stopped by a turn (ECANCELED) or a
// thread that could not be started (EAGAIN). What the call itself finds (a file that cannot be
// read or written) is its own result: failures the call notes on its thread are not the caller's.

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What a call on a drive asks of its caller.
class DriveCall {
public:
    virtual ~DriveCall() = default;
    // The caller has given up: the call's work is no longer wanted.
    bool givenUp() const { return *givenUpFlag(); }
    // The same, for work the call hands on to a thread that may outlive it.
    virtual std::shared_ptr<const std::atomic<bool>> givenUpFlag() const = 0;
    // Asked right before a step that cannot be taken back: false once the caller has given up.
    // From a true on a Cancel of the caller waits for the call's end; a drive that gives no answer
    // fails the call all the same (the step then lands once the drive answers).
    virtual bool mayFinish() = 0;
};

// Runs `work` on a thread of its own (a worker of wait.workers) and waits for it as `wait` says,
// asking the drives of `paths` (files or folders; they need not exist) once it takes longer than
// the bound. True when the work ran to its end.
bool callOnDrive(const QStringList& paths, std::function<void(DriveCall& call)> work, const DriveWait& wait = {});

// The same for work with a result: nothing when it did not run to its end.
template <typename T>
std::optional<T> askOnDrive(const QStringList& paths, std::function<T(DriveCall& call)> work, const DriveWait& wait = {})
{
    auto result = std::make_shared<std::optional<T>>();
    if (!callOnDrive(
            paths, [result, work = std::move(work)](DriveCall& call) { *result = work(call); }, wait))
        return std::nullopt;
    return std::move(*result);
}

// The calls of this process that have not ended yet (one that waits on a drive that does not
// answer ends once it answers).
int driveCallsUnderway();

// Waits up to `most` until no write or call of this process is left (platform/files/DriveWrite.h
// driveWritesUnderway, driveCallsUnderway): the program's end, after its windows have gone, so that
// a write given up on a drive that stopped answering still removes its temporary file there when
// the drive answers within that time. True when none is left.
bool awaitDriveWork(std::chrono::milliseconds most);
// How long the program's end waits so.
inline constexpr std::chrono::seconds kDriveWorkAtEnd{5};

// Files a call writes on its own thread one after another (a copy of many files), with no thread
// of their own: the call's caller watches its drives within the bound. Each is written into a new
// temporary file beside its target and renamed over it as placeFileOnDrive does, the rename made
// only while call.mayFinish() says so (a call given up renames nothing once its drive answers, and
// removes its temporary file); each folder's stale temporary files are removed at its first file,
// and the folders' entries are synced (the renames made durable) once, when the object goes.
// place() fails as placeFileOnDrive does: lastWriteFailure() of the call's thread names the file
// and the cause.
class CallWrites {
public:
    explicit CallWrites(DriveCall& call) : m_call(call) {}
    ~CallWrites();
    CallWrites(const CallWrites&) = delete;
    CallWrites& operator=(const CallWrites&) = delete;
    bool place(const QString& path, const DriveFill& fill);

private:
    DriveCall& m_call;
    QSet<QString> m_cleaned;
};

// Keeps `failure`, the last write failure of another thread (a call's own), as the last write
// failure of this thread.
void keepWriteFailure(const WriteFailure& failure);

// A file read on a thread of its own, a piece ahead of its reader. The thread owns the open file
// and what it has read; when the reader goes it ends as soon as its drive lets it.
class DriveFileReader {
public:
    explicit DriveFileReader(const QString& path, std::chrono::milliseconds bound = kFolderAnswerBound);
    ~DriveFileReader();
    DriveFileReader(const DriveFileReader&) = delete;
    DriveFileReader& operator=(const DriveFileReader&) = delete;

    // Waits until the file is open: its size, or -1 when it cannot be opened. `goOn`, asked about
    // every 20 ms while the reader waits, stops the wait (and the reading) with false.
    qint64 open(const std::function<bool()>& goOn = {});
    // Up to `max` bytes of the file into `data`, waiting for them: the count, 0 at the file's end,
    // -1 when it cannot be read or `goOn` said false.
    qint64 read(char* data, qint64 max, const std::function<bool()>& goOn = {});
    // Why the file could not be opened or read: the errno value (ECANCELED when `goOn` said
    // false), or that its drive gave no answer.
    int error() const;
    bool notAnswering() const;

private:
    struct Reading;
    std::shared_ptr<Reading> m_reading;
    QString m_path;
    std::chrono::milliseconds m_bound;
    int m_error = 0;
    bool m_notAnswering = false;
};

} // namespace platform
