#pragma once
// The colours, background picture and grid lines dialog of a trend window's trend chart or bar
// graph: the control, chart-area and plot-area colours, the lines of axes X, Y and Y2, a picture
// behind the plot with its placement, and the grid lines of the time and scale axes. Preview and
// OK write the chart (and, for the trend chart, the window's axis colours); Cancel always puts
// back everything it kept at open, previewed or not; the window frame keeps what a Preview wrote.
// A picture Qt cannot read is refused with a message when it is chosen and never reaches the
// chart; a cancelled colour or file dialog changes nothing.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace platform {
class Grid;
}

namespace appearance {

class frmBackStyleSetting : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2025;
    enum ColourRow { RowPlot = 1, RowChartArea, RowAxisX, RowAxisY, RowAxisY2, RowControl };
    enum GridRow { RowPattern = 1, RowColour, RowWidth, RowSpacing, RowFront };

    // The window's chart `target` (0 trend chart, 1 bar graph).
    frmBackStyleSetting(TrendWindowApi& window, int target, QWidget* parent = nullptr);

    platform::Grid& colourGrid() const { return *SpreadColor; }
    platform::Grid& gridLines(int axis) const { return *SpreadAxis[size_t(axis)]; }
    QCheckBox& followBox(int i) const { return *Check1[size_t(i)]; }
    QRadioButton& pictureOption(int i) const { return *Option1[size_t(i)]; }
    QPushButton& fileButton() const { return *btnFileOpen; }
    QComboBox& placementList() const { return *Combo1; }
    QString picturePath() const { return m_picturePath; }

    // The automatic flag of a grid, kept by the chart for the dialog (per axis "X" or "Y").
    static QString GridFlagKey(const QString& axis, const QString& flag);

protected:
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillColorGrid();
    void InitGridLineSheet(int index);
    void FillGridLineSheet(int index);
    void ShowPictureState();
    void KeepBackStyle();
    void PictureOptionClicked(int index);
    void ChooseFile();
    void AxisCellChanged(int index, int col, int row);
    void AxisCellClicked(int index, int col, int row);
    platform::chart::Chart& chart() const;
    bool trendTarget() const { return m_target == 0; }

    int m_target = 0;
    bool m_loading = true;
    QString m_picturePath;

    // Kept at open.
    bool m_keptTimeGrid = false;
    std::array<int32_t, 2> m_keptAxisLineColours{};
    int32_t m_keptChartAreaColour = 0;
    int32_t m_keptMultiScaleColour = 0;

    QGroupBox* Frame4 = nullptr;
    platform::Grid* SpreadColor = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* btnFileOpen = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QGroupBox*, 2> Frame5{};
    std::array<QCheckBox*, 2> Check1{};
    std::array<platform::Grid*, 2> SpreadAxis{};
};

} // namespace appearance
