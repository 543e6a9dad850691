#pragma once
// What each member of an analysis archive may hold for the window the archive describes: the
// counts of that window as its record "TrndParaSet.sys" gives them (the data table must hold
// exactly as many samples and channels, so they are what the window really holds), and the most
// comments and pen strokes a window takes from its files. A member's bound never follows a count
// the member states about itself. A member larger than its bound is left in the archive, and its
// part of the window takes its defaults.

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
    int64_t samples = 0;
    int64_t channels = 0;
    // Every file of the window holds a sample at least.
    int64_t files() const;
    // The comments of the window's files.
    int64_t mostComments() const;
    // The series of its charts: two a channel (its values, and its range between the markers
    // while the calculation lines show it), and those drawn besides (markers, calculation lines).
    int64_t series() const;
};

// The series a chart draws besides two a channel (the markers and calculation lines: 14).
inline constexpr int64_t kArchiveOtherSeries = 16;

// The most bytes the member `name` takes for a window of these counts: the pen strokes, the
// chart states of the trend chart and the bar graph, the value list and the comments. 0 for
// any other name.
int64_t ArchiveMemberMostBytes(const QString& name, const ArchiveWindowCounts& counts);
// What a chart state of the trend chart ("chart2d1_0.oc2") or the bar graph ("chart2d1_1.oc2")
// holds for such a window, section by section: its longest section (a series of every point),
// its series and its labels (a comment's, or a text label).
platform::chart::Chart::StateBounds ArchiveChartBounds(const QString& name, const ArchiveWindowCounts& counts);
