#pragma once
// The program's file dialog, for opening a file, saving one and choosing a folder: the drives,
// the folder tree and the open folder's list (its folders, then its files of the chosen type, by
// name, size or date), a "Look in" line with Back, Up and New folder, the name field, the type
// list, and the accept and Cancel buttons; its texts come from the language table.
//
// It never waits on a drive, nor on a large folder. The tree and the list read their folders on
// threads that touch nothing of the dialog (platform/files/FolderModel.h, FileListModel.h), the
// list showing its first rows as they are read and sorting a large folder off this thread: a
// folder whose drive stops answering stays empty, with a word under the list, while the dialog
// answers. The list follows its folder (entries made, removed, changed by other programs); a
// folder that goes away while shown gives way to the nearest folder above it that is there, and
// the line under the list says so (text 999). The name field offers the names of the folder
// shown, or of a folder typed, as the user types (foundation/FileNameCompleter.h), an offer taken
// naming its entry as a choice in the list does; it takes a file's name from the list only where
// the user moves there (a click, a key), not when the list moves by itself (rows coming in, the
// focus coming in by Tab). Every other look at a path - a folder chosen in the tree, the list or
// the drive list, Back and Up, a name typed or chosen (does it stand there, is it a folder, is
// there a file to replace), a new folder - is asked of a worker with the drive bound
// (platform/files/Drives.h) and waited on for about a second at most: a path whose drive does not
// answer by then is refused with "The drive does not answer" and the path
// (foundation/DriveList.h), the dialog staying open. Its close never waits.
// Where its folder cannot be opened it opens the nearest folder above it; where that folder's
// drive does not answer, the data folder (foundation/DataFolder.h), else the program folder.
//
// Accepting: a typed folder opens it (a save keeps proposing its name there); in a save dialog a
// name without an extension gets the chosen type's extension, and an existing file is replaced
// only after the user answers Yes to text 702 (when asked to ask); an open dialog refuses a name
// that is not there (text 963), a save or folder choice a folder that is not there (text 964).
// Refused at once, the dialog staying open, each with a message that names it: a name holding a
// line break or another character no file name holds (before any drive is asked), a new name
// longer than its drive's file system takes (in bytes of the name; the whole path longer than the
// system opens), and a device, pipe or socket (never offered to be replaced). A file chosen in the
// list is the file taken, by its name as the drive holds it (platform/files/FileNames.h), also
// where that name is not UTF-8.
//
// New folder makes a folder under the first free name of "New folder", "New folder (2)" ... and
// opens its name in the list to be changed in place; a name that stands there already is refused
// with a message naming it and the editor opens again. Sizes show as the user's language writes
// them ("2 bytes", "2,500 KB"). The tree shows every name from its start, never scrolling
// sideways. The dialog's size, its columns, its sort and its split are kept in the program's
// settings (foundation/FileDialogState.h); nothing in the toolkit's.

#include "foundation/FileDialogState.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class FileNameCompleter;
class QComboBox;
class QLabel;
class QSplitter;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeView;

namespace platform {
class DriveQuestion;
class FileListModel;
class FolderModel;
} // namespace platform

// The name patterns of a filter in the toolkit's form ("CSV file (*.csv *.txt)" gives "*.csv"
// and "*.txt"; none when it names none).
QStringList FilterPatterns(const QString& filter);
// The extension of a filter's first pattern ("CSV file (*.csv *.txt)" gives "csv"); "" for "*".
QString FilterExtension(const QString& filter);
// `path` with the filter's extension when its name has none (and does not end in a dot).
QString WithFilterExtension(const QString& path, const QString& filter);

class FileDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save, Folder };
    // `filters`: the types in the toolkit's form ("Text (*.txt);;All files (*)"; a folder choice
    // has none), `selectedFilter` the one shown first; `folder` where it opens (else the nearest
    // folder above it that opens, else the program folder); `fileName` the name proposed;
    // `askReplace`: a save asks before replacing a file.
    FileDialog(Mode mode, QWidget* owner, const QString& title, const QString& filters, const QString& selectedFilter,
               const QString& folder, const QString& fileName, bool askReplace);
    ~FileDialog() override;

    // The chosen file or folder once accepted ("" before).
    QString chosenPath() const { return m_chosen; }
    // The type chosen in the type list (one of the filters; "" without).
    QString selectedFilter() const;
    // The folder the list shows.
    QString folder() const { return m_folder; }

    QLineEdit* lookIn = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* newFolderButton = nullptr;
    QComboBox* driveList = nullptr;
    QTreeView* folderTree = nullptr;
    QTreeView* fileList = nullptr;
    QLabel* status = nullptr; // under the list, while its folder is being read
    QLineEdit* nameEdit = nullptr;
    QComboBox* typeList = nullptr;
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    // The accept button, Return in the name field: what the name field says is looked at (see
    // above); the dialog closes once it is a choice.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls(const QString& filters, const QString& selectedFilter);
    void setTexts(const QString& title);
    void startIn(const QString& folder);
    // Opens `folder` in the tree and the list (after its drive answered); false when it cannot be
    // opened or its drive does not answer (the caller tells the user where it should).
    bool openFolder(const QString& folder, bool remember = true);
    // The user chose `folder` (tree, list, Back, Up): it opens, or the user hears why not.
    bool chooseFolder(const QString& folder, bool remember = true);
    void goBack();
    void goUp();
    void makeNewFolder();
    // The list was read: a new folder's name opens to be changed, or a renamed folder is chosen.
    void folderListed();
    // Opens the editor of the new folder's name over its row (once the list shows it).
    void renameWhenListed();
    // The editor closed: with `take`, its name is given to the folder (or refused, and the editor
    // opens again).
    void placeRenameEditor();
    void endRenameEditor(bool take);
    // The new folder is called `name` now: the tree learns of it, the list shows it chosen.
    void finishRename(const QString& name);
    void revealFolder();
    void updateStatus();
    // The folder shown has gone: the nearest folder above it that is there opens, and the word
    // under the list says so.
    void folderWentAway(QString gone);
    void typeChosen(int index);
    void entryActivated(const QModelIndex& index);
    void entryChosen(const QModelIndex& index);
    // The entry's name as shown, for the name field; the entry is what that name means from now.
    QString pick(const QModelIndex& index);
    // The name proposed for the save, its stem selected.
    void proposeName();
    void takeLook(const FileDialogLook& look);
    FileDialogLook look() const;
    // The absolute path the user means by `typed` (relative to the open folder; "~" the home).
    QString pathOf(const QString& typed) const;
    bool acceptFolder(const QString& typed);
    bool acceptFile(const QString& typed);

    Mode m_mode;
    bool m_askReplace = false;
    QString m_title;
    QString m_folder;
    QStringList m_back; // the folders before, the last one last
    QString m_chosen;
    QString m_lastFilter;
    bool m_revealing = false;
    QString m_proposedName; // a save's name, proposed again in each folder the user types
    struct Picked {
        QString shown; // its name as the list shows it
        QString path;  // its path as the drive holds it
    } m_picked;        // the entry chosen in the list, while its name is in the name field
    QString m_renaming;         // the new folder whose name is being given
    QString m_editedName;       // the name typed into its editor, refused
    QString m_chooseWhenListed; // the folder to choose once the list is read
    QPointer<QLineEdit> m_renameEditor;
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<platform::FolderModel> m_folders;
    std::unique_ptr<platform::FileListModel> m_files;
    std::unique_ptr<FileNameCompleter> m_completer; // goes before the list it offers from
    std::unique_ptr<platform::DriveQuestion> m_driveOfFolder; // while the list's folder is read
    QTimer* m_statusTimer = nullptr;
    QString m_notice; // under the list once its folder has been read
};
