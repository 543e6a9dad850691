#pragma once
// Files dropped on the main window or on a trend window, sorted by kind before anything opens,
// and the chooser shown when several analysis archives were dropped. Files that fail their
// header check are left out, and named to the user with the others refused; only
// DroppedFilesUsable and the chooser show something.

#include "workspace/DataFileType.h"
#include "workspace/UnreadableFiles.h"

#include <QStringList>
#include <array>
#include <cstdint>

struct MsgFileSet;

// Dropped files sorted by kind (the extension, then the header check): archives and data files
// in drop order, the last CSV file, and the ZP message files appended to `msgFiles`. In operation
// mode 34 (jx) only P8F files count (with the Y7F files) and archives are the only other kind.
struct DroppedFileSort {
    enum Kind { QVF, ZP, DNF, Y7F, WZM, Kinds };
    QStringList archives;
    QString csv;
    std::array<QStringList, Kinds> lists;
    QStringList messageFiles; // the ZP message files among them
    // Pipes, sockets and devices (never opened), files that cannot be read, and files left out
    // that are not of the kind their name gives.
    RefusedFiles refused;
    bool any() const;
    // The data kind opened when there is no archive and no CSV file (QVF, ZP, DNF, Y7F/P8F, WZM,
    // in this order of precedence); Kinds when there is none.
    int firstKind() const;
    static DataFileType fileType(int kind);
};
DroppedFileSort SortDroppedFiles(const QStringList& paths, bool jx, MsgFileSet& msgFiles);
// Tells the user about dropped files that are no regular files, cannot be read or are not of
// their kind and, when nothing else dropped can be opened (message files alone), that those are
// no data files; true when something can be opened.
bool DroppedFilesUsable(const DroppedFileSort& sorted);

// Shows the archive chooser for several dropped archives on behalf of slot's window; returns the
// chosen path ("" when it was cancelled).
QString ChooseDroppedArchive(int16_t slot, const QStringList& archives);

