/*
 * Runs a window that copies files between a local folder and an FTP server and deletes, renames
 * and creates items on the server. A command copies what it needs from the remote grid and passes
 * its network work to runNetwork, which runs it off the interface thread and returns its result
 * once it has ended. Meanwhile m_busy and the disabled panels keep other commands out. Grid rows
 * lead back to m_entries through entryOfRow, while the row's picture tells files, folders and the
 * up-entry apart. Closing during a command only hides the window; the real close follows when the
 * work has returned.
 */
#include "ftp/FtpManager.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "foundation/WindowHold.h"
#include "foundation/clsCommon.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpSettings.h"
#include "ftp/McWinFTP.h"
#include "platform/ftp/FtpConnection.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveCall.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using platform::CellBorder;
using platform::Grid;
using platform::GridRange;
using platform::twipsRect;
using platform::twipsToPixels;

namespace {

constexpr int kTextRename = 980;
constexpr int kTextNewFolder = 981;
constexpr int kTextRemoveFolder = 982;
constexpr int kTextEnterNewName = 983;
constexpr int kTextEnterFolderName = 984;
constexpr int kTextRemoveFoldersQuestion = 985;
constexpr int kTextRemoteRefused = 986;

// The design client area of the window and the height of its status bar (twips).
constexpr int kDesignWidth = 5745;
constexpr int kDesignHeight = 6285;
constexpr int kStatusBarHeight = 375;

// Folder, Up and None are left out, so the commands that delete, fetch or send nothing but files
// can use this as their filter.
bool isFilePicture(RemotePicture picture)
{
    return picture == RemotePicture::File || picture == RemotePicture::RecorderFile || picture == RemotePicture::QvFile;
}

// The message of a transfer that failed at the file `name`: the name and message 570, and below
// them that the local drive does not answer where it did not (message 994).
QString transferFailure(const QString& name, bool notAnswering)
{
    QString text = name + QStringLiteral("\r\n") + GetLangText(570);
    if (notAnswering)
        text += QStringLiteral("\r\n") + GetLangText(994);
    return text;
}

// The files of a local folder as the file list shows them.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// Gives a fetched file the date and time the listing shows.
void setFileTimes(const QString& path, const QDateTime& when)
{
    QFile file(path);
    // Qt sets file times on an open file only. ReadWrite keeps the content, where WriteOnly alone
    // would cut the file to nothing. A file that cannot be opened keeps its times.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(when, QFileDevice::FileBirthTime);
        file.setFileTime(when, QFileDevice::FileAccessTime);
        file.setFileTime(when, QFileDevice::FileModificationTime);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Name entry

frmNameInput::frmNameInput(const QString& title, const QString& prompt, const QString& initial, QWidget* owner)
    : ShellDialog(0, owner, false, false)
{
    SetFtpBackground(this);
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    label->setWordWrap(true);
    txtName = new QLineEdit(initial, this);
    txtName->setMaxLength(255);
    txtName->selectAll();
    cmdOK = new QPushButton(GetLangText(46), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(GetLangText(47), this);
    auto* layout = new QVBoxLayout(this);
    const int m = twipsToPixels(120);
    layout->setContentsMargins(m, m, m, m);
    layout->addWidget(label);
    layout->addWidget(txtName);
    layout->addLayout(RightButtonRow({cmdOK, cmdCancel}));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The width is fixed and the height comes from the finished layout, so this has to follow the
    // adding of the widgets.
    resize(twipsToPixels(4500), sizeHint().height());
    finishLoad();
}

QString frmNameInput::ask()
{
    txtName->setFocus();
    // Cancel and a blank entry both come back as an empty text, which the callers take as nothing
    // to do. Blanks around the name are removed here, so "  new " gives "new".
    if (showModal() == QDialog::Accepted)
        return txtName->text().trimmed();
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The window

QString ftpForm::SettingsPath()
{
    // The name is appended without a separator, so gPath[3] has to end with one.
    return gPath[3] + QStringLiteral("FTPset.ini");
}

// Builds the widgets first, because the later steps write into them: SetWindowTexts needs the
// buttons and menu entries, and LoadFtpSetIni fills the folder and file lists through setFolder.
// The lists are connected last, so filling them here does not start a command. The connection
// object comes after the settings; until then connected() answers false.
ftpForm::ftpForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetFtpBackground(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    Toolbar1->setGeometry(twipsRect(0, 0, kDesignWidth, 570));
    const char* icons[7] = {"", "exit", "", "ftp_connect", "ftp_disconnect", "", "help"};
    // The index is also the command number that ToolbarCommand switches on, so buttons[3] connects
    // and buttons[4] disconnects. Positions 2 and 5 are separators and slot 0 stays unused.
    for (int i = 1; i <= 6; ++i) {
        if (i == 2 || i == 5) {
            buttons[size_t(i)] = Toolbar1->addSeparator();
            continue;
        }
        buttons[size_t(i)] = Toolbar1->addAction(ProgramIcon(QString::fromLatin1(icons[i])), QString());
        connect(buttons[size_t(i)], &QAction::triggered, this, [this, i] { ToolbarCommand(i); });
    }

    Pic = new QWidget(this);
    SetFtpBackground(Pic);
    Pic->setGeometry(twipsRect(180, 660, 5475, 1200));
    Label1 = new QLabel(Pic);
    Label1->setGeometry(twipsRect(0, 0, 1860, 360));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    TAddress = new QLineEdit(Pic);
    TAddress->setGeometry(twipsRect(1920, 0, 3375, 360));
    // The address is entered through the address dialog only.
    TAddress->setReadOnly(true);
    // The filter turns a left click into the address dialog and Enter into the connect command;
    // see eventFilter.
    TAddress->installEventFilter(this);
    Label2 = new QLabel(Pic);
    Label2->setGeometry(twipsRect(0, 450, 1860, 330));
    TUserID = new QLineEdit(QStringLiteral("anonymous"), Pic);
    TUserID->setGeometry(twipsRect(1920, 450, 3375, 330));
    Label3 = new QLabel(Pic);
    Label3->setGeometry(twipsRect(0, 840, 1830, 330));
    TPassword = new QLineEdit(Pic);
    TPassword->setGeometry(twipsRect(1920, 840, 3375, 330));
    TPassword->setEchoMode(QLineEdit::Password);
    Pic->installEventFilter(this);

    Picture1 = new QWidget(this);
    SetFtpBackground(Picture1);
    Picture1->setGeometry(twipsRect(120, 1920, 2235, 3855));
    Drive = new QComboBox(Picture1);
    Drive->setGeometry(twipsRect(0, 0, 2175, 315));
    FillDriveList(*Drive);
    Dir = new QListWidget(Picture1);
    Dir->setGeometry(twipsRect(0, 480, 2175, 1215));
    File = new QListWidget(Picture1);
    File->setGeometry(twipsRect(0, 1920, 2175, 1845));
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);

    PicCenter = new QWidget(this);
    SetFtpBackground(PicCenter);
    PicCenter->setGeometry(twipsRect(2400, 1920, 615, 3735));
    PicCenter->installEventFilter(this);
    CPut = new QToolButton(PicCenter);
    CPut->setGeometry(twipsRect(120, 1020, 375, 375));
    CPut->setIcon(ProgramIcon(QStringLiteral("ftp_upload")));
    CGet = new QToolButton(PicCenter);
    CGet->setGeometry(twipsRect(120, 2100, 375, 375));
    CGet->setIcon(ProgramIcon(QStringLiteral("ftp_download")));
    for (QToolButton* b : {CPut, CGet})
        b->setIconSize(QSize(twipsToPixels(375) - 6, twipsToPixels(375) - 6));

    vaSpread1 = new Grid(this);
    vaSpread1->setGeometry(twipsRect(3120, 1920, 2415, 3735));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    SetFtpBackground(Frame1, QColor(192, 255, 192));
    Frame1->resize(twipsToPixels(5295), twipsToPixels(1335));
    Label5 = new QLabel(Frame1);
    Label5->setGeometry(0, twipsToPixels(240), Frame1->width(), twipsToPixels(1095));
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // It shows remote and local names: never read as markup.
    Label5->setTextFormat(Qt::PlainText);
    QFont panelFont = Label5->font();
    panelFont.setPointSizeF(14.25);
    Label5->setFont(panelFont);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    PM = new QMenu(this);
    mnuDelete = PM->addAction(QString());
    mnuRename = PM->addAction(QString());
    PM->addSeparator();
    mnuNewFolder = PM->addAction(QString());
    mnuRemoveFolder = PM->addAction(QString());

    // Load
    resize(twipsToPixels(kDesignWidth * 2), twipsToPixels(kDesignHeight * 3 / 2));
    // Centred on the full area of the primary screen. Without a screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    ApplyFormFont(this);
    // Set a second time, so that the panel keeps its 14.25 point font whatever ApplyFormFont has
    // assigned.
    Label5->setFont(panelFont);
    SetWindowTexts();
    ShowAccountRows(true);
    ClearRemoteList();
    buttons[4]->setEnabled(false);
    LoadFtpSetIni();
    if (m_folder.isEmpty())
        setFolder(QDir::currentPath());
    CPut->setEnabled(false);
    CGet->setEnabled(false);
    clsFtp = std::make_unique<McWinFTP>();
    // Closing the window ends a transfer in progress.
    clsFtp->setCancelCheck([this] { return m_cancel.load(); });
    Frame1->hide();

    connect(Drive, &QComboBox::activated, this,
            [this](int index) { ChooseDrive(*Drive, index, m_folder, [this](const QString& drive) { return setFolder(drive); }); });
    connect(Dir, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        OpenChosenFolder(item->data(Qt::UserRole).toString(), [this](const QString& folder) { return setFolder(folder); });
    });
    connect(CGet, &QToolButton::clicked, this, &ftpForm::fetchSelected);
    connect(CPut, &QToolButton::clicked, this, &ftpForm::sendSelected);
    // Row 0 is the header. Column 1 holds pictures and has no sort order, and a list of fewer than
    // two entries needs none.
    connect(vaSpread1, &Grid::clicked, this, [this](int col, int row) {
        if (row == 0 && col >= 2 && col <= 4 && m_entries.size() > 1)
            sortEntries(col);
    });
    connect(vaSpread1, &Grid::doubleClicked, this, [this](int, int row) { openRow(row); });
    connect(vaSpread1, &Grid::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            openRow(vaSpread1->activeRow());
        else if (key == Qt::Key_Delete)
            deleteSelected();
    });
    connect(vaSpread1, &Grid::rightClicked, this, [this](int, int, QPoint globalPos) { showMenu(globalPos); });
    connect(mnuDelete, &QAction::triggered, this, &ftpForm::deleteSelected);
    connect(mnuRename, &QAction::triggered, this, &ftpForm::renameSelected);
    connect(mnuNewFolder, &QAction::triggered, this, &ftpForm::makeFolder);
    connect(mnuRemoveFolder, &QAction::triggered, this, &ftpForm::removeSelectedFolders);
}

// Releasing the client closes a connection still open.
ftpForm::~ftpForm() = default;

bool ftpForm::connected() const
{
    return clsFtp && clsFtp->connected();
}

// Asks the work in progress to end through the same flag the cancel check reads, then waits up to
// the given time. The flag is not lowered again, so this suits a window that is about to go.
bool ftpForm::stopAndWait(int ms)
{
    m_cancel = true;
    return m_workers.waitIdle(ms);
}

void ftpForm::SetWindowTexts()
{
    setWindowTitle(GetLangText(244));
    mnuDelete->setText(GetLangText(51));
    mnuRename->setText(GetLangText(kTextRename));
    mnuNewFolder->setText(GetLangText(kTextNewFolder));
    mnuRemoveFolder->setText(GetLangText(kTextRemoveFolder));
    Label1->setText(GetLangText(243));
    Label2->setText(GetLangText(247));
    Label3->setText(GetLangText(248));
    Label5->setText(GetLangText(245));
    // Numbered like the toolbar buttons; the zeros stand at the unused slot and the separators,
    // which the loop leaves out.
    const int hints[7] = {0, 430, 0, 432, 433, 0, 435};
    for (int i : {1, 3, 4, 6}) {
        buttons[size_t(i)]->setStatusTip(GetLangText(hints[i]));
        buttons[size_t(i)]->setToolTip(GetLangText(hints[i]));
    }
    CPut->setStatusTip(GetLangText(437));
    CPut->setToolTip(GetLangText(437));
    CGet->setStatusTip(GetLangText(438));
    CGet->setToolTip(GetLangText(438));
}

// Without the user and password rows the address row moves down by 500 twips, nearer the middle of
// its panel. When they are shown, each label takes the top of its entry field.
void ftpForm::ShowAccountRows(bool show)
{
    const int addressTop = twipsToPixels(show ? 0 : 500);
    TAddress->move(TAddress->x(), addressTop);
    Label1->move(Label1->x(), addressTop);
    if (show) {
        Label2->move(Label2->x(), TUserID->y());
        Label3->move(Label3->x(), TPassword->y());
    }
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(TUserID), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(TPassword)})
        w->setVisible(show);
}

// Empties the grid but leaves m_entries as it was. The row commands therefore test connected()
// before they look up an entry.
void ftpForm::ClearRemoteList()
{
    Grid& g = *vaSpread1;
    g.setMaxCols(0);
    g.setMaxRows(0);
    g.setRowHeadersShown(false);
    g.setAreaColor(0xFFFFFF);
    g.setLocked(GridRange::all(), true);
    g.setSelectionPolicy(platform::GridSelection::MultiRows);
    g.setGridLinesShown(false);
    g.setUserResize(true, false);
}

void ftpForm::ListRemoteFolder()
{
    // The work fills these locals, and the members change after runNetwork has returned, so the
    // interface does not read a half-filled list. When the window is closing the work is skipped
    // and the list becomes empty.
    std::vector<FtpDirEntry> entries;
    bool atRoot = false;
    runNetwork([&] {
        // A listing that fails or breaks off shows what was read until then.
        entries = clsFtp->ListFolder(&atRoot);
        return 0;
    });
    m_entries = std::move(entries);
    m_atRoot = atRoot;
    showEntries();
}

void ftpForm::sortEntries(int col)
{
    // Names as texts, sizes as numbers, dates as times; folders (no size, no date) first.
    const auto key = [col](const FtpDirEntry& e) {
        // The first part puts folders (false) before files (true) when sorting by size or date. By
        // size, files of 2000 and 500 bytes and a folder come out as folder, 500, 2000. A file
        // without a valid date counts as time 0.
        return std::make_tuple(col == 2 || e.FileType != 16, col == 3 ? e.FileSize : 0.0,
                               col == 4 && e.FileType != 16 && e.FileDate.isValid() ? e.FileDate.toMSecsSinceEpoch() : 0);
    };
    // The stable sort leaves equal entries in their former order. Names compare by character code,
    // so "Z" comes before "a", and folders are mixed in among the files by name. A second click on
    // the same header does not reverse the order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const FtpDirEntry& a, const FtpDirEntry& b) {
        if (col == 2)
            return a.FileName < b.FileName;
        return key(a) < key(b);
    });
    showEntries();
}

// Undoes the row layout of MakeFileList: row 0 is the header and row 1 the up-entry, so row 5 is
// entry 3. Other rows give null. The pointer goes into m_entries and dies with the next listing or
// sort, so callers copy the entry before they run network work or a dialog.
const FtpDirEntry* ftpForm::entryOfRow(int row) const
{
    return row >= 2 && size_t(row - 2) < m_entries.size() ? &m_entries[size_t(row - 2)] : nullptr;
}

void ftpForm::showEntries()
{
    Grid& g = *vaSpread1;
    MakeFileList(g, m_entries, m_atRoot);
    // MakeFileList has switched redrawing on again, so it is held once more while this window's
    // own look is applied: no cell borders, and row heights that fit the text.
    g.setRedraw(false);
    g.setBorder(GridRange::all(), CellBorder{});
    const bool anyFile = std::any_of(m_entries.begin(), m_entries.end(), [](const FtpDirEntry& e) { return e.FileType != 16; });
    // Size and date are filled for files alone, so both columns go when the folder holds none.
    if (!anyFile)
        g.setMaxCols(2);
    for (int r = 1; r <= g.maxRows(); ++r)
        g.fitRowHeightToText(r);
    g.clearSelection();
    g.setRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// "FTPset.ini"

void ftpForm::LoadFtpSetIni()
{
    // No address is built in: the user enters the recorder's.
    TAddress->clear();
    const QString path = SettingsPath();
    QFile file(path);
    if (!file.exists()) {
        // Creates an empty file on the first run. The address stays blank, the port keeps its
        // initial value, and closing the window may write the file, since m_setIniUnread is not
        // set.
        if (file.open(QIODevice::WriteOnly))
            file.close();
        return;
    }
    const std::optional<QByteArray> content = readSettingsFile(path);
    if (!content) {
        // Kept as it is: the window's close does not replace it.
        m_setIniUnread = true;
        return;
    }
    const FtpManagerSettings settings = parseFtpSetIni(*content);
    m_port = settings.port;
    TAddress->setText(settings.address);
    // A folder that is gone leaves the lists where they are; the other lines still count.
    const QString drive = DriveOfFolder(*Drive, settings.folder);
    // The drive is opened first and the folder second, so a folder that cannot be opened on a
    // working drive leaves the lists at that drive. If neither opens, m_folder stays empty and the
    // constructor takes the current folder.
    if (!settings.folder.isEmpty() && !drive.isEmpty() && setFolder(drive))
        setFolder(settings.folder);
}

bool ftpForm::SaveFtpSetIni(const QString& address, const QString& folder)
{
    // When the file could not be read this answers false without writing, which makes closeEvent
    // report it as unsaved.
    return !m_setIniUnread && writeFtpSetIni({address, folder, m_port}, SettingsPath());
}

// ---------------------------------------------------------------------------------------------
// Toolbar and connection

void ftpForm::ToolbarCommand(int index)
{
    if (m_busy)
        return;
    switch (index) {
    case 1: close(); break;
    case 3: {
        // Label5 may still hold the file name of the last transfer; this puts the connecting text
        // back before the panel appears.
        SetWindowTexts();
        const QString address = TAddress->text().trimmed();
        if (address.isEmpty()) {
            ShowMessage(2, GetLangText(568), QString());
            return;
        }
        centreFrame();
        Frame1->show();
        Frame1->raise();
        clsFtp->setRemoteHost(address);
        clsFtp->setRemotePort(m_port);
        // Blanks alone count as no user and become "anonymous"; any other text is passed on as
        // typed.
        clsFtp->setUser(TUserID->text().trimmed().isEmpty() ? QStringLiteral("anonymous") : TUserID->text());
        clsFtp->setPassword(TPassword->text());
        clsFtp->setPassiveFlag(true);
        // The work gives no result of its own; whether the session opened is read from connected()
        // afterwards. The panel stays up through the first listing too.
        runNetwork([this] {
            clsFtp->OpenSession();
            return 0;
        });
        if (clsFtp->connected()) {
            ListRemoteFolder();
            setConnectedState(true);
        } else if (!m_closing) {
            Frame1->hide();
            ShowMessage(2, GetLangText(569), QString());
        }
        Frame1->hide();
        break;
    }
    case 4:
        runNetwork([this] {
            clsFtp->CloseSession();
            return 0;
        });
        ClearRemoteList();
        setConnectedState(false);
        break;
    case 6:
        if (gCommon)
            gCommon->ShowHelp(this);
        break;
    default: break;
    }
}

// The enabled state of buttons[3] doubles as the mark for "not connected": addressClicked and the
// Enter key in eventFilter both test it. The account fields become read-only instead of disabled,
// so they still show what was used.
void ftpForm::setConnectedState(bool on)
{
    buttons[3]->setEnabled(!on);
    buttons[4]->setEnabled(on);
    TUserID->setReadOnly(on);
    TPassword->setReadOnly(on);
    CPut->setEnabled(on);
    CGet->setEnabled(on);
}

void ftpForm::centreFrame()
{
    Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height()) / 2);
}

void ftpForm::addressClicked()
{
    // While connected the address of the connection stays as it is.
    if (!buttons[3]->isEnabled() || m_busy)
        return;
    // After Cancel the dialog hands back the address it was given, so the result is taken over
    // without asking how it was closed.
    frmIpInput dialog(this);
    TAddress->setText(dialog.ShowModeress(1, this, TAddress->text()));
}

// The single way for this window's commands to reach the server while it is open. The work runs
// off the interface thread, so it must not touch widgets; it may refer to the caller's locals,
// because this method returns after the work has ended. The result 0 also comes back when the
// window is closing and nothing was run, which is why callers check m_closing before they report a
// failure.
int ftpForm::runNetwork(const std::function<int()>& work)
{
    // Nothing new starts once the window is closing.
    if (m_closing)
        return 0;
    // The window takes none of the user's requests but its close meanwhile (which ends the work).
    const WindowHold hold(*this);
    setBusy(true);
    const int result = ftpwork::runOffInterface(work, &m_workers);
    setBusy(false);
    // closeEvent could not close during the work and left this request. The zero timer puts the
    // close on the event queue, because this method and the command that called it are still using
    // the window.
    if (m_closeWhenIdle) {
        m_closeWhenIdle = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return result;
}

// m_busy stops commands that arrive by another way than the disabled panels, such as a menu that
// is already open. Between two runNetwork calls of one command the panels are enabled again, so
// the transfers keep a WindowHold of their own.
void ftpForm::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : {static_cast<QWidget*>(Toolbar1), Pic, Picture1, PicCenter, static_cast<QWidget*>(vaSpread1)})
        w->setEnabled(!busy);
}

// ---------------------------------------------------------------------------------------------
// Remote grid

void ftpForm::openRow(int row)
{
    if (row < 1 || !connected() || m_busy)
        return;
    // The picture decides what opening means: a folder is entered, the up-entry goes to the
    // parent, and a file or the root's ". " row does nothing.
    const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
    if (picture == RemotePicture::Folder) {
        const FtpDirEntry* entry = entryOfRow(row);
        if (!entry)
            return;
        // The folder is entered by the name the recorder listed, byte for byte.
        const FtpDirEntry folder = *entry;
        runNetwork([this, &folder] {
            clsFtp->EnterDir(folder);
            return 0;
        });
    } else if (picture == RemotePicture::Up) {
        runNetwork([this] {
            clsFtp->setCurDir(QStringLiteral("../"));
            return 0;
        });
    } else {
        return;
    }
    // The outcome of the folder change is not tested; the new listing shows whichever folder the
    // server is in now.
    ListRemoteFolder();
}

void ftpForm::showMenu(QPoint globalPos)
{
    if (!connected() || m_busy)
        return;
    PM->popup(globalPos);
}

void ftpForm::deleteSelected()
{
    if (!connected() || m_busy)
        return;
    if (ShowMessage(5, GetLangText(572), QString()) == vbCancel)
        return;
    // The list is not read again inside the loop, so the row numbers stay matched to m_entries
    // while files disappear from the server.
    const QList<int> rows = vaSpread1->selectedRows();
    for (int row : rows) {
        if (row < 2)
            continue;
        const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
        const FtpDirEntry* entry = entryOfRow(row);
        // The first folder ends the whole command: with file, folder, file selected, the first
        // file is deleted and the last one stays.
        if (!isFilePicture(picture) || !entry)
            break; // folders are removed with their own command
        const FtpDirEntry file = *entry;
        runNetwork([this, &file] { return clsFtp->DeleteFile(file); });
    }
    // The list shows what is left, also after a stop at a folder.
    ListRemoteFolder();
}

void ftpForm::renameSelected()
{
    if (!connected() || m_busy)
        return;
    // Renaming works on the active row, not on the selection, so one item is renamed at a time.
    const int row = vaSpread1->activeRow();
    const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
    const FtpDirEntry* entry = entryOfRow(row);
    if (!entry || (!isFilePicture(picture) && picture != RemotePicture::Folder))
        return;
    // A copy, because the entry is still needed after the dialog and during the network work,
    // whatever happens to the list.
    const FtpDirEntry existing = *entry;
    frmNameInput dialog(GetLangText(kTextRename), GetLangText(kTextEnterNewName), existing.FileName, this);
    const QString newName = dialog.ask();
    if (newName.isEmpty() || newName == existing.FileName)
        return;
    if (!runNetwork([this, &existing, &newName] { return clsFtp->RenameFile(existing, newName); }) && !m_closing)
        ShowMessage(2, newName + QStringLiteral("\r\n") + GetLangText(kTextRemoteRefused), QString());
    ListRemoteFolder();
}

void ftpForm::makeFolder()
{
    if (!connected() || m_busy)
        return;
    frmNameInput dialog(GetLangText(kTextNewFolder), GetLangText(kTextEnterFolderName), QString(), this);
    const QString name = dialog.ask();
    if (name.isEmpty())
        return;
    // A result of 0 means refused, or skipped because the window is closing; the message is for
    // the first case. The list is read again after a refusal as well.
    if (!runNetwork([this, &name] { return clsFtp->CreateDir(name); }) && !m_closing)
        ShowMessage(2, name + QStringLiteral("\r\n") + GetLangText(kTextRemoteRefused), QString());
    ListRemoteFolder();
}

void ftpForm::removeSelectedFolders()
{
    if (!connected() || m_busy)
        return;
    // Gathered before the question, so a selection without folders asks nothing. Files in the
    // selection are passed over here, unlike in deleteSelected, which stops at a folder.
    std::vector<FtpDirEntry> folders;
    for (int row : vaSpread1->selectedRows()) {
        const FtpDirEntry* entry = entryOfRow(row);
        if (entry && remotePictureOfRow(*vaSpread1, row) == RemotePicture::Folder)
            folders.push_back(*entry);
    }
    if (folders.empty())
        return;
    if (ShowMessage(5, GetLangText(kTextRemoveFoldersQuestion), QString()) == vbCancel)
        return;
    // Stops at the first folder that is not removed; those before it are gone and those after it
    // are not tried.
    for (const FtpDirEntry& folder : folders) {
        if (!runNetwork([this, &folder] { return clsFtp->RemoveDir(folder); })) {
            if (!m_closing)
                ShowMessage(2, folder.FileName + QStringLiteral("\r\n") + GetLangText(kTextRemoteRefused), QString());
            break;
        }
    }
    ListRemoteFolder();
}

// ---------------------------------------------------------------------------------------------
// Transfers

void ftpForm::ShowTransferPanel(int mode, const QString& name)
{
    if (mode == 10) {
        Frame1->hide();
        return;
    }
    if (mode != 1 && mode != 2)
        return;
    Frame1->show();
    Frame1->raise();
    Label5->setText(name + QStringLiteral("\n") + (mode == 1 ? QStringLiteral("---->") : QStringLiteral("<----")));
    centreFrame();
    // Paints the panel before the transfer starts. A close request can be handled here too;
    // m_closing then makes the next runNetwork return 0 without running.
    QApplication::processEvents();
}

QString ftpForm::localPath(const QString& name) const
{
    // A root folder already ends with "/": "/" and "a.dnf" give "/a.dnf", while "/data" gives
    // "/data/a.dnf".
    return m_folder.endsWith(u'/') ? m_folder + name : m_folder + u'/' + name;
}

void ftpForm::fetchSelected()
{
    if (!connected() || m_busy)
        return;
    // Holds the result of the latest file. As the loop ends at the first failure, a value other
    // than 0 after it means that the whole selection was fetched.
    int last = 0;
    QString failed;
    std::vector<FtpDirEntry> files;
    for (int row : vaSpread1->selectedRows()) {
        const FtpDirEntry* entry = entryOfRow(row);
        if (entry && isFilePicture(remotePictureOfRow(*vaSpread1, row)))
            files.push_back(*entry);
    }
    if (files.empty())
        return;
    // From file to file too.
    const WindowHold hold(*this);
    // The local copy is named as the listing shows the file (with the characters the local folder
    // refuses replaced); the request names it by the bytes the recorder listed. The local folder is
    // asked about them on a worker thread (its drive may not answer), as it is written; the
    // command's workers are kept from file to file.
    platform::DriveWorkers workers;
    platform::DriveWait onDrive;
    onDrive.workers = &workers;
    std::optional<QStringList> localNames;
    const QString folder = m_folder;
    runNetwork([&localNames, &files, &folder, &onDrive] {
        // The drive call owns copies of the list and the folder, so it depends on nothing in this
        // method should it still be stuck after the wait was given up.
        localNames = platform::askOnDrive<QStringList>(
            {folder}, [files, folder](platform::DriveCall&) { return FetchedFileNames(files, folder); }, onDrive);
        return 0;
    });
    // Without names no file has been started, so the message names the first one. The names are
    // also missing when the window was closing, but then the method returns before any message.
    bool notAnswering = !localNames;
    if (notAnswering)
        failed = files.front().FileName;
    for (size_t i = 0; localNames && i < files.size(); ++i) {
        const FtpDirEntry& file = files[i];
        const QString& name = file.FileName;
        // A name that is not plain ends the command before anything is requested for it; files
        // fetched earlier stay.
        if (!platform::ftp::isPlainName(name)) {
            failed = name;
            break;
        }
        // The listing shows the time to the minute; a fetched file gets that time.
        QDateTime listed = file.FileDate;
        // Seconds are dropped: 14:35:42 becomes 14:35:00. An invalid date is left alone, and the
        // file then keeps the times of its download.
        if (listed.isValid())
            listed.setTime(QTime(listed.time().hour(), listed.time().minute()));
        const QString target = localPath((*localNames)[qsizetype(i)]);
        ShowTransferPanel(2, name);
        last = runNetwork([this, &file, &target, &listed, &onDrive] {
            const int fetched = clsFtp->GetFile(file, target, false, 0);
            // Not reported when it cannot be set: the file keeps the times of its download.
            if (fetched && listed.isValid())
                platform::callOnDrive({target}, [target, listed](platform::DriveCall&) { setFileTimes(target, listed); }, onDrive);
            return fetched;
        });
        if (!last) {
            failed = name;
            // Read at once, before another request can replace the reason of this failure.
            notAnswering = clsFtp->lastFailure() == platform::ftp::Failure::DriveNotAnswering;
            break;
        }
    }
    ShowTransferPanel(10, QString());
    if (m_closing)
        return;
    if (!failed.isEmpty()) {
        ShowMessage(2, transferFailure(failed, notAnswering), QString());
    } else if (last) {
        // The list shows the files fetched, read where the fetch was made (not when its drive has
        // stopped answering since).
        std::optional<QStringList> names;
        // The folder is read during the work and the list widget filled afterwards, on the
        // interface thread. If the drive does not answer, the list stays as it was and the success
        // message still appears.
        runNetwork([&names, &folder, &onDrive] {
            names = platform::askOnDrive<QStringList>({folder}, [folder](platform::DriveCall&) { return filesIn(folder); }, onDrive);
            return 0;
        });
        if (names) {
            File->clear();
            File->addItems(*names);
        }
        ShowMessage(4, GetLangText(571), QString());
    }
}

// Sends the selected local files in list order into the open remote folder, and stops at the first
// failure. The root is recognised by the ". " text that MakeFileList puts in the first row. With
// nothing selected, last stays 0 and no message appears.
void ftpForm::sendSelected()
{
    if (!connected() || m_busy)
        return;
    // Nothing is sent into the recorder's root folder.
    if (vaSpread1->text(1, 1) == QLatin1String(". "))
        return;
    int last = 0;
    QString failed;
    bool notAnswering = false;
    // The window takes none of the user's requests but its close from file to file.
    const WindowHold hold(*this);
    for (int i = 0; i < File->count(); ++i) {
        if (!File->item(i)->isSelected())
            continue;
        const QString name = File->item(i)->text();
        const QString source = localPath(name);
        ShowTransferPanel(1, name);
        // The source is the full local path, while the remote name is the bare file name, so the
        // file lands in the server's current folder.
        last = runNetwork([this, &name, &source] { return clsFtp->PutFile(source, name, 0); });
        if (!last) {
            failed = name;
            notAnswering = clsFtp->lastFailure() == platform::ftp::Failure::DriveNotAnswering;
            break;
        }
    }
    ShowTransferPanel(10, QString());
    if (m_closing)
        return;
    if (!failed.isEmpty()) {
        ShowMessage(2, transferFailure(failed, notAnswering), QString());
    } else if (last) {
        ListRemoteFolder();
        ShowMessage(4, GetLangText(571), QString());
    }
}

// ---------------------------------------------------------------------------------------------
// Local lists

bool ftpForm::setFolder(const QString& folder)
{
    // Everything below changes the lists, so a folder that does not open is turned away here and
    // the former one stays shown. The callers rely on the returned false.
    if (folder.isEmpty() || AskFolder(folder, true) != FolderState::Opens)
        return false;
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    Dir->clear();
    // The folders from the root down to the open one, then its sub-folders.
    QStringList levels;
    // Walks upwards and puts each level in front: "/data/in" gives "/", "/data", "/data/in". The
    // list indents them by 0, 2 and 4 blanks, and the sub-folders by 6.
    for (QDir d(m_folder);; ) {
        levels.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    const QIcon folderIcon = ProgramIcon(QStringLiteral("ftp_folder"));
    for (const QString& level : levels) {
        // The file name of "/" is empty, so the root shows its path instead.
        const QString name = level == QLatin1String("/") ? level : QFileInfo(level).fileName();
        auto* item = new QListWidgetItem(folderIcon, QString(depth * 2, u' ') + name, Dir);
        // The text is indented and holds just the last part of the path; the full path kept here
        // is what a double click or Enter opens.
        item->setData(Qt::UserRole, level);
        ++depth;
    }
    if (QListWidgetItem* open = Dir->item(Dir->count() - 1)) {
        QFont bold = open->font();
        bold.setBold(true);
        open->setFont(bold);
        Dir->setCurrentItem(open);
    }
    const QFileInfoList children = QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& child : children) {
        auto* item = new QListWidgetItem(folderIcon, QString(depth * 2, u' ') + child.fileName(), Dir);
        item->setData(Qt::UserRole, child.absoluteFilePath());
    }
    // The drive box is connected by activated, which Qt sends for the user's choice and not for a
    // change made by code, so this does not lead back into setFolder.
    ShowDriveOf(*Drive, m_folder);
    fillFileList();
    return true;
}

void ftpForm::fillFileList()
{
    File->clear();
    File->addItems(filesIn(m_folder));
}

// ---------------------------------------------------------------------------------------------
// Events

bool ftpForm::event(QEvent* event)
{
    // Status tips of the buttons travel up to the window. A plain QWidget does not show them as
    // QMainWindow would, so they are passed to the status bar here; an empty tip clears it.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

bool ftpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TAddress) {
        // Acts on the release and swallows it, so the read-only field does not handle the click as
        // well.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            addressClicked();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter is swallowed in either case but connects only while the connect button is
                // enabled, so it cannot open a second session over the first.
                if (buttons[3]->isEnabled())
                    ToolbarCommand(3);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ftpForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A later show event, as after minimising, must not play the opening animation or place the
    // window again.
    if (m_shown)
        return;
    m_shown = true;
    gAnim().OpenAnimation(this);
    clsCommon::SetWindowPosition(this, -1);
}

void ftpForm::closeEvent(QCloseEvent* event)
{
    // A transfer in progress is told to end (its partial file is discarded); the command that
    // runs it waits for its worker, below on the stack. Nothing further starts.
    m_cancel = true;
    m_closing = true;
    // A close during a transfer comes through here twice, first from the user and then from
    // runNetwork's timer. This flag keeps the settings from being written, and a failure from
    // being reported, a second time.
    if (!m_saved) {
        m_saved = true;
        if (!SaveFtpSetIni(TAddress->text(), m_folder))
            ReportUnsavedFiles({SettingsPath()});
    }
    if (m_busy) {
        // The command that started the transfer is still below on the stack: the window goes
        // out of sight now and closes once that command has returned.
        m_closeWhenIdle = true;
        hide();
        event->ignore();
        return;
    }
    // Called directly and not through runNetwork, which runs nothing once m_closing is set.
    if (connected())
        clsFtp->CloseSession();
    gAnim().CloseAnimation(this);
    QWidget::closeEvent(event);
}

void ftpForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = width();
    // The left panel ends at 35 percent of the width: at 1000 pixels, with the panel starting at
    // 8, it becomes 342 wide. While minimised or maximised it keeps its width. The middle strip
    // and the grid are placed from its right edge, so it has to be sized first.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        Picture1->resize(std::max(0, int(inner * 0.35) - Picture1->x()), Picture1->height());
    Toolbar1->resize(inner, Toolbar1->height());
    Drive->resize(Picture1->width(), Drive->height());
    Dir->resize(Picture1->width(), twipsToPixels(2000));
    File->move(0, Dir->y() + Dir->height() + twipsToPixels(225));
    PicCenter->move(Picture1->x() + Picture1->width(), PicCenter->y());
    vaSpread1->move(PicCenter->x() + PicCenter->width(), vaSpread1->y());
    Pic->move(inner / 2 - Pic->width() / 2, Pic->y());
    vaSpread1->resize(std::max(0, inner - vaSpread1->x() - twipsToPixels(300)), vaSpread1->height());
    const int statusHeight = twipsToPixels(kStatusBarHeight);
    // The space from the top of the grid to the status bar, less 600 twips. It is held at 0 or
    // more, because a very low window would give a negative height.
    const int h = std::max(0, height() - vaSpread1->y() - statusHeight - twipsToPixels(600));
    vaSpread1->resize(vaSpread1->width(), h);
    PicCenter->resize(PicCenter->width(), h);
    Picture1->resize(Picture1->width(), h);
    // The file list takes what is left below the folder list, so it has to follow both its own
    // move and the new height of the panel.
    File->resize(Picture1->width(), std::max(0, Picture1->height() - File->y()));
    StatusBar1->setGeometry(0, height() - statusHeight, inner, statusHeight);
    // A hidden panel needs no move here, since it is centred again when it is shown.
    if (Frame1->isVisible())
        centreFrame();
}
