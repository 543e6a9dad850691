#pragma once
// The side panel and bar graph dialog of a trend window: whether a side panel is shown and on
// which side of the trend chart, whether it shows the bar graph (clustered or stacked bars,
// upright or lying, cluster overlap and width) or the value list (its header, cell and outside
// colours). Preview and OK write the window and lay it out again; Cancel always puts back what
// it kept at open and lays the window out again; the window frame keeps what a Preview wrote.
// A cancelled colour dialog changes nothing; no messages.

#include "dialogbase/SettingsDialog.h"

#include <array>
#include <cstdint>

class QLabel;
class QFrame;
class QRadioButton;
namespace platform {
class Grid;
}

namespace appearance {

class frmBarGraphViewSetting : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2026;
    enum Row { RowPanel = 1, RowKind, RowOrientation, RowOverlap, RowWidth, RowHeaderColour, RowCellColour, RowOutsideColour };

    explicit frmBarGraphViewSetting(TrendWindowApi& window, QWidget* parent = nullptr);

    platform::Grid& grid() const { return *SpreadSetting; }
    // Position buttons 1 above, 2 right, 3 below, 4 left of the trend chart.
    QRadioButton& position(int i) const { return *Option1[size_t(i)]; }
    // Which pictures the position area shows: 2 upright bars, 3 lying bars, 4 the value list.
    bool picturesShown(int kind) const;
    // Widths of the dialog with and without the position area (the settings grid and the button
    // row, wider when the buttons' captions need it).
    int wideWidth() const { return settingsWidth() + 238; }
    int narrowWidth() const { return settingsWidth() + 10; }

protected:
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillGrid();
    void ListChanged(int row, int index);
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);
    int selectedPosition() const;
    // The right edge of the settings grid and the button row.
    int settingsWidth() const;

    // Kept at open.
    int m_chartType = 0;
    bool m_inverted = false;
    int m_overlap = 0;
    int m_width = 0;
    int16_t m_position = 0;
    bool m_vertical = false;
    bool m_horizontal = false;
    int16_t m_content = 0;
    uint32_t m_headerColour = 0;
    uint32_t m_outsideColour = 0;
    uint32_t m_cellColour = 0;

    platform::Grid* SpreadSetting = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    std::array<QLabel*, 5> Image2{};
    std::array<QLabel*, 5> Image3{};
    std::array<QLabel*, 5> Image4{};
};

} // namespace appearance
