#pragma once
// What an analysis archive keeps of what its window showed beyond its records and chart states:
// the scale mode with its multi-scale ranges, the side panel's content and place, the styles of
// the calculation lines and the range axis Y showed. It travels as the optional member
// "ViewShown.ini" (key=value lines, numbers with "." whatever the session), which builds that do
// not know it pass over; an archive without it (of an earlier build) opens as those did. A member
// that cannot be read (empty, binary bytes, no section of ours) is left out as a whole; a line of
// it that cannot be read is left out alone, each of the others taken as it stands. The window
// takes what the archive's other members give for what was left out, and the load names the
// display settings as reset.

#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

inline const QString kArchiveShownMember = QStringLiteral("ViewShown.ini");
// The most the member holds for the largest window (one line a scale entry and a line).
constexpr int64_t kArchiveShownMostBytes = 64 * 1024;

struct ArchiveShown {
    int16_t scaleMode = 0;
    int16_t keepScales = 0;
    // The multi-scale entries of channels 1, 2, ... (texts in the session's form); nothing for a
    // channel whose line was left out (the window keeps its own entry).
    std::vector<std::optional<ScaleEntry>> entries;
    int16_t sidePanelList = 0;
    int16_t sidePanelPos = 0;
    // The calculation lines: series n + 3 to n + 14 of the trend chart (n its channels), in order;
    // nothing for a line whose style was left out (the chart keeps its own).
    std::vector<std::optional<platform::chart::LineStyle>> calcLines;
    // The range of axis Y as the window drew it (low, high): one the chart derives from the data
    // comes out otherwise in a window of another size. A range the chart would not show as it is
    // (platform::chart::IsShownAxisRange) is a line that cannot be read.
    std::optional<std::pair<double, double>> valueRange;
};

// The member's bytes.
QByteArray ArchiveShownBytes(const ArchiveShown& shown);
// The member as the file at `path` holds it.
struct ArchiveShownLoad {
    // Nothing when there is no such file, or it cannot be read.
    std::optional<ArchiveShown> shown;
    // The member, or a line of it, could not be read and was left out.
    bool leftOut = false;
};
ArchiveShownLoad ArchiveShownRead(const QString& path);
