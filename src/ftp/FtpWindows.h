#pragma once
// The two windows of the recorder download: the status window (the 30 recorders with their PC
// folder, status and last success; download all or one, stop, open a PC folder, download at
// start, open the settings) and the settings dialog (tag, address, password, remote and PC folder
// of each recorder; the daily download time; retries and waits), which edits the settings in
// memory and hands them over on OK only.
//
// Failures are shown where the user acts: a recorder that cannot be reached when its remote
// folder is browsed gives message 569; a download that fails shows "not done" in the status
// column and keeps the time of the last success, followed by its cause where the user can act on
// it (the recorder's time ran out, the PC drive is full, the PC folder cannot be written). Remote
// files a download passed over because their names cannot be local file names are counted after the status, and the status cell's tip
// names them. While a download runs its commands are off and Stop takes effect within a second,
// also for the unattended runs (the daily run and the run at start), which the status window
// shows when it is opened while they run. The hour and minute
// boxes each go back to their own last valid value when a text is typed that is no hour (0..23)
// or minute (0..59), so OK stores only valid times.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

class FTPFile;
class RecorderDownload;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
struct TextTip;
}

class ftpSetForm : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog beside `owner` (not modal), disabling `owner` until the dialog is closed.
    static ftpSetForm* ShowModeless(QWidget* owner, FTPFile& engine);

    platform::Grid* vaSpread1 = nullptr;
    QCheckBox* Check = nullptr;
    std::array<QLineEdit*, 2> txt{};
    QPushButton* cmd = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Frame1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ftpSetForm(QWidget* owner, FTPFile& engine);
    void SetupSettingsGrid();
    void LoadSettingsGrid();
    void SaveSettingsGrid();
    void timeRule(int box);
    void gridClicked(int col, int row);
    void gridDoubleClicked(int col, int row);

    FTPFile& m_engine;
    QPointer<QWidget> m_owner;
    // The last valid value of the hour box and of the minute box.
    std::array<int32_t, 2> m_timeValue{};
    // A recorder is being reached (its browse mark was clicked).
    bool m_connecting = false;
};

class ftpDataForm : public QWidget {
    Q_OBJECT
public:
    ftpDataForm(FTPFile& engine, RecorderDownload& download, QWidget* owner = nullptr);
    ~ftpDataForm() override;

    platform::Grid* vaSpread1 = nullptr;
    QPushButton* cmdGet = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QCheckBox* Check = nullptr;
    // The settings dialog while it is open.
    QPointer<ftpSetForm> settingsDialog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillGrid();
    void showRow(int row);
    void cellClicked(int col, int row);
    void runStateChanged();
    platform::TextTip skippedTip(int col, int row) const;

    FTPFile& m_engine;
    RecorderDownload& m_download;
};
