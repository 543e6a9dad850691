#pragma once
// The saved state of a chart (format: ChartStateFormat.md).

#include "platform/chart/Chart.h"
#include "platform/chart/ChartModel.h"

#include <optional>
#include <vector>

class QIODevice;

namespace platform::chart::detail {

using ReadBounds = Chart::StateBounds;

// False, with what was written so far, when the device takes fewer bytes than it is given, or
// when readChartState with `bounds` would refuse the state: the counts are checked before
// anything is written (stateWithin), each section's length before the section. A section is
// never longer than its u32 length can state.
bool writeChartState(const Model& model, QIODevice& device, const ReadBounds& bounds = {});
// Whether the series, points, point styles, labels and label characters of `model` are within
// `bounds` (all but the length of its sections, known once they are made).
bool stateWithin(const Model& model, const ReadBounds& bounds);
// Nothing when the bytes are not a complete, consistent chart state of a known version. With
// `held` (the model a chart holds now) and `kept`, a series whose points are those of the held
// model's series of the same index is not decoded: it is left without points and marked in
// `kept` (by index; indexes past its end are not marked), for the caller to take the held ones.
// `bounds` refuses a section longer than its sectionBytes, more series or labels than it allows,
// or series of more points or point styles than it allows (each, and all together), before they
// are read.
std::optional<Model> readChartState(QIODevice& device, const Model* held = nullptr, std::vector<char>* kept = nullptr,
                                    const ReadBounds& bounds = {});

} // namespace platform::chart::detail
