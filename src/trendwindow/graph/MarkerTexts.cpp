// Message labels of a trend window: for each message of the loaded data a "pos" label and,
// directly after it, a "MarkerText" label, both attached by data coordinates. After an axis
// change or a switch of the display form each pair goes back to its place on axis Y: in the
// vertical form one tenth of the range above the minimum, otherwise the message's own position
// (0 the minimum, 15 the maximum). Each window works on its own chart and its own copy of the
// positions, taken when its data was loaded, since the message table serves every window.

#include "datafiles/ScaleText.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <cmath>

using namespace platform::chart;

namespace {

const QString kMarkerText = QStringLiteral("MarkerText");

} // namespace

std::optional<double> NumberOfText(const QString& text)
{
    return datafiles::ScaleTextNumber(text);
}

std::optional<double> MessageLabelHeight(const QString& position, double yMin, double yMax)
{
    const std::optional<double> q = NumberOfText(position);
    if (!q)
        return std::nullopt;
    const double p = *q * 100.0 / 15.0;
    return (100.0 - p) * yMin / 100.0 + yMax * p / 100.0;
}

void frmScrollTime::markerTextRemoved(int ordinal)
{
    if (ordinal >= 1 && size_t(ordinal) <= mMessagePositions.size())
        mMessagePositions.erase(mMessagePositions.begin() + (ordinal - 1));
}

void frmScrollTime::markerTextHeightSet(int ordinal, double y)
{
    if (ordinal < 1 || size_t(ordinal) > mMessagePositions.size())
        return;
    const Axis axis = ui.Chart2D1[0]->axis(AxisId::Y);
    const double span = axis.max() - axis.min();
    if (!(span > 0.0))
        return;
    // Positions count 0 at the minimum to 15 at the maximum.
    mMessagePositions[size_t(ordinal - 1)] = vb::CStr((y - axis.min()) * 15.0 / span);
}

void frmScrollTime::MessagePositionsTake()
{
    const TextTable& messages = TrMdiForm::instance().MessageSet;
    CommentsKeep();
    mMessagePositions.clear();
    for (int row = 1; row <= messages.rowCount(); ++row)
        mMessagePositions.push_back(messages.cell(row, 4));
    // Rows after the last one holding data do not count.
    while (!mMessagePositions.empty() && mMessagePositions.back().trimmed().isEmpty())
        mMessagePositions.pop_back();
}

namespace {

// Calls convert(label) for every shown "MarkerText" label and the "pos" label before it.
template <class Fn>
void forEachShownMessageLabel(Chart& chart, Fn convert)
{
    ChartLabels labels = chart.labels();
    const int count = labels.count();
    for (int i = 1; i <= count; ++i) {
        ChartLabel label = labels.item(i);
        if (label.name() != kMarkerText || !label.isShown())
            continue;
        convert(label);
        if (i > 1) {
            ChartLabel mark = labels.item(i - 1);
            if (mark.name() == u"pos")
                convert(mark);
        }
    }
}

} // namespace

bool frmScrollTime::MessageLabelsToPercent()
{
    Chart& trend = *ui.Chart2D1[0];
    const Axis y = trend.axis(AxisId::Y);
    const double lo = y.min();
    const double hi = y.max();
    if (!(hi > lo))
        return false;
    forEachShownMessageLabel(trend, [&](ChartLabel& label) { label.setAttachY((label.attachY() - lo) / (hi - lo) * 100.0); });
    return true;
}

void frmScrollTime::MessageLabelsFromPercent(bool perChannel)
{
    if (perChannel)
        return; // axis Y runs 0..100: the percentage is the height
    Chart& trend = *ui.Chart2D1[0];
    const Axis y = trend.axis(AxisId::Y);
    const double lo = y.min();
    const double hi = y.max();
    forEachShownMessageLabel(trend, [&](ChartLabel& label) {
        const double pct = label.attachY();
        label.setAttachY((100.0 - pct) * lo / 100.0 + hi * pct / 100.0);
    });
}

void frmScrollTime::MarkerTextRelocate()
{
    if (mMessagePositions.empty())
        return;
    Chart* trend = ui.Chart2D1[0];
    ChartLabels labels = trend->labels();
    const Axis y = trend->axis(AxisId::Y);
    const int count = labels.count();
    const auto place = [&](int i, double height) {
        labels.item(i).setAttachY(height);
        if (i > 1)
            labels.item(i - 1).setAttachY(height);
    };
    if (trend->chartArea().isInverted()) {
        const double height = y.min() + (y.max() - y.min()) * 0.1;
        for (int i = 1; i <= count; ++i) {
            if (labels.item(i).name() == kMarkerText)
                place(i, height);
        }
        return;
    }
    size_t n = 0;
    for (int i = 1; i <= count; ++i) {
        if (labels.item(i).name() != kMarkerText)
            continue;
        ++n;
        if (n > mMessagePositions.size())
            break;
        // A row without a number leaves its pair where it is.
        if (const auto height = MessageLabelHeight(mMessagePositions[n - 1], y.min(), y.max()))
            place(i, *height);
    }
}
