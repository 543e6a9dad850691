#pragma once
// The FTP file manager: one recorder's folders on the right (connected in passive mode with its
// own FTP client), a local folder with its drive, folder and file lists on the left, and the
// transfers between them: fetch the selected remote files into the local folder (each gets the
// date and time the listing shows), send the selected local files into the current remote
// folder. The grid's menu (right button, or the Delete key) deletes and renames remote entries
// and makes and removes remote folders. The last address and local folder are kept in
// "FTPset.ini" in the settings folder.
//
// Failures: no connection gives message 569, an empty address 568; a transfer that fails stops
// at that file with its name and message 570, and message 994 below them where the local folder's
// drive gave no answer within about a second (files before it stay; a fetched file is written
// through a temporary file, so a failed fetch leaves an old local file as it was); a rename,
// new folder or removal the recorder refuses gives the name and message 986; a local drive that
// cannot be opened gives 576, one that does not answer says so (foundation/DriveList.h), and the
// drive list shows the open folder's drive again. Remote names
// with folder parts are refused by the FTP layer; a listed name is sent back to the recorder as
// the bytes it listed, whatever their encoding, and every remote name is shown as plain text.
// "FTPset.ini" that cannot be written at close is reported (message 593 with its path; the old
// file is kept, and the file it replaces is kept as its backup); one that cannot be read is left
// as it is and reported the same way at close. All network work runs off the interface thread;
// meanwhile the window's commands are off. A transfer's looks at the local folder and the local
// file it reads or writes are made on threads of their own, each waited on no longer than about a
// second once its drive stops answering (platform/files/DriveCall.h, DriveWrite.h). Closing the window ends a transfer in progress (its
// partial file is discarded) and waits, bounded, for its worker before the client goes.
//
// The user and password rows are always shown; the password box starts empty. A click on the
// header of the name, size or date column orders the rows by names, by sizes as numbers or by
// times (folders, which have neither, first).

#include "ftp/McWinFTP.h"
#include "ftp/OffInterface.h"
#include "workspace/ShellDialog.h"

#include <QDateTime>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace platform {
class Grid;
}

// Asks for one name (a new remote name or folder), showing `prompt` and starting with `initial`.
class frmNameInput : public ShellDialog {
    Q_OBJECT
public:
    frmNameInput(const QString& title, const QString& prompt, const QString& initial, QWidget* owner);
    // The name typed (blanks around it removed) after OK; empty after Cancel or the close box.
    QString ask();

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

class ftpForm : public QWidget {
    Q_OBJECT
public:
    explicit ftpForm(QWidget* parent = nullptr);
    ~ftpForm() override;

    // "FTPset.ini" in the settings folder.
    static QString SettingsPath();

    // Runs toolbar button `index` (1 close, 3 connect, 4 disconnect, 6 help).
    void ToolbarCommand(int index);
    // The local folder the lists show.
    QString localFolder() const { return m_folder; }
    bool connected() const;
    // Ends a transfer or a listing in progress (a partial file is discarded) and waits up to `ms`
    // for its worker; true when none runs any more. The program's close calls it before anything
    // goes.
    bool stopAndWait(int ms);
    // Whether a worker of the window runs.
    bool working() const { return m_workers.busy(); }

    QToolBar* Toolbar1 = nullptr;
    // Toolbar buttons by index (1 to 6; 2 and 5 are separators).
    std::array<QAction*, 7> buttons{};
    QWidget* Pic = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TAddress = nullptr;
    QLineEdit* TUserID = nullptr;
    QLineEdit* TPassword = nullptr;
    QWidget* Picture1 = nullptr;
    QComboBox* Drive = nullptr;
    QListWidget* Dir = nullptr;
    QListWidget* File = nullptr;
    QWidget* PicCenter = nullptr;
    QToolButton* CPut = nullptr;
    QToolButton* CGet = nullptr;
    platform::Grid* vaSpread1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The grid's menu.
    QMenu* PM = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuNewFolder = nullptr;
    QAction* mnuRemoveFolder = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetWindowTexts();
    void ShowAccountRows(bool show);
    void ClearRemoteList();
    void ListRemoteFolder();
    // Fills the grid from the listing as it is ordered now.
    void showEntries();
    // Orders the listing by column `col` (name as text, size as number, date as time).
    void sortEntries(int col);
    // The listing entry a grid row shows (rows 2 and on); nothing for other rows.
    const FtpDirEntry* entryOfRow(int row) const;
    void LoadFtpSetIni();
    // False when the file could not be written (or was not, because it could not be read).
    bool SaveFtpSetIni(const QString& address, const QString& folder);
    void setConnectedState(bool connected);
    void centreFrame();
    void ShowTransferPanel(int mode, const QString& name);
    void openRow(int row);
    void addressClicked();
    // Opens `folder` in the folder and file lists; false (nothing changes) when it cannot.
    bool setFolder(const QString& folder);
    void fillFileList();
    QString localPath(const QString& name) const;
    void fetchSelected();
    void sendSelected();
    void deleteSelected();
    void renameSelected();
    void makeFolder();
    void removeSelectedFolders();
    void showMenu(QPoint globalPos);
    // Runs network work off the interface thread with the window's commands off.
    int runNetwork(const std::function<int()>& work);
    void setBusy(bool busy);

    std::unique_ptr<McWinFTP> clsFtp;
    QString m_folder;
    // The port of the recorders' FTP servers ("PORT=" in "FTPset.ini" when it is not 21).
    int m_port = 21;
    // The current remote listing in the grid's order (row r shows entry r - 2).
    std::vector<FtpDirEntry> m_entries;
    bool m_atRoot = false;
    // "FTPset.ini" exists but could not be read: it is not replaced.
    bool m_setIniUnread = false;
    ftpwork::WorkerCount m_workers;
    std::atomic<bool> m_cancel{false};
    bool m_closing = false;
    // Closed while a command's transfer ran: the window closes when that command has returned.
    bool m_closeWhenIdle = false;
    // "FTPset.ini" was written (or its failure reported) by the close.
    bool m_saved = false;
    bool m_busy = false;
    bool m_shown = false;
};
