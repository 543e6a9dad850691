#pragma once
// The drives of this system, as the folder dialogs offer them, and whether a drive or a folder
// answers. A file system that does not answer (a network share whose server is gone, a FUSE
// drive whose program is stopped or busy) holds every call that reaches it until it answers, if
// ever. So the drives are read from the kernel's mount table, which asks none of them, and every
// question to a drive is put on a thread of its own: the caller waits no longer than the bound it
// gives and is then told that the drive does not answer. The bound runs from when that thread
// began to ask (one that a busy machine starts late is waited for, up to ten seconds), so a busy
// machine does not make a drive that answers look as if it did not. The question goes on in the
// background, touching nothing of the caller, and ends when the drive answers or the program
// ends; while it is out, the same question is not asked again but waited on (its bound running
// from when it began), so a drive that does not answer holds one thread per path asked, not one
// per question, and a drive known not to answer is told at once. Nothing here fails: a mount
// table that cannot be read gives the root alone, a thread that cannot be started counts as a
// drive that does not answer.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How long a question to a folder's drive is waited on before the drive counts as not answering
// (the folder dialogs' opening of a folder, a file written to a drive).
inline constexpr std::chrono::milliseconds kFolderAnswerBound{800};
// A bound runs from when the question's thread began to ask, not from when it was started: a
// thread that a busy machine starts late is waited on, up to this long.
inline constexpr std::chrono::seconds kThreadStartLimit{10};

// One mount of a mount table.
struct MountEntry {
    QString root;      // where it is mounted
    QByteArray type;   // the file-system type ("ext4", "nfs4", "fuse.sshfs")
    QByteArray source; // what is mounted ("/dev/sda1", "server:/share")
};

// The mounts of a mount table in the kernel's form ("/proc/self/mountinfo"), in its order, the
// names undone of their octal escapes ("\040" is a blank). A line without the fields of a mount
// is passed over.
std::vector<MountEntry> parseMountTable(const QByteArray& table);

// Whether a mount is one of the system's own file systems rather than a drive of the user: the
// kernel's views under /dev, /proc, /sys, /var/run and /var/lock, and the types that hold no
// files of the user (proc, sysfs, cgroups and the like).
bool isSystemMount(const MountEntry& entry);

// A drive of the drive lists: the root of a mounted file system.
struct Drive {
    QString root;
    bool answering = true;
};

// The drives: the root "/" first, then the other mounts that are not the system's own, by root,
// each once. Every drive is asked for its size, all at once; one that answers with no size at all
// holds no files (a pseudo file system) and is left out; one that gives no answer within `bound`
// is listed as not answering.
std::vector<Drive> listDrives(std::chrono::milliseconds bound);

// What a folder answered.
struct FolderAnswer {
    bool answered = false;   // false: its drive gave no answer within the bound (nothing else is known)
    bool exists = false;     // something stands there (a file, a folder, a link to one)
    bool isFolder = false;   // a folder, or a link to one
    bool readable = false;   // its entries can be listed
    bool enterable = false;  // its entries can be looked at
    bool isFile = false;     // a regular file, or a link to one (not a device, pipe or socket)
    int64_t longestName = 0; // the longest name its file system takes, in bytes; 0 when unknown
                             // (nothing stands there)
};
FolderAnswer askFolder(const QString& path, std::chrono::milliseconds bound);

// The root of the drive that holds `path`: the longest of `roots` that is the path or a folder
// above it ("" when none is).
QString driveOfPath(const std::vector<QString>& roots, const QString& path);

// The drive that holds `path` (the root of the last mount above it; "/" when the mount table
// cannot be read), from the mount table, without asking any drive.
QString driveHolding(const QString& path);
// Whether the drive that holds `path` is a disk of this machine that the kernel itself reads, by
// its type in the mount table (not a network share, nor a drive of a program through FUSE), without
// asking it. True when the mount table cannot be read.
bool onLocalDisk(const QString& path);

// Whether the drive of a folder answers, asked on a thread of its own (shared with whoever asks
// the same folder meanwhile) and looked at without waiting: the asker goes on with its work and
// asks state() now and then.
class DriveQuestion {
public:
    explicit DriveQuestion(const QString& folder);
    ~DriveQuestion();
    DriveQuestion(const DriveQuestion&) = delete;
    DriveQuestion& operator=(const DriveQuestion&) = delete;
    enum class State { Waiting, Answered, NotAnswering };
    // Answered once the drive answered; NotAnswering once it has not for `bound` since the
    // question's thread began to ask (or that thread could not be started); else Waiting.
    State state(std::chrono::milliseconds bound) const;

private:
    std::shared_ptr<void> m_question;
};

// The folders in a folder, as listFoldersIn found them.
struct FolderListing {
    bool listed = false;              // false: the folder could not be listed (missing, no right)
    std::vector<std::string> folders; // the names (in the system's encoding) of the folders and
                                      // links to folders in it, hidden ones left out, unsorted
};
// Lists the folders in `path` on a thread of its own (one per path while a listing of it is out,
// however many ask) and calls `done` with them once the listing ends, on that thread (or at once
// on the caller's, when a listing of the path has just ended); `done` is not called while the
// folder's drive does not answer. A drive mounted in the folder is listed as a
// folder without being asked (a look into it would wait on it where it does not answer). `done`
// is called at once with nothing listed when no thread can be started.
void listFoldersIn(const QString& path, std::function<void(const FolderListing&)> done);

// An entry of a folder, as listEntriesIn found it; its name is in the names of its part.
struct FolderEntry {
    uint32_t nameAt = 0;     // where its name begins in the part's names
    uint32_t nameLength = 0;
    bool folder = false;     // a folder, a link to one, or a drive mounted there
    bool drive = false;      // a drive mounted there: listed without a look into it
    int64_t size = -1;       // the bytes of a file; -1 when unknown
    int64_t modified = 0;    // when it was last changed, in ms since 1970 UTC; 0 when unknown
};
// Entries of a folder (hidden ones left out, unsorted), as listEntriesIn hands them on: their
// names one after another, in the system's encoding.
struct FolderEntries {
    std::string names;
    std::vector<FolderEntry> entries;
    std::string_view nameOf(const FolderEntry& entry) const { return std::string_view(names).substr(entry.nameAt, entry.nameLength); }
};
using EntryPart = std::shared_ptr<const FolderEntries>;
// Lists the files and folders in `path` with their kinds, sizes and times, as listFoldersIn lists
// its folders: on a thread of its own, shared by whoever asks for the same folder meanwhile; a
// drive mounted in the folder is an entry without a look into it. The entries are handed on in
// parts as they are read, the first after a few hundred, so that a large folder shows its first
// entries at once: `part` is called with each, on that thread (a caller that joins a reading
// underway is handed the parts read so far at once, on its own thread); then `done` with 0, or
// with the system's error number when the folder could not be listed (ENOENT: it is not there).
// Neither is called while the drive does not answer; `done` is called at once with EAGAIN when no
// thread can be started. A reading asked `anew` (the folder changed since a reading underway
// began) reads the folder itself rather than join that one.
void listEntriesIn(const QString& path, std::function<void(const EntryPart&)> part, std::function<void(int error)> done,
                   bool anew = false);

// What a change on a drive (a folder made, an entry renamed) gave.
struct DriveChange {
    bool answered = false; // false: its drive gave no answer within the bound (the change may
                           // still be made once it answers)
    int error = 0;         // 0: made; else the system's error number
    QString name;          // the name made
};
// Makes a new folder in `folder` under the first of `name`, "name (2)", "name (3)" ... that is
// free, on a thread of its own, waiting up to `bound`. EEXIST when the first thousand are taken.
DriveChange makeNewFolder(const QString& folder, const QString& name, std::chrono::milliseconds bound);
// Renames the entry `from` to `to` on a thread of its own, waiting up to `bound`; never over an
// entry that stands at `to` (EEXIST then).
DriveChange renameEntry(const QString& from, const QString& to, std::chrono::milliseconds bound);

} // namespace platform
