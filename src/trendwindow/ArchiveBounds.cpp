#include "trendwindow/ArchiveBounds.h"

#include "datafiles/ArchiveRecords.h"
#include "trendwindow/CirclePages.h"

#include <algorithm>

namespace {

// Room in a member for what does not grow with the window (headers, looks, axes, titles).
constexpr int64_t kMemberSlack = 4 << 20;
// A comment's text as a recorder writes it (a few dozen bytes), on average over a window's
// comments; a few longer ones fit in the slack.
constexpr int64_t kCommentTextBytes = 256;
// The longest text of a text label.
constexpr int64_t kLabelTextBytes = 64 * 1024;

constexpr int64_t kSeriesLook = 4096;
constexpr int64_t kPointBytes = 8 + 8 + 25;

// The points of a chart's series: `full` series of up to `points` points each, and `lines`
// series of a line each: two points, a page of the circular display in that form.
struct ChartPoints {
    int64_t full = 0;
    int64_t points = 0;
    int64_t lines = 0;
    int64_t all() const { return full * points + lines * kCirclePagePoints; }
};

// The trend chart draws two series a channel of a point a sample (in the circular form a page,
// when that is more), and its marker and calculation lines; the bar graph at most a bar a series
// in each series.
ChartPoints chartPoints(const QString& name, const ArchiveWindowCounts& counts)
{
    if (name == u"chart2d1_1.oc2")
        return {counts.series(), counts.series(), 0};
    return {2 * std::max<int64_t>(counts.channels, 0), std::max<int64_t>(counts.samples, kCirclePagePoints),
            kArchiveOtherSeries};
}

// A chart state: per series its look and per point its X, Y and a point style; per label its
// fields and text; and room for the rest.
int64_t chartStateMostBytes(const ChartPoints& points, const ArchiveWindowCounts& counts)
{
    constexpr int64_t kLabelFields = 512;
    return kMemberSlack + (points.full + points.lines) * kSeriesLook + points.all() * kPointBytes +
           counts.mostComments() * (kLabelFields + kCommentTextBytes) +
           kArchiveMostTextLabels * (kLabelFields + kLabelTextBytes);
}

// A grid file of this shape whose cells hold texts of `cellBytes` bytes on average.
int64_t gridMostBytes(int64_t rows, int64_t cols, int64_t cellBytes)
{
    return kMemberSlack + (rows + 1) * (cols + 1) * cellBytes;
}

} // namespace

int64_t ArchiveWindowCounts::files() const { return std::clamp<int64_t>(samples, 0, kMostPenFiles); }

int64_t ArchiveWindowCounts::mostComments() const { return std::min(files(), kArchiveFullFiles) * 65535; }

int64_t ArchiveWindowCounts::series() const { return 2 * std::max<int64_t>(channels, 0) + kArchiveOtherSeries; }

bool ArchiveRecordFitsTable(int64_t samples, int64_t dataChannels, int64_t rows, int64_t cols)
{
    const bool points = samples == rows || (rows < kPenWindowLeastPoints && samples == kPenWindowLeastPoints);
    return points && rows >= 0 && cols >= 0 && dataChannels == (cols + 1) / 2;
}

platform::chart::Chart::StateBounds ArchiveChartBounds(const QString& name, const ArchiveWindowCounts& counts)
{
    const ChartPoints points = chartPoints(name, counts);
    return {kMemberSlack + kSeriesLook + points.points * kPointBytes, counts.series(),
            counts.mostComments() + kArchiveMostTextLabels, points.points, points.all()};
}

int64_t ArchiveMemberMostBytes(const QString& name, const ArchiveWindowCounts& counts)
{
    if (name == u"PenData.sys") {
        // Each file place takes its arrays and first stroke, whether its file has strokes or not.
        constexpr int64_t kPlaceBytes = 64;
        return PenDataMostBytes(std::min(counts.files(), kArchiveFullFiles)) + counts.files() * kPlaceBytes;
    }
    if (name == u"chart2d1_0.oc2" || name == u"chart2d1_1.oc2")
        return chartStateMostBytes(chartPoints(name, counts), counts);
    // The value list: a row a channel and a few more, at most 16 columns of short texts with
    // their formats.
    if (name == u"sprd2.ss2")
        return gridMostBytes(counts.channels + 4, 16, 1024);
    // The comments: a row each, its time, milliseconds, text and display position.
    if (name == u"Message.ss2")
        return gridMostBytes(counts.mostComments(), 4, 32) + counts.mostComments() * kCommentTextBytes;
    return 0;
}
