#pragma once
// The marker line style dialog of a trend window: for the lines of marker A and marker B whether
// each is shown, its colour, line type and width. It reads the styles from the two marker series
// of the trend chart at open and, on OK only, writes them back to those series and to the bar
// graph's marker series and refills the value list. Cancel or the window frame leave the window
// untouched (nothing reaches it before OK). A cancelled colour dialog changes nothing; nothing
// here shows a message: a width typed that its cell refuses is told by the grid's beep, the cell
// keeps its width, and an OK whose press ended that entry leaves the dialog open.

#include "workspace/ShellDialog.h"

#include <array>
#include <cstdint>

class QPushButton;
class TrendWindowApi;
namespace platform {
class Grid;
}

class frmMarkerViewSetting : public ShellDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2015;

    // One marker line: display state (1 shown, 3 not shown), line pattern, RGB colour, width.
    struct MarkerLineStyle {
        int Display = 1;
        int Pattern = 2;
        uint32_t Colour = 0;
        int Width = 2;
    };

    explicit frmMarkerViewSetting(TrendWindowApi& window, QWidget* parent = nullptr);

    // The controls, for tests. Column 1 marker A, column 2 marker B; rows 1 shown, 2 colour,
    // 3 line type, 4 width.
    platform::Grid& grid() const { return *SpreadMarker; }
    QPushButton& okButton() const { return *btnOK; }
    QPushButton& cancelButton() const { return *btnCancel; }
    QPushButton& helpButton() const { return *btnHelp; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadLineStyles();
    void GridSetup();
    void GridToStyles();
    void ApplyLineStyles();
    void RefreshMarkerValues();
    // The display state of a marker line whose style says `display`: in the circular form a
    // marker off the page shown is hidden.
    int PageDisplay(int display, int32_t index, bool circular) const;
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);

    TrendWindowApi& m_window;
    std::array<MarkerLineStyle, 2> m_styles{};

    platform::Grid* SpreadMarker = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
