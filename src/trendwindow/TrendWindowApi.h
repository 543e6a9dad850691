#pragma once
// What the views, dialogs and the chart's mouse interaction may ask of one trend window's
// drawing: its charts, value list, layout and overlays. They take a TrendWindowApi& and reach
// what the window shows (slot, data table, alarms, markers, range, page, file set) and the
// commands that change it through its session (session()), whose signals tell them of every
// change. Every call acts on the live window; the commands show their own messages when they
// fail and leave the window as it was or empty, never half changed.

#include "datafiles/TrendSlot.h"

#include <cstdint>

class QPainter;
class QPixmap;
class QPointF;
class QScrollBar;
class QWidget;
namespace platform {
class Grid;
}
namespace platform::chart {
class Chart;
}
struct CalcLineGroupChoice;
struct ZoomState;
struct ChartMouseState;
struct SatelliteWindows;
class QString;
class TrendSession;

class TrendWindowApi {
public:
    // The session the window shows: its state, its commands and the signals views observe.
    virtual TrendSession& session() = 0;
    virtual const TrendSession& session() const = 0;
    // The window itself, as the parent of the dialogs it opens.
    virtual QWidget& windowWidget() = 0;
    // The trend chart and the bar graph of the values at the markers.
    virtual platform::chart::Chart& trendChart() = 0;
    virtual platform::chart::Chart& barGraph() = 0;

    // The value list beside the trend chart (values at the markers and statistics by channel).
    virtual platform::Grid& valueList() = 0;
    // Stores both calculation-line groups' channels and draws their lines (see Overlays.h).
    virtual void applyCalcLines(const CalcLineGroupChoice& group1, const CalcLineGroupChoice& group2) = 0;
    // Adds a zoom level for the range in the slot's requested range (gJumpRange) and shows it.
    virtual void pushZoomHistory() = 0;
    // Shows zoom level `level` (0..100) of the history.
    virtual void showZoomLevel(int32_t level) = 0;

    // What the chart's mouse handling asks of the window.
    // Runs view command `command` when its button is enabled (the way a toolbar click would).
    virtual void requestViewCommand(int16_t command) = 0;
    // Opens the popup menu of chart 0 (trend chart) or 1 (bar graph) at the pointer.
    virtual void showChartMenu(int16_t chart) = 0;
    // Lays the window out again after the visible range changed (scroll bars shown or hidden).
    virtual void relayout() = 0;
    // Draws the pen strokes again and, in the multi-scale display, the scale columns.
    virtual void redrawChartOverlays() = 0;
    // The date and time under the pointer (lblDateTemp); an empty text clears it and the hint.
    virtual void setCursorTimeText(const QString& text) = 0;
    // Clears the hint line of the toolbars.
    virtual void clearHintText() = 0;
    // The channel selector: 0 all channels, k channel k.
    virtual int selectedChannel() const = 0;
    // Makes sure the bar graph has its "OnBar" label.
    virtual void barLabelEnsure() = 0;
    // Enables or disables window command `command` (1..14: its toolbar button and popup item); a
    // command the program does not have yet stays disabled.
    virtual void setWindowCommandEnabled(int16_t command, bool enabled) = 0;
    // The time labels of the trend chart's X axis made again for the range the axis shows now
    // (after the chart moved or scaled its own view).
    virtual void timeLabelsRebuild() = 0;
    // The comment pairs ("pos" and "MarkerText" labels) go back to their kept heights on axis Y
    // whenever the axes change. `ordinal` counts the trend chart's "MarkerText" labels from 1 in
    // label order. Removed: the pair is gone, the pairs after it keep their own heights. Raised
    // or lowered: the pair keeps the height `y` (a value on axis Y) from now on.
    virtual void markerTextRemoved(int ordinal) = 0;
    virtual void markerTextHeightSet(int ordinal, double y) = 0;

    // What the chart appearance dialogs ask after they changed the trend chart.
    // In the multi-scale display axis 1 (Y) or 2 (Y2) shows the scale of `channel` (0: none) and
    // keeps its label format; otherwise only a logarithmic Y axis is relabelled.
    virtual void yAxisChannelSet(int16_t axis, int16_t channel) = 0;
    // Stretches the marker A and B lines over the Y range the axis has now.
    virtual void markerLinesFit() = 0;
    // Places the chart title for the current layout.
    virtual void titlePlace() = 0;
    // Makes the trend chart and the window's controls match the slot's scale mode again.
    virtual void scaleTypeApply() = 0;
    // After the value axis changed (made logarithmic or linear): names the channels whose values
    // it now cannot reach, when they are others than those named last.
    virtual void channelsBeyondAxisName() = 0;
    // Hides the value-list rows of channels whose series shows neither line nor symbol.
    virtual void dataListRowsHide() = 0;
    // Whether the vertical and the horizontal scroll bar of the bar graph are shown, and showing
    // or hiding them.
    virtual bool barScrollBarShown(bool vertical) const = 0;
    // The vertical or the horizontal scroll bar of the bar graph (range, steps, value).
    virtual const QScrollBar& barScrollBar(bool vertical) const = 0;
    virtual void setBarScrollBarsShown(bool vertical, bool horizontal) = 0;
    // What the print window asks of the window.
    // The graph area as the window shows it (charts, side panel, batch band, scale columns and
    // pen strokes), without the toolbars, the hint line and the cursor time.
    virtual QPixmap graphAreaPicture() = 0;
    // Height of the batch band on screen in pixels; 0 while it is hidden.
    virtual int batchBandHeight() const = 0;
    // Draws the batch page of the window with its first text row at `origin` (the painter draws
    // in twips); returns the page's height in twips.
    virtual double printBatchPage(QPainter& painter, const QPointF& origin) = 0;

    // The zoom history and the mouse state of the charts (for the window's own chart mouse and
    // chart tools), and the windows opened beside this one (each registers itself while open).
    virtual ZoomState& zoom() = 0;
    virtual ChartMouseState& mouse() = 0;
    virtual SatelliteWindows& satellites() = 0;

protected:
    ~TrendWindowApi() = default;
};
