#pragma once
// The comment list of a trend window: the comments that lie on its trend chart or bar graph (the
// chart labels named "Dropped" and "MarkerText"), one row each in the order of their data index.
// The user picks a comment (the trend chart marks it with its X cursor line and shows its time),
// edits its text in place, deletes it after a confirmation (right click) and moves it with four
// arrow buttons, one step per click and repeatedly, ever faster, while a button is held.
//
// The window keeps no comment data of its own: every row names its label by the label's id in the
// chart (ChartLabel::id), so rows stay bound to their labels however the list is sorted and
// whatever labels are removed. A row whose label is gone (removed elsewhere) is skipped by every
// operation; the list is filled again when it opens, when the chart is switched and after a
// deletion.
//
// One list per trend window, modeless, registered in the window's SatelliteWindows while open.
// A list that is never shown serves readers of the comments (the text exports): FillCommentList()
// fills its grid for the trend chart, column 2 the date and time (date, one blank, time),
// column 3 the text.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QMenu;
class QToolButton;
class TrendWindowApi;
namespace platform {
class Grid;
}
namespace platform::chart {
class Chart;
class ChartLabel;
} // namespace platform::chart

class frmCommentMove : public QMainWindow {
    Q_OBJECT
public:
    // Grid columns.
    enum Column : int { ColPosition = 1, ColTime = 2, ColText = 3, ColLabel = 4 };

    explicit frmCommentMove(TrendWindowApi& window);
    ~frmCommentMove() override;

    // Rebuilds the list from the labels of the chart it shows.
    void FillCommentList();
    // The comment text without a leading "hh:nn" time prefix equal to timeText.
    static QString StripTimePrefix(const QString& text, const QString& timeText);
    // The data index (from 0) of a chart position of the shown chart: in the circular display
    // positions count within the current 360-point page.
    int32_t ToDataIndex(int32_t position) const;
    // The id of the label of the active row; 0 when there is none.
    int CurrentLabelId() const;
    // Whether the trend window's bar graph is shown and holds a "Dropped" label.
    bool HasBarGraphComments() const;
    // One step of the comment of the active row for arrow button 0..3 (right, left, up, down as
    // drawn; the chart's orientation decides the step).
    void MoveComment(int buttonIndex);

    // 0 the trend chart, 1 the bar graph.
    int graphIndex() const { return mGraphIndex; }

    // The controls, for tests.
    platform::Grid& grid() const { return *SpreadComment; }
    QAction& topMostAction() const { return *mnuTopMost; }
    QAction& graphAction(int index) const { return *mnuGraphSelect[size_t(index)]; }
    QAction& viewMenuAction() const;
    QMenu& rowMenu() const { return *mnuRightPopMenu; }
    QAction& deleteAction() const { return *mnuDelete; }
    QToolButton& moveButton(int index) const { return *btnMove[size_t(index)]; }
    QCheckBox& previewBox() const { return *chkPreview; }
    const QTimer& longPressTimer() const { return LongPressTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void SetCaptions();
    platform::chart::Chart& shownChart() const;
    std::optional<platform::chart::ChartLabel> labelOfRow(int row) const;
    // The data time texts of a data index: the list's "date hh:nn:ss" and the "hh:nn" prefix.
    QString listTimeText(int32_t dataIndex) const;
    QString prefixTimeText(int32_t dataIndex) const;
    int32_t positionOfRow(int row) const;
    void SelectRow(int row);
    void JumpToComment(int row);
    void CellChanged(int col, int row);
    void RightClicked(int col, int row, QPoint globalPos);
    void DeleteComment();
    void GraphSelect(int index);
    void TopMostSet(bool on);
    void HelpClick();
    void StepLabel(platform::chart::Chart& chart, int labelId, int step);
    void ButtonDown(int index);
    void ButtonUp();
    void LongPressTick();
    // The place of a "MarkerText" label among the trend chart's "MarkerText" labels (from 1).
    int markerTextOrdinal(int position) const;
    // The chart position of a comment's label: a dropped label's point - 1, a marker text's X.
    static int32_t labelPosition(const platform::chart::ChartLabel& label);
    // Writes rows first..last of the list from their labels (the grid asks for the rows it shows
    // or reads).
    void WriteRows(int first, int last);
    // The widths of the time and comment columns, for their widest texts.
    void FitColumns();

    TrendWindowApi& m_window;
    // The rows of the list: each comment's label by its id, and the key it is ordered by.
    struct ListRow {
        int64_t key;
        int labelId;
    };
    std::vector<ListRow> mRows;
    int mMarkedRow = 0; // the row the user picked (0: none)
    double mListFontSize = 9.0;
    int16_t mWindowNo = 0;
    int mGraphIndex = 0;
    bool mDeleteChosen = false;
    bool mButtonDown = false;
    int mButtonIndex = -1;
    bool mLoaded = false;
    bool mGraphChosen = false; // a chart was chosen since the window loaded

    platform::Grid* SpreadComment = nullptr;
    QMenu* mnuDisplay = nullptr;
    QAction* mnuTopMost = nullptr;
    QMenu* mnuView = nullptr;
    std::array<QAction*, 2> mnuGraphSelect{};
    QAction* mnuHelp = nullptr;
    QMenu* mnuRightPopMenu = nullptr;
    QAction* mnuDelete = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QToolButton*, 4> btnMove{};
    QCheckBox* chkPreview = nullptr;
    QTimer LongPressTimer;
    // The chart kept from drawing while a move button is held.
    QPointer<platform::chart::Chart> m_heldChart;
};

// Command 10 of a trend window: shows the window's comment list, loading it when it is not open.
frmCommentMove& ShowCommentList(TrendWindowApi& window);
