#pragma once
// The saved state of a chart (format: ChartStateFormat.md).

#include "platform/chart/Chart.h"
#include "platform/chart/ChartModel.h"

#include <optional>
#include <vector>

class QIODevice;

namespace platform::chart::detail {

bool writeChartState(const Model& model, QIODevice& device);
// Nothing when the bytes are not a complete, consistent chart state of a known version. With
// `held` (the model a chart holds now) and `kept`, a series whose points are those of the held
// model's series of the same index is not decoded: it is left without points and marked in
// `kept` (by index; indexes past its end are not marked), for the caller to take the held ones.
// `bounds` refuses a section longer than its sectionBytes, more series or labels than it allows,
// or series of more points or point styles than it allows (each, and all together), before they
// are read.
using ReadBounds = Chart::StateBounds;
std::optional<Model> readChartState(QIODevice& device, const Model* held = nullptr, std::vector<char>* kept = nullptr,
                                    const ReadBounds& bounds = {});

} // namespace platform::chart::detail
