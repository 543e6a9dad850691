#pragma once
// The trend line style dialog of a trend window: for each channel whether its series on the
// trend chart shows a line, a symbol, both or nothing, and the line's colour, width and type and
// the symbol's colour, size and shape (nine shapes or the picture "image.bmp" of the program
// folder). Grid edits reach the chart on Preview and OK; closing without OK after a Preview puts
// every channel's style back and draws the alarm symbols again. A cancelled colour dialog
// changes nothing; an emptied cell takes its lowest value at once. No messages.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
namespace platform {
class Grid;
}

namespace appearance {

class frmTrndStyleSet : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2021;
    // Columns of the grid (one row per channel).
    enum Col { ColShow = 1, ColLineColour, ColLineWidth, ColLineType, ColSymbolColour, ColSymbolSize, ColShape };
    // The chart's symbol code of the picture symbol.
    static constexpr int kPictureShape = 17;

    explicit frmTrndStyleSet(TrendWindowApi& window, QWidget* parent = nullptr);

    platform::Grid& grid() const { return *vaSpread1; }

    // Symbol shape codes and the shape list's entries (0 none .. 10 the picture).
    static int ShapeToIndex(int shape);
    static int IndexToShape(int index);

protected:
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Kept {
        int showKind = 0;
        platform::chart::LineStyle line;
        platform::chart::SymbolStyle symbol;
    };
    void InitStyleGrid();
    void KeepSettings();
    void ShowSettings();
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);
    void StyleWrite(int channel, int showKind, int pattern, int shape);

    std::vector<Kept> m_kept; // index channel - 1
    platform::Grid* vaSpread1 = nullptr;
    QFrame* Frame6 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

} // namespace appearance
