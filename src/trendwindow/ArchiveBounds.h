#pragma once
// What each member of an analysis archive may hold for the window the archive describes: the
// counts of that window as its record "TrndParaSet.sys" gives them, once they are found to be
// those of the data table the archive carries (ArchiveRecordFitsTable; an archive whose record
// and table differ is damaged, and nothing is sized from its record), the comments of the window
// (the most its files give, or as many as its comment table truly holds: that table is read
// first, within as many rows as it states once its own length holds them), and the pen strokes a
// window takes from its files, each comment's text as long as a window keeps it. Every bound is
// what the writers write for such a window at their largest encodings, so that every window the
// program makes opens again from its archive. A member larger than its bound is left in the
// archive, and its part of the window takes its defaults; a data table larger than its bound is
// damage.

#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"

#include <QString>
#include <cstdint>

// A window holds the comments and pen strokes of its files, each file at most 65,535 of either
// (its count fields have 16 bits). However many files a window has, it holds at most as many as
// this many files full of them: the most a window of recorder files reaches.
inline constexpr int64_t kArchiveFullFiles = 4;
// The text labels a window's trend chart or bar graph holds besides those of its comments.
inline constexpr int64_t kArchiveMostTextLabels = 1000;

struct ArchiveWindowCounts {
    // The window's points, and its channels (those of its data table or those it shows, whichever
    // are more).
    int64_t samples = 0;
    int64_t channels = 0;
    // The comments of the window: the rows its archive's comment table holds as they were read,
    // or, when it is saved, the rows of its comment table that are comments (a row of empty cells
    // is none). The table itself is checked with the rows its head states (ArchiveCommentRows).
    int64_t comments = 0;
    // Every file of the window holds a sample at least.
    int64_t files() const;
    // The comments of the window: those its files give at most, or as many as it holds when
    // that is more (a CSV file's comments have no count of their own).
    int64_t mostComments() const;
    // The series of its charts: two a channel (its values, and its range between the markers
    // while the calculation lines show it), and those drawn besides (markers, calculation lines).
    int64_t series() const;
};

// The series a chart draws besides two a channel (the markers and calculation lines: 14).
inline constexpr int64_t kArchiveOtherSeries = 16;

// Whether a window record's counts are those of a window over the data table its archive carries
// (`rows` and `cols` as the table's head gives them): a row a sample (a window with pen strokes
// has at least kPenWindowLeastPoints points, with fewer rows), two columns a channel of the data,
// and no more shown channels than a window over those channels shows: as many as a load of the
// data sets, or as many as the channel settings can show over them (kLeastSettingChannels).
bool ArchiveRecordFitsTable(int64_t samples, int64_t shownChannels, int64_t dataChannels, int64_t rows, int64_t cols);

// The least bytes a row of the comment table takes in its grid file: a row holds its time at
// least, a cell of its column, row, text of a character and empty formats.
inline constexpr int64_t kArchiveCommentRowLeastBytes = 4 + 4 + 4 + 1 + 1;
// The rows a comment table of a grid file's length `length` states in its head (`rows`) that the
// table may hold when it is read: those rows when the table's length holds as many rows at least,
// else none (the comments a window's files give stay allowed; a table stating more than they and
// its length hold is left out).
int64_t ArchiveCommentRows(int64_t rows, int64_t length);

// The column slots a window's data table writes at most: two a channel of the most a window
// holds, and its column 0. A table that held more channels before writes their emptied slots too.
inline constexpr int64_t kArchiveMostTableSlots = 2 * int64_t(datafiles::kChannelEntries) + 1;

// The most bytes the member `name` takes for a window of these counts: the pen strokes, the
// chart states of the trend chart and the bar graph, the value list, the comments and the data
// table ("sprd1.ss2": a row a sample, as many column slots as a window's table writes at most)
// and its wide numbers ("WideNumbers.sys": one a value cell). 0 for any other name.
int64_t ArchiveMemberMostBytes(const QString& name, const ArchiveWindowCounts& counts);
// What a chart state of the trend chart ("chart2d1_0.oc2") or the bar graph ("chart2d1_1.oc2")
// holds for such a window, section by section: its longest section (a series of every point),
// its series, the points of a series and of all of them (in the trend chart a point a sample, a
// page of the circular display if that is more, in two series a channel, its values and its
// range between the markers; a line's in each marker or calculation line: two points, a page in
// the circular form), and its labels and their texts (in the trend chart two a comment, and its
// text labels).
platform::chart::Chart::StateBounds ArchiveChartBounds(const QString& name, const ArchiveWindowCounts& counts);
