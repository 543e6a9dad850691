// A saved chart state ("chart2d1_0.oc2", "chart2d1_1.oc2" of an archive) loaded into a chart.
#include "FuzzSupport.h"

#include "platform/chart/Chart.h"

#include <QBuffer>
#include <optional>
#include <utility>

FUZZ_TARGET(chart_state)
{
    QByteArray bytes = fuzz::inputBytes(data, size);
    (void)platform::chart::IsStateHead(bytes.left(platform::chart::kStateHeadBytes));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    platform::chart::Chart chart;
    if (chart.loadState(buffer)) {
        // A state that was read can be written again.
        QByteArray again;
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        chart.saveState(out);
    }
    // Read apart from a chart within bounds (as an archive's members are, on another thread),
    // then taken by a chart holding the state read before.
    QBuffer apart(&bytes);
    apart.open(QIODevice::ReadOnly);
    const qint64 bound = size % 4096;
    const platform::chart::Chart::StateBounds bounds{bound * 16, bound % 64, bound % 32, bound, bound * 4};
    if (std::optional<platform::chart::Chart::ReadState> state = platform::chart::Chart::readState(apart, bounds))
        chart.takeState(std::move(*state));
    return 0;
}
