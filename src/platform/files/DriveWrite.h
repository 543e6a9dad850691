#pragma once
// Files the user asked for (archives, exports, pictures, printouts to PDF) put in their place on a
// drive that may stop answering at any moment (a network share whose server went away, a FUSE
// drive whose program stopped): every call that reaches the target's drive - the old temporary
// files of ours looked for, a temporary file made beside the target, its content written and
// synced, its rename over the target, its removal - is made on a worker thread of its own. The
// caller's thread waits for it and runs its turns meanwhile (the event loop, its window held, its
// progress and Cancel).
//
// A step of the worker that takes longer than the bound has the drive asked whether it answers
// (platform/files/Drives.h); a drive that answers is waited on (a slow drive, a large file), one
// that gives no answer within the bound more fails the write with that cause
// (lastWriteFailure().notAnswering), the old file whole. The worker owns what it uses (its copy of
// the content, or its staging file) and goes on alone until the drive answers: it then removes its
// temporary file and never renames it into place once the caller has given up (it asks a flag
// under a lock right before the rename; a caller that finds the rename begun says the drive does
// not answer all the same, and either file stands whole there afterwards).
//
// Content made on the caller's thread is first written to a staging file on a local disk (the
// program's work folder, else the system's temporary folder: stagingFolder()); the worker renames
// it into place where the target is on the same drive, else copies it into a temporary file beside
// the target and renames that.
//
// Failures: false, with lastWriteFailure() of the caller's thread naming the file and the cause
// (the system's reason; notAnswering for a drive that gave no answer; ECANCELED when a turn asked
// to stop), the old file left as it was and no temporary file of ours left beside it.

#include "platform/files/Drives.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

class QIODevice;

namespace platform {

// How the caller waits for a write.
struct DriveWait {
    // How long a step of the worker may take before the drive is asked whether it answers, and how
    // long that question waits.
    std::chrono::milliseconds bound = kFolderAnswerBound;
    // One turn of the caller while the worker writes, about every 20 ms once the write has taken
    // that long, with the part written (0..1; negative when not known): the event loop run with
    // the caller's window held, its progress shown. False stops the write (the old file stays).
    // Without one, on the user-interface thread the event loop runs for everything but the user's
    // input, which waits for the end of the write; on another thread nothing runs.
    std::function<bool(double done)> turn;
};

// The content of a file: writes it into the device on the worker thread; false when it cannot. It
// owns everything it uses: it may still run after its caller gave up, until the drive answers.
using DriveFill = std::function<bool(QIODevice& file)>;

// Writes `fill` into a new temporary file beside `path` on the worker and renames it over `path`.
// `size` is the number of bytes it writes, for the part done (negative when not known).
bool placeFileOnDrive(const QString& path, DriveFill fill, const DriveWait& wait = {}, qint64 size = -1);
// The same for content at hand (the worker holds its own reference to the bytes).
bool placeBytesOnDrive(const QString& path, const QByteArray& bytes, const DriveWait& wait = {});

// Writes the content on the caller's thread through `write` into a staging file (write may run
// the caller's turns itself), then puts it in place as placeStagedFileOnDrive. A failure of the
// staging file names that file.
bool writeFileOnDrive(const QString& path, const std::function<bool(QIODevice&)>& write, const DriveWait& wait = {});

// A new empty staging file of our temporary naming for the content of `path`, in
// stagingFolder(); "" when none can be made there (errno tells why).
QString createStagingFile(const QString& path);
// Puts the complete staging file `staged` (of createStagingFile) at `path` on the worker, which
// owns it from here on: renamed into place where `path` is on its drive, else copied beside `path`
// and removed. It is gone afterwards whatever the outcome.
bool placeStagedFileOnDrive(const QString& staged, const QString& path, const DriveWait& wait = {});

// The program's work folder, for the staging files (set once at start). Where its drive is no
// local disk (onLocalDisk), or none is set, the system's temporary folder is used.
void setStagingFolder(const QString& folder);
QString stagingFolder();

// The workers of this process that have not ended yet (one that waits on a drive that does not
// answer ends once it answers).
int driveWritesUnderway();

} // namespace platform
