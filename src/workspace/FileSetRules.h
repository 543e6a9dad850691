#pragma once
// Which files may form one file set (the files one trend window shows together), in one place
// for every way files arrive: the selection dialog, the command line and a second start, files
// dropped on the main window or on a trend window, and downloads. Widget-free: a refusal is the
// number of the language text that tells the user why, and the caller decides whether to show it.
// Files that cannot be read are refused with the reason (workspace/UnreadableFiles.h); nothing
// throws.

#include "workspace/DataFileType.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

// One data file of a set, with the start and interval its header gives.
struct FileSetEntry {
    QString path;
    int64_t start = 0; // whole seconds since 2000-01-01 00:00:00 local time
    int16_t startMsec = 0;
    int32_t interval = 0; // ms
    bool operator==(const FileSetEntry&) const = default;
};

// A file set: its kind, its data files in the order they joined, and for ZP series the message
// files shown with them. The kind can be set while the set holds no data file yet.
struct FileSet {
    DataFileType type = DataFileType::None;
    QVector<FileSetEntry> files;
    QStringList messageFiles;
    bool operator==(const FileSet&) const = default;
};

// A file that asks to join a set as a file of `type`; its start and interval come from its header
// (ReadFileSetEntry). A ZP message file joins the set's message files.
struct Candidate {
    FileSetEntry file;
    DataFileType type = DataFileType::None;
    bool messageFile = false;
};

// How the files arrive. Select: the user adds files one by one in the selection dialog, every
// refusal is shown. CommandLine: the files named on a command line or handed over by a second
// start; refused files are left out (and named to the user by the caller), a missing file is
// refused as unreadable. Drop: dropped or downloaded files of one kind; refused files
// are left out, and in operation mode 34 a file off the first file's interval grid ends the set.
enum class AddMode { Select, CommandLine, Drop };

// The refusals, by the number of their language text; 0 when the file may join.
namespace refusal {
constexpr int32_t kNone = 0;
constexpr int32_t kWithoutText = -1;   // refused without a message (a file that is gone)
constexpr int32_t kOtherKind = 551;    // the set holds files of another kind
constexpr int32_t kAlone = 552;        // an analysis archive or a CSV file is a set of its own
constexpr int32_t kNotOfKind = 553;    // the file's header is not one of its kind
constexpr int32_t kAlreadyInSet = 554; // the file, or a file of the same start, is in the set
constexpr int32_t kOtherInterval = 556;
constexpr int32_t kOffGrid = 586;      // operation mode 34: its start is off the set's interval grid
constexpr int32_t kNotRegular = 592;   // a pipe, socket or device: refused before it is opened
constexpr int32_t kNoFolder = 681;     // a hand-off names the file without its folder
} // namespace refusal

// Whether the candidate may join the set; 0, or the number of the refusal's language text. A file
// that cannot be read (workspace/UnreadableFiles.h) is refused with its reason in every mode.
int32_t CanAdd(const FileSet& set, const Candidate& candidate, AddMode mode);

// Whether the file's header is one of its kind (Y7F sets hold P8F files in operation mode 34).
// Analysis archives, CSV and WZM files pass when they can be opened.
bool PassesHeaderCheck(const QString& path, DataFileType type);

// The kind a file's name gives: QVB, QVF, DNF, Y7F, WZM and CSV by their extensions, anything else
// a ZP series. In operation mode 34 only analysis archives and P8F files (kept as Y7F) count;
// anything else is None.
DataFileType KindByName(const QString& path);

// The data file's start and interval for a set of `type`, and with `samples` its sample count. A
// header that cannot be read leaves the values of `carried` (the file before), as the recorders'
// tools did.
FileSetEntry ReadFileSetEntry(const QString& path, DataFileType type, const FileSetEntry& carried = {},
                              int32_t* samples = nullptr);

// What the headers of the data files tell of the size of the window they fill, without reading
// a sample: `points` is channels times samples summed over the files (the selection's size),
// `rows` the samples per channel from the first file's start to the last sample of any file.
// Archives and CSV files, and headers that cannot be read, add nothing. Sums are 64-bit.
// `damaged` lists the files whose header counts more channel-points than their size can hold
// (every format takes at least two bytes a point): they add nothing either.
struct FileSetSize {
    int64_t points = 0;
    int64_t rows = 0;
    QStringList damaged;
};
FileSetSize FileSetSizeFromHeaders(const QStringList& paths);
