// Markers A and B: each stands at one data point of the trend window. Placing one shows its time
// and every channel's value there (red in alarm) with the differences A - B and the time between
// the markers, in the value list (the marker view hears it from the session); its line stands
// over the Y range at the point; in the circular form a line shows only on the page that holds
// its marker.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/clsConst.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/MarkerCells.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace platform::chart;

namespace {

constexpr platform::OleColor kRed = platform::RGB(255, 0, 0);
constexpr platform::OleColor kBlack = platform::RGB(0, 0, 0);
// The names of a difference beyond the largest double, positive and negative.
constexpr int16_t kTextBeyondLargest = 989;
constexpr int16_t kTextBeyondLargestNegative = 990;

QString timeSeparator()
{
    return gConst ? gConst->TimeSeparator() : QStringLiteral(":");
}

// The point of the trend chart's series that shows data point `index`.
int32_t seriesPoint(TrendWindowApi& window, int32_t index)
{
    return trendview::IsCircular(window.trendChart()) ? PagePoint(index) : index;
}

// Stands a marker line at X over the Y range of the chart, shown.
void standMarkerLine(Chart* trend, int s, double x)
{
    ChartGroup group = trend->chartGroup();
    if (s < 1 || s > group.seriesCount())
        return;
    Series line = group.series(s);
    line.setCountsForAxes(false);
    const Axis y = trend->axis(AxisId::Y);
    const double xs[2] = {x, x};
    const double ys[2] = {y.min(), y.max()};
    line.setValues(xs, ys);
    line.setDisplayState(DisplayState::Shown);
}

} // namespace

QString MarkerDistanceText(int64_t points, int32_t intervalMs)
{
    const int64_t t = std::llabs(points) * int64_t(std::max(intervalMs, 0));
    const int64_t days = t / 86400000;
    int64_t r = t % 86400000;
    const int64_t hours = r / 3600000;
    r %= 3600000;
    const int64_t minutes = r / 60000;
    r %= 60000;
    const int64_t seconds = r / 1000;
    const int64_t ms = r % 1000;
    QString fraction;
    if (ms > 0) {
        const QString x = vb::CStr(double(ms) / 1000);
        const qsizetype q = x.lastIndexOf(UserDecimalSeparator());
        if (q >= 0)
            fraction = x.mid(q);
    }
    const QString dayText = days > 0 ? vb::CStr(days) + GetLangText(183) + QLatin1Char(' ') : QString();
    const QString sep = timeSeparator();
    return dayText + vb::CStr(hours) + sep + vb::CStr(minutes) + sep + vb::CStr(seconds) + fraction;
}

MarkerCell MarkerValueCell(TrendWindowApi& window, int16_t c, int32_t index)
{
    TrendSession& session = window.session();
    const int16_t slot = session.slotNumber();
    MarkerCell cell;
    cell.alarm = session.alarms().Any(c, index);
    const clsStorage& table = session.dataTable();
    double v = kHole;
    if (ChartHoldsValues(slot)) {
        const ChartGroup group = window.trendChart().chartGroup();
        const int32_t p = seriesPoint(window, index);
        if (c >= 1 && c <= group.seriesCount() && p >= 1 && p <= group.series(c).pointCount())
            v = group.series(c).y(p);
    } else {
        // The sample's value in the data table: the chart holds a percentage of the channel's
        // scale there.
        v = session.sampleValue(c, index);
    }
    cell.text = ChannelValueText(table, slot, c, v, index);
    return cell;
}

MarkerCell MarkerDifferenceCell(double x, double y, int32_t kind)
{
    MarkerCell cell{GetLangText(179), false};
    if (x == kNoValue || y == kNoValue || !std::isfinite(x) || !std::isfinite(y))
        return cell;
    const platform::decimal::Decimal d = ValueDifference(x, y);
    cell.alarm = d.digits < 0;
    if (!std::isfinite(platform::decimal::valueOf(d))) {
        // Two values far apart near the ends of the double range: the difference is no number of
        // the double range, so it is named; red when it is negative, as a negative number would be.
        cell.text = GetLangText(d.digits > 0 ? kTextBeyondLargest : kTextBeyondLargestNegative);
        return cell;
    }
    // The difference's own digits (CStr's form) where the channel's format cannot write them.
    const QString own = vb::CStrDecimal(d.digits, d.exponent);
    if (kind >= 1 && kind <= 4) {
        // The exponent form rounds the difference itself, never the values' texts in it.
        const QString text = vb::FormatDecimal(d.digits, d.exponent, ExponentPattern(kind));
        const std::optional<double> read = vb::NumericValue(text);
        cell.text = read && std::isfinite(*read) ? text : own;
        return cell;
    }
    if (kind != 0) {
        cell.text = FormatValueText(platform::decimal::valueOf(d), kind);
        return cell;
    }
    // At the decimals of the two values (at most four), where that fixed text writes the
    // difference at its size: not as 0 when it is not, and with no digit beyond the seventeen the
    // difference has (a difference of 1E+292 is no text of 293 digits); from 1E+15 on, in the
    // exponent form, as values are.
    const QString pattern = frmScrollTime::DecimalTextFormat(vb::CStr(x), vb::CStr(y));
    const qsizetype point = pattern.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const platform::decimal::Decimal magnitude{d.digits < 0 ? -d.digits : d.digits, d.exponent};
    const bool fixed = d.digits == 0 || (platform::decimal::compare(magnitude, {1, 15}) < 0 &&
                                         platform::decimal::compare(magnitude, {5, -decimals - 1}) >= 0 &&
                                         platform::decimal::firstPlace(magnitude) + decimals + 1 <= 17);
    cell.text = fixed ? vb::FormatDecimal(d.digits, d.exponent, pattern) : own;
    return cell;
}

void WriteMarkerValues(TrendWindowApi& window, platform::Grid& grid, int rowOffset, int16_t kind, int32_t index)
{
    const int16_t slot = window.session().slotNumber();
    const int16_t n = Slot(slot).gChCount;
    for (int16_t c = 1; c <= n; ++c) {
        const int row = c + rowOffset;
        const MarkerCell value = MarkerValueCell(window, c, index);
        grid.setText(kind, row, value.text);
        grid.setForeColor({kind, row}, value.alarm ? kRed : kBlack);
        // The difference of the samples' values, not of their texts (an exponent form rounds
        // those), while both columns show a number.
        double at[2] = {kNoValue, kNoValue};
        if (vb::IsNumeric(grid.text(1, row)) && vb::IsNumeric(grid.text(2, row))) {
            for (int16_t m = 1; m <= 2; ++m)
                at[m - 1] = window.session().sampleValue(c, m == kind ? index : window.session().markerIndex(m));
        }
        const MarkerCell diff = MarkerDifferenceCell(at[0], at[1], Slot(slot).gFileHeader[c].FormatKind);
        grid.setText(3, row, diff.text);
        grid.setForeColor({3, row}, diff.alarm ? kRed : kBlack);
    }
}

int32_t MarkerDataIndex(TrendWindowApi& window, int32_t index)
{
    if (trendview::IsCircular(window.trendChart()))
        return index - 1;
    const ChartGroup group = window.trendChart().chartGroup();
    if (group.seriesCount() < 1 || index > group.series(1).pointCount())
        return index - 1;
    return vb::CLng(group.series(1).x(index));
}

void frmScrollTime::drawMarker(int16_t kind, int32_t index)
{
    // A marker the user moves redraws the A-B calculation lines while the automatic calculation
    // is on, with the small progress window up meanwhile.
    const bool rangeLines = Slot(mWindowNo).gCalcOn;
    const bool progress = rangeLines && Slot(mWindowNo).gCalcLineCh[1] != 0;
    if (progress)
        ShowProgress(true, mWindowNo, false, 0);
    MarkerPlace(kind, index, rangeLines);
    if (progress)
        ShowProgress(false, mWindowNo, false, 0);
}

void frmScrollTime::MarkerPlace(int16_t kind, int32_t index, bool rangeLines)
{
    if (kind < 1 || kind > 2)
        return;
    const int32_t points = Slot(mWindowNo).gDataCount;
    index = index < 1 || index > points ? 0 : index;
    Slot(mWindowNo).gMarkerIndex[size_t(kind - 1)] = index;
    MarkABset(kind, index);
    Chart* trend = ui.Chart2D1[0];
    const int s = Slot(mWindowNo).gChCount + kind;
    if (index == 0) {
        if (s <= trend->chartGroup().seriesCount())
            trend->chartGroup().series(s).setDisplayState(DisplayState::Excluded);
    } else {
        standMarkerLine(trend, s, seriesPoint(*this, index) - 1);
    }
    UpdateBarGraphMarker(kind, 0, index);
    if (rangeLines && Slot(mWindowNo).gCalcLineCh[1] != 0) {
        SetStatRange(*this, Slot(mWindowNo).gMarkerIndex[0], Slot(mWindowNo).gMarkerIndex[1]);
        CalcLineRedraw(*this);
    }
}

void frmScrollTime::MarkABset(int16_t kind, int32_t index)
{
    DataListMarkerValuesSet(kind, index);
    mSession.notifyMarkerMoved(kind, index);
}

void frmScrollTime::MarkerLineSeriesSet()
{
    Chart* trend = ui.Chart2D1[0];
    for (int k = 1; k <= 2; ++k) {
        const int s = Slot(mWindowNo).gChCount + k;
        const int32_t index = Slot(mWindowNo).gMarkerIndex[size_t(k - 1)];
        if (s > trend->chartGroup().seriesCount())
            continue;
        // A marker that is not placed has no line.
        if (index < 1)
            trend->chartGroup().series(s).setDisplayState(DisplayState::Excluded);
        else
            standMarkerLine(trend, s, index - 1);
    }
}

void frmScrollTime::MarkerSeriesShowSet()
{
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const int64_t first = int64_t(Slot(mWindowNo).gCurPage - 1) * kCirclePagePoints + 1;
    const int64_t last = int64_t(Slot(mWindowNo).gCurPage) * kCirclePagePoints;
    for (int k = 1; k <= 2; ++k) {
        const int s = Slot(mWindowNo).gChCount + k;
        if (s > group.seriesCount())
            continue;
        const int64_t i = Slot(mWindowNo).gMarkerIndex[size_t(k - 1)];
        // Every point of the page counts, its first and last included.
        const bool onPage = i >= 1 && i >= first && i <= last;
        group.series(s).setDisplayState(onPage ? DisplayState::Shown : DisplayState::Hidden);
    }
}

void frmScrollTime::LabelAnchorConvert(int32_t fromPage, int32_t toPage, int16_t mode)
{
    ChartLabels labels = ui.Chart2D1[0]->labels();
    const int count = labels.count();
    const int64_t a0 = int64_t(fromPage - 1) * kCirclePagePoints; // points before page a
    const int64_t b0 = int64_t(toPage - 1) * kCirclePagePoints;   // points before page b
    for (int i = 1; i <= count; ++i) {
        ChartLabel label = labels.item(i);
        const QString name = label.name();
        const bool text = name == u"MarkerText";
        if (!text && name != u"Dropped")
            continue;
        int64_t q = text ? vb::CLng(label.attachX() + 1) : label.attachPoint();
        // A message text moves with its mark ("pos", the label before it): both stand at the
        // message's point, on the page or in the continuous data.
        std::optional<ChartLabel> mark;
        if (text && i > 1 && labels.item(i - 1).name() == u"pos")
            mark = labels.item(i - 1);
        const auto anchorAt = [&](int64_t point) {
            if (text) {
                label.setAttachX(double(point - 1));
                if (mark)
                    mark->setAttachX(double(point - 1));
            } else {
                label.setAttachPoint(int(point));
            }
        };
        // A label shown on page a is page-relative: its data point comes back. Every other
        // label already holds its data point.
        bool visible = false;
        if (mode != 1 && q >= 1 && q <= kCirclePagePoints && label.isShown()) {
            q += a0;
            anchorAt(q);
        }
        if (mode == 2) {
            visible = true;
        } else if (q >= b0 + 1 && q <= b0 + kCirclePagePoints) {
            anchorAt(q - b0);
            visible = true;
        }
        label.setShown(visible);
        if (text && i > 1)
            labels.item(i - 1).setShown(visible);
    }
}
