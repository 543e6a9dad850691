#pragma once
// The trend window of one slot: one set of data files analysed as a trend graph. This is its
// frame and its own state; its panels, commands and graph are built on it.

#include "datafiles/BackupRecords.h"
#include "datafiles/clsBatchInfo.h"
#include "platform/grid/GridTypes.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/ViewHooks.h"
#include "trendwindow/interaction/ChartMouseState.h"
#include "trendwindow/interaction/ZoomState.h"
#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ArchiveShown;
class clsDetailCollection;
class QAction;
class QActionGroup;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QPaintDevice;
class QLabel;
class QScrollBar;
class QToolBar;
class clsStorage;
class ChartMouse;
class ChartTools;
struct ArchiveLoadRun;
struct CsvWindowData;
struct LoadSteps;
namespace platform::chart {
class Chart;
}
namespace platform {
class Grid;
}

// The controls of a trend window, created with it. The window lays them out (Form_Resize); tests
// and the window's own modules reach them through frmScrollTime::widgets().
struct TrendWindowWidgets {
    // The window's controls (created with the window; placed by Form_Resize).
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QComboBox* cbxSelectCH = nullptr;
    QLabel* Commentset = nullptr;
    QLabel* lblDateTemp = nullptr;
    QLabel* PicBatch = nullptr;
    std::array<platform::chart::Chart*, 2> Chart2D1{}; // 0 the trend chart, 1 the bar graph
    platform::Grid* vaSpread2 = nullptr;         // values at the markers
    QScrollBar* hsbTrendGraph = nullptr;
    QScrollBar* vsbTrendGraph = nullptr;
    QScrollBar* hsbBarGraph = nullptr;
    QScrollBar* vsbBarGraph = nullptr;
    std::array<QWidget*, 4> picMultiScale{}; // scale columns 1..4 (column 1 farthest from the plot)
    QMenu* mnuFile = nullptr;
    QMenu* menuzoom = nullptr;
    QMenu* Form1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* Rmenu = nullptr;
    std::array<QAction*, 2> Trndsaveload{};
    QAction* mnuExit = nullptr;
    std::array<QAction*, 3> formChange{};
    std::array<QAction*, 2> Form1_1{};
    std::array<QAction*, 2> Help1_1{};
    std::array<QAction*, 3> menubar{};
    std::array<QAction*, 3> menubar1{};
    std::array<QAction*, 2> menubar2{};
    std::array<QAction*, 2> menubar3{};
    QAction* kugirisen = nullptr;
    std::array<QAction*, 14> topmenu{};  // 13 is a separator
    std::array<QAction*, 10> B_Menu1{};  // 9 is a separator
    std::array<QAction*, 4> B_Menu2{};
    // Buttons and items whose windows are not in the program yet: always disabled.
    QActionGroup* mUnavailableCommands = nullptr;
};

class frmScrollTime : public QMainWindow, public TrendWindowApi, private TrendSessionDrawing {
    Q_OBJECT
public:
    explicit frmScrollTime(int16_t windowNo, QWidget* parent = nullptr);
    ~frmScrollTime() override;

    static constexpr int kZoomLevels = ZoomState::kLevels;

    // TrendWindowApi
    TrendSession& session() override { return mSession; }
    const TrendSession& session() const override { return mSession; }
    QWidget& windowWidget() override { return *this; }
    platform::chart::Chart& trendChart() override { return *ui.Chart2D1[0]; }
    platform::chart::Chart& barGraph() override { return *ui.Chart2D1[1]; }
    platform::Grid& valueList() override { return *ui.vaSpread2; }
    void applyCalcLines(const CalcLineGroupChoice& group1, const CalcLineGroupChoice& group2) override;
    void pushZoomHistory() override { ZoomHistoryPush(); }
    void showZoomLevel(int32_t level) override { SetZoom(level); }
    void requestViewCommand(int16_t command) override;
    void showChartMenu(int16_t chart) override { ShowPopupMenu(chart); }
    void relayout() override { Form_Resize(); }
    void redrawChartOverlays() override;
    void setCursorTimeText(const QString& text) override;
    void clearHintText() override;
    int selectedChannel() const override;
    void barLabelEnsure() override;
    void setWindowCommandEnabled(int16_t command, bool enabled) override;
    void timeLabelsRebuild() override;
    QPixmap graphAreaPicture() override;
    int batchBandHeight() const override;
    double printBatchPage(QPainter& painter, const QPointF& origin) override;
    void markerTextRemoved(int ordinal) override;
    void markerTextHeightSet(int ordinal, double y) override;
    void yAxisChannelSet(int16_t axis, int16_t channel) override;
    void markerLinesFit() override;
    void titlePlace() override { TitleRolaction(); }
    void scaleTypeApply() override { ScaleTypeInit(); }
    void channelsBeyondAxisName() override { ChannelsBeyondAxisName(false); }
    void dataListRowsHide() override { DataListRowHide(); }
    bool barScrollBarShown(bool vertical) const override;
    const QScrollBar& barScrollBar(bool vertical) const override;
    void setBarScrollBarsShown(bool vertical, bool horizontal) override { SetBarScrollBarsVisible(vertical, horizontal); }
    ZoomState& zoom() override { return mZoom; }
    ChartMouseState& mouse() override { return mMouse; }
    SatelliteWindows& satellites() override { return mSatellites; }

    // The slot (1..10) the window shows, and what its session holds, for the window's own
    // modules (views and dialogs ask the session).
    int16_t slotNumber() const { return mWindowNo; }
    bool holdsData() const { return HoldsData(); }
    const AlarmMatrix& alarms() const { return mAlarmMatrix; }
    const CirclePageArray& circlePages() const { return mPageData; }
    const TrendFileSet& fileSet() const { return mFiles; }

    // The window's controls, for the window's own modules and for tests.
    const TrendWindowWidgets& widgets() const { return ui; }
    // The window's file set, to be replaced before a load (the open command and the hand-over
    // give it as a value).
    TrendFileSet& fileSet() { return mFiles; }
    // The routines the axis, zoom and scale code calls that other parts of the window provide;
    // tests put their own in to see the calls.
    TrendViewHooks& viewHooks() { return mViewHooks; }

    // What the window's loads and commands left, for the views and for tests to read.
    const clsBatchInfo& batchInfo() const { return mBatchInfo; }
    bool hasBatchInfo() const { return mHasBatchInfo; }
    const std::vector<std::array<QString, 4>>& comments() const { return mComments; }
    const std::array<int32_t, 4>& plotRect() const { return mPlotRect; }
    const std::optional<datafiles::DataFileProperty>& dataFileProperty() const { return mDataFileProperty; }
    int16_t penKind() const { return mPenKind; }
    bool exponentUsed() const { return mExponentUsed; }
    bool uiEnabled() const { return mUiEnabled; }
    bool loading() const { return mLoading; }
    bool loadRefused() const { return mLoadRefused; }
    bool dataOpened() const { return mDataOpened; }
    const HandOver& lastHandOver() const { return mLastHandOver; }
    // What the window opens when it is next shown (once; an empty hand-over opens nothing).
    void handOver(const HandOver& what) { mPendingHandOver = what; }
    bool droppedLoaded() const { return mDroppedLoaded; }
    bool comboBusy() const { return mComboBusy; }
    int16_t hourGlassCount() const { return mHourGlassCount; }
    int32_t circlePage() const { return mCirclePage; }
    int32_t titleHeight() const { return mTitleHeight; }
    const std::array<QIcon, 5>& toolbar2Images() const { return mToolbar2Images; }
    const QMap<QString, QString>& hintTexts() const { return mHintTexts; }
    const std::array<QString, 4>& expFormats() const { return mExpFormat; }
    const std::array<QString, 5>& fixedFormats() const { return mFixedFormat; }

    // Nested busy pointer of long operations: the outermost ShowHourGlass shows the hourglass,
    // the release that closes the outermost level takes it back. A release without a matching
    // show leaves the count below zero and changes nothing else; a show then still shows the
    // hourglass, and the next release takes it back.
    void ShowHourGlass();
    void ReleaseHourGlass();
    int16_t GetGroup() const { return mWindowNo; }

    // The window's data table (`spreadReadData`): made empty on first use, released when the
    // window closes.
    clsStorage& spreadReadData();
    void ReleaseDataTable();






    // Arranges toolbars, hint line, batch band, trend chart, side panel and scroll bars for the
    // window's size and state; also called after anything that changes what is shown.
    void Form_Resize();
    // Measures the plot area of the trend chart into mPlotRect.
    void PlotRectGet();
    // Whether the batch band takes room: German user interface and batch texts present.
    bool BatchBandInUse() const;

    // Loads a file set of binary recorder files (it becomes the window's) (QV, DN, ZP and YQ layouts; the ZP
    // message files of the slot become comments) into the data table and the window's tables,
    // then has the graph built (RunLoad). NotMine for archives; WZM files go to LoadFileDataQVB. A
    // load that is refused or cancelled leaves the window empty and unlocked.
    LoadResult LoadFileData(TrendFileSet set);
    // Loads a file set of WZM record files (it becomes the window's) (each at the time of its first record) into
    // the data table and the window's tables, then has the graph built (RunLoad). NotMine for an
    // archive. A load that is refused or cancelled leaves the window empty and unlocked.
    LoadResult LoadFileDataQVB(TrendFileSet set);
    // Loads one CSV data file into the window and has the graph built (RunLoad). A file that is
    // refused (message), a question declined or a Cancel confirmed before the end leave the window
    // as it was. The path is the loader's own copy: the load replaces the window's file set, where
    // a caller may have taken it from.
    LoadResult LoadFileDataCsv(QString path);
    // Lets the event loop run once; true when Cancel was pressed in the progress window and the
    // user confirmed it: the step then returns Cancelled and the load ends with the window empty.
    bool LoadCancelCheck();
    // Enables or disables the toolbars, the channel selector and the menus.
    void UiLockSet(bool enabled);
    // Opens what the window was handed over (the caption of the hand-over): "QVF" loads the
    // file set with LoadFileData, "WZM" with LoadFileDataQVB, "CSV" the first file of the set
    // with LoadFileDataCsv.
    void OpenDataFiles();


    // Trend graph: channel series, alarm matrix, Y axes and channel scales.
    // Builds the chart of freshly loaded data; false when the point limit refuses the load
    // (mLoadRefused) or the alarm matrix cannot be had (noted with LoadRefused; the table is then
    // emptied).
    bool BuildTrendGraph();
    // Chooses the scale mode from the slot's multi-scale backup and writes the real values; a
    // channel whose own scale the backup's singles cannot hold keeps its texts.
    void RefreshScaleMode();
    // Refills the channel series and what depends on them; ScaleCalculateSet must follow (it ends
    // the chart batch this one leaves open). `progress` (percent) serves a settings dialog's own
    // bar; without it the alarm symbols show the window's progress window.
    // The channel series from the channel settings; `alarms` false leaves the alarm matrix and
    // symbols to the caller (a channel-settings rebuild fills them by source channel).
    void CH_DataSet(const std::function<void(int)>& progress = {}, bool alarms = true);
    // Rewrites the values of the existing channel series and relabels the Y axes; `progress` is
    // told the share of the values written (0..100).
    void ScaleCalculateSet(const std::function<void(int)>& progress = {});
    void SeriesLabelSet();
    // The value of channel series s at data index p (1-based) as its channel settings define
    // it; 1E308 when it has none.
    double GetSeriesValue(int32_t p, int16_t s) const;
    // Channel series 1..n show data channels 1..n themselves for points 1..count (the build's
    // first fill).
    void OwnChannelValuesSet(int16_t n, int32_t count);
    void Y_Axis_Mode_change(int16_t flag, int16_t channelCount);
    void Y_AxisSet(int16_t formatFlag, int16_t channel, int16_t axisNumber);
    // Gives every channel whose scale no file set the range of its plotted values, or what the
    // value axis shows of them where they are no scale (datafiles::ScaleEndsOfValues).
    void AutoScaleFromData();
    // What a load puts back to a new window's look before it builds the graph: the Y axes' grid
    // spacing and titles, no time marked from the comment list.
    void FreshChartLook();
    bool RebuildAlarmMatrix();
    void BuildAlarmMatrix();
    void AlmStyleDefaultSet();
    void ChannelComboFill(int16_t index);
    // After the channel settings gave the channels a new assignment or scale mode ("CHSET").
    void ChannelsReassigned();
    void cbxSelectCH_Click();
    bool HasTitleLabel() const;
    bool HasOnBarLabel() const;
    // The fourteen overlay series behind the channel series (marker and calculation lines).
    void MakerLineSet2();
    void OnBarLabelSet();
    // Rebuilds the bar graph of the values at the markers.
    void MakerGraphSet();
    // The tip of a value-list cell drawn red (an alarm at the marker): the alarm kinds of each
    // level of that channel at marker A (column 1) or B (column 2).
    platform::TextTip vaSpread2_TextTipFetch(int col, int row) const;
    // The end of every load: the Y-axis label style (ExponentAxisStyleSet of the load's exponent
    // mark), the graph build, scales from the data when asked, the channel line styles, the
    // comment labels, the stored display style, the scale mode and the bar graph. Refused when the
    // build refused the load (its message noted); Cancelled when Cancel was confirmed while the
    // lines were styled. RunLoad ends either with the window empty.
    LoadResult GraphAfterLoad(bool scalesFromData);
    // The Y axis of the trend chart and the bar graph numbered in exponent form (a channel of the
    // load is in an exponent form) or plainly.
    void ExponentAxisStyleSet(bool exponent);
    // Channel series 1..gChCount of the trend chart: solid lines of width 2 in the channel's colour
    // of gFileHeader, no symbols; an even channel of the same colour as the one before it drawn
    // long-short-long. Looks at Cancel (LoadCancelCheck) as it goes: false when a Cancel was
    // confirmed (the load then ends with the window empty).
    bool ChannelSeriesStyleSet();
    // The comments of the comment table as labels on the trend chart (PositionLabelAdd), each at
    // the data index of its time and milliseconds and at its display position x 100 / 14 percent
    // of the Y range; comments before the first sample get none. The comment labels of earlier
    // data go first. The display positions of the pairs placed, in label order, become the ones
    // MarkerTextRelocate puts the pairs back to (x 100 / 15) whenever axis Y is set up.
    void CommentLabelsSet();

    // Time axis, scroll bars, scale type, title, legend and position labels
    // Makes the trend chart and the window's controls match the scale type of gScaleSetting:
    // Y axes shown, their line and label colours, usable buttons, multi-scale columns, title place.
    void ScaleTypeInit();
    // The look of the Y axes, scale columns, margins, Y grid and scale buttons that the scale type
    // and display form of the window ask for, set whole (ScaleTypeInit without placing the title).
    void ScaleLookSet();
    // The Y range [min(a, b), max(a, b)] of zoom level `level`; at level 0 the axis goes back to
    // automatic unless the multi-scale display is on. Relabels Y and Y2, fits the marker lines.
    void YRangeSet(double a, double b, int32_t level);
    // Rebuilds the time labels of the X axis for the visible range; keepMode 0 first switches the
    // axis to value labels (only the graph build passes 0).
    void X_AxisSet(int16_t keepMode);
    // Adds a zoom level for the range in gJumpRange and the current Y range, then shows it.
    void ZoomHistoryPush();
    // Shows points first..last (numbered from 1): X axis, trend scroll bar, title text, time
    // labels. Nothing for a negative first.
    void SetDataRange(int32_t first, int32_t last);
    // Shows zoom level `level` (0..100) of the history: its X and Y ranges, zoom buttons, scroll bar.
    void SetZoom(int32_t level);
    // Which trend scroll bar is visible and where both stand along the plot area.
    void ScrollBarLayout();
    // Gives vsbTrendGraph the range, steps and position of hsbTrendGraph (running the other way).
    void ScrollBarSync();
    // The trend scroll bars moved: the range under the position is shown (the vertical bar hands
    // its position to the horizontal one).
    void hsbTrendGraph_Change();
    void vsbTrendGraph_Change();
    // Places the chart label "Title" (created when missing).
    void TitleRolaction();
    // Creates the chart label "Title" on the trend chart (empty text, framed).
    void SetTitleLabel();
    // Legend texts of the trend chart from the channel tags (the stored tags trimmed); legend hidden.
    void LegendTextSet();
    // Marks a note at data index `index`: a mark "pos" and the text "MarkerText" (time and note),
    // at `percent` of the Y range.
    void PositionLabelAdd(int32_t index, int32_t percent, const QString& text);
    // Connects the trend scroll bars to their change handlers (once, at creation).
    void TrendScrollBarsConnect();

    // Display style, multi-scale display, pen strokes and marker texts
    // Applies a display style record: display form, side panel, chart and data-list colours, bar
    // graph, legend and the channels of axes Y and Y2. Out-of-range fields take their defaults; a
    // record the charts refuse is replaced by the defaults (display form kept) and applied again.
    void ApplyGraphStyle(TrndBakRecord& record);
    // Switches to the display form the record names and overwrites every other field with its
    // default.
    void DisplayFormApply(TrndBakRecord& record);
    // Reads the slot's display style backup (the defaults when there is none), takes its chart-area
    // colour into the slot (gChartAreaBackColor) and applies it. A window holding pen data is shown
    // horizontally when the pen kind of the load's first pen record is 1, else vertically.
    void ApplyStoredGraphStyle();
    // Display form of the trend chart: 0 horizontal, 1 vertical (X runs vertically), 2 circular.
    void DisplayFormSet(int16_t index);
    // Takes a multi-scale backup into the window's scale settings, the ends as texts with the
    // user's decimal separator cut to the entry's decimals.
    void ScaleTextSeparatorFix(const MultiScaleBakRecord& record);
    // Scale columns of the multi-scale display: chooses up to four channels, makes room beside the
    // plot, hides the Y axis decoration and draws the columns (rows above the plot when vertical).
    void MultiScaleDisp(bool vertical);
    // Redraws the shown columns against the current plot area.
    void MultiScaleDispResize();
    // After an archive load: hides the series of the channels switched off, ends the chart batch.
    void HiddenChannelSeriesSet();
    // The shown channels with values a linear value axis cannot reach (beyond
    // ±platform::chart::kAxisMostValue), in channel order; none on a logarithmic axis.
    std::vector<int16_t> ChannelsBeyondAxis() const;
    // Names those channels in a message: always when `opened` (the end of a load, once the window
    // shows), else when they, the scale mode or the kind of value axis changed since they were last
    // named (nothing while a load runs). No message when there are none.
    void ChannelsBeyondAxisName(bool opened);
    // Places and draws column k of n with the scale of channel c.
    void MultiScaleColumnDraw(int16_t k, int16_t c, int16_t n, bool vertical);
    // Pen strokes of the window are drawn by the trend chart over its series; this has the chart
    // draw them again (and hooks the drawing in on first use).
    void RedrawPenStrokes();
    // The recorder palette colour of a stroke (RGB); black outside 0..15.
    int32_t GetPenStrokeColor(int32_t index) const;
    // The data index where a pen line starts: its first point's stored time (RecordedTime) and
    // milliseconds on the window's time axis; -1 when the time cannot be read.
    int32_t PenStrokeStartIndex(const PenPoint& timePoint) const;
    // Puts each message label pair ("pos", "MarkerText") back to its height on axis Y.
    void MarkerTextRelocate();
    // Around a rebuild that may change the Y range: the heights of the shown "MarkerText" labels
    // (and of the "pos" label before each) become percentages of the Y range, and afterwards
    // heights on the new range again (on per-channel scales, where Y runs 0..100, the percentage
    // is the height). A Y range without extent converts nothing (false) and the heights stay.
    bool MessageLabelsToPercent();
    void MessageLabelsFromPercent(bool perChannel);
    // Copies the message positions of the loaded file set (column 4 of the message table).
    void MessagePositionsTake();
    // Creates the scale columns (hidden) and hooks the pen strokes into the trend chart's drawing.
    void OverlaysCreate();

    // Markers, bar graph, calculation lines and the marker value list
    // What placing marker `kind` (1 A, 2 B) at data point `index` (from 1; 0 removes it) does:
    // the index is stored, the values are shown (MarkABset), the marker line stands at the point,
    // the bar graph takes the values and, unless rangeLines is false, the A-B calculation lines
    // follow.
    void MarkerPlace(int16_t kind, int32_t index, bool rangeLines = true);
    // Shows what marker `kind` stands on at data point `index`: the value list and, while it is
    // open, the marker view. The caller has stored the index in gMarkerIndex.
    void MarkABset(int16_t kind, int32_t index);
    // Bar series `kind` takes every channel's value at data point `index` (from 1; 0 none): the
    // data table's value in every display (ChartHoldsValues); the bars take the colours of the
    // channels' lines.
    void UpdateBarGraphMarker(int16_t kind, int16_t unused, int32_t index);
    void SetBarScrollBarsVisible(bool vertical, bool horizontal);
    void hsbBarGraph_Change();
    void vsbBarGraph_Change();
    // Both marker lines over the Y range at their markers; a marker not placed has no line.
    void MarkerLineSeriesSet();
    // Recomputes both groups of calculation lines for the data or page shown.
    void CalcLineSeriesSet();
    // The calculation-line styles and group channels after a load, and their return at a clear.
    void SaveMarkerLineStyles();
    void RestoreMarkerLineStyles();
    // Circular form: a marker line shows only on the page that holds its marker.
    void MarkerSeriesShowSet();
    // Re-anchors the "MarkerText" and "Dropped" labels between data and page positions (mode 0
    // page change, 1 entering the circular form, 2 leaving it).
    void LabelAnchorConvert(int32_t fromPage, int32_t toPage, int16_t mode);
    // The value list vaSpread2: built after a load, marker columns, statistics, hidden rows.
    void DataListBuild();
    void DataListMarkerRowsSet();
    void DataListMarkerValuesSet(int16_t marker, int32_t point);
    void DataListRowHide();
    void DataList_disp_check();
    // The fixed number pattern for the larger count of decimals of two number texts.
    static QString DecimalTextFormat(const QString& a, const QString& b);

    // Commands: the two toolbars, the menu bar, the chart popup menu, the hint line and the two
    // command routers (window commands 1..14, view commands 1..23)
    // Creates the toolbar buttons and the menus with their handlers (once, with the controls).
    void CommandsCreate();
    void CommandExecute(int16_t command);
    void ViewCommandExecute(int16_t command);
    void Toolbar1_ButtonClick(int button);
    void Toolbar2_ButtonClick(int button);
    void topmenu_Click(int index);
    void Trndsaveload_Click(int index);
    void B_Menu1_Click(int index);
    void B_Menu2_Click(int index);
    void menubar1_Click(int index);
    void menubar2_Click(int index);
    void menubar3_Click(int index);
    // Tiles the analysis windows: 0 side by side, 1 one above the other.
    void Form1_1_Click(int index);
    // 0 the help of this window, 1 the version dialog.
    void Help1_1_Click(int index);
    // Asks whether to clear the window; on Yes the data table and the window's data go.
    void WindowDataClear();
    void Toolbar2ButtonsShow();
    void Toolbar2CircleButtons(bool circle);
    void MarkerButtonImageSet();
    void MarkerButtonsSet();
    // Captions of the menus and fonts of the hint line and the date label.
    void MenuTextSet();
    // Sets which popup items are shown and enabled for chart 0 (trend) or 1 (bar graph), then
    // shows the popup at the pointer.
    void ShowPopupMenu(int16_t chart);
    void PopupMenuPrepare(int16_t chart);
    // The hint of the button of toolbar 1 or 2 under (x, y) (toolbar coordinates) in Commentset.
    void ToolbarHintShow(int toolbar, double x, double y);
    // Button `button` (from 1) of toolbar 1 or 2; nullptr when there is none.
    QAction* ToolbarButton(int toolbar, int button) const;

    // Display forms and circle pages, screen capture, backup collection and batch band
    // Switches to display form Index (0 horizontal, 1 vertical, 2 circular) and rebuilds the axes,
    // alarm symbols, markers, calculation lines and scale type for it, then lays the window out.
    // The circular form is entered only with data; choosing it again changes nothing.
    void formChange_Click(int Index);
    // The Trend menu opens: the item of the current form is disabled, and the circular one in the
    // multi-scale display.
    void menuzoom_Click();
    // Circular form: copies the channel series into the page array and shows the page of the
    // X axis minimum.
    void CirclePageDataMake();
    // Loads page `page` (1..gPageCount) of the page array into the channel series; nothing for
    // another page.
    void CirclePageShow(int32_t page);
    // Puts the page array back into the channel series as continuous data over the full X range
    // and drops it (data loaded since is kept as it is).
    void CirclePageDataRemake();
    // The window's look into "TrndBak" n ".sys" (nothing while the window shows no data) and its
    // scale settings into "MultiScaleBak" n ".sys" (nothing for a window that never held data; a
    // range whose ends the record's singles cannot hold as "the channel's own scale").
    // False when the backup record could not be written (nothing to write is no failure).
    bool SaveTrendSettings();
    bool SaveMultiScaleSettings();
    // The window's look (and with `placement` its place) into its backup records; files that
    // cannot be written are named to the user in one message.
    void SaveWindowBackups(bool placement);
    // Whether the window shows data (its view toolbar is in use).
    bool HoldsData() const;
    // German user interface: the batch band shows the chart title, the batch information and the
    // data-file properties, or is hidden when the data has no batch texts. Other languages leave
    // it alone.
    void BatchBandDraw();
    // The batch page on a printer page (or any paint device): the caller decides whether to print.
    void PrintBatchInfo(QPaintDevice& printer);
    // The label and value rows of the batch page for the data-file properties; none without them.
    static clsDetailCollection BuildDetailCollection(const std::optional<datafiles::DataFileProperty>& properties);

    // Analysis archives and dropped files
    // Saves (mode 0; the save dialog always asks for the file) or loads (any other mode: `name`,
    // or the open dialog when it is empty) the window's analysis archive. True for a completed
    // save or load and for a cancelled dialog; false (reported) when it failed. A failed load
    // leaves the window empty. Names are taken as copies: a load replaces the window's file set,
    // where a caller may have taken them from.
    bool ArchiveSaveLoad(int16_t mode, QString name);
    bool ArchiveSave(const QString& path);
    bool ArchiveLoad(QString path);
    // The archive's file dialog: the chosen path, "" when cancelled. Tests answer it through the
    // hook (an empty hook shows the dialog).
    using ArchiveDialogHook = std::function<QString(bool save)>;
    static void setArchiveDialogHook(ArchiveDialogHook hook);
    QString ArchiveFileAsk(bool save);
    // Every member a load needs is in the extraction folder (the data table, read in place from
    // the archive, and the members `elsewhere`, read in place or left out to take their
    // defaults, excepted).
    bool ArchiveFilesExist(const QStringList& elsewhere) const;
    // "AlmStyle.sys" and "SaveParaData.sys" (handed to the archive being made on save, read from
    // the extraction folder on load); false when a member cannot be written or is not exactly
    // one record.
    bool AlmStyleSave(const platform::zip::MemberSink& out);
    bool AlmStyleLoad();
    bool ViewStateSave(const platform::zip::MemberSink& out);
    bool ViewStateLoad();
    // After an archive load: the slot's display style backup, in the form and with the side
    // panel's place and the Y axes' channels of the archive; a white legend without a backup.
    void TrndBakRestore();
    void CommentsKeep();
    void CommentsToTable() const;
    // Files dropped on the window: the archive (one, or the one chosen of several) is loaded,
    // else the CSV file, else the data files of the first kind present (several through the
    // selection dialog). True when the drop handler is to load the window's file set (one data
    // file) or the drop has opened it itself (mDroppedLoaded); false when nothing more is to be
    // done.
    bool DroppedFilesOpen(const QStringList& paths);
    // A file set becomes the window's (an empty one leaves the window's kind); its interval, when
    // it has one, the slot's.
    void TakeFileSet(const FileSet& set);
    // The open command: the window's set is shown in the selection dialog and the confirmed
    // selection loaded. False when the dialog was cancelled (the window is left as it was);
    // `loaded` (when given) tells how the load of a confirmed selection ended.
    bool SelectAndOpen(LoadResult* loaded = nullptr);
    // After an archive was loaded from a drop or a hand-over: the window's file set is that one
    // archive, and the window is titled with its file name (a copy: it replaces the set).
    void ArchiveBecomesFileSet(QString archive);
    void dragEnterEvent(QDragEnterEvent* event) override;
    // Files dropped on the window open in it; while another window's load runs (its turns of the
    // event loop would run this load inside it) they wait until every load has ended, the
    // window's last drop alone, and go when the window closes meanwhile.
    void dropEvent(QDropEvent* event) override;
    void OpenDroppedFiles(const QStringList& paths);
    void OpenDropWaiting();

    // Circular display pages turned and kept in analysis archives
    // Shows page `page` (1..gPageCount) of the circular display with its axis, alarm symbols,
    // markers, calculation lines and comment labels; the data list closes.
    void CirclePageTurn(int32_t page);
    // After an archive load whose trend chart was circular: the circular form again, with the
    // pages of the archive's "crlData.sys", read in place from the archive (the pages of the data
    // when it has none), on the page the archive showed. False when the member could not be read
    // or the form not entered.
    bool ArchiveCircleRestore(const ArchiveLoadRun& run);
    // What the window shows beyond its records and chart states, as its archive keeps it; and
    // after an archive load the scale mode it gives (series, axes, columns) and the styles of its
    // calculation lines, drawn again.
    ArchiveShown ArchiveShownTake() const;
    void ArchiveScaleModeRestore(const ArchiveShown& shown);
    void ArchiveCalcLinesRestore(const ArchiveShown& shown);

protected:
    // Tests reach the few switches no command sets from outside (a load in progress, a busy
    // channel selector) through this.
    friend struct TrendWindowTestAccess;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // TrendSessionDrawing: what the session's commands have the window draw.
    void drawMarker(int16_t kind, int32_t index) override;
    void drawMarkerValues(int16_t kind, int32_t index) override { MarkABset(kind, index); }
    void drawRange(int32_t first, int32_t last) override { SetDataRange(first, last); }
    void drawPage(int32_t page) override { CirclePageTurn(page); }
    void drawChannelSettings(const ChannelApply& how) override;
    void drawChannels() override;
    bool drawsData() const override { return HoldsData(); }

    void formLoad();
    void placeFromRecord();
    void formUnload();
    void takeHandOver();
    void LoadEndEmpty();
    // The window's data has no batch information (any shown before is forgotten, and the batch
    // window showing it is closed).
    void BatchInfoClear();
    // A load that built its graph: progress closed, controls shown, window unlocked and laid out.
    void LoadEndShown();
    // The load sequence of every loader (LoadSequence.h): begin, the steps, the graph build, the
    // end shown or failed.
    LoadResult RunLoad(const LoadSteps& steps);
    // A failed load: progress closed, its noted message shown, the window left as it was (the
    // channel selector's switch back to `comboBusy`) or emptied.
    LoadResult LoadFailedEnd(LoadResult result, bool leavesWindow, bool comboBusy, const LoadSteps& steps);
    // Notes the message a failing step ends its load with (message kind 3, or the kind given) and
    // what is wrong where the step knows more than the message says (`detail`); the step then
    // returns Refused and RunLoad shows it, naming the file being read (LoadReading) or else the
    // load's files, unless the message names them already.
    void LoadRefused(const QString& message, int16_t kind = 3, const QString& detail = {});
    // The file a step reads now: a refusal until the next call names it; "" goes back to the
    // load's files (LoadSteps::files).
    void LoadReading(const QString& path);
    // The file properties and batch information of the data before are forgotten.
    void LoadedDataForget();
    // The loaders' steps: the binary files and the record files read into the window's tables;
    // the CSV file read into a value, then into the window; the archive's members taken out,
    // the window's tables filled from them, and after the build its saved view restored.
    LoadResult BinaryFilesRead(const QString& family);
    LoadResult RecordFilesRead(bool& channelsCapped);
    LoadResult CsvFileRead(const QString& path, CsvWindowData& data);
    void CsvWindowFill(const QString& path, CsvWindowData& data);
    bool ArchiveMembersTake(ArchiveLoadRun& run);
    bool ArchiveTablesFill(ArchiveLoadRun& run);
    bool ArchiveViewRestore(ArchiveLoadRun& run);
    void ArchiveShownFinish(ArchiveLoadRun& run);
    // Axis Y of an archive whose per-channel scales the load did not take up: the limits of the
    // values, on every zoom level, under a grid of its own spacing and without the mode's titles.
    void ArchiveValueAxisSet();
    void updateCaption();
    // The caption follows the loads: a load that is shown takes its file's title (gWindowTitle);
    // a refused one puts back the caption and title of what the window showed before.
    void CaptionAtLoadEnd(bool shown);
    void createControls();
    void UpdateSidePanel();
    void BatchBandStyleSet();

    TrendWindowWidgets ui;
    // The window's state lives in its session; these name the parts the window's modules use.
    TrendSession mSession;
    TrendFileSet& mFiles;
    AlarmMatrix& mAlarmMatrix;
    CirclePageArray& mPageData;
    int32_t& mCirclePage;
    ZoomState mZoom;
    ChartMouseState mMouse;
    SatelliteWindows mSatellites;
    TrendViewHooks mViewHooks = DefaultTrendViewHooks();
    // The chart's mouse handling: zoom band, hover, marker clicks, value tooltip.
    std::unique_ptr<ChartMouse> mChartMouse;
    // The add-label and mouse-action dialogs of the charts, and labels dropped on the charts.
    std::unique_ptr<ChartTools> mChartTools;

    int16_t mWindowNo;
    // What the window was last asked to open (the hand-over it took).
    HandOver mLastHandOver;
    HandOver mPendingHandOver;
    // From the hand-over taken until its files were opened: the window's load runs (it is posted
    // to the event loop when the window shows).
    std::optional<WindowLoadRuns> mHandOverLoad;
    bool mDataOpened = false;    // a file set has been opened (the start-up files at most once)
    bool mDroppedLoaded = false; // a drop dealt with its files itself
    QStringList mDropWaiting;    // dropped while another window loaded, not yet opened
    bool mUiEnabled = true;      // false while a load runs: closing is refused
    bool mLoading = false;       // the window is being loaded
    bool mComboBusy = false;     // channel selector clicks are ignored until the first graph
    int16_t mHourGlassCount = 0;
    WindBakRecord mWindBak;      // placement, twips
    std::array<int32_t, 4> mPlotRect{}; // left, top, right, bottom in chart pixels
    int32_t mTitleHeight = 0;
    // The spacing of axis Y's grid (and whether it was automatic) before the multi-scale display
    // set it to the columns' divisions; leaving that display puts it back.
    std::optional<std::pair<double, bool>> mYGridKept;
    // The scale type whose look the chart wears (the titles of axes Y and Y2 are its own).
    int16_t mLookMode = 0;
    // What the window showed when the channels beyond the value axis's reach were last named.
    struct AxisReachShown {
        std::vector<int16_t> channels;
        int16_t scaleMode = 0;
        bool logarithmic = false;
        bool operator==(const AxisReachShown&) const = default;
    } mReachNamed;
    bool mZipReady = false;
    // Exponent patterns by decimals 0..3 and number patterns by decimals 0..4.
    std::array<QString, 4> mExpFormat;
    std::array<QString, 5> mFixedFormat;
    // Hints of main toolbar buttons 1..14, keyed "1".."14".
    QMap<QString, QString> mHintTexts;
    // The batch information of the loaded data: each binary load starts it empty and every QV file
    // of a model that records it reads its own into it (the last such file of the set decides).
    clsBatchInfo mBatchInfo;
    // The window has batch texts to show (HasBatchInfo of mBatchInfo, as the loaders last set it).
    bool mHasBatchInfo = false;
    QString mModelCode;            // header code of the last binary file read
    QString mShownCaption;         // the caption of what the window shows (CaptionAtLoadEnd)
    QString mShownTitle;           // its gWindowTitle
    std::optional<datafiles::DataFileProperty> mDataFileProperty; // of the first QV file
    bool mExponentUsed = false;    // a channel of the last load is in exponent form
    int16_t mPenKind = -1;         // pen kind of the first pen record (-1 none)
    bool mLoadRefused = false;     // the last graph build refused the load at the point limit
    // The files of the running binary load that gave a channel a scale the value axis does not
    // number (left out: the channel takes the range of its values); named once the window shows.
    QStringList mScalesLeftOut;
    // The message a failing step of the running load noted (kind 0: none).
    struct LoadFailure {
        int16_t kind = 0;
        QString text;
        QString detail;
    } mLoadFailure;
    // The file of the running load being read ("" for none): a refusal names it, or else the
    // load's files.
    QString mLoadReading;
    bool mBarLabelReady = false;   // the bar graph's "OnBar" label exists
    // Set while the graph is rebuilt: SetZoom leaves the chart's batch switch to the builder.
    bool mGraphBuilding = false;
    // Set while an analysis archive is loaded: the window has no file set of its own until the
    // archive becomes it, and its graph build keeps the series it made for the load's later steps.
    bool mArchiveLoading = false;
    // Per "MarkerText" label, in label order: the vertical position 0..15 of its message (every
    // message row until the comment labels are placed, then the rows that got a label).
    std::vector<QString> mMessagePositions;
    bool mPenOverlayHooked = false;
    // Copy of the calculation-line styles (index k: series n + k, k = 3..14) and group channels.
    std::array<int16_t, 15> mSavedLinePattern{};
    std::array<uint32_t, 15> mSavedLineColor{};
    std::array<int16_t, 15> mSavedLineWidth{};
    std::array<int16_t, 2> mSavedCalcLineCh{};
    // Images 1..4 of the view toolbar: marker A and B buttons released, then pressed.
    std::array<QIcon, 5> mToolbar2Images;
    bool mNewDataLoaded = false;   // data was loaded since the display form last changed
    // The plot's length along the time axis (pixels) that the time labels were spaced for.
    int mTimeLabelsLength = -1;
    // The graph comments of the window's data (time, milliseconds, text, display position), kept
    // from the comment table whenever the graph is built; an archive saves these.
    std::vector<std::array<QString, 4>> mComments;

    QWidget* m_client = nullptr;
    bool m_loaded = false;
    bool m_holdsHourGlass = false;
};
