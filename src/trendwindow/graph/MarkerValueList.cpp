// The value list beside the trend chart (vaSpread2): rows 1 and 2 the dates and times of the
// markers and the time between them, then one row per channel with its values at A and B, A - B
// and five statistics of its values over its whole series. Read-only.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/clsConst.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/MarkerCells.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ValueStatistics.h"

#include <algorithm>

using namespace platform::chart;
using platform::GridRange;

namespace {

constexpr int kListCols = 8;
constexpr int kSpreadCol = 7; // the standard deviation

// Whether channel series c draws neither a line nor a symbol.
bool seriesInvisible(const ChartGroup& group, int c)
{
    if (c > group.seriesCount())
        return false;
    const SeriesStyle style = group.series(c).style();
    return style.line.pattern == LinePattern::None && style.symbol.shape == SymbolShape::None;
}

} // namespace

QString frmScrollTime::DecimalTextFormat(const QString& a, const QString& b)
{
    const QString sep = UserDecimalSeparator();
    // The decimal places a text shows: the digits after its separator, less the exponent of an
    // exponent form ("1.5E-05" shows six, "1.79769313486232E+308" none: its digits end far above
    // the units).
    const auto decimals = [&sep](const QString& t) -> qsizetype {
        const qsizetype q = t.lastIndexOf(sep);
        const qsizetype e = t.indexOf(u'E', 0, Qt::CaseInsensitive);
        if (e < 0)
            return q < 0 ? 0 : t.size() - q - sep.size();
        const qsizetype shown = q < 0 || q > e ? 0 : e - q - sep.size();
        return std::max<qsizetype>(shown - t.mid(e + 1).toInt(), 0);
    };
    return clsConst::FixedPattern(int32_t(std::min<qsizetype>(std::max(decimals(a), decimals(b)), 4)));
}

void frmScrollTime::DataListBuild()
{
    const int16_t slot = mWindowNo;
    const int n = std::max<int>(Slot(slot).gChCount, 0);
    platform::Grid* list = ui.vaSpread2;
    list->setRedraw(false);
    list->setMaxCols(kListCols);
    list->setMaxRows(n + 2);
    list->setText(1, 0, GetLangText(8));
    list->setText(2, 0, GetLangText(9));
    list->setText(3, 0, QStringLiteral("A-B"));
    for (int k = 0; k < 5; ++k)
        list->setText(4 + k, 0, GetLangText(230) + QLatin1Char('\n') + GetLangText(int16_t(71 + k)));
    list->setText(0, 1, GetLangText(220));
    list->setText(0, 2, GetLangText(77));
    for (int c = 1; c <= n && c <= datafiles::kChannelEntries; ++c) {
        const datafiles::FileHeaderEntry& header = Slot(slot).gFileHeader[c];
        QString title = vb::Trim(header.Tag).left(16);
        const QString unit = vb::Trim(header.Unit);
        if (!unit.isEmpty())
            title += QStringLiteral("\n[") + unit + QLatin1Char(']');
        list->setText(0, c + 2, title);
    }
    DataListMarkerRowsSet();
    list->setLocked(GridRange::all(), true);
    list->setColWidth(0, 16);
    list->setColWidth(1, 12);
    list->setColWidth(2, list->colWidth(1));
    list->setColWidth(3, list->colWidth(1));
    for (int r = 0; r <= n + 2; ++r)
        list->fitRowHeightToText(r);
    for (int col = 4; col <= kListCols; ++col)
        list->fitColWidthToText(col);
    DataListRowHide();
    DataList_disp_check();
    list->setRedraw(true);
}

void frmScrollTime::DataListMarkerRowsSet()
{
    const int16_t slot = mWindowNo;
    const int n = Slot(slot).gChCount;
    const ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const std::vector<Statistics> statistics = ValueStatistics(*this, StatisticsSpan::Whole);
    for (int c = 1; c <= n && c <= group.seriesCount() && c <= int(statistics.size()); ++c) {
        for (int col = 4; col <= kListCols; ++col)
            ui.vaSpread2->setText(col, c + 2, StatisticText(statistics[size_t(c - 1)], col - 4, int16_t(c), slot));
    }
}

void frmScrollTime::DataListMarkerValuesSet(int16_t marker, int32_t point)
{
    if (point < 1 || marker < 1 || marker > 2)
        return;
    const int16_t slot = mWindowNo;
    platform::Grid* list = ui.vaSpread2;
    list->setRedraw(false);
    const IndexTimeTexts time = GetIndexTime(MarkerDataIndex(*this, point), slot);
    list->setText(marker, 1, time.date);
    list->setText(marker, 2, time.time);
    // A-B has no date: whatever stood there while a marker was hidden goes.
    list->setText(3, 1, QString());
    if (!list->text(marker == 1 ? 2 : 1, 2).isEmpty())
        list->setText(3, 2, MarkerDistanceText(int64_t(Slot(slot).gMarkerIndex[0]) - Slot(slot).gMarkerIndex[1], Slot(slot).gInterval));
    WriteMarkerValues(*this, *list, 2, marker, point);
    // Widened to the widest text, never narrowed.
    const double needed = list->maxTextColWidth(marker);
    if (needed > list->colWidth(marker))
        list->setColWidth(marker, needed);
    DataListRowHide();
    list->setRedraw(true);
}

void frmScrollTime::DataListRowHide()
{
    const int n = Slot(mWindowNo).gChCount;
    const ChartGroup group = ui.Chart2D1[0]->chartGroup();
    for (int c = 1; c <= n; ++c)
        ui.vaSpread2->setRowHidden(c + 2, seriesInvisible(group, c));
}

void frmScrollTime::DataList_disp_check()
{
    DataListRowHide();
    // The standard deviation is one of the channel's values in every display (its statistics are
    // of the data table's values, not of the chart's percentages): it shows on per-channel scales
    // too, and a list an archive kept with it hidden shows it again.
    ui.vaSpread2->setColHidden(kSpreadCol, false);
}
