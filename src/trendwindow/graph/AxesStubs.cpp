// Until the time axis and zoom procedures land: the least the graph build needs of them.
#include "trendwindow/frmScrollTime.h"
#include "platform/chart/Chart.h"
#include "datafiles/WindowTables.h"

void frmScrollTime::X_AxisSet(int16_t) {}
void frmScrollTime::SetZoom(int16_t level)
{
    auto x = Chart2D1[0]->axis(platform::chart::AxisId::X);
    x.setMin(mZoomHistory[size_t(level)][1] - 1);
    x.setMax(mZoomHistory[size_t(level)][2] - 1);
}
void frmScrollTime::SetTitleLabel()
{
    if (!HasTitleLabel())
        Chart2D1[0]->labels().add().setName(QStringLiteral("Title"));
}
void frmScrollTime::LegendTextSet() {}
void frmScrollTime::ScaleTypeInit() {}
