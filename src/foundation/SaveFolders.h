#pragma once
// Where the save dialogs of the program start. Each kind of file (PDF prints, pictures of the
// chart, analysis archives) starts in the folder a file of that kind was last saved in, in this
// start or an earlier one (kept in the program's settings, foundation/FileDialogState.h), while
// that folder still exists, else in the folder of the window's first data file;
// the suggested name is the data file's name with the kind's extension. Neither folder is looked
// at on this thread: each is asked with a bound, and the dialog passes over one whose drive does
// not answer, with a word (FolderThatAnswers, foundation/DriveList.h).
//
// Failure: nothing here fails; without a data file and a remembered folder the start is empty
// (the dialog's own default).

#include <QString>

class QWidget;

enum class SaveKind { Pdf, Picture, Archive };

struct SaveStart {
    QString folder; // "" when unknown
    QString name;   // "" when unknown
};
// Where a save dialog of `kind` starts. `dataFile` is the window's first data file (may be
// empty); `extension` without its dot.
SaveStart SaveDialogStart(SaveKind kind, const QString& dataFile, const QString& extension);

// Notes the folder of a file the user chose to save as `kind`.
void RememberSaveFolder(SaveKind kind, const QString& savedPath);

// The common save dialog (with `open`, the open dialog) for a file of `kind`, started as
// SaveDialogStart says (the suggested name with `extension`), the chosen folder remembered. The
// chosen path; "" when the user cancelled.
QString AskFileOfKind(SaveKind kind, QWidget* owner, const QString& title, const QString& filter,
                      const QString& dataFile, const QString& extension, bool open = false);

// Forgets what this start remembered (a fresh start's state, which reads the settings again;
// tests).
void ForgetSaveFolders();
