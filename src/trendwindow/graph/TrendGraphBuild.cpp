// The trend chart of freshly loaded data: channel series with holes, alarm matrix, time axis,
// scroll range, overlay series, zoom level 0, axis labels, legend and channel selector; then the
// scale mode taken from the slot's multi-scale backup.
//
// Series layout of the trend chart (n = gChCount): 1..n the channels (point p at X = p - 1),
// n + 1 and n + 2 the lines of markers A and B, n + 3..n + 8 and n + 9..n + 14 the two groups of
// calculation lines, n + 15..2n + 14 the values between the markers (never shown).

#include "workspace/OpenFileSet.h"
#include "datafiles/TrendSlot.h"
#include "workspace/WindowSlots.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/clsConst.h"
#include "platform/chart/Chart.h"
#include "platform/screen/Twips.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "trendwindow/graph/ViewHooks.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::chart;

namespace {

// Points per channel at which a window refuses a load when the constants are not loaded.
constexpr int32_t kMaximumPoints = 3600000;

int32_t maximumPoints()
{
    return gConst ? gConst->MaximumAlarmCount() : kMaximumPoints;
}

// The channel's own scale where a single cannot hold it at its size (-1E+200 .. 1E+200).
std::optional<ScaleEnds> scaleBeyondSingle(int16_t n, int16_t c)
{
    const std::optional<ScaleEnds> ends = ReadScaleEnds(Slot(n).gChannelTable[c]);
    if (ends && (!SingleHoldsScaleEnd(ends->low) || !SingleHoldsScaleEnd(ends->high)))
        return ends;
    return std::nullopt;
}

// Entries of a multi-scale backup whose ends are both 0 take the channel's own scale; one a single
// cannot hold stays 0 and 0 in the record (the window keeps its texts).
void FillScaleDefaults(int16_t n, int16_t channels, MultiScaleBakRecord& record)
{
    for (int16_t c = 1; c <= std::min<int16_t>(channels, 128); ++c) {
        MultiScaleEntry& entry = record.Entries[size_t(c - 1)];
        if (entry.High != 0 || entry.Low != 0 || scaleBeyondSingle(n, c))
            continue;
        // A scale text that is no number leaves the entry as it was.
        if (const std::optional<ScaleEnds> ends = ReadScaleEnds(Slot(n).gChannelTable[c])) {
            entry.High = float(ends->high);
            entry.Low = float(ends->low);
        }
    }
}

void setProgress(const QPointer<frmProgress>& progress, double value)
{
    if (progress)
        progress->SetValue(int(value));
}

} // namespace

bool frmScrollTime::BuildTrendGraph()
{
    const int16_t n = mWindowNo;
    const size_t w = size_t(n - 1);
    const QPointer<frmProgress> progress = gProgressWin[w];
    Chart* trend = ui.Chart2D1[0];
    mLoadRefused = false;
    // The build holds the chart's batch switch itself until it ends.
    struct Building {
        bool& flag;
        explicit Building(bool& f) : flag(f) { flag = true; }
        ~Building() { flag = false; }
    } building(mGraphBuilding);

    if (Slot(n).gDataCount >= maximumPoints()) {
        mLoadRefused = true;
        setWindowTitle(QString());
        Slot(n).gWindowTitle.clear();
        return false;
    }
    setProgress(progress, 50);
    MessagePositionsTake();
    FreshChartLook();

    MultiScaleBakRecord backup{};
    int16_t notFound = 0;
    LoadMultiScaleBak(n, backup, notFound);
    if (notFound != 0)
        backup = {};

    Slot(n).gMultiScale = 0;
    Y_Axis_Mode_change(Slot(n).gMultiScale, Slot(n).gChCount);

    // First fill: every channel's own values; the channel settings come in with CH_DataSet.
    const int16_t channels = Slot(n).gChCount;
    trend->setBatch(true);
    ChartGroup group = trend->chartGroup();
    group.setDataLayout(2);
    group.setSeriesCount(channels);
    OwnChannelValuesSet(channels, Slot(n).gDataCount);
    setProgress(progress, 95);

    if (!RebuildAlarmMatrix()) {
        trend->setBatch(false);
        LoadRefused(GetLangText(591));
        spreadReadData().Initialize();
        return false;
    }

    ChannelTableSet(n, false);
    mMouse.mRubberBand = {-1, -1, -1, -1};
    X_AxisSet(0);
    ui.hsbTrendGraph->setMinimum(1);
    ui.hsbTrendGraph->setMaximum(std::max<int>(1, Slot(n).gScrollMax));

    if (Slot(n).gScaleSetting.KeepScales != 0) {
        for (int16_t c = 1; c <= std::min<int16_t>(channels, 128); ++c) {
            const ScaleEntry& entry = Slot(n).gScaleSetting.Entries[size_t(c - 1)];
            if (!entry.Low.isEmpty()) {
                Slot(n).gChannelTable[c].ScaleLow = entry.Low;
                Slot(n).gChannelTable[c].ScaleHigh = entry.High;
            }
        }
        // A scale of channel 1 that is no number keeps the automatic range.
        if (const std::optional<ScaleEnds> ends = ReadScaleEnds(Slot(n).gChannelTable[1])) {
            trend->axis(AxisId::Y).setMin(ends->low);
            trend->axis(AxisId::Y).setMax(ends->high);
        }
    }

    MakerLineSet2();
    // A window loaded again without being cleared keeps the title label it has.
    if (!HasTitleLabel())
        SetTitleLabel();

    const Axis y = trend->axis(AxisId::Y);
    const int32_t fullEnd = int32_t(std::min<int64_t>(int64_t(Slot(n).gDataCount) * mZoom.mPointFactor, INT32_MAX));
    mZoom.mZoomHistory[0][1] = 1;
    mZoom.mZoomHistory[0][2] = fullEnd;
    if (backup.ScaleFlag != 0 || Slot(n).gPenData.HasPenData != 0) {
        mZoom.mZoomY[0][1] = 0;
        mZoom.mZoomY[0][2] = 100;
    } else {
        mZoom.mZoomY[0][1] = y.min();
        mZoom.mZoomY[0][2] = y.max();
    }
    SetZoom(0);
    mZoom.mZoomHistory[0][1] = 1;
    if (mFiles.mFileType == DataFileType::QVF) {
        mZoom.mZoomHistory[0][2] = Slot(n).gShowPoints;
        mZoom.mZoomLevel = 0;
    } else {
        mZoom.mZoomHistory[0][2] = fullEnd;
    }
    mZoom.mZoomY[0][1] = y.min();
    mZoom.mZoomY[0][2] = y.max();
    SetZoom(0);

    PlotRectGet();
    setWindowTitle(Slot(n).gWindowTitle);

    trend->axis(AxisId::Y2).setShown(false);
    for (AxisId id : {AxisId::X, AxisId::Y}) {
        Axis axis = trend->axis(id);
        platform::chart::Grid grid = axis.majorGrid();
        grid.line.pattern = LinePattern::Solid;
        axis.setMajorGrid(grid);
    }
    if (channels >= 2) {
        Y_AxisSet(0, 1, 1);
        Y_AxisSet(0, 2, 2);
    } else {
        Y_AxisSet(0, 1, 1);
    }
    OnBarLabelSet();
    Slot(n).gTimeGridOn = true;

    ChannelComboFill(0);
    LegendTextSet();
    mComboBusy = false;
    // A window whose file set went away meanwhile shows its empty look again (an archive's load
    // has none yet: it emptied the window before it began).
    if (mFiles.mFileCount == 0 && !mArchiveLoading)
        GraphInit(*this);
    AlmStyleDefaultSet();

    ui.Commentset->move(0, ui.Toolbar2->y() + ui.Toolbar2->height());
    ui.lblDateTemp->move(ui.lblDateTemp->x(), ui.Commentset->y());
    ui.lblDateTemp->resize(platform::twipsToPixels(2600), ui.lblDateTemp->height());
    if (width() > ui.lblDateTemp->width()) {
        ui.Commentset->resize(width() - ui.lblDateTemp->width(), ui.Commentset->height());
        ui.lblDateTemp->move(ui.Commentset->width(), ui.lblDateTemp->y());
    }
    trend->setBatch(false);
    return true;
}

void frmScrollTime::RefreshScaleMode()
{
    const int16_t n = mWindowNo;
    MultiScaleBakRecord backup{};
    int16_t notFound = 0;
    LoadMultiScaleBak(n, backup, notFound);
    const bool penData = Slot(n).gPenData.HasPenData != 0;
    const int16_t channels = std::min<int16_t>(Slot(n).gChCount, 128);

    if (notFound == 0 && backup.ScaleFlag != 0 && !penData) {
        FillScaleDefaults(n, channels, backup);
        ScaleTextSeparatorFix(backup);
        // A channel's own scale that the record could not hold keeps its texts, in the channel
        // and in its range.
        std::vector<bool> ownTexts(129, false);
        for (int16_t c = 1; c <= channels; ++c) {
            const MultiScaleEntry& kept = backup.Entries[size_t(c - 1)];
            if (kept.Low == 0 && kept.High == 0 && scaleBeyondSingle(n, c)) {
                ownTexts[size_t(c)] = true;
                ScaleEntry& range = Slot(n).gScaleSetting.Entries[size_t(c - 1)];
                range.Low = Slot(n).gChannelTable[c].ScaleLow;
                range.High = Slot(n).gChannelTable[c].ScaleHigh;
            }
        }
        Slot(n).gScaleSetting.ScaleMode = 2;
        ScaleTypeInit();
        MultiScaleDisp(false);
        for (int16_t c = 1; c <= 128; ++c) {
            if (ownTexts[size_t(c)])
                continue;
            Slot(n).gChannelTable[c].ScaleHigh = vb::CStrSingle(backup.Entries[size_t(c - 1)].High);
            Slot(n).gChannelTable[c].ScaleLow = vb::CStrSingle(backup.Entries[size_t(c - 1)].Low);
        }
        Slot(n).gMultiScale = -1;
        CH_DataSet();
        ScaleCalculateSet();
        ScaleTypeInit();
        return;
    }
    if (penData) {
        Slot(n).gScaleSetting.ScaleMode = 1;
        ScaleTypeInit();
        MultiScaleDisp(false);
        for (int16_t c = 1; c <= 128; ++c) {
            ScaleEntry& entry = Slot(n).gScaleSetting.Entries[size_t(c - 1)];
            entry.Low = Slot(n).gChannelTable[c].ScaleLow;
            entry.High = Slot(n).gChannelTable[c].ScaleHigh;
            entry.Divisions = 4;
            entry.SubDivisions = 5;
            entry.Shown = c <= 4 ? -1 : entry.Shown;
        }
        Slot(n).gMultiScale = -1;
        CH_DataSet();
        ScaleCalculateSet();
        ScaleTypeInit();
        return;
    }
    // One Y axis, with its whole look (numbers, ticks, Y grid, buttons).
    Slot(n).gMultiScale = 0;
    Slot(n).gScaleSetting.ScaleMode = 0;
    CH_DataSet();
    ScaleCalculateSet();
    ScaleTypeInit();
}

void frmScrollTime::FreshChartLook()
{
    Chart* trend = ui.Chart2D1[0];
    // The Y axes as in a new window: no grid spacing or blank titles of a multi-scale display or
    // of an archive's chart that the window showed before, and limits of the data (not those a
    // zoom of the data before fixed, which zoom level 0 would keep).
    for (AxisId id : {AxisId::Y, AxisId::Y2}) {
        Axis axis = trend->axis(id);
        axis.setMinAutomatic(true);
        axis.setMaxAutomatic(true);
        platform::chart::Grid grid = axis.majorGrid();
        grid.spacing = 0;
        grid.spacingAutomatic = true;
        axis.setMajorGrid(grid);
        axis.setTitle(QString());
    }
    // Nothing of a multi-scale display's grid to put back once the next file leaves it.
    mYGridKept.reset();
    // No time marked from the comment list of the data before.
    trend->marker(QStringLiteral("X")).setValue(kHole);
    ui.lblDateTemp->clear();
}

bool frmScrollTime::RebuildAlarmMatrix()
{
    AlarmMatrix& matrix = mAlarmMatrix;
    if (!matrix.Allocate(Slot(mWindowNo).gDataChCount, Slot(mWindowNo).gDataCount))
        return false;
    const clsStorage& table = spreadReadData();
    matrix.FillChannels((table.DataColCnt() + 1) / 2, table);
    return true;
}

void frmScrollTime::BuildAlarmMatrix()
{
    AlarmMatrix& matrix = mAlarmMatrix;
    // Nothing to show alarms on is a safe outcome when the memory cannot be had.
    if (!matrix.Allocate(Slot(mWindowNo).gChCount, Slot(mWindowNo).gDataCount))
        return;
    matrix.FillChannels(matrix.Channels(), spreadReadData());
}

void frmScrollTime::AlmStyleDefaultSet()
{
    AlmStyle& style = Slot(mWindowNo).gAlmStyle;
    for (int level = 1; level <= 6; ++level) {
        for (int c = 1; c <= datafiles::kChannelEntries; ++c) {
            const size_t i = AlmStyle::index(level, c);
            style.SymbolColor[i] = 0x0000FF; // red, in the chart's colour order
            style.SymbolSize[i] = 4;
            style.SymbolShape[i] = int16_t(level <= 5 ? level + 1 : 10);
        }
    }
}

void frmScrollTime::ChannelComboFill(int16_t index)
{
    const int16_t n = mWindowNo;
    {
        // The list's own signal would run the handler once per change while it is refilled.
        const QSignalBlocker quiet(ui.cbxSelectCH);
        ui.cbxSelectCH->clear();
        ui.cbxSelectCH->addItem(QStringLiteral("---"));
        for (int16_t c = 1; c <= std::min<int16_t>(Slot(n).gChCount, datafiles::kChannelEntries); ++c)
            ui.cbxSelectCH->addItem(Slot(n).gFileHeader[c].Tag);
        ui.cbxSelectCH->setCurrentIndex(std::clamp<int>(index, 0, ui.cbxSelectCH->count() - 1));
    }
    cbxSelectCH_Click();
}

void frmScrollTime::cbxSelectCH_Click()
{
    if (mComboBusy)
        return;
    Chart* trend = ui.Chart2D1[0];
    const platform::chart::ScopedBatch batch(*trend);
    ChartGroup group = trend->chartGroup();
    const int k = ui.cbxSelectCH->currentIndex();
    const int channels = std::min<int>(Slot(mWindowNo).gChCount, group.seriesCount());
    if (Slot(mWindowNo).gMultiScale == 0) {
        trend->axis(AxisId::Y).setMinAutomatic(true);
        trend->axis(AxisId::Y).setMaxAutomatic(true);
    }
    for (int s = 1; s <= channels; ++s)
        group.series(s).setDisplayState(k <= 0 || s == k ? 1 : 3);
    Y_AxisSet(1, int16_t(k <= 0 ? 1 : k), 1);
    MarkerLineFit(*this);
    Form_Resize();
}

bool frmScrollTime::HasTitleLabel() const
{
    return ui.Chart2D1[0]->labels().find(QStringLiteral("Title")).has_value();
}

bool frmScrollTime::HasOnBarLabel() const
{
    return ui.Chart2D1[1]->labels().find(QStringLiteral("OnBar")).has_value();
}
