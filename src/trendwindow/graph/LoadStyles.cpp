// What every load (binary files, WZM record files, CSV files) gives the trend chart around the
// graph build: the label style of the Y axes for exponent channels, each channel's line in its
// channel's colour, pattern and width, and the comments of the comment table as labels on the
// chart.

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::chart;

namespace {

// A number in a cell of the comment table; nothing when the cell holds none.
std::optional<double> cellNumber(const QString& text)
{
    try {
        if (vb::IsNumeric(text)) {
            const double v = vb::CDbl(text);
            if (std::isfinite(v))
                return v;
        }
    } catch (const vb::Error&) {
    }
    return std::nullopt;
}

} // namespace

void frmScrollTime::ExponentAxisStyleSet(bool exponent)
{
    for (Chart* chart : ui.Chart2D1) {
        Axis y = chart->axis(AxisId::Y);
        y.setExponentLabels(exponent);
        y.setNumberFormat(exponent ? 9 : NumberFormat::General);
    }
}

bool frmScrollTime::ChannelSeriesStyleSet()
{
    const ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const datafiles::FileHeader& header = Slot(mWindowNo).gFileHeader;
    const int channels = std::min<int>(Slot(mWindowNo).gChCount, datafiles::kChannelEntries);
    // Cancel is looked at before the first channel, then at most every 50 ms.
    QElapsedTimer sinceCheck;
    for (int s = 1; s <= channels; ++s) {
        if (!sinceCheck.isValid() || sinceCheck.elapsed() >= frmProgress::kRepaintIntervalMs) {
            if (LoadCancelCheck())
                return false;
            sinceCheck.start();
        }
        const std::optional<Series> found = group.findSeries(s);
        if (!found)
            break;
        Series series = *found;
        // Two channels of one colour side by side: the even one is drawn long-short-long.
        const bool sameAsBefore = s % 2 == 0 && header[s].Color == header[s - 1].Color;
        series.setLinePattern(sameAsBefore ? LinePattern::LongShortLong : LinePattern::Solid);
        series.setLineColor(Rgb(uint32_t(header[s].Color)));
        series.setSymbolShape(SymbolShape::None);
        series.setLineWidth(2);
    }
    return true;
}

void frmScrollTime::CommentLabelsSet()
{
    Chart* trend = ui.Chart2D1[0];
    const platform::chart::ScopedBatch batch(*trend);
    // The labels of the comments of the data shown before go.
    trend->labels().removeIf([](const ChartLabel& label) {
        const QString name = label.name();
        return name == u"pos" || name == u"MarkerText";
    });
    const TextTable& comments = TrMdiForm::instance().MessageSet;
    const int16_t n = mWindowNo;
    // The display positions of the pairs placed, in label order: the n-th "MarkerText" label
    // goes back to the n-th of them when the axes relocate the pairs (a comment without a label
    // takes no position away from the ones after it).
    std::vector<QString> positions;
    for (int row = 1; row <= comments.rowCount(); ++row) {
        // Comment times are stored date texts (archives of earlier builds: the writing session's).
        const std::optional<vb::Date> stored =
            RecordedTime(comments.cell(row, 1), Slot(n).gStartTime, Slot(n).gInterval, Slot(n).gDataCount);
        if (!stored)
            continue; // a row without a time has no place on the time axis
        const vb::Date time = *stored;
        const std::optional<double> msec = cellNumber(comments.cell(row, 2));
        const std::optional<double> position = cellNumber(comments.cell(row, 4));
        int32_t percent = 0;
        try {
            percent = vb::CInt(position.value_or(0.0) * 100.0 / 14.0);
        } catch (const vb::Error&) {
            continue; // a position beyond 16 bits
        }
        const int32_t ms = msec && std::fabs(*msec) < 2147483647.0 ? int32_t(std::nearbyint(*msec)) : 0;
        const int32_t index = TimeToIndexOf(Slot(n).gStartTime, Slot(n).gStartMsec, Slot(n).gInterval, time, ms);
        if (index < 0)
            continue;
        PositionLabelAdd(index, percent, comments.cell(row, 3));
        positions.push_back(comments.cell(row, 4));
    }
    mMessagePositions = std::move(positions);
}
