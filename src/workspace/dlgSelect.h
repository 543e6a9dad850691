#pragma once
// The data-file selection dialog: one file type, a folder, and the files of that type that one
// trend window shows (for the ZP series also its message files). Its model is a FileSet that the
// selected-files and message lists only show. It starts from the files it is given and the slot's
// message files, lets a file join only where CanAdd allows (a refusal is shown as a message) and
// on OK holds the sorted selection (fileSet) and leaves the slot's title entry and its message
// files.

#include "workspace/ShellDialog.h"
#include "datafiles/TrendSlot.h"
#include "workspace/DataFileType.h"
#include "workspace/FileSetRules.h"
#include "platform/files/FolderModel.h"

#include <QVector>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class dlgSelect : public ShellDialog {
    Q_OBJECT
public:
    // For the slot's window, starting from the given files of one type.
    dlgSelect(int16_t slot, const QStringList& files, DataFileType fileType, QWidget* parent = nullptr);

    // Sets the shown type without listing again.
    void setDispType(int16_t type) { m_shownType = type; }

    // ---- Controls ---------------------------------------------------------------------------
    QComboBox* Drive1 = nullptr;   // the drives (mount points) of the machine, item data the root
    QTreeView* Dir1 = nullptr;     // folder tree
    QWidget* picSplit = nullptr;   // vertical splitter between the folders and the files
    // 0 the folder's files, 1 the selected files, 2 the ZP message files.
    std::array<QTreeWidget*, 3> ListView1{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::map<int16_t, QRadioButton*> Option1; // by file type code
    QPushButton* btnSelect = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QPushButton* btnRegister = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    // ---- State --------------------------------------------------------------------------------
    int16_t shownType() const { return m_shownType; }
    int16_t selectedType() const { return TypeCode(m_set.type); }
    // Folder of the last listing, ending in "/".
    QString listingFolder() const { return m_listingFolder; }
    // The folder of the folder tree.
    QString dirPath() const { return m_dirPath; }
    int16_t activeList() const { return m_activeList; }
    int32_t selectedCount() const { return static_cast<int32_t>(m_set.files.size()); }
    MsgFileSet messageFiles() const;
    const FileSet& fileSet() const { return m_set; }
    // The splitter's left edge, in twips.
    int splitLeft() const { return m_splitLeft; }

    // ---- Handlers (the controls' events; tests call them directly) ----------------------------
    void optionClick(int16_t type);
    // Shows the folder in the folder tree and lists it; false when it cannot be read or its drive
    // does not answer.
    bool setDirPath(const QString& path);
    // A drive (mount point) chosen in Drive1: opened, or the user is told why not (message 576, or
    // that it does not answer) and Drive1 shows the drive before again.
    void driveChange(const QString& drive);
    void listFocused(int list);
    void foldersFocused();
    // A click on header column (from 1) of a list.
    void headerClicked(int list, int column);
    // Moves the splitter's left edge (twips); false when the place is refused.
    bool moveSplitter(int left);
    // The splitter's place for the dialogs opened from now on: where the user last left it in
    // this run, at first a folder tree wide enough for its names. Forgotten here (tests).
    static void forgetSplitter();
    void btnSelectClick();
    void btnUnSelectClick();
    void btnRegisterClick();
    void btnCancelClick();

    // Highlights exactly the rows of a list whose first column is one of the names.
    void highlightRows(int list, const QStringList& names);
    // The first-column texts of a list, in list order.
    QStringList rowNames(int list) const;

    void ListFolderFiles();

    // The size text of a file in the folder and selected-files lists: KB rounded up (560 bytes
    // are "1 KB"; only an empty file is "0 KB"), " KB".
    static QString SizeText(int64_t bytes);
    // The size text of a message file: bytes up to 1024 (" B"), else KB rounded up.
    static QString MessageSizeText(int64_t bytes);

protected:
    void onUnload() override;
    // Opens the folder tree down to the current folder and scrolls it into view.
    void revealCurrentFolder();
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void SetCaptions();
    void ShowMessageFrame(int16_t type);
    void SetStartColumnHeader();
    void RestoreSelection(const QStringList& files, DataFileType fileType);
    void LoadMessageFiles();
    void SaveMessageFiles();
    // Places every control: at the first size exactly as laid out in twips; a larger dialog
    // widens the lists and the folder tree and gives the extra height to the two list rows.
    void layoutControls();
    // Add's hint: what it does, or why it is off.
    void updateAddHint();
    void placeFrames();

    void AddCheckedFiles();
    void AddOneFile(const QTreeWidgetItem* row);
    // Shows the refusal (naming a file that cannot be read) when CanAdd refuses the candidate; on
    // acceptance the set takes its kind.
    bool CheckCandidateFile(const Candidate& candidate);
    void AddSelectedRow(const FileSetEntry& entry);
    void AddMessageRow(const QString& path);
    // The file's entry from its header (an archive's from its path alone).
    static FileSetEntry entryOf(DataFileType type, const QString& path);
    // Appends the entry to the set and its row to the selected-files list.
    void addDataFile(const FileSetEntry& entry);
    static QStringList highlightedPaths(const QTreeWidget* list, int pathColumn);
    // Add and Remove: the change (a failure ends it), then the lists sorted, focus and header.
    void runListChange(void (dlgSelect::*change)());
    void RemoveSelectedRows();
    bool RegisterSelection();
    void keepSorted(int list);
    QString listingFormat() const;
    void refuse(int32_t textId, const QString& path) const;

    int16_t m_shownType = 0;
    int16_t m_slot = 1;
    QString m_listingFolder;
    QString m_dirPath;
    QString m_savedDrive;
    QWidget* m_lastActive = nullptr;
    int16_t m_activeList = 0;
    bool m_dragging = false;
    int m_splitLeft = 0; // in twips of the dialog at its first size
    bool m_messagesShown = false;
    int m_typesHeight = 2520; // of Frame2, in twips
    int m_dragStartX = 0;
    platform::FolderModel m_dirModel;
    // Brings the current folder into the tree's view once the events at hand are handled.
    QTimer* m_revealTimer = nullptr;
    // The tree follows the current folder until the user scrolls it.
    bool m_followCurrent = true;
    std::array<int, 3> m_sortColumn{-1, -1, -1};
    std::array<bool, 3> m_descending{false, false, false};

    // The selection, its data files in the order they joined.
    FileSet m_set;
};

// Shows the selection dialog for a slot modally, starting from the given files of one type (the
// slot window's file set). The confirmed set when the user confirmed a selection (the slot's
// title and message files then hold it too); nothing when cancelled.
std::optional<FileSet> SelectFilesForSlot(int16_t slot, const QStringList& files, DataFileType fileType);

// A selection of more channel-points than the program's limit (channels times samples, from the
// files' headers: FileSetSizeFromHeaders) is opened only when the user answers Yes to the
// question that names its size; true at once within the limit. Large files load slowly and take
// much memory, but nothing refuses them here.
bool LargeSelectionAccepted(int64_t points);
// The same for the size the headers tell; a file whose header counts more than its size can hold
// is named as damaged first (one message for all of them), and the selection is not opened.
bool LargeSelectionAccepted(const FileSetSize& size);
