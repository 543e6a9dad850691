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
// the content, or its staging file) and goes on alone until the drive answers: it writes nothing
// more once the caller has given up (but the rest of the one system call of at most 64 KiB the
// drive held), removes its temporary file and never renames it into place (it asks a flag under a
// lock right before the rename). A drive that stops answering after the rename has been
// asked for fails the wait all the same, with lastWriteFailure().renameAsked: the new file then
// takes its place once the drive answers, and the caller says so.
//
// Content made on the caller's thread as it goes (a text export, a PDF, a download) goes to the
// worker through a bounded hand-over (DriveStream), in pieces of a megabyte (content smaller than
// a piece goes to it whole, at the end, in one hand-over), the worker making its temporary file
// meanwhile: the worker writes it beside the target as it comes, and a write of the caller that
// finds the hand-over full waits for the worker as above; a caller whose content comes at
// another's pace (a download) asks the stream now and then whether the drive still answers. The
// worker and its caller wake each other only while one waits for the other. Nothing of it goes to the program's work folder, so a full work folder fails no
// such save.
//
// Before it writes, the worker removes every temporary file and folder of ours beside the target
// whose process no longer runs (what a program that ended during a save left there); in a run of
// writes on the same workers (DriveWorkers) only the run's first write into a folder does.
//
// A write or call runs on a thread started for it, or, given DriveWorkers (a transfer of many
// files), on one of theirs that is free: a worker that waits on a drive that does not answer is
// never given another write, which goes to a free worker or one started for it. (A call on a
// drive that is itself such a worker writes its files on its own thread: platform/files/
// DriveCall.h CallWrites.)
//
// Failures: false, with lastWriteFailure() of the caller's thread naming the user's file and the
// cause (the system's reason; notAnswering for a drive that gave no answer; ECANCELED when a turn
// asked to stop), the old file left as it was and no temporary file of ours left beside it.

#include "platform/files/Drives.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace platform {

class DriveWorkers;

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
    // The workers of the run this write belongs to (they outlive the wait); without them the
    // write has a thread of its own.
    DriveWorkers* workers = nullptr;
    // A stream (DriveStream) whose target lies on a disk of this machine (onLocalDisk: the kernel
    // serves it itself, it does not stop answering as a network share or a program's drive does)
    // is written on the caller's own thread, with no worker and no hand-over: for a transfer's
    // thread, which has nothing else to do meanwhile (never the user interface's).
    bool hereOnLocalDisk = false;
};

// Worker threads kept for a run of writes and calls on drives (platform/files/DriveCall.h) - a
// transfer or a copy of many files, where a thread started for each small file costs more than
// the file - by their user (a connection, a file operation), whose waits name them. A write or
// call is given a free worker, else one started for it: a worker still busy with an earlier one
// (a write whose caller gave up waits there until its drive answers) holds no later write, to
// another drive or the same. Within the run each folder's stale temporary files are removed by
// its first write only. When they go, the free workers end and are waited for; a busy one ends
// by itself after its write (once its drive answers, its temporary file removed first). Failures:
// a worker that cannot be started fails its write as a thread of its own would (EAGAIN).
class DriveWorkers {
public:
    DriveWorkers();
    ~DriveWorkers();
    DriveWorkers(const DriveWorkers&) = delete;
    DriveWorkers& operator=(const DriveWorkers&) = delete;

    struct Pool;
    // For the writes and calls of platform/files.
    const std::shared_ptr<Pool>& pool() const { return m_pool; }

private:
    std::shared_ptr<Pool> m_pool;
};

// The content of a file: writes it into the device on the worker thread; false when it cannot. It
// owns everything it uses: it may still run after its caller gave up, until the drive answers.
using DriveFill = std::function<bool(QIODevice& file)>;

// Writes `fill` into a new temporary file beside `path` on the worker and renames it over `path`.
// `size` is the number of bytes it writes, for the part done (negative when not known).
bool placeFileOnDrive(const QString& path, DriveFill fill, const DriveWait& wait = {}, qint64 size = -1);
// The same for content at hand (the worker holds its own reference to the bytes).
bool placeBytesOnDrive(const QString& path, const QByteArray& bytes, const DriveWait& wait = {});

// A file whose content the caller's thread writes as it makes it, put in place on the worker: the
// bytes go to the worker through a bounded hand-over and are written beside `path` as they come;
// a write that finds the hand-over full waits for the worker as `wait` says (the drive's bound
// applying). A write fails (-1) once the stream has failed: the worker's write failed, the drive
// gave no answer or a turn asked to stop (lastWriteFailure() tells which). finish() puts the file
// in place; a stream that goes unfinished, or is given up, leaves the old file and nothing of its
// own beside it.
class DriveStream : public QIODevice {
public:
    explicit DriveStream(const QString& path, DriveWait wait = {});
    ~DriveStream() override;
    DriveStream(const DriveStream&) = delete;
    DriveStream& operator=(const DriveStream&) = delete;

    // How the caller waits from now on.
    void setWait(DriveWait wait);
    // Waits for the worker to write what is left, sync the file and rename it over the old one;
    // false as any write of this header fails. The stream is closed afterwards.
    bool finish();
    // Nothing goes into place (the caller stopped making the content); the stream is closed.
    // `cleared`: waits, as a write does, until the worker has removed its temporary file (not
    // beyond the bound of a drive that gives no answer, where it removes it once the drive
    // answers).
    void giveUp(bool cleared = false);
    // Whether the stream has failed (a write or finish() failed, or it was given up).
    bool failed() const;
    // Asked now and then by a caller that makes the content at another's pace (a download, whose
    // bytes come when they come): once the worker has taken no step for the bound, the drive is
    // asked whether it answers (never waiting for it here). False once the stream has failed:
    // the drive gave no answer within the bound more, or the worker failed before the content's
    // end (lastWriteFailure() tells which).
    bool answering();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Writes the content on the caller's thread through `write` into a DriveStream and puts it in
// place. False when `write` fails (the failure it met, else ECANCELED: it stopped by itself).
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

// A save of a file the user asked for, or a file operation (a copy, a move), from its first step
// to its end (its message shown): made on the user-interface thread by each save command and file
// operation, and by the waits of this header there. While one runs the program does not end: its
// end waits for the saves, whose windows and progress stay until they have ended or were
// cancelled. Made on another thread it counts nothing.
class SaveUnderway {
public:
    SaveUnderway();
    ~SaveUnderway();
    SaveUnderway(const SaveUnderway&) = delete;
    SaveUnderway& operator=(const SaveUnderway&) = delete;

private:
    bool m_counts;
};
// The saves running now.
int savesUnderway();
// Runs `then` in the event loop of `context`'s thread once no save runs any longer (at the next
// turn when none runs now); not when `context` has gone by then.
void whenNoSaveRuns(QObject* context, std::function<void()> then);

} // namespace platform
