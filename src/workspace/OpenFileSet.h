#pragma once
// The open-file list: the files a producer (the command line, a second start's hand-off, files
// dropped on the main window, the file-selection dialog) leaves for a trend window to open.

#include "workspace/DataFileType.h"
#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"

#include <QString>
#include <QVector>
#include <cstdint>

// Entries are numbered from 1 (index 0 is unused) like the rest of the program's tables.
inline QVector<QString> gOpenFileName{QString()};
inline QVector<int64_t> gOpenFileStart{0};   // whole seconds since 2000-01-01 00:00:00 local time
inline QVector<int16_t> gOpenFileStartMsec{0};
inline int32_t gOpenFileCount = 0;
inline int32_t gOpenInterval = 0;            // ms, shared by every file of the list
inline DataFileType gOpenFileType = DataFileType::QVF;

// Re-creates the three arrays with n entries (texts empty, numbers 0).
void ResizeOpenFileSet(int32_t n);

// Fills the open-file list from a command line: blank-separated paths, or paths each enclosed in
// double quotes; only files of the first accepted kind that pass the header check and share the
// first file's interval are kept; an archive alone replaces everything. Nothing changes when
// nothing is accepted. Named pipes, sockets and devices are never opened, and files that cannot be
// read are refused: both are left out and returned, for the caller to name them to the user.
RefusedFiles ParseCommandLine(const QString& cmd);

// The set the paths form, in order: each joins where CanAdd allows in the mode. The set's kind is
// `type`, or with None the kind of the first file that joins (by its name). In the Drop mode a
// file off the first file's interval grid (operation mode 34) ends the set. Pipes, devices and files
// that cannot be read go to `refused` when it is given.
FileSet GatherFileSet(const QStringList& paths, DataFileType type, AddMode mode, RefusedFiles* refused = nullptr);
// The open-file list becomes the set: its files, their starts, the first file's interval, its kind.
void SetOpenFileSet(const FileSet& set);

// Fills the open-file list with the dropped or downloaded data files of one kind (QVF, DNF, ZP,
// Y7F/P8F, WZM): the first file is always kept; a later one only when it has the first file's
// interval and, for ZP, DNF and Y7F/P8F, a start of its own. In operation mode 34 a file whose
// start does not lie on the first file's interval grid ends the list. Headers that cannot be read
// keep the values of the file before, as the recorders' tools did.
void FillOpenFileSet(const QStringList& paths, DataFileType fileType);

// The hand-off file of a second start, "D_Click.ini" in the analysis root.
QString DClickPath();
// Writes the open-file list as a hand-off file (through a temporary name, so the running
// instance never reads half a file): "D_Click.ini", or while that one still waits to be taken,
// a file of its own beside it ("D_Click-<time>-<process>.ini"); no hand-off ever replaces
// another. False when it cannot be written.
bool WriteDClick();
// The hand-off files waiting to be taken, oldest first.
QStringList PendingHandOffs();
// Reads a hand-off file into the open-file list. False for an empty, malformed or incomplete
// file (a FILECOUNT that does not match the NAME lines, or a name that no longer passes its
// header check); the list is then left as it was.
bool ReadDClick(const QString& path = DClickPath());

// What a newly shown trend window opens: nothing (kind None), an analysis archive (QVB, with its
// full path), one CSV file (CSV), one WZM file by its record loader (WZM, only where the caller
// allows it) or recorder data files by the binary loader (QVF, for any recorder kind); `files` is
// the file set itself, a value the window copies. The window is given it before it is shown
// (frmScrollTime::handOver) and opens it when shown.
struct HandOver {
    DataFileType kind = DataFileType::None;
    QString archive;
    FileSet files;
    bool isEmpty() const { return kind == DataFileType::None; }
    bool operator==(const HandOver&) const = default;
};

// The open-file list as a file set: its files with their starts, each with the list's interval,
// and its kind.
FileSet OpenFileSetValue();
// The hand-over for what the open-file list holds now, the list's files with it.
HandOver HandOverFor(bool wzmAllowed);
