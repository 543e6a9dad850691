#pragma once
// What the program's file dialogs keep from one start to the next, in the program's settings
// folder ("FileDialog.ini" in the work folder, beside the data folder's "DPASS.ini"): the size the
// user left the dialog at, the widths of its size and date columns, the column its list is sorted
// by and the order, the split between the folder tree and the list, and the folder each kind of
// choice was last made in (the open, save and folder choices, and the save dialogs of the program's
// own kinds of file). Nothing is kept in the toolkit's settings, which every Qt program of the user
// shares. Every read goes to the file: what one dialog kept, the next one finds, in this start or
// a later one.
//
// Failure: a file that cannot be read, or a value in it that is not one, gives the dialog's own
// defaults. A file that cannot be written keeps its old content and is named to the user once in
// a start (ReportUnsavedFiles); the dialog goes on. Without a settings folder (the folder table
// not built) nothing is read or written.

#include <QList>
#include <QSize>
#include <QString>

// How the dialog was left.
struct FileDialogLook {
    QSize size;          // invalid: not kept
    QList<int> columns;  // the widths of the columns after the name; empty: not kept
    int sortColumn = -1; // -1: not kept
    bool descending = false;
    QList<int> split;    // the widths of the tree and the list; empty: not kept
    bool operator==(const FileDialogLook&) const = default;
};
FileDialogLook LoadFileDialogLook();
void SaveFileDialogLook(const FileDialogLook& look);

// The folder a choice of `kind` was last made in ("" when none was); `kind` is a word of the
// caller's ("Open", "Save", "Folder", "Archive" ...).
QString LoadChoiceFolder(const QString& kind);
// Keeps `folder` for `kind` (nothing is written when it is kept already).
void SaveChoiceFolder(const QString& kind, const QString& folder);

// The settings file ("" without a settings folder).
QString FileDialogStateFile();
