// A saved chart state ("chart2d1_0.oc2", "chart2d1_1.oc2" of an archive) loaded into a chart.
#include "FuzzSupport.h"

#include "platform/chart/Chart.h"

#include <QBuffer>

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
    return 0;
}
