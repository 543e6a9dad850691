#include "trendwindow/graph/GraphHooks.h"

#include "app/WindowSlots.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"

void ScaleTextSeparatorFix(frmScrollTime&, MultiScaleBakRecord&) {}

void frmScrollTime::MakerGraphSet() {}
