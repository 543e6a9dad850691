#pragma once
// The file sets that start trend windows: what a command line names, what a second start hands
// over ("D_Click.ini"), what is dropped or downloaded. Each producer returns its set as a value
// that the caller hands on to the new window; nothing is kept between two starts.

#include "workspace/DataFileType.h"
#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

// What a command line names: the set to open (empty when nothing was accepted; an archive is a
// set of kind QVB with the archive as its one file) and the files left out.
struct CommandLineFiles {
    FileSet set;
    RefusedFiles refused;
};

// The set of the program's arguments: each argument is one file's name, taken exactly as it is
// given (blanks, quotes and line breaks included); an empty one names no file. Only files of the
// first accepted kind that pass the header check and share the first file's interval are kept;
// an archive alone replaces everything, and one CSV file is a set of its own. Named pipes,
// sockets and devices are never opened, and files that cannot be read (or are missing) are
// refused, as is at once a file whose drive gives no answer within about a second (nothing looks
// at it: that would wait on the drive); they and every other file left out are returned with the
// reason, for the caller to name them to the user.
CommandLineFiles ParseCommandLine(const QStringList& arguments);

// The set the paths form, in order: each joins where CanAdd allows in the mode. The set's kind is
// `type`, or with None the kind of the first file that joins (by its name). In the Drop mode a
// file off the first file's interval grid (operation mode 34) ends the set. Pipes, devices and files
// that cannot be read go to `refused` when it is given, every other file refused to its leftOut.
FileSet GatherFileSet(const QStringList& paths, DataFileType type, AddMode mode, RefusedFiles* refused = nullptr);
// The set of dropped or downloaded data files of one kind (QVF, DNF, ZP, Y7F/P8F, WZM): the first
// file is always kept; a later one only when it has the first file's interval and, for ZP, DNF
// and Y7F/P8F, a start of its own. In operation mode 34 a file whose start does not lie on the
// first file's interval grid ends the set. Headers that cannot be read keep the values of the
// file before, as the recorders' tools did.
FileSet DroppedFileSet(const QStringList& paths, DataFileType fileType);

// A set of one file that is opened by its name alone (an archive, a CSV file).
FileSet SingleFileSet(const QString& path, DataFileType type);

// The hand-off file of a second start, "D_Click.ini" in the analysis root.
QString DClickPath();
// Writes the set as a hand-off file (through a temporary name, so the running instance never
// reads half a file, whatever file system the data folder is on): "D_Click.ini", or while that
// one still waits to be taken, a file of its own beside it ("D_Click-<time>-<process>.ini"); no
// hand-off ever replaces another. False when it cannot be written (platform::lastWriteFailure
// says why), for an empty set, and for a set whose file would be larger than the reader takes
// (EFBIG: never written).
// Each name is written with its folder: a relative name is taken in this process's working
// folder. The file is written in UTF-8. A name that a plain line gives back as it is (Japanese
// and German names included; no line break or other control character, no blank at either end)
// is written as it is ("NAME=<path>"), as hand-offs always were; any other name as "NAME*="
// followed by the bytes of its file name, each byte that is not a printable ASCII character
// other than "%" written as "%" and two upper-case hex digits. `written`, when given, gets the
// hand-off file's path: it stays there until the running program has taken it.
bool WriteDClick(const FileSet& set, QString* written = nullptr);
// The hand-off files waiting to be taken, oldest first. A file a start is still placing (on a drive
// without hard links, for an instant, an empty file it holds) is left for a later look; an empty
// file nobody holds (its start was killed while placing it) is one that cannot be read.
QStringList PendingHandOffs();
// The set a hand-off file names; nothing for an empty, malformed or incomplete file (a FILECOUNT
// missing, given twice or after a name, or that does not match the NAME lines; an empty name; an
// escape of "NAME*=" that is not two hex digits or stands for a NUL; a number that is no number;
// a file far larger than any start writes, without reading it): such a file goes to
// `refused->unreadHandOffs` with every name it gave that could be read. A "NAME=" line is read as
// it always was: its text, without blanks at either end, is the name. A name without its folder
// (refusal::kNoFolder) and a named file that no longer passes its header check (changed or gone
// since the second start looked at it) are left out of the set and kept in `refused` with the
// reason; nothing when none is left.
std::optional<FileSet> ReadDClick(const QString& path = DClickPath(), RefusedFiles* refused = nullptr);

// What a newly shown trend window opens: nothing (kind None), an analysis archive (QVB, with its
// full path), one CSV file (CSV), one WZM file by its record loader (WZM, only where the caller
// allows it) or recorder data files by the binary loader (QVF, for any recorder kind); `files` is
// the file set itself, a value the window copies. The window is given it before it is shown
// (frmScrollTime::handOver) and opens it when shown.
struct HandOver {
    DataFileType kind = DataFileType::None;
    QString archive;
    FileSet files;
    // The user confirmed the set in the selection dialog already: it loads without being asked
    // again. Otherwise several recorder files are confirmed in the selection dialog first, and one
    // file above the size limit asks the size question.
    bool confirmed = false;
    // The window was opened for these files alone: when the user declines them there (Cancel in
    // the selection dialog, No to the size question), nothing opens and the window closes.
    bool closesWhenDeclined = false;
    bool isEmpty() const { return kind == DataFileType::None; }
    bool operator==(const HandOver&) const = default;
};

// The hand-over for a set: an archive, one CSV file or (where allowed) one WZM file by its
// extension, else the set's files for the binary loader; nothing for an empty set.
HandOver HandOverFor(const FileSet& set, bool wzmAllowed);
