#pragma once
// The saved state of a chart (format: ChartStateFormat.md).

#include "platform/chart/ChartModel.h"

#include <optional>
#include <vector>

class QIODevice;

namespace platform::chart::detail {

// pointsFrom: the 0-based series from which on the points are written; the series before it are
// written without points (a kept state, see Chart::keep).
bool writeChartState(const Model& model, QIODevice& device, size_t pointsFrom = 0);
// Nothing when the bytes are not a complete, consistent chart state of a known version. With
// `held` (the model a chart holds now) and `kept`, a series whose points are those of the held
// model's series of the same index is not decoded: it is left without points and marked in
// `kept` (by index; indexes past its end are not marked), for the caller to take the held ones.
std::optional<Model> readChartState(QIODevice& device, const Model* held = nullptr, std::vector<char>* kept = nullptr);

} // namespace platform::chart::detail
