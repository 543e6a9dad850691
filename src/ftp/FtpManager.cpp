#include "ftp/FtpManager.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpListing.h"
#include "ftp/McWinFTP.h"
#include "ftp/OffInterface.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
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
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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

bool isFilePicture(RemotePicture picture)
{
    return picture == RemotePicture::File || picture == RemotePicture::RecorderFile || picture == RemotePicture::QvFile;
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
    resize(twipsToPixels(4500), sizeHint().height());
    finishLoad();
}

QString frmNameInput::ask()
{
    txtName->setFocus();
    if (showModal() == QDialog::Accepted)
        return txtName->text().trimmed();
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The window

QString ftpForm::SettingsPath()
{
    return gPath[3] + QStringLiteral("FTPset.ini");
}

ftpForm::ftpForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetFtpBackground(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    Toolbar1->setGeometry(twipsRect(0, 0, kDesignWidth, 570));
    const char* icons[7] = {"", "exit", "", "ftp_connect", "ftp_disconnect", "", "help"};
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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    ApplyFormFont(this);
    Label5->setFont(panelFont);
    SetWindowTexts();
    ShowAccountRows(false);
    ClearRemoteList();
    buttons[4]->setEnabled(false);
    LoadFtpSetIni();
    if (m_folder.isEmpty())
        setFolder(QDir::currentPath());
    CPut->setEnabled(false);
    CGet->setEnabled(false);
    clsFtp = std::make_unique<McWinFTP>();
    Frame1->hide();

    connect(Drive, &QComboBox::activated, this,
            [this](int index) { ChooseDrive(*Drive, index, m_folder, [this](const QString& drive) { return setFolder(drive); }); });
    connect(Dir, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });
    connect(CGet, &QToolButton::clicked, this, &ftpForm::fetchSelected);
    connect(CPut, &QToolButton::clicked, this, &ftpForm::sendSelected);
    connect(vaSpread1, &Grid::clicked, this, [this](int col, int row) {
        if (row == 0 && col >= 2 && col <= 4 && vaSpread1->maxRows() > 2)
            vaSpread1->sortRows(col, true, 2, vaSpread1->maxRows());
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
    m_listedTimes.clear();
}

void ftpForm::ListRemoteFolder()
{
    std::vector<FtpDirEntry> entries;
    bool atRoot = false;
    runNetwork([&] {
        // A listing that fails or breaks off shows what was read until then.
        entries = clsFtp->ListFolder(&atRoot);
        return 0;
    });
    Grid& g = *vaSpread1;
    MakeFileList(g, entries, atRoot);
    g.setRedraw(false);
    g.setBorder(GridRange::all(), CellBorder{});
    m_listedTimes.clear();
    bool anyFile = false;
    for (const FtpDirEntry& entry : entries) {
        if (entry.FileType == 16)
            continue;
        anyFile = true;
        // The listing shows the time to the minute; a fetched file gets that time.
        QDateTime minute = entry.FileDate;
        if (minute.isValid())
            minute.setTime(QTime(minute.time().hour(), minute.time().minute()));
        m_listedTimes.insert(entry.FileName, minute);
    }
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
        if (file.open(QIODevice::WriteOnly))
            file.close();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = platform::decodeTextFile(file.readAll()).split(u'\n');
    // The port is our own addition: it holds whatever happens to the other lines.
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.section(u'=', 0, 0).trimmed().toUpper() != QLatin1String("PORT"))
            continue;
        bool ok = false;
        const int port = line.section(u'=', 1).trimmed().toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            m_port = port;
    }
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toUpper();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("IPADDRESS")) {
            TAddress->setText(value);
        } else if (key == QLatin1String("PASSNAME")) {
            const QString drive = DriveOfFolder(*Drive, value);
            if (drive.isEmpty() || !setFolder(drive) || !setFolder(value))
                return;
        }
    }
}

void ftpForm::SaveFtpSetIni(const QString& address, const QString& folder)
{
    QString text = QStringLiteral("IPaddress=") + address + QStringLiteral("\r\n") + QStringLiteral("PASSNAME=") + folder +
                   QStringLiteral("\r\n");
    if (m_port != 21)
        text += QStringLiteral("PORT=%1\r\n").arg(m_port);
    const QByteArray bytes = platform::encodeTextFile(text);
    platform::writeFileAtomic(SettingsPath(), [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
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
        SetWindowTexts();
        const QString address = TAddress->text().trimmed();
        if (address.isEmpty()) {
            ShowMessage(2, GetLangText(568), QString());
            return;
        }
        centreFrame();
        Frame1->show();
        Frame1->raise();
        QApplication::processEvents();
        clsFtp->setRemoteHost(address);
        clsFtp->setRemotePort(m_port);
        clsFtp->setUser(TUserID->text().trimmed().isEmpty() ? QStringLiteral("anonymous") : TUserID->text());
        clsFtp->setPassword(TPassword->text());
        clsFtp->setPassiveFlag(true);
        runNetwork([this] {
            clsFtp->OpenSession();
            return 0;
        });
        if (clsFtp->connected()) {
            ListRemoteFolder();
            setConnectedState(true);
        } else {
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
    frmIpInput dialog(this);
    TAddress->setText(dialog.ShowModeress(1, this, TAddress->text()));
}

int ftpForm::runNetwork(const std::function<int()>& work)
{
    setBusy(true);
    const int result = ftpwork::runOffInterface(work);
    setBusy(false);
    return result;
}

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
    const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
    QString target;
    if (picture == RemotePicture::Folder)
        target = vaSpread1->text(2, row).trimmed();
    else if (picture == RemotePicture::Up)
        target = QStringLiteral("../");
    else
        return;
    runNetwork([this, &target] {
        clsFtp->setCurDir(target);
        return 0;
    });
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
    const QList<int> rows = vaSpread1->selectedRows();
    for (int row : rows) {
        if (row < 2)
            continue;
        const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
        if (!isFilePicture(picture))
            break; // folders are removed with their own command
        const QString name = vaSpread1->text(2, row);
        runNetwork([this, &name] { return clsFtp->DeleteFile(name); });
    }
    // The list shows what is left, also after a stop at a folder.
    ListRemoteFolder();
}

void ftpForm::renameSelected()
{
    if (!connected() || m_busy)
        return;
    const int row = vaSpread1->activeRow();
    const RemotePicture picture = remotePictureOfRow(*vaSpread1, row);
    if (row < 2 || (!isFilePicture(picture) && picture != RemotePicture::Folder))
        return;
    const QString name = vaSpread1->text(2, row);
    frmNameInput dialog(GetLangText(kTextRename), GetLangText(kTextEnterNewName), name, this);
    const QString newName = dialog.ask();
    if (newName.isEmpty() || newName == name)
        return;
    if (!runNetwork([this, &name, &newName] { return clsFtp->RenameFile(name, newName); }))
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
    if (!runNetwork([this, &name] { return clsFtp->CreateDir(name); }))
        ShowMessage(2, name + QStringLiteral("\r\n") + GetLangText(kTextRemoteRefused), QString());
    ListRemoteFolder();
}

void ftpForm::removeSelectedFolders()
{
    if (!connected() || m_busy)
        return;
    QStringList folders;
    for (int row : vaSpread1->selectedRows()) {
        if (row >= 2 && remotePictureOfRow(*vaSpread1, row) == RemotePicture::Folder)
            folders << vaSpread1->text(2, row);
    }
    if (folders.isEmpty())
        return;
    if (ShowMessage(5, GetLangText(kTextRemoveFoldersQuestion), QString()) == vbCancel)
        return;
    for (const QString& name : folders) {
        if (!runNetwork([this, &name] { return clsFtp->RemoveDir(name); })) {
            ShowMessage(2, name + QStringLiteral("\r\n") + GetLangText(kTextRemoteRefused), QString());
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
    QApplication::processEvents();
}

QString ftpForm::localPath(const QString& name) const
{
    return m_folder.endsWith(u'/') ? m_folder + name : m_folder + u'/' + name;
}

void ftpForm::fetchSelected()
{
    if (!connected() || m_busy)
        return;
    int last = 0;
    QString failed;
    for (int row : vaSpread1->selectedRows()) {
        if (row < 2 || !isFilePicture(remotePictureOfRow(*vaSpread1, row)))
            continue;
        const QString name = vaSpread1->text(2, row);
        const QDateTime listed = m_listedTimes.value(name);
        const QString target = localPath(name);
        ShowTransferPanel(2, name);
        last = runNetwork([this, &name, &target] { return clsFtp->GetFile(name, target, false, 0); });
        if (!last) {
            failed = name;
            break;
        }
        if (listed.isValid()) {
            // Not reported when it cannot be set: the file keeps the times of its download.
            QFile file(target);
            if (file.open(QIODevice::ReadWrite)) {
                file.setFileTime(listed, QFileDevice::FileBirthTime);
                file.setFileTime(listed, QFileDevice::FileAccessTime);
                file.setFileTime(listed, QFileDevice::FileModificationTime);
            }
        }
    }
    ShowTransferPanel(10, QString());
    if (!failed.isEmpty()) {
        ShowMessage(2, failed + QStringLiteral("\r\n") + GetLangText(570), QString());
    } else if (last) {
        fillFileList();
        ShowMessage(4, GetLangText(571), QString());
    }
}

void ftpForm::sendSelected()
{
    if (!connected() || m_busy)
        return;
    // Nothing is sent into the recorder's root folder.
    if (vaSpread1->text(1, 1) == QLatin1String(". "))
        return;
    int last = 0;
    QString failed;
    for (int i = 0; i < File->count(); ++i) {
        if (!File->item(i)->isSelected())
            continue;
        const QString name = File->item(i)->text();
        const QString source = localPath(name);
        ShowTransferPanel(1, name);
        last = runNetwork([this, &name, &source] { return clsFtp->PutFile(source, name, 0); });
        if (!last) {
            failed = name;
            break;
        }
    }
    ShowTransferPanel(10, QString());
    if (!failed.isEmpty()) {
        ShowMessage(2, failed + QStringLiteral("\r\n") + GetLangText(570), QString());
    } else if (last) {
        ListRemoteFolder();
        ShowMessage(4, GetLangText(571), QString());
    }
}

// ---------------------------------------------------------------------------------------------
// Local lists

bool ftpForm::setFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    Dir->clear();
    // The folders from the root down to the open one, then its sub-folders.
    QStringList levels;
    for (QDir d(m_folder);; ) {
        levels.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    const QIcon folderIcon = ProgramIcon(QStringLiteral("ftp_folder"));
    for (const QString& level : levels) {
        const QString name = level == QLatin1String("/") ? level : QFileInfo(level).fileName();
        auto* item = new QListWidgetItem(folderIcon, QString(depth * 2, u' ') + name, Dir);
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
    ShowDriveOf(*Drive, m_folder);
    fillFileList();
    return true;
}

void ftpForm::fillFileList()
{
    File->clear();
    File->addItems(QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// ---------------------------------------------------------------------------------------------
// Events

bool ftpForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

bool ftpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TAddress) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            addressClicked();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (buttons[3]->isEnabled())
                    ToolbarCommand(3);
                return true;
            }
        }
    } else if ((watched == Pic || watched == PicCenter) && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ShowAccountRows(mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::ControlModifier);
    }
    return QWidget::eventFilter(watched, event);
}

void ftpForm::mousePressEvent(QMouseEvent* event)
{
    ShowAccountRows(event->button() == Qt::RightButton && event->modifiers() == Qt::ControlModifier);
    QWidget::mousePressEvent(event);
}

void ftpForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    gAnim().OpenAnimation(this);
    clsCommon::SetWindowPosition(this, -1);
}

void ftpForm::closeEvent(QCloseEvent* event)
{
    // A transfer in progress finishes first.
    if (m_busy) {
        event->ignore();
        return;
    }
    SaveFtpSetIni(TAddress->text(), m_folder);
    if (connected()) {
        runNetwork([this] {
            clsFtp->CloseSession();
            return 0;
        });
    }
    gAnim().CloseAnimation(this);
    QWidget::closeEvent(event);
}

void ftpForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = width();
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
    const int h = std::max(0, height() - vaSpread1->y() - statusHeight - twipsToPixels(600));
    vaSpread1->resize(vaSpread1->width(), h);
    PicCenter->resize(PicCenter->width(), h);
    Picture1->resize(Picture1->width(), h);
    File->resize(Picture1->width(), std::max(0, Picture1->height() - File->y()));
    StatusBar1->setGeometry(0, height() - statusHeight, inner, statusHeight);
    if (Frame1->isVisible())
        centreFrame();
}
