// The two archive members the trend window writes and reads itself: "AlmStyle.sys" (the
// window's alarm symbol styles) and "SaveParaData.sys" (zoom history, scroll bars, zoom buttons,
// channel selector and interaction flags). Written into the staging folder, read from the
// extraction folder.

#include "datafiles/ArchiveMembers.h"
#include "datafiles/ArchiveRecords.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace {

const QString kAlmStyleMember = QStringLiteral("AlmStyle.sys");
const QString kViewStateMember = QStringLiteral("SaveParaData.sys");

int16_t viewStateBool(bool value) { return records::recordBool(value); }

// The scroll-bar values are 16-bit in the window; the record holds them sign-extended.
int16_t viewStateNarrow(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// Takes a bar's six values for the record. The 16-bit fields can't hold larger numbers, so each is
// held at the limit instead of wrapping: a maximum of 40000 is stored as 32767.
void viewStateBarTake(const QScrollBar* bar, ScrollBarState& s)
{
    s.Max = viewStateNarrow(bar->maximum());
    s.Min = viewStateNarrow(bar->minimum());
    s.LargeChange = viewStateNarrow(bar->pageStep());
    s.SmallChange = viewStateNarrow(bar->singleStep());
    s.Value = viewStateNarrow(bar->value());
    // Asks whether the bar would show if its parent did, so a bar of a window that is hidden at
    // the moment of saving still counts as visible.
    s.Visible = viewStateBool(bar->isVisibleTo(bar->parentWidget()));
}

// Gives the horizontal bar the saved values and the vertical bar the same, running the other
// way (its top end stands for the end of the data). The change handlers stay out of it.
void viewStateBarsPut(QScrollBar* horizontal, QScrollBar* vertical, const ScrollBarState& s, int16_t verticalVisible)
{
    // Both blockers last to the end of the function, so none of the range and value changes below
    // reaches a valueChanged handler.
    const QSignalBlocker quietH(horizontal);
    const QSignalBlocker quietV(vertical);
    const int lo = viewStateNarrow(s.Min);
    const int hi = viewStateNarrow(s.Max);
    for (QScrollBar* bar : {horizontal, vertical}) {
        // A record with its ends swapped still gives a usable range: Min 10 and Max 0 become 0 to
        // 10, where Qt would shrink the range to the single value 10.
        bar->setRange(std::min(lo, hi), std::max(lo, hi));
        bar->setPageStep(viewStateNarrow(s.LargeChange));
        bar->setSingleStep(viewStateNarrow(s.SmallChange));
        // The value comes after the range, because Qt holds a value within the range in force when
        // it is set; before it, the old range would cut it.
        bar->setValue(viewStateNarrow(s.Value));
    }
    // Appearance and controls are turned round together, so that keys and wheel move the slider
    // the way the drawn bar runs.
    vertical->setInvertedAppearance(true);
    vertical->setInvertedControls(true);
    horizontal->setVisible(s.Visible != 0);
    vertical->setVisible(verticalVisible != 0);
}

// `button` counts from 1 in the order of the toolbar's actions. No toolbar, or a number outside
// its actions, counts as disabled.
bool viewStateButtonEnabled(QToolBar* bar, int button)
{
    const QList<QAction*> actions = bar ? bar->actions() : QList<QAction*>{};
    return button >= 1 && button <= actions.size() && actions[button - 1]->isEnabled();
}

} // namespace

bool frmScrollTime::AlmStyleSave(const platform::zip::MemberSink& out)
{
    return out(kAlmStyleMember, MemberBytes(records::encodeRecord(Slot(mWindowNo).gAlmStyle)));
}

// Reads into a record of its own and copies it to the slot only after a complete read, so a failed
// load leaves the window's alarm styles as they were.
bool frmScrollTime::AlmStyleLoad()
{
    auto record = std::make_unique<AlmStyle>();
    if (records::loadRecordFile(gPath[2] + kAlmStyleMember, *record) != records::RecordLoad::Read)
        return false;
    Slot(mWindowNo).gAlmStyle = *record;
    return true;
}

// Gathers the state from the zoom and mouse members and from the controls themselves, then hands
// the encoded record to the sink, whose result is returned. Each field set here needs its
// counterpart in ViewStateLoad.
bool frmScrollTime::ViewStateSave(const platform::zip::MemberSink& out)
{
    auto r = std::make_unique<SaveParaData>();
    r->ZoomFull = viewStateBool(mZoom.mZoomFull);
    r->ZoomLevel = mZoom.mZoomLevel;
    r->DoubleClicked = viewStateBool(mMouse.mDblClick);
    r->RangeFactor = mZoom.mPointFactor;
    r->Carried1 = mMouse.mXorRop;
    r->GraphBuilt = viewStateBool(mMouse.mChartMouseFlag);
    r->ComboRefill = viewStateBool(mComboBusy);
    r->RangeFirst = mZoom.mRangeStart;
    r->RangeLast = mZoom.mRangeEnd;
    r->Carried2 = viewStateBool(mZoom.mRangeBusy);
    r->MarkerAPlacing = viewStateBool(mMouse.mMarkerAMode);
    r->MarkerBPlacing = viewStateBool(mMouse.mMarkerBMode);
    r->ChartModify = viewStateBool(mMouse.mChartModifying);
    // Both bounds are included: levels 0 to kZoomLevels with three entries each. The load walks
    // the same zoomIndex positions, so the two loops must change together.
    for (int n = 0; n <= kZoomLevels; ++n) {
        for (int k = 0; k <= 2; ++k) {
            r->ZoomRange[SaveParaData::zoomIndex(n, k)] = mZoom.mZoomHistory[size_t(n)][size_t(k)];
            r->ZoomValue[SaveParaData::zoomIndex(n, k)] = mZoom.mZoomY[size_t(n)][size_t(k)];
        }
    }
    // A selection being dragged is not kept: the record gets 0, and the load sets the rubber band
    // to its -1 corners without reading this field.
    r->RubberBand = 0;
    r->CirclePage = mCirclePage;
    viewStateBarTake(ui.hsbTrendGraph, r->TrendH);
    r->TrendVVisible = viewStateBool(ui.vsbTrendGraph->isVisibleTo(ui.vsbTrendGraph->parentWidget()));
    viewStateBarTake(ui.hsbBarGraph, r->BarH);
    r->BarVVisible = viewStateBool(ui.vsbBarGraph->isVisibleTo(ui.vsbBarGraph->parentWidget()));
    r->BarGraphType = int16_t(ui.Chart2D1[1]->chartGroup().chartType());
    r->ZoomBackEnabled = viewStateBool(viewStateButtonEnabled(ui.Toolbar2, 1));
    r->ZoomResetEnabled = viewStateBool(viewStateButtonEnabled(ui.Toolbar2, 2));
    // A selector with nothing chosen reports -1, which is stored as entry 0.
    r->ChannelComboIndex = int16_t(std::max(0, ui.cbxSelectCH->currentIndex()));
    r->ZoomReady = viewStateBool(mZoom.mZoomIdle);
    return out(kViewStateMember, MemberBytes(records::encodeRecord(*r)));
}

// Returns false before anything is touched when the member can't be read. Otherwise the numbers
// that could do harm are bounded, the controls are set, and the channel selector is refilled last.
bool frmScrollTime::ViewStateLoad()
{
    auto r = std::make_unique<SaveParaData>();
    if (records::loadRecordFile(gPath[2] + kViewStateMember, *r) != records::RecordLoad::Read)
        return false;
    // The history holds levels 0 to kZoomLevels, so a level outside them is brought to the nearer
    // end: -3 becomes 0.
    mZoom.mZoomLevel = std::clamp<int16_t>(r->ZoomLevel, 0, kZoomLevels);
    mMouse.mDblClick = r->DoubleClicked != 0;
    // The factor is at least 1; a stored 0 or negative number becomes 1.
    mZoom.mPointFactor = std::max<int32_t>(1, r->RangeFactor);
    mMouse.mXorRop = r->Carried1;
    mComboBusy = r->ComboRefill != 0;
    mZoom.mRangeBusy = r->Carried2 != 0;
    mMouse.mMarkerAMode = r->MarkerAPlacing != 0;
    mMouse.mMarkerBMode = r->MarkerBPlacing != 0;
    mMouse.mChartModifying = r->ChartModify != 0;
    mMouse.mRubberBand = {-1, -1, -1, -1};
    mCirclePage = r->CirclePage;

    viewStateBarsPut(ui.hsbTrendGraph, ui.vsbTrendGraph, r->TrendH, r->TrendVVisible);
    // The bar graph keeps a type the chart knows.
    const int barType = r->BarGraphType;
    if (barType == platform::chart::ChartType::Bar || barType == platform::chart::ChartType::StackingBar)
        ui.Chart2D1[1]->chartGroup().setChartType(barType);
    viewStateBarsPut(ui.hsbBarGraph, ui.vsbBarGraph, r->BarH, r->BarVVisible);
    trendview::SetToolbarButtonEnabled(ui.Toolbar2, 1, r->ZoomBackEnabled != 0);
    trendview::SetToolbarButtonEnabled(ui.Toolbar2, 2, r->ZoomResetEnabled != 0);

    for (int n = 0; n <= kZoomLevels; ++n) {
        for (int k = 0; k <= 2; ++k) {
            mZoom.mZoomHistory[size_t(n)][size_t(k)] = r->ZoomRange[SaveParaData::zoomIndex(n, k)];
            mZoom.mZoomY[size_t(n)][size_t(k)] = r->ZoomValue[SaveParaData::zoomIndex(n, k)];
        }
    }
    mMouse.mChartMouseFlag = r->GraphBuilt != 0;
    mZoom.mRangeStart = r->RangeFirst;
    mZoom.mRangeEnd = r->RangeLast;
    mZoom.mZoomFull = r->ZoomFull != 0;
    mZoom.mZoomIdle = r->ZoomReady != 0;

    // The selector is refilled without its click action.
    mComboBusy = true;
    ChannelComboFill(r->ChannelComboIndex);
    // Lowered here whatever the record held for it, so the selector answers the user again once
    // the load is done.
    mComboBusy = false;
    return true;
}
