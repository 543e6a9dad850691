#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/TrendWindowControls.h"

#include "workspace/OpenFileSet.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/MousePointer.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/interaction/ChartMouse.h"
#include "trendwindow/interaction/ChartTools.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>

// What a window holds once the files handed to it were opened (off by default:
// QT_LOGGING_RULES="plotwise.holds.info=true").
Q_LOGGING_CATEGORY(lcHolds, "plotwise.holds", QtWarningMsg)

frmScrollTime::frmScrollTime(int16_t windowNo, QWidget* parent)
    : QMainWindow(parent), mSession(windowNo, *this), mFiles(mSession.fileSet()), mAlarmMatrix(mSession.alarms()),
      mPageData(mSession.circlePages()), mCirclePage(mSession.pageNumber()), mWindowNo(windowNo)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window of its slot unless that has one already: the module procedures that name a
    // window by its slot find this one.
    if (mWindowNo >= 1 && mWindowNo <= int16_t(gTrendWin.size()) && !gTrendWin[size_t(mWindowNo - 1)])
        gTrendWin[size_t(mWindowNo - 1)] = this;
    SetHelpTopic(this, 2003);
    createControls();
    CommandsCreate();
    TrendScrollBarsConnect();
    mChartMouse = std::make_unique<ChartMouse>(*this);
    mChartTools = std::make_unique<ChartTools>(*this);
    setAcceptDrops(true); // files dropped on the window are opened in it
    resize(900, 600);
    ApplyFormFont(this);
    const int hints[14] = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 420, 312};
    for (int i = 0; i < 14; ++i)
        mHintTexts.insert(QString::number(i + 1), GetLangText(hints[i]));
    MenuTextSet();

    // Initialize
    mExpFormat = {QStringLiteral("0E+0"), QStringLiteral("0.0E+0"), QStringLiteral("0.00E+0"), QStringLiteral("0.000E+0")};
    for (int d = 0; d < 5; ++d)
        mFixedFormat[size_t(d)] = clsConst::FixedPattern(d);
    updateCaption();
    mShownCaption = windowTitle();
}

frmScrollTime::~frmScrollTime()
{
    // Gone without being closed: the views let go of the session while the window is whole.
    if (m_loaded)
        mSession.notifyClosing();
    if (m_holdsHourGlass)
        ::ReleaseHourGlass();
    if (mWindowNo >= 1 && mWindowNo <= 10)
        Slot(mWindowNo).gWinUsed = false;
}

void frmScrollTime::ShowHourGlass()
{
    if (mHourGlassCount < INT16_MAX)
        ++mHourGlassCount;
    if (!m_holdsHourGlass) {
        SetHourGlass();
        m_holdsHourGlass = true;
    }
}

void frmScrollTime::ReleaseHourGlass()
{
    --mHourGlassCount;
    if (mHourGlassCount < 1 && m_holdsHourGlass) {
        ::ReleaseHourGlass();
        m_holdsHourGlass = false;
    }
}

clsStorage& frmScrollTime::spreadReadData()
{
    return mSession.dataTable();
}

void frmScrollTime::ReleaseDataTable()
{
    mSession.releaseDataTable();
}

void frmScrollTime::formLoad()
{
    Slot(mWindowNo).gGraphActionOn = false;
    mZoom.mZoomFull = false;
    Slot(mWindowNo).gWinUsed = true;
    mComboBusy = true;
    mDataOpened = false;
    mLoading = true;
    mZoom.mPointFactor = 1;
    mMouse.mChartModifying = false;
    mUiEnabled = true;
    mMouse.mXorRop = 10;
    mMouse.mChartMouseFlag = true;
    GraphInit(*this);
    mFiles.mFileCount = 0;
    placeFromRecord();
    mLoading = false;
    m_loaded = true;
}

void frmScrollTime::placeFromRecord()
{
    if (!LoadWindBak(mWindowNo, mWindBak)) {
        move(0, 0);
        return;
    }
    if (mWindBak.WindowState == 1) {
        // A minimised window comes back centred in its own size.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
        return;
    }
    // The record holds the frame: the window gets it back as it was stored, on the screen.
    RestoreWindowPlacement(*this, mWindBak);
}

void frmScrollTime::formUnload()
{
    mSession.notifyClosing();
    Slot(mWindowNo).gCalcLineCh = {0, 0};
    Slot(mWindowNo).gPenData.PenRecordCount = 0;
    Slot(mWindowNo).gWindowTitle.clear();
    Slot(mWindowNo).gWinUsed = false;
    UnloadWindowForms(mWindowNo, false);
    mChartTools->closeDialogs();
    SaveWindowBackups(true);
    const size_t level = size_t(std::clamp<int>(mZoom.mZoomLevel, 0, kZoomLevels));
    Slot(mWindowNo).gShowPoints = mZoom.mZoomHistory[level][2] - mZoom.mZoomHistory[level][1] + 1;
    ReleaseDataTable();
    m_loaded = false;
}

void frmScrollTime::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_loaded)
        formLoad();
    Slot(mWindowNo).gWinUsed = true;
    RegisterAnalysisWindow(this);
    takeHandOver();
}

void frmScrollTime::closeEvent(QCloseEvent* event)
{
    // A running load keeps the window open; it can be closed once the load ends.
    if (!mUiEnabled) {
        event->ignore();
        return;
    }
    // A list that is exporting refuses to close, and so does its trend window.
    if (mSatellites.sampleList && mSatellites.sampleList->isVisible() && !mSatellites.sampleList->close()) {
        event->ignore();
        return;
    }
    // A search that is running reads the window's data until it returns: it goes out of sight
    // and the window closes once the search has closed.
    if (mSatellites.search && !mSatellites.search->close()) {
        connect(mSatellites.search, &QObject::destroyed, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        event->ignore();
        return;
    }
    if (m_loaded)
        formUnload();
    Slot(mWindowNo).gWinUsed = false;
    event->accept();
}

void frmScrollTime::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        PlotRectGet();
    QMainWindow::changeEvent(event);
}

void frmScrollTime::takeHandOver()
{
    if (mPendingHandOver.isEmpty())
        return;
    mLastHandOver = mPendingHandOver;
    mPendingHandOver = {};
    TakeFileSet(mLastHandOver.files);
    updateCaption();
    mShownCaption = windowTitle();
    // The window shows itself first; the load runs from the event loop, and counts as running
    // from now: nothing else is opened in the turns before it begins.
    mHandOverLoad.emplace();
    QTimer::singleShot(0, this, [this] { OpenDataFiles(); });
}

void frmScrollTime::OpenDataFiles()
{
    const QScopeGuard handOverOpened([this] { mHandOverLoad.reset(); });
    mDataOpened = true;
    // The files handed over: a load of them that ends without them has said why (Refused) or was
    // the user's choice (Cancelled, a question answered No); one that said nothing (NotMine) has
    // them named here.
    QStringList handed;
    for (const FileSetEntry& file : mLastHandOver.files.files)
        handed << file.path;
    const auto notOpened = [&handed] {
        if (!handed.isEmpty())
            ShowMessage(3, NamedRefusal(GetLangText(kTextDataNotOpened), handed), QString());
    };
    if (mFiles.mFileCount < 1) {
        notOpened();
        return;
    }
    // Once the load has ended, however it ended.
    const struct Holds {
        const frmScrollTime& window;
        ~Holds()
        {
            const int16_t n = window.mWindowNo;
            qCInfo(lcHolds, "slot %d holds %d samples of %d channels: %s", n, Slot(n).gDataCount, int(Slot(n).gChCount),
                   qPrintable(window.mFiles.mFileNames.mid(0, window.mFiles.mFileCount).join(u'|')));
        }
    } holds{*this};
    LoadResult result = LoadResult::NotMine;
    // The user declined the files, or none of them opened: the window keeps none of them, and a
    // window opened for them alone goes (the loader has named what did not open).
    const auto declined = [this] {
        mFiles = TrendFileSet{};
        if (mLastHandOver.closesWhenDeclined)
            close();
    };
    // One recorder file opens without the selection dialog, so its size question is asked here;
    // several go through the dialog, which asks it.
    const bool recorderFiles = mLastHandOver.kind != DataFileType::None && mLastHandOver.kind != DataFileType::CSV &&
                               mLastHandOver.kind != DataFileType::QVB;
    if (recorderFiles && !mLastHandOver.confirmed && mFiles.mFileCount == 1 &&
        !LargeSelectionAccepted(FileSetSizeFromHeaders(mFiles.mFileNames.mid(0, 1)))) {
        declined();
        return;
    }
    switch (mLastHandOver.kind) {
    case DataFileType::None:
        break;
    case DataFileType::WZM:
        result = LoadFileDataQVB(mFiles);
        break;
    case DataFileType::CSV:
        result = LoadFileDataCsv(mFiles.mFileNames.first());
        break;
    case DataFileType::QVB:
        result = ArchiveSaveLoad(1, mLastHandOver.archive) ? LoadResult::Loaded : LoadResult::Refused;
        if (result == LoadResult::Loaded)
            ArchiveBecomesFileSet(mLastHandOver.archive);
        break;
    default: // the recorder data files handed over
        if (mFiles.mFileCount > 1 && !mLastHandOver.confirmed) {
            // Several files: the user confirms the set in the selection dialog, which loads it;
            // Cancel there opens nothing.
            if (SelectAndOpen(&result) && result == LoadResult::NotMine)
                notOpened();
            if (result != LoadResult::Loaded)
                declined();
            return;
        }
        result = LoadFileData(mFiles);
        break;
    }
    if (result != LoadResult::Loaded) {
        if (result == LoadResult::NotMine)
            notOpened();
        if (mLastHandOver.kind != DataFileType::None)
            declined();
        return;
    }
    if (mLastHandOver.kind != DataFileType::QVB && Slot(mWindowNo).gDataCount == 0)
        ShowMessage(2, GetLangText(561), GetLangText(217));
}

void frmScrollTime::updateCaption()
{
    const QString group = Slot(mWindowNo).gGroupName;
    setWindowTitle(group.isEmpty() ? GetLangText(14) : group);
}

void frmScrollTime::CaptionAtLoadEnd(bool shown)
{
    if (shown) {
        mShownTitle = Slot(mWindowNo).gWindowTitle;
        mShownCaption = mShownTitle;
    } else {
        Slot(mWindowNo).gWindowTitle = mShownTitle;
    }
    setWindowTitle(mShownCaption);
}
