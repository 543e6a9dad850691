#pragma once
// The main window: a narrow strip with the toolbar and two status bars. It starts trend windows,
// tiles the analysis windows, takes files dropped on it and carries the program's timers. Closing
// it ends the program; while a save of the user's file runs (platform/files/DriveWrite.h:
// SaveUnderway), or a step holds its window against its close (a load, an export, a print:
// foundation/WindowHold.h), the end waits, every window and the step's progress staying, until the
// step has ended or was cancelled (its message shown), and then goes on by itself.

#include "datafiles/BackupRecords.h"
#include "workspace/FileSetRules.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class FTPFile;
class ftpDataForm;
class ftpForm;
class RecorderDownload;
class QAction;
class QLabel;
class QStatusBar;
class QToolBar;

class frmMain : public QWidget {
    Q_OBJECT
public:
    // The window opens the files of this start's command line at its first activation.
    explicit frmMain(const FileSet& startFiles = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window while it exists.
    static frmMain* instance();

    QTimer timFTP;
    QTimer timWindow;
    QTimer timDoubleClick;
    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QStatusBar* StatusBar2 = nullptr;
    // Toolbar buttons 1 to 8 (index 0 is button 1; button 6 is a separator).
    QList<QAction*> buttons;

    // Brings a window to the front without keeping it on top.
    static void setTopWindow(QWidget* window);
    // Runs the command of toolbar button index (1 to 8).
    void runButton(int index);
    // The hand-off poll, run by timDoubleClick every 100 ms. It waits while a dialog that holds
    // it is open and while a window's load runs (AnyWindowLoads), then opens the drops that waited
    // and the hand-offs, one a tick. A hand-off that finds every window in use opens nothing: its
    // files are named to the user, together with those of the other hand-offs refused alike, in
    // one message once no hand-off has arrived for a second.
    void timDoubleClickTick();
    // Opens the data files of a drop as the first free trend window's files; with every window in
    // use the dropped files are named to the user instead. A drop while a window's load runs
    // waits for the poll, which opens it once the load has ended.
    void dropFiles(const QStringList& paths);

    // The recorder download engine with its settings, and its runs over the recorder table (the
    // daily run, the run at start-up, the FTP windows' runs).
    FTPFile& ftp() { return *m_ftp; }
    RecorderDownload& recorderDownload() { return *m_download; }
    // The recorder download's status window (toolbar button 5), while it is open.
    ftpDataForm* downloadWindow() const;
    void ShowDownloadWindow();
    // The FTP file manager (toolbar button 4), while it is open.
    ftpForm* ftpManager() const;
    void ShowFtpManager();

    // Status-bar height (twips) by the screen's twips per pixel.
    static int StatusBarHeight(int twipsPerPixel);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMainTexts();
    void LoadLogo();
    void timWindowTick();
    void firstActivation();
    void fitHeight();
    void openDropped(const QStringList& paths);

    bool mFirstActivate = true;
    FileSet mStartFiles; // this start's command line, until the first activation opens it
    int16_t mFrontSlot = 0; // the slot whose new window timWindow brings to the front
    QStringList mNoWindowFiles; // handed over while every window was in use, not yet named
    QList<QStringList> mDropsWaiting; // dropped while a window loaded, not yet opened
    int mQuietTicks = 0;        // poll ticks since the last hand-off was taken
    FTPFile* m_ftp = nullptr;
    RecorderDownload* m_download = nullptr;
    QPointer<ftpDataForm> m_downloadWindow;
    QPointer<ftpForm> m_ftpManager;
    WindBakRecord mMainPlacement;
    QLabel* m_logo = nullptr;
    bool mEndAfterSteps = false; // the program's end was asked while a save or a held step ran: it ends after it
};
