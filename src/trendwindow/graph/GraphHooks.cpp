#include "trendwindow/graph/AlarmSymbols.h"

#include "app/WindowSlots.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"


void frmScrollTime::MakerGraphSet() {}
