#include "trendwindow/ArchiveBounds.h"

#include "datafiles/ArchiveRecords.h"
#include "datafiles/CommentText.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "trendwindow/CirclePages.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace {

// Room in a member for what does not grow with the window (headers, looks, axes, titles).
constexpr int64_t kMemberSlack = 4 << 20;
// A comment's text at its longest (datafiles::kCommentTextMost characters) in UTF-8, as the
// comment table and the chart's labels keep it: three bytes a character at most.
constexpr int64_t kCommentTextBytes = 3 * datafiles::kCommentTextMost;
// The longest text of a text label, in bytes (and so in characters).
constexpr int64_t kLabelTextBytes = 64 * 1024;
// A chart label's fields besides its text (a short text such as a comment's mark or the time
// before its text included).
constexpr int64_t kLabelFields = 512;
// The trend chart marks a comment with two labels: a mark at its point, and its time and text.
constexpr int64_t kCommentLabels = 2;
// The characters of a comment's two labels: its text at its longest, the mark and the time.
constexpr int64_t kCommentLabelChars = datafiles::kCommentTextMost + 16;

constexpr int64_t kSeriesLook = 4096;
constexpr int64_t kPointBytes = 8 + 8 + 25;

// What a chart holds: `full` series of up to `points` points each, `lines` series of a line each
// (two points, a page of the circular display in that form), and the labels of `comments`
// comments besides its text labels.
struct ChartHolds {
    int64_t full = 0;
    int64_t points = 0;
    int64_t lines = 0;
    int64_t comments = 0;
    int64_t allPoints() const { return full * points + lines * kCirclePagePoints; }
    int64_t labels() const { return kCommentLabels * comments + kArchiveMostTextLabels; }
    int64_t labelChars() const { return comments * kCommentLabelChars + kArchiveMostTextLabels * kLabelTextBytes; }
};

// The trend chart draws two series a channel of a point a sample (in the circular form a page,
// when that is more), and its marker and calculation lines, and marks the window's comments; the
// bar graph draws at most a bar a series in each series, and no comment.
ChartHolds chartHolds(const QString& name, const ArchiveWindowCounts& counts)
{
    if (name == u"chart2d1_1.oc2")
        return {counts.series(), counts.series(), 0, 0};
    return {2 * std::max<int64_t>(counts.channels, 0), std::max<int64_t>(counts.samples, kCirclePagePoints),
            kArchiveOtherSeries, counts.mostComments()};
}

// A chart state: per series its look and per point its X, Y and a point style; per label its
// fields and text (a comment's two labels its text once); and room for the rest.
int64_t chartStateMostBytes(const ChartHolds& holds)
{
    return kMemberSlack + (holds.full + holds.lines) * kSeriesLook + holds.allPoints() * kPointBytes +
           holds.comments * (kCommentLabels * kLabelFields + kCommentTextBytes) +
           kArchiveMostTextLabels * (kLabelFields + kLabelTextBytes);
}

// A grid file of this shape whose cells hold texts of `cellBytes` bytes on average.
int64_t gridMostBytes(int64_t rows, int64_t cols, int64_t cellBytes)
{
    return kMemberSlack + (rows + 1) * (cols + 1) * cellBytes;
}

// A data table of `rows` rows written with `slotCount` column slots, as its writer gives its size.
int64_t dataTableBytes(int64_t rows, int64_t slotCount)
{
    QByteArray head(clsStorage::FileHeadBytes, '\0');
    const auto put = [&head](int at, int64_t value) {
        for (int i = 0; i < 4; ++i)
            head[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(0, std::min<int64_t>(rows, std::numeric_limits<int32_t>::max()));
    put(4, slotCount - 1);
    return clsStorage::FileBytesFromHead(head, 0).value_or(0);
}

} // namespace

int64_t ArchiveWindowCounts::files() const { return std::clamp<int64_t>(samples, 0, kMostPenFiles); }

int64_t ArchiveWindowCounts::mostComments() const
{
    return std::max(std::min(files(), kArchiveFullFiles) * 65535, std::max<int64_t>(comments, 0));
}

int64_t ArchiveCommentRows(int64_t rows, int64_t length)
{
    return rows >= 0 && length >= 0 && rows <= length / kArchiveCommentRowLeastBytes ? rows : 0;
}

int64_t ArchiveWindowCounts::series() const { return 2 * std::max<int64_t>(channels, 0) + kArchiveOtherSeries; }

bool ArchiveRecordFitsTable(int64_t samples, int64_t shownChannels, int64_t dataChannels, int64_t rows, int64_t cols)
{
    const bool points = samples == rows || (rows < kPenWindowLeastPoints && samples == kPenWindowLeastPoints);
    const int64_t mostShown =
        std::min<int64_t>(std::max<int64_t>(dataChannels, datafiles::kLeastSettingChannels), datafiles::kChannelEntries);
    return points && rows >= 0 && cols >= 0 && dataChannels == (cols + 1) / 2 && shownChannels >= 0 &&
           shownChannels <= mostShown;
}

platform::chart::Chart::StateBounds ArchiveChartBounds(const QString& name, const ArchiveWindowCounts& counts)
{
    const ChartHolds holds = chartHolds(name, counts);
    return {kMemberSlack + kSeriesLook + holds.points * kPointBytes, counts.series(), holds.labels(), holds.points,
            holds.allPoints(), holds.labelChars()};
}

int64_t ArchiveMemberMostBytes(const QString& name, const ArchiveWindowCounts& counts)
{
    if (name == u"PenData.sys") {
        // Each file place takes its arrays and first stroke, whether its file has strokes or not.
        constexpr int64_t kPlaceBytes = 64;
        return PenDataMostBytes(std::min(counts.files(), kArchiveFullFiles)) + counts.files() * kPlaceBytes;
    }
    if (name == u"chart2d1_0.oc2" || name == u"chart2d1_1.oc2")
        return chartStateMostBytes(chartHolds(name, counts));
    // The value list: a row a channel and a few more, at most 16 columns of short texts with
    // their formats.
    if (name == u"sprd2.ss2")
        return gridMostBytes(counts.channels + 4, 16, 1024);
    // The comments: a row each, its time, milliseconds, text and display position.
    if (name == u"Message.ss2")
        return gridMostBytes(counts.mostComments(), 4, 32) + counts.mostComments() * kCommentTextBytes;
    // The data table writes its own size from its counts: the head, and per column slot a block
    // of a cell a row (and row 0).
    if (name == u"sprd1.ss2")
        return dataTableBytes(std::max<int64_t>(counts.samples, 0), kArchiveMostTableSlots);
    // The data table's numbers too long for its cells: one a value cell at most.
    if (name == u"WideNumbers.sys")
        return clsStorage::WideNumbersMostBytes(std::max<int64_t>(counts.samples, 0) * std::max<int64_t>(counts.channels, 0),
                                                std::max<int64_t>(counts.channels, 0));
    return 0;
}
