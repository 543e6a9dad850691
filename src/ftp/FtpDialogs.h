#pragma once
// The small modal dialogs of the recorder download's settings: the address entry (four octet
// boxes), the communication settings (retries and the wait between attempts), the local folder
// picker and the remote folder browser. Each is shown modally over its owner, centred, on a
// light-yellow background, without the opening animation.
//
// None of them reports an error itself: the address dialog's boxes accept digits only and keep
// each octet within 0..255 ("." moves to the next box, an octet is registered without leading
// zeros); a local drive that cannot be opened gives message 576, one that does not answer says so
// (foundation/DriveList.h), and the picker shows the drive of its open folder again; the remote
// browser's folder changes and listings fail quietly (the engine judges by results).

#include "foundation/DriveList.h"
#include "platform/files/FolderModel.h"
#include "workspace/ShellDialog.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

class FTPFile;
struct FtpSettings;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace platform {
class Grid;
}

// Fills `widget` with the light-yellow background of the FTP windows, or with `colour` (the
// green of their busy panels).
void SetFtpBackground(QWidget* widget, const QColor& colour = QColor(255, 255, 225));
// A row of buttons at the right end of a window.
class QHBoxLayout;
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons);

class frmIpInput : public ShellDialog {
    Q_OBJECT
public:
    explicit frmIpInput(QWidget* owner = nullptr);

    // Shows the dialog over `owner` with `address` (dotted; parts may be blank or missing) and
    // returns four parts joined by ".": the boxes after Register, the given parts (blanks
    // removed) after Cancel or the close box; an empty part gives three blanks.
    QString ShowModeress(int modal, QWidget* owner, const QString& address);

    std::array<QLineEdit*, 4> txtAddress{};
    QPushButton* btnRegister = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblMessage = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentRule(int box);
    void enterBox(int box);
    std::array<QString, 4> m_octets;
    // The box the third digit of its predecessor moved into, until the next key.
    int m_enteredByAdvance = -1;
};

class frmEthernet : public ShellDialog {
    Q_OBJECT
public:
    // Shows the block's Retry and Wait; Set writes the chosen ones back into it.
    frmEthernet(FtpSettings& settings, QWidget* owner = nullptr);

    QComboBox* cmbRetry = nullptr;
    QComboBox* cmbWait = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    FtpSettings& m_settings;
};

class frmDirectory : public ShellDialog {
    Q_OBJECT
public:
    // Starts at `folder` (or the current folder when it is empty or cannot be opened).
    explicit frmDirectory(const QString& folder, QWidget* owner = nullptr);

    // Shows the picker; the chosen folder after OK, nothing after Cancel or the close box.
    std::optional<QString> pick();
    // The folder the list has opened.
    QString currentFolder() const { return m_folder; }
    // Opens `folder` in the list; false (and nothing changes) when it cannot be read or its drive
    // does not answer.
    bool openFolder(const QString& folder);

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    platform::FolderModel m_model;
    QString m_folder;
};

class ftpDir : public ShellDialog {
    Q_OBJECT
public:
    // The browser over the engine's open connection, listing its current folder.
    ftpDir(FTPFile& engine, QWidget* owner = nullptr);

    // Shows the browser; after OK the chosen remote path ("/" and the name at the root, else the
    // folder path without its leading "/", then "/" and the name); nothing after Cancel.
    std::optional<QString> choose();

    platform::Grid* vaSpread1 = nullptr;
    QLabel* lbl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void refill();
    void rowDoubleClicked(int row);

    FTPFile& m_engine;
    QString m_value;
};
