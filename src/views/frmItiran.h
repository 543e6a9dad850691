#pragma once
// The sample list of a trend window: one row per sample (sample number, date and time, one
// column per channel with its value or status text, red where an alarm is on, the alarm levels in
// the cell's tip). The grid runs in virtual mode: its rows are computed from the trend chart
// whenever the grid shows or reads them, so millions of samples list without a copy.
//
// The window registers itself as the sample list of its trend window (SatelliteWindows) and
// reaches the trend window only through TrendWindowApi. Its toolbar chooses the range (all data,
// markers A..B, the displayed range) and exports the listed rows as CSV or tab-separated text or
// as an Excel workbook, thinned by the skip count. Exports are written to a temporary file and
// renamed over the chosen one: a failed or cancelled export leaves the old file and reports a
// failure. While an export runs, neither this window nor its trend window can be closed.

#include "platform/grid/GridTypes.h"
#include "views/ListExport.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class TrendWindowApi;
namespace platform {
class Grid;
}

class frmItiran : public QMainWindow {
    Q_OBJECT
public:
    // Builds the list of all data (in the circular display: of the current page) of `window`.
    explicit frmItiran(TrendWindowApi& window, QWidget* parent = nullptr);
    ~frmItiran() override;

    // Shows the list of `window`: restores and raises the open one, or opens a new one (owned by
    // the trend window, closed with it).
    static frmItiran* ShowFor(TrendWindowApi& window);

    // Controls.
    QToolBar* Toolbar1 = nullptr;    // buttons 1..11 (4, 6 and 10 separators)
    QLabel* Label1 = nullptr;        // hint line above the grid
    platform::Grid* vaSpread1 = nullptr;
    QMenu* gamen = nullptr;          // "Display"
    QAction* gamen_1 = nullptr;      // keep the window in front (ticked)
    QAction* skipset = nullptr;      // the skip dialog
    QMenu* pop1 = nullptr;           // the grid's popup
    QAction* pop1_1 = nullptr;       // copy the selected block

    // The toolbar button i (1..11; separators included).
    QAction* toolbarButton(int button) const;

    // The trend window's slot, and the chart point before the first list row.
    int16_t GrpNo = 1;
    int32_t RowStartNo = 0;
    // Whether activating the window makes it topmost again (while gamen_1 is ticked).
    bool TopMostEnabled = true;
    // The number of listed rows.
    int32_t rowCount() const;
    // True while an export runs.
    bool exporting() const { return m_exporting; }

    // Lists all data (1), the samples between the markers (2) or the displayed range (3).
    void SetListRange(int16_t mode);
    // Runs toolbar button `button` (1..11).
    void ListToolbarCommand(int16_t button);
    // Page set-up and printing of the list: the printing subsystem provides them; until then the
    // two buttons stay disabled and these do nothing.
    void SetupListPrintPage();
    void PrintList();
    // The exports (save dialog, progress with Cancel, message, opening the file).
    void ExportListText();
    void ExportListExcel();
    // The file name the save dialogs propose: the trend window's caption without its extension.
    QString MakeExportFileName() const;
    // Shows the trend chart's sample of list row `row`: the chart's X cursor line at it and its
    // date and time in the trend window.
    void SyncGraphToRow(int32_t row);
    // The tip of a cell: for a value in red the channel's tag and its alarm levels.
    platform::TextTip alarmTip(int col, int row) const;

    // The hint the toolbar shows for the pointer at (x, y) in toolbar coordinates.
    void ToolbarHint(int x, int y);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyListLanguage();
    void BuildList();
    void FillListRows(int first, int last);
    void ApplyChannelVisibility();
    void FitAllColumns();
    void Activate();
    int32_t fullRowCount() const;
    // Runs an export: progress window with Cancel, the window and its trend window locked; the
    // writer gets a progress callback that answers false once Cancel was pressed.
    bool RunExport(const std::function<bool(const std::function<bool(int)>&)>& write, bool& cancelled);
    // The folder the save dialogs open in: that of the window's first data file.
    QString ExportFolder() const;
    // The list columns 2..lastListColumn that are shown: the channels an export writes.
    views::ListColumns ExportColumns(int lastListColumn) const;

    TrendWindowApi& m_window;
    int32_t m_rows = 0;
    bool m_exporting = false;
    bool m_animated = false;
    bool m_closed = false;
};
