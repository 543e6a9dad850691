#pragma once
// The atomic writes' steps and test seams, and the threads they run on, for the writes and calls
// another thread makes for the caller (platform/files/DriveWrite.h, platform/files/DriveCall.h):
// the worker takes the seams in force on the caller's thread along, so a test's injected failure
// or hook holds for the write it asked for, and the worker never reads what the caller's thread
// changes meanwhile. Nothing here fails but the start of a thread, which says so.

#include "platform/files/AtomicFile.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;

namespace platform {
class DriveWorkers;
}

namespace platform::detail {

// Runs `job` on a free worker of `workers`, else on one started for them, or without them on a
// thread of its own; false when no thread can be started.
bool startOnWorker(DriveWorkers* workers, std::function<void()> job);
// The steps of placeFileOnDrive (platform/files/DriveWrite.h) made on this thread, for a thread
// that is itself a worker whose caller watches its drives (a call, platform/files/DriveCall.h):
// nothing more is written once `givenUp` is set (the caller gave up), `mayFinish` is asked right
// before the rename; `clean`: the folder's stale temporary files are removed first. The folder's
// entry is not synced: the caller syncs it (syncFolder) once its run of writes has ended. False
// with this thread's last write failure naming `path` and the cause.
bool placeFileHere(const QString& path, const std::function<bool(QIODevice&)>& fill,
                   std::shared_ptr<const std::atomic<bool>> givenUp, std::function<bool()> mayFinish, bool clean);
// Makes the renames into `folder` durable with the folder's entry.
void syncFolder(const QString& folder);

struct WriteSeams;
// The test seams in force on this thread now.
std::shared_ptr<const WriteSeams> takeWriteSeams();
// Puts `seams` in force on this thread while it lives.
class WriteSeamsInForce {
public:
    explicit WriteSeamsInForce(std::shared_ptr<const WriteSeams> seams);
    ~WriteSeamsInForce();
    WriteSeamsInForce(const WriteSeamsInForce&) = delete;
    WriteSeamsInForce& operator=(const WriteSeamsInForce&) = delete;

private:
    std::shared_ptr<const WriteSeams> m_seams;
    const WriteSeams* m_before;
};

// Whether a test makes `step` fail; errno is then set as the failing call would set it.
bool injectedFailure(WriteStep step);
// Keeps a failed write as this thread's last failure: the file and the errno value, or that its
// drive gave no answer (`renameAsked`: only after the file's rename had been asked for).
void noteFailure(const QString& path, int error, bool notAnswering = false, bool renameAsked = false);
// Tells the test hook that the rename of the file at `path` has been asked for.
void tellRenameAsked(const QString& path);

} // namespace platform::detail
