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

#include <chrono>
#include <memory>
#include <vector>

class QFileSystemModel;

namespace platform {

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
    bool isFolder = false;   // a folder, or a link to one
    bool readable = false;   // its entries can be listed
    bool enterable = false;  // its entries can be looked at
};
FolderAnswer askFolder(const QString& path, std::chrono::milliseconds bound);

// The root of the drive that holds `path`: the longest of `roots` that is the path or a folder
// above it ("" when none is).
QString driveOfPath(const std::vector<QString>& roots, const QString& path);

// The folder model of a folder tree (Qt's file-system model), owned so that dropping it never
// waits on a drive. The model looks at the folders it lists on a thread of its own and waits for
// that thread when it goes: a listing that met a drive that does not answer would hold whoever
// drops it (a dialog's close) until the drive answers. When the owner goes, every drive is asked
// with a short bound; while one does not answer, the model is kept, unused, and dropped by a later
// owner's end that finds every drive answering (or never, when the program ends first).
class FolderModel {
public:
    FolderModel();
    ~FolderModel();
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;

    QFileSystemModel* get() const { return m_model.get(); }
    QFileSystemModel* operator->() const { return m_model.get(); }

private:
    std::unique_ptr<QFileSystemModel> m_model;
};

} // namespace platform
