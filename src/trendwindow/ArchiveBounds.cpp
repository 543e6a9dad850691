#include "trendwindow/ArchiveBounds.h"

#include "datafiles/ArchiveRecords.h"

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

// A chart state: per series its look and per point its X, Y and a point style; per label its
// fields and text; and room for the rest.
int64_t chartStateMostBytes(int64_t series, int64_t points, const ArchiveWindowCounts& counts)
{
    constexpr int64_t kLabelFields = 512;
    return kMemberSlack + series * (kSeriesLook + points * kPointBytes) +
           counts.mostComments() * (kLabelFields + kCommentTextBytes) +
           kArchiveMostTextLabels * (kLabelFields + kLabelTextBytes);
}

// The points of each series of a chart.
int64_t chartPoints(const QString& name, const ArchiveWindowCounts& counts)
{
    return name == u"chart2d1_1.oc2" ? counts.series() : std::max<int64_t>(counts.samples, 0);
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

platform::chart::Chart::StateBounds ArchiveChartBounds(const QString& name, const ArchiveWindowCounts& counts)
{
    return {kMemberSlack + kSeriesLook + chartPoints(name, counts) * kPointBytes, counts.series(),
            counts.mostComments() + kArchiveMostTextLabels};
}

int64_t ArchiveMemberMostBytes(const QString& name, const ArchiveWindowCounts& counts)
{
    const int64_t series = counts.series();
    if (name == u"PenData.sys") {
        // Each file place takes its arrays and first stroke, whether its file has strokes or not.
        constexpr int64_t kPlaceBytes = 64;
        return PenDataMostBytes(std::min(counts.files(), kArchiveFullFiles)) + counts.files() * kPlaceBytes;
    }
    if (name == u"chart2d1_0.oc2" || name == u"chart2d1_1.oc2")
        return chartStateMostBytes(series, chartPoints(name, counts), counts);
    // The value list: a row a channel and a few more, at most 16 columns of short texts with
    // their formats.
    if (name == u"sprd2.ss2")
        return gridMostBytes(counts.channels + 4, 16, 1024);
    // The comments: a row each, its time, milliseconds, text and display position.
    if (name == u"Message.ss2")
        return gridMostBytes(counts.mostComments(), 4, 32) + counts.mostComments() * kCommentTextBytes;
    return 0;
}
