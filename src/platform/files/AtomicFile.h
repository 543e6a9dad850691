#pragma once
// Whole-file writes that replace a file in one step: the content goes to a hidden temporary file
// beside the target (".<name>.~pw<process id>-<random>", a long name cut to leave room for the
// rest), is written, flushed and synced, and the temporary file is then renamed over the target.
// Every step is checked; when one fails the old file is left as it was, the temporary file is
// removed and the caller gets false. Files are created with the user's usual mode (what a plain
// new file gets under the umask).
//
// A process killed midway leaves its temporary file behind; such files of processes that no
// longer run are removed at the next save of the same file (removeStaleTemporaries) and by
// removeStaleTemporariesIn for a whole folder (the program's own folders at start).

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace platform {

// Writes the whole content of `path` through `write`, which puts the bytes into the device and
// returns false when it cannot. False (old file untouched, no temporary file left) on any failure.
bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& write);
// How a file is written: `mode` gives the new file these permission bits (0600 for a file that
// holds passwords) instead of the user's usual mode, before any content goes into it. On a drive
// that keeps no permissions (FAT and exFAT drives) the file is written as the drive makes it; a
// mode refused for any other cause fails the write.
struct AtomicWriteOptions {
    std::optional<unsigned> mode;
};
bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& write, const AtomicWriteOptions& options);
// Like writeFileAtomic, for a file that must not exist yet: the complete file appears under
// `path` only when no file has that name, on every file system (placeNewFile: a reader may find
// an empty file that another process holds for an instant, never part of the content); false
// (nothing changed, the last failure's error EEXIST) when one has.
bool writeNewFileAtomic(const QString& path, const QByteArray& bytes);

// A fresh, unused temporary name of our naming beside `path`, created empty so no other writer
// takes it, with the permission bits `mode` under the umask (the user's usual mode of a new file
// by default; given 0600, nobody else can open it from the start); empty when the folder cannot be
// written.
QString createTemporaryBeside(const QString& path, unsigned mode = 0666);
// The longest file name `folder` takes, in bytes of the local encoding: its file system's own
// limit (255 on most, 143 in an encrypted home folder); 255 when the folder cannot be asked.
// The temporary names beside a file fit it.
qsizetype longestNameIn(const QString& folder);
// Whether `folder` takes names that differ only in case for one name (FAT and exFAT drives, most
// SMB shares): a probe file of our temporary naming is made there and removed. False when the
// folder cannot be written.
bool ignoresCaseIn(const QString& folder);
// The characters of `asked` that `folder` refuses in file names (":", "?", "*", "\"", "<", ">" and
// "|" on FAT, exFAT and NTFS drives and most SMB shares), as the folder itself answers: probe files
// of our temporary naming that hold them are made there and removed (one probe when it takes them
// all). Empty when it takes every one, and when it cannot be written at all (nothing can be told).
// `asked` holds no "/" and no control character.
QString refusedNameCharactersIn(const QString& folder, const QString& asked);
// Tests stand in for a folder's file system: while set, the hook's answer for a folder (when it
// gives one) is the folder's limit, case rule and refused characters, and a temporary name over
// that limit, or holding one of those characters, is refused there as the file system refuses it.
struct FolderNameRules {
    qsizetype longestName = 255;
    bool ignoresCase = false;
    QString refusedCharacters;
};
using FolderNameRulesHook = std::function<std::optional<FolderNameRules>(const QString& folder)>;
void setFolderNameRulesHook(FolderNameRulesHook hook);
// The permission bits a plain new file gets under the current umask.
unsigned newFileMode();

// Removes the temporary files of our naming beside `path` whose process is gone.
void removeStaleTemporaries(const QString& path);
// Removes every temporary file and folder of our naming in `folder` whose process is gone.
void removeStaleTemporariesIn(const QString& folder);
// The start of the names of our temporary files and folders made by this process for `name`
// (".<name>.~pw<pid>-").
QString temporaryPrefix(const QString& name);
// Whether a file or folder name is one of our temporary names of a process that no longer runs.
bool isStaleTemporaryName(const QString& name);

// Takes out of its place what stands at `path` when that is neither a regular file nor a folder:
// a link (to a file, a folder, a device or nothing), a named pipe, a socket or a device. The entry
// is never opened and a link never followed, so what a link points at stays as it was: the entry
// is moved aside under a temporary name of ours (in one step) and removed there. What took the
// place after it was looked at (another process's regular file) is not removed but put back. True
// when the place is free or holds a regular file or a folder afterwards.
bool clearNonFileAt(const QString& path);

// Why the last atomic write of this thread that failed did so: the file it was to write and the
// system's text for the cause ("No space left on device"); empty before any failure. Callers that
// report a failure name both.
struct WriteFailure {
    QString path;
    QString reason;
    int error = 0; // the errno value
    bool notAnswering = false; // the file's drive gave no answer (platform/files/DriveWrite.h)
    // The drive stopped answering only after the complete file had gone to it and its rename over
    // the old file had been asked for: the old file stays until the drive answers, and the new one
    // then takes its place (notAnswering is set too).
    bool renameAsked = false;
    // Where the failure was met when it was not at the file's place: the folder the file was being
    // made in (the program's work folder), for the message to name with the cause.
    QString madeIn;
};
WriteFailure lastWriteFailure();
// Forgets the last failure (a caller about to run several writes).
void clearLastWriteFailure();
// Keeps a write the caller refused itself (content its readers would refuse), or one that failed
// in the folder the file was being made in (`madeIn`), as the last failure: the file it was to
// write and the system's text for `error` (an errno value).
void noteWriteFailure(const QString& path, int error, const QString& madeIn = {});

// The steps of an atomic write, for the test seam.
enum class WriteStep { Create, Mode, Write, Flush, Sync, Rename };
// Test seam: makes the given step of every following atomic write fail as the system call would
// on a full disk (ENOSPC; the change of a file's mode as on a failing disk, EIO), or with `error`
// when it is given, until clearWriteFailure. A refused change of mode is judged as the drive's own
// refusal would be (accepted where the drive keeps no modes). Only tests call these.
void injectWriteFailure(WriteStep step, int error = 0);
void clearWriteFailure();
// Test seam: `hook` is called with the name of every temporary file createTemporaryBeside makes,
// as soon as it is made (before anything goes into it), until an empty hook is set.
using TemporaryCreatedHook = std::function<void(const QString& temporary)>;
void setTemporaryCreatedHook(TemporaryCreatedHook hook);
// Test seam: `hook` is called with the target of every file put in place on a worker
// (platform/files/DriveWrite.h) right after its rename has been asked for, before the rename is
// made, on the worker's thread, until an empty hook is set.
using RenameAskedHook = std::function<void(const QString& path)>;
void setRenameAskedHook(RenameAskedHook hook);

} // namespace platform
