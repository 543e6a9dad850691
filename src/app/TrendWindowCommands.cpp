// The dialogs and views a trend window's commands open: this file stands above the window and
// its dialogs, so that neither includes the other.

#include "app/TrendWindowCommands.h"

#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmBarGraphViewSetting.h"
#include "appearance/frmGraphTitleSetting.h"
#include "appearance/frmLegendSetting.h"
#include "appearance/frmTimeAxisSetting.h"
#include "appearance/frmTrndStyleSet.h"
#include "appearance/frmXlblSet.h"
#include "appearance/frmYAxesStyle.h"
#include "channelsettings/frmAlarmSymbolSetting.h"
#include "channelsettings/frmMarkerViewSetting.h"
#include "channelsettings/frmRECSUB.h"
#include "datafiles/TrendSlot.h"
#include "printing/frmBatchInfo.h"
#include "printing/ChartPictures.h"
#include "printing/TrendPagePrint.h"
#include "printing/frmPrintSet.h"
#include "trendwindow/TrendCommandTable.h"
#include "trendwindow/frmScrollTime.h"
#include "views/frmCommentMove.h"
#include "views/frmItiran.h"
#include "views/frmMarkerView.h"
#include "views/frmRenzokuForm.h"
#include "views/frmSearch.h"


namespace {

void windowCommand(int16_t command, TrendCommand open)
{
    SetTrendCommand(TrendCommandGroup::Window, command, std::move(open));
}

void viewCommand(int16_t command, TrendCommand open)
{
    SetTrendCommand(TrendCommandGroup::View, command, std::move(open));
}

void registerWindowCommands()
{
    windowCommand(4, [](frmScrollTime& window, int16_t) {
        if (frmRECSUB::Run(window, &window) == QLatin1String("CHSET"))
            window.ChannelsReassigned();
    });
    windowCommand(8, [](frmScrollTime& window, int16_t) {
        appearance::frmBarGraphViewSetting dialog(window);
        dialog.showModal();
    });
    windowCommand(11, [](frmScrollTime& window, int16_t) {
        frmAlarmSymbolSetting dialog(window, &window);
        dialog.showModal();
    });
    windowCommand(7, [](frmScrollTime& window, int16_t) { frmSearch::Open(window); });
    windowCommand(6, [](frmScrollTime& window, int16_t) { frmMarkerView::ShowFor(window); });
    windowCommand(10, [](frmScrollTime& window, int16_t) { ShowCommentList(window); });
    windowCommand(12, [](frmScrollTime& window, int16_t) { PlaybackJumpShow(window); });
    windowCommand(5, [](frmScrollTime& window, int16_t) { frmItiran::ShowFor(window); });
    windowCommand(13, [](frmScrollTime& window, int16_t) {
        auto* batch = qobject_cast<frmBatchInfo*>(window.satellites().batchInfo.data());
        if (!batch) {
            batch = new frmBatchInfo(&window);
            window.satellites().batchInfo = batch;
        }
        batch->ShowModeless(window.batchInfo(), window.fileSet().mFileNames.value(0));
    });
    windowCommand(14, [](frmScrollTime& window, int16_t) {
        // The picture of the window that the print window takes holds every label: the labels
        // the screen still draws are drawn first.
        if (UsesCapturedPicture(window) && !DrawShownLabels(window))
            return;
        frmPrintSet print(window, &window);
        print.showModal();
    });
}

void registerViewCommands()
{
    viewCommand(9, [](frmScrollTime& window, int16_t) { // marker line styles
        frmMarkerViewSetting dialog(window, &window);
        dialog.showModal();
    });
    viewCommand(10, [](frmScrollTime& window, int16_t) { // line and symbol styles of the channels
        appearance::frmTrndStyleSet dialog(window);
        dialog.showModal();
        window.DataListRowHide();
    });
    // The Y axes of the trend chart or of the bar graph.
    const TrendCommand yAxes = [](frmScrollTime& window, int16_t command) {
        appearance::frmYAxesStyle dialog(window, command == 19 ? 1 : 0);
        dialog.showModal();
    };
    viewCommand(11, yAxes);
    viewCommand(19, yAxes);
    viewCommand(12, [](frmScrollTime& window, int16_t) { // the display period: a new zoom level for the range chosen
        window.session().slot().gJumpRange = {0, 0};
        appearance::frmTimeAxisSetting dialog(window);
        dialog.showModal();
        if (window.session().slot().gJumpRange[0] != 0 || window.session().slot().gJumpRange[1] != 0)
            window.ZoomHistoryPush();
    });
    viewCommand(13, [](frmScrollTime& window, int16_t) { // time-axis labels
        appearance::frmXlblSet dialog(window);
        dialog.showModal();
    });
    viewCommand(15, [](frmScrollTime& window, int16_t) { // the legend
        appearance::frmLegendSetting dialog(window);
        dialog.showModal();
        if (window.session().slot().gScaleSetting.ScaleMode == 2)
            window.MultiScaleDispResize();
    });
    // Titles of the trend chart or of the bar graph.
    const TrendCommand titles = [](frmScrollTime& window, int16_t command) {
        appearance::frmGraphTitleSetting dialog(window, command == 20 ? 1 : 0);
        dialog.showModal();
        if (command == 14)
            window.ScaleTypeInit();
        else
            window.Form_Resize();
    };
    viewCommand(14, titles);
    viewCommand(20, titles);
    // Colours, background picture and grid lines of the trend chart or of the bar graph.
    const TrendCommand back = [](frmScrollTime& window, int16_t command) {
        appearance::frmBackStyleSetting dialog(window, command == 21 ? 1 : 0);
        dialog.showModal();
    };
    viewCommand(16, back);
    viewCommand(21, back);
}

} // namespace

void RegisterTrendCommands()
{
    registerWindowCommands();
    registerViewCommands();
}
