#pragma once
// The saved state of a chart (format: ChartStateFormat.md).

#include "platform/chart/ChartModel.h"

#include <optional>

class QIODevice;

namespace platform::chart::detail {

bool writeChartState(const Model& model, QIODevice& device);
// Nothing when the bytes are not a complete, consistent chart state of a known version.
std::optional<Model> readChartState(QIODevice& device);

} // namespace platform::chart::detail
