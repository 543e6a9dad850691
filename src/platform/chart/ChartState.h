#pragma once
// The saved state of a chart (format: ChartStateFormat.md).

#include "platform/chart/ChartModel.h"

#include <optional>

class QIODevice;

namespace platform::chart::detail {

// pointsFrom: the 0-based series from which on the points are written; the series before it are
// written without points (a kept state, see Chart::keep).
bool writeChartState(const Model& model, QIODevice& device, size_t pointsFrom = 0);
// Nothing when the bytes are not a complete, consistent chart state of a known version.
std::optional<Model> readChartState(QIODevice& device);

} // namespace platform::chart::detail
