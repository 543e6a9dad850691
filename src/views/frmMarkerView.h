#pragma once
// The marker view of one trend window: a read-only sheet with a row per channel that shows the
// values at markers A and B, A - B, five statistics of each channel over the whole data the
// trend chart holds and the same five between the markers. Its toolbar steps the markers one
// point at a time, computes the statistics between the markers, exports the sheet to CSV or
// tab-separated text and opens the help.
//
// At most one per trend window: it registers in the window's SatelliteWindows (markerView) while
// it lives. It observes the window's session: a marker moved fills that marker's column (and,
// with the automatic calculation on, the statistics between the markers), a page turned in the
// circular form refreshes the whole-data statistics, the window closing closes the view. It
// reaches its window only through TrendWindowApi.
//
// Failure: a command that needs a marker that is not placed shows an exclamation message and
// changes nothing; a step past the first or last point (or the page of the circular display)
// does nothing; an export whose name does not end in CSV or TXT, or whose file cannot be
// written, tells the user with the path and leaves any old file as it was (the file is replaced
// in one step).

#include "platform/grid/GridTypes.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class TrendWindowApi;
enum class StatisticsSpan;
namespace platform {
class Grid;
}

// The controls of the marker view (tests and the view's own code reach them here).
struct MarkerViewWidgets {
    platform::Grid* vaSpread1 = nullptr; // the sheet
    QToolBar* Toolbar1 = nullptr;        // buttons 1..15 (3, 6, 9 and 14 separators)
    QLabel* Label1 = nullptr;            // the hint of the toolbar button under the pointer
    QMenu* gamen = nullptr;
    QAction* gamen_1 = nullptr;          // always on top
    QMenu* disp = nullptr;
    QAction* disp_1 = nullptr;           // the whole-data statistics columns shown
    QAction* disp_2 = nullptr;           // the statistics between the markers shown
    QMenu* CAl = nullptr;
    QAction* CAl_1 = nullptr;            // automatic calculation when a marker moves
    QMenu* pop1 = nullptr;               // the sheet's popup menu
    QAction* pop1_1 = nullptr;           // copy
};

class frmMarkerView : public QMainWindow {
    Q_OBJECT
public:
    // Sheet layout: column 0 the row headers, 1 marker A, 2 marker B, 3 A - B, 4..8 the whole-data
    // statistics, 9..13 the statistics between the markers; row 1 the times, row c + 1 channel c.
    static constexpr int kColumns = 13;
    static constexpr int kFirstWholeColumn = 4;
    static constexpr int kFirstRangeColumn = 9;
    static constexpr int kButtons = 15;

    // Builds the view of `window` (owned by it, not yet shown) and registers it with the window.
    explicit frmMarkerView(TrendWindowApi& window);
    ~frmMarkerView() override;

    // Window command "marker view": shows the window's marker view, making it when there is none,
    // else brings it back from the minimized state and to the front.
    static frmMarkerView* ShowFor(TrendWindowApi& window);

    const MarkerViewWidgets& widgets() const { return ui; }
    int16_t slotNumber() const { return m_slot; }

    // Fills columns 4..8 with each channel's statistics over the data of the trend chart.
    void All_Cal_Set();
    // Runs toolbar button btnNo (1..15; separators and other numbers do nothing).
    void ToolbarSet(int16_t btnNo);

    // Writes the sheet as it is shown to `path`: kind 1 comma-separated, 2 tab-separated. False
    // when the file could not be written (the old one is then unchanged).
    bool WriteMarkerExport(int kind, const QString& path) const;
    // The lines WriteMarkerExport writes (without line ends).
    QStringList MarkerExportLines(QChar separator) const;

    // Printing of the sheet with the program's print settings: page set-up, preview, print.
    void SetupMarkerPrintPage();
    void PreviewMarkerSheet();
    void PrintMarkerSheet();
    // The calculation-line settings of the trend window (button 7), likewise disabled until the
    // program has that dialog.
    void ShowCalcLineSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void ApplyMarkerViewLanguage();
    void BuildMarkerSheet();
    void FillIntervalStats();
    void ChannelsRebuild();
    void FillMarkerValues();
    // Column `kind` (1 A, 2 B) and A - B for the marker at data point `index` (nothing for a
    // marker that is not placed); the statistics between the markers follow while the automatic
    // calculation is on and both markers stand.
    void MarkerColumnSet(int16_t kind, int32_t index);
    void ApplyChannelVisibility();
    // Columns first..first + 4 of every channel row from the statistics of its values over the
    // span (trendwindow/graph/ValueStatistics.h).
    void FillStatistics(int firstColumn, StatisticsSpan span);
    void MarkerStepBack(int16_t marker);
    void MarkerStepForward(int16_t marker);
    void MarkerStep(int16_t marker, int step);
    void RangeStatistics();
    void ExportMarkerText();
    QString ShowMarkerExportSaveDialog();
    void ShowHelp();
    void ToolbarHintShow(int x, int y);
    platform::TextTip vaSpread1_TextTipFetch(int col, int row) const;
    void vaSpread1_DblClick(int col, int row);
    void vaSpread1_RightClick(int col, int row, QPoint globalPos);
    void pop1_1_Click();
    void gamen_1_Click();
    void disp_Click(int item);
    void CAl_1_Click();
    // Form_Unload: the slot's view is closed.
    void unload();

    TrendWindowApi& m_window;
    int16_t m_slot = 0;
    MarkerViewWidgets ui;
    bool m_unloaded = false;
};
