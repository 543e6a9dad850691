// The chart labels that mark a time-stamped note on the trend chart: a mark "pos" at the data
// point and, right after it in the label list, the text "MarkerText" with the time and the note.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/frmScrollTime.h"

using namespace platform::chart;

namespace {

struct PositionLabelStyle {
    QString name; // a literal: every label of the name shares its text
    int borderType;
    int anchor;
};

void addPositionLabel(Chart& chart, const PositionLabelStyle& style, const QString& text, int32_t index, double y)
{
    ChartLabels labels = chart.labels();
    ChartLabel label = labels.add();
    label.setBatched(true);
    label.setName(style.name);
    label.setText(text);
    label.setBorder(Border{style.borderType, 1});
    label.setAnchor(style.anchor);
    QFont font = label.font();
    font.setFamily(gFontName);
    // The labels of the notes share one font (a window may hold hundreds of thousands of them).
    if (labels.count() > 1) {
        const QFont before = labels.item(labels.count() - 1).font();
        if (before == font)
            font = before;
    }
    label.setFont(font);
    label.setAttachDataCoord(double(index), y);
    label.setAttachPoint(index);
    label.setRotation(Rotation::None);
    label.setBatched(false);
}

} // namespace

void frmScrollTime::PositionLabelAdd(int32_t index, int32_t percent, const QString& text)
{
    Chart& chart = *ui.Chart2D1[0];
    // The height: a percentage of the Y range, or the percentage itself where the Y axis is in
    // percent (pen data).
    auto height = [&] {
        if (Slot(mWindowNo).gPenData.HasPenData != 0)
            return double(percent);
        const Axis y = chart.axis(AxisId::Y);
        return (100.0 - double(percent)) * y.min() / 100.0 + double(percent) * y.max() / 100.0;
    };
    const QString mark = gLangIndex == 0 ? QStringLiteral("\u25BC") : QStringLiteral("V");
    addPositionLabel(chart, {QStringLiteral("pos"), BorderType::None, Anchor::North}, mark, index, height());

    const vb::Date time = IndexDate(Slot(mWindowNo).gStartTime, Slot(mWindowNo).gStartMsec, Slot(mWindowNo).gInterval, index);
    const QString caption = vb::Format(time, QStringLiteral("hh:nn")) + QLatin1Char(' ') + text;
    addPositionLabel(chart, {QStringLiteral("MarkerText"), BorderType::Lowered, Anchor::East}, caption, index, height());
}
