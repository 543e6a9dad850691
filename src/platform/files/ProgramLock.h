#pragma once
// The lock file that makes one start of the program the running program: a regular file whose
// lines name its owner (process id, program, computer name, machine id, boot id: the lines
// QLockFile writes, so earlier builds read it), held with a kernel file lock (flock) for the
// owner's life. The kernel drops that hold when the owner ends however it ends, so a lock file
// nobody holds on this computer belongs to no running program; a lock file of another computer
// (a copied data folder, a shared home folder, a renamed computer) is only what it says, and the
// caller decides whether to believe it.
//
// A lock appears whole and held: it is written completely under a temporary name beside its place,
// held, and only then put in the place by placeNewFile, which never replaces what stands there, on
// every file system the data folder may be on. So a start sees no lock or a lock with its owner;
// on a file system that makes neither links nor renames that never replace, for an instant, an
// empty claim that its maker holds (a maker that finds another start holding its claim first gives
// it up to that start). A lock is replaced only by a process that holds the old file's kernel lock
// and finds it still in the place, which one process at a time can do; two starts therefore never
// both hold the place.
//
// Failures: claim() and the replacements report what went wrong by their result and lastError()
// (an errno value); look() never fails (what cannot be read is a lock naming no owner). The
// destructor removes the lock file only while it is still this process's own.
//

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// The owner a lock file names.
struct LockOwner {
    qint64 pid = 0;
    QString program;     // the program's file name
    QString computer;    // the computer's host name
    QByteArray machineId; // empty where the lock gives none (earlier lock formats)
    QByteArray bootId;    // empty where the lock gives none
};

// The owner this process writes into its lock.
LockOwner thisProcessOwner();

// Test seam: every lock this process makes from now on waits `ms` milliseconds after the file is
// made and held and before its owner is written, as a start on a loaded machine may (0: none).
// Only the program built for the tests (tests/programs) calls this.
void setLockStall(int ms);
// Whether the owner names this computer: by its machine id where the lock and this computer
// both have one (a renamed computer keeps its machine id), else by its host name.
bool namesThisComputer(const LockOwner& owner);
// Whether the process the owner names runs on this computer now: this boot, a live process of
// the named program. Only meaningful where namesThisComputer holds.
bool ownerRuns(const LockOwner& owner);

// What stands at a lock's place when it was looked at.
struct LockHolder {
    enum class Hold {
        Absent,  // no file there
        Held,    // a process holds the file's kernel lock
        Free,    // nobody holds it
        Unknown, // the folder's file system keeps no kernel locks
    };
    Hold hold = Hold::Absent;
    std::optional<LockOwner> owner; // nothing when the file names no owner (empty, other text)
    uint64_t device = 0;
    uint64_t inode = 0;
    bool sameFileAs(const LockHolder& other) const
    {
        return hold != Hold::Absent && other.hold != Hold::Absent && device == other.device && inode == other.inode;
    }
};

// A hold on a lock file of another owner, taken to replace it: while it is kept, no other process
// replaces that file, nor takes it as its own. Released when it goes.
class LockFileHold {
public:
    LockFileHold() = default;
    ~LockFileHold();
    LockFileHold(const LockFileHold&) = delete;
    LockFileHold& operator=(const LockFileHold&) = delete;
    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    friend class ProgramLock;
    int m_fd = -1;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

class ProgramLock {
public:
    explicit ProgramLock(QString path);
    // Removes the lock file while it is still this process's own, and lets go of it.
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    const QString& path() const { return m_path; }
    // Whether this process holds the lock.
    bool isHeld() const { return m_fd >= 0; }

    // What stands at the place now. Only a regular file is opened (never a link, a pipe or a
    // device: those read as a lock naming no owner). Its lines are read from the file system
    // itself where it reads so, never from a page a drive's cache may give wrong while other
    // starts look at the same moment.
    LockHolder look() const;

    enum class Outcome {
        Taken,    // this process holds the lock now
        Occupied, // the place was taken, or holds another file than the one looked at: look again
        Busy,     // another process holds the file looked at
        Failed,   // the lock cannot be made here (lastError says why)
    };
    // Makes the lock where the place is free.
    Outcome claim();
    // Takes the hold on the file `seen` (looked at before) to replace it: Busy when another
    // process holds it, Occupied when the place holds another file now.
    Outcome hold(const LockHolder& seen, LockFileHold& hold);
    // Puts this process's lock in the place of the file held, which is then gone.
    Outcome replace(LockFileHold& hold);
    // hold() and replace() at once, for a file that belongs to no running program.
    Outcome takeOver(const LockHolder& seen);

    // The errno value of the last failure.
    int lastError() const { return m_error; }

private:
    // A complete lock file of this process under a temporary name beside the place, held.
    bool prepare(QString& temporary, int& fd);
    Outcome failed(int error);

    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform
