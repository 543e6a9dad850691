#include "app/frmMain.h"

#include "ftp/FTPFile.h"
#include "ftp/FtpManager.h"
#include "ftp/FtpSettings.h"
#include "ftp/FtpWindows.h"
#include "ftp/RecorderDownload.h"
#include "workspace/frmVersion.h"

#include "app/DroppedFiles.h"
#include "app/MainSUB.h"
#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"
#include "app/OpenWindows.h"
#include "trendwindow/TrendWindowSlot.h"
#include "datafiles/BackupRecords.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "foundation/WindowHold.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "platform/files/DriveWrite.h"
#include "platform/screen/Twips.h"
#include "trendwindow/frmScrollTime.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

frmMain* g_instance = nullptr;

// Hand-offs refused for want of a window are named once none has arrived for this many ticks of
// the poll (a second).
constexpr int kQuietTicksBeforeNaming = 10;

} // namespace

frmMain::frmMain(const FileSet& startFiles, QWidget* parent) : QWidget(parent), mStartFiles(startFiles)
{
    g_instance = this;
    setObjectName(QStringLiteral("frmMain"));
    SetHelpTopic(this, 2001);
    setAcceptDrops(true);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    const char* const icons[8] = {"trendwindow", "tile_side", "tile_stacked", "ftp", "ftp_download", "", "about", "help"};
    for (int i = 1; i <= 8; ++i) {
        QAction* a;
        if (i == 6) {
            a = Toolbar1->addSeparator();
        } else {
            a = Toolbar1->addAction(ProgramIcon(QString::fromLatin1(icons[i - 1])), QString());
            connect(a, &QAction::triggered, this, [this, i] {
                runButton(i);
            });
        }
        buttons << a;
    }

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_logo = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_logo);
    Toolbar1->installEventFilter(this);
    StatusBar1->installEventFilter(this);
    StatusBar2->installEventFilter(this);
    Toolbar1->setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(StatusBar2);
    layout->addWidget(StatusBar1);

    // Load
    if (LoadWindBak(0, mMainPlacement)) {
        move(platform::twipsToPixels(mMainPlacement.Left), platform::twipsToPixels(mMainPlacement.Top));
        if (mMainPlacement.WindowState == 1)
            setWindowState(Qt::WindowMinimized);
        else if (mMainPlacement.WindowState == 2)
            setWindowState(Qt::WindowMaximized);
    } else {
        move(0, 0);
    }
    if (gCommon && gCommon->OperationMode() == 34) {
        buttons[3]->setVisible(false);
        buttons[4]->setVisible(false);
        resize(platform::twipsToPixels(4500), height());
    } else {
        resize(480, height());
    }
    ApplyFormFont(this);
    SetMainTexts();
    LoadLogo();
    m_ftp = new FTPFile(this);
    m_ftp->FTPDataInit();
    m_ftp->FTPDataFi();
    m_download = new RecorderDownload(*m_ftp, this);
    StatusBar1->setFixedHeight(platform::twipsToPixels(StatusBarHeight(platform::twipsPerPixel())));
    fitHeight();

    timFTP.setInterval(1000);
    connect(&timFTP, &QTimer::timeout, this, [this] { m_download->dailyTick(QDateTime::currentDateTime()); });
    timFTP.start();
    timWindow.setInterval(500);
    timWindow.setSingleShot(true);
    timDoubleClick.setInterval(100);
    connect(&timWindow, &QTimer::timeout, this, &frmMain::timWindowTick);
    connect(&timDoubleClick, &QTimer::timeout, this, &frmMain::timDoubleClickTick);
    timDoubleClick.start();
    SetBringToFrontRequest([](int16_t slot) {
        if (g_instance) {
            g_instance->mFrontSlot = slot;
            g_instance->timWindow.start();
        }
    });
}

frmMain::~frmMain()
{
    SetBringToFrontRequest(nullptr);
    delete m_ftpManager;
    if (g_instance == this)
        g_instance = nullptr;
}

frmMain* frmMain::instance()
{
    return g_instance;
}

int frmMain::StatusBarHeight(int t)
{
    if (t <= 8)
        return 170;
    if (t <= 11)
        return 250;
    if (t <= 13)
        return 300;
    return 375;
}

void frmMain::SetMainTexts()
{
    if (gCommon && gCommon->OperationMode() == 34)
        setWindowTitle(gProgramTitle.jxTitle + gProgramTitle.suffix);
    else
        setWindowTitle(GetLangText(4) + gProgramTitle.suffix);
    const int tips[8] = {450, 451, 452, 453, 497, 0, 454, 455};
    for (int i = 0; i < 8; ++i) {
        if (tips[i])
            buttons[i]->setToolTip(GetLangText(tips[i]));
    }
    QFont f = StatusBar2->font();
    f.setFamily(gFontName);
    StatusBar2->setFont(f);
}

void frmMain::LoadLogo()
{
    const QString logo = gPath[0] + QStringLiteral("logo.jpg");
    if (!FileExistsEx(logo))
        return;
    QPixmap pm(logo);
    if (pm.isNull())
        return;
    const int h = platform::twipsToPixels(StatusBarHeight(platform::twipsPerPixel())) - 4;
    m_logo->setPixmap(pm.scaledToHeight(std::max(8, h), Qt::SmoothTransformation));
}

void frmMain::fitHeight()
{
    if (isMinimized())
        return;
    setFixedHeight(Toolbar1->sizeHint().height() + StatusBar2->sizeHint().height() + StatusBar1->height() +
                   platform::twipsToPixels(100));
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mFirstActivate)
        QTimer::singleShot(0, this, &frmMain::firstActivation);
    fitHeight();
}

void frmMain::firstActivation()
{
    if (!mFirstActivate)
        return;
    OpenTrendWindow(HandOverFor(std::exchange(mStartFiles, {}), true));
    mFirstActivate = false;
    if (m_ftp->settings().AutoReadFlg == 1)
        m_download->downloadAll(false);
}

namespace {

// How long closing the program waits for a download's worker (a transfer ends within a second of
// Stop; connections and replies are bounded by their timeouts).
constexpr int kFtpWorkerWaitMs = 5000;

} // namespace

void frmMain::closeEvent(QCloseEvent* event)
{
    // A save that runs, and a step that holds its window against its close (a load, an export, a
    // print), is not left working on without a window and without a word: every window and the
    // step's progress stay, and the program ends once it has ended.
    const bool saving = platform::savesUnderway() > 0;
    if (saving || WindowCloseRefused()) {
        event->ignore();
        if (!std::exchange(mEndAfterSteps, true)) {
            const auto again = [this] {
                mEndAfterSteps = false;
                close();
            };
            if (saving)
                platform::whenNoSaveRuns(this, again);
            else
                WhenNoCloseIsRefused(this, again);
        }
        return;
    }
    StoreWindowPlacement(*this, mMainPlacement);
    if (!SaveWindBak(0, mMainPlacement))
        ReportUnsavedFiles({BackupFilePath(kWindBak, 0)});
    timFTP.stop();
    timWindow.stop();
    timDoubleClick.stop();
    // A download still running stops (its partial file is discarded) and its worker ends before
    // anything it uses goes, and so does the file manager's transfer or listing; the settings,
    // with the times of the last successes, are kept for the next start.
    const QDeadlineTimer deadline(kFtpWorkerWaitMs);
    m_download->stop();
    m_ftp->stopAndWait(int(deadline.remainingTime()));
    if (m_ftpManager)
        m_ftpManager->stopAndWait(int(deadline.remainingTime()));
    if (!m_ftp->FTPDataFo())
        ReportUnsavedFiles({FtpSettingsPath()});
    m_ftp->FTPConectClose();
    // Closing the main window ends the program: every other window goes with it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this)
            w->close();
    }
    event->accept();
    QApplication::quit();
}

void frmMain::runButton(int index)
{
    switch (index) {
    case 1: OpenTrendWindowWithSelection(); break;
    case 2: TileTrendWindows(2); break;
    case 3: TileTrendWindows(3); break;
    case 8:
        if (gCommon)
            gCommon->ShowHelp(this);
        break;
    case 7: {
        frmVersion about;
        about.showModal();
        break;
    }
    case 4:
        ShowFtpManager();
        break;
    case 5:
        ShowDownloadWindow();
        break;
    default: break;
    }
}

ftpDataForm* frmMain::downloadWindow() const
{
    return m_downloadWindow;
}

void frmMain::ShowDownloadWindow()
{
    if (!m_downloadWindow)
        m_downloadWindow = new ftpDataForm(*m_ftp, *m_download, this);
    m_downloadWindow->show();
    m_downloadWindow->raise();
    m_downloadWindow->activateWindow();
}

ftpForm* frmMain::ftpManager() const
{
    return m_ftpManager;
}

void frmMain::ShowFtpManager()
{
    // One window, without owner.
    if (!m_ftpManager)
        m_ftpManager = new ftpForm(nullptr);
    m_ftpManager->show();
    m_ftpManager->raise();
    m_ftpManager->activateWindow();
}

void frmMain::setTopWindow(QWidget* window)
{
    clsCommon::SetWindowPosition(window, -1);
    clsCommon::SetWindowPosition(window, -2);
}

void frmMain::timWindowTick()
{
    timWindow.stop();
    if (mFrontSlot < 1 || mFrontSlot > 10)
        return;
    // The window may have gone since the timer started: no other window takes its place.
    frmScrollTime* w = gTrendWin[size_t(mFrontSlot - 1)];
    if (!w)
        return;
    setTopWindow(w);
    w->raise();
    w->activateWindow();
}

void frmMain::timDoubleClickTick()
{
    // The files of this start's own command line open first, at the window's first activation.
    // A hand-off arriving while the FTP settings window is open waits for it to close (its folder
    // and communication dialogs keep the dialog-busy wait).
    // Nor does anything open while a window's load runs (its turns of the event loop would run
    // the new window's load inside it): what arrives meanwhile opens once it has ended.
    const bool ftpSettingsOpen = m_downloadWindow && m_downloadWindow->settingsDialog;
    if (gDialogBusy || ftpSettingsOpen || AnyWindowLoads() || (mFirstActivate && isVisible()))
        return;
    timDoubleClick.stop();
    // Files dropped on this window while a window loaded open first, a drop a tick.
    if (!mDropsWaiting.isEmpty()) {
        openDropped(mDropsWaiting.takeFirst());
        timDoubleClick.start();
        return;
    }
    // One hand-off a tick, the oldest first: each second start's files open in a window of
    // their own.
    const QStringList waiting = PendingHandOffs();
    if (!waiting.isEmpty()) {
        mQuietTicks = 0;
        const int16_t slot = FirstFreeWindowSlot();
        // Files changed or gone since their start handed them over are named with the reason.
        RefusedFiles refused;
        if (slot > 0) {
            const std::optional<FileSet> set = ReadDClick(waiting.first(), &refused);
            QFile::remove(waiting.first());
            ReportRefusedFiles(refused);
            if (set)
                OpenInWindow(slot, *set);
        } else {
            // Every window is in use: all the hand-offs waiting are taken at once, their files kept
            // to be named.
            for (const QString& handOff : waiting) {
                if (const std::optional<FileSet> set = ReadDClick(handOff, &refused)) {
                    for (const FileSetEntry& file : set->files)
                        mNoWindowFiles << file.path;
                }
                QFile::remove(handOff);
            }
            ReportRefusedFiles(refused);
        }
    } else if (!mNoWindowFiles.isEmpty() && ++mQuietTicks >= kQuietTicksBeforeNaming) {
        // Starts at one moment arrive over a second or two: they are named together.
        ReportFiles(kNoFreeWindowText, std::exchange(mNoWindowFiles, {}));
    }
    timDoubleClick.start();
}

void frmMain::dropFiles(const QStringList& paths)
{
    // While a window loads, the drop waits for the hand-off poll, which opens it once the load
    // has ended (after the drops before it).
    if (FirstFreeWindowSlot() != 0 && (AnyWindowLoads() || !mDropsWaiting.isEmpty())) {
        mDropsWaiting << paths;
        return;
    }
    openDropped(paths);
}

void frmMain::openDropped(const QStringList& paths)
{
    if (FirstFreeWindowSlot() == 0) {
        ReportFiles(kNoFreeWindowText, paths);
        return;
    }
    gDialogBusy = true;
    if (const std::optional<FileSet> set = ReadDroppedFiles(paths)) {
        OpenInWindow(FirstFreeWindowSlot(), *set);
        gDialogBusy = false;
        return;
    }
    gDialogBusy = false;
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropFiles(paths);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        if (watched == Toolbar1) {
            const QPoint pos = Toolbar1->mapFromGlobal(QCursor::pos());
            QString tip;
            for (QAction* a : buttons) {
                if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
                    continue;
                QWidget* w = Toolbar1->widgetForAction(a);
                if (w && w->geometry().contains(pos)) {
                    tip = a->toolTip();
                    break;
                }
            }
            StatusBar2->showMessage(tip);
        } else {
            StatusBar2->clearMessage();
        }
    } else if (event->type() == QEvent::Leave && watched == Toolbar1) {
        StatusBar2->clearMessage();
    }
    return QWidget::eventFilter(watched, event);
}
