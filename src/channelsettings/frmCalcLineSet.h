#pragma once
// The calculation line dialog of a trend window: two groups of statistic lines over the trend
// chart, group 1 over one channel's whole series and group 2 between markers A and B. Per group
// the channel and, for the maximum, minimum, average, average +/- standard deviation and median,
// whether the line is drawn, its colour, line type and width.
//
// Preview and OK draw the lines; Cancel, or closing by the window frame, after a Preview puts
// back everything the dialog found at open: the lines' points and styles, the marker range
// series, the groups' channels and the statistics range. The marker positions are never changed.
// A cancelled colour dialog changes nothing; nothing here shows a message.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <array>
#include <cstdint>
#include <vector>

class QGroupBox;
class QPushButton;
class TrendWindowApi;
struct CalcLineGroupChoice;
namespace platform {
class Grid;
}

class frmCalcLineSet : public appearance::SettingsDialog {
    Q_OBJECT
public:
    // Rows of a group's grid; columns 2..6 are the statistics (maximum, minimum, average,
    // average +/- deviation, median), column 1 the channel list and the row names.
    enum Row : int { RowShown = 1, RowColour = 2, RowType = 3, RowWidth = 4 };
    static constexpr int kFirstStatCol = 2;
    static constexpr int kLastStatCol = 6;

    explicit frmCalcLineSet(TrendWindowApi& window, QWidget* parent = nullptr);

    // The controls, for tests: grid 0 group 1, grid 1 group 2.
    platform::Grid& grid(int group) const { return *vaSpread1[size_t(group)]; }

protected:
    void applySettings() override { Apply(); }
    void restoreSettings() override { Restore(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void GridSetup(int index);
    void GridFill(int index);
    void ChannelPicked(int index, int channel);
    CalcLineGroupChoice Choice(int index) const;
    void Apply();
    void Restore();
    void CellChanged(int index, int col, int row);
    void CellClicked(int index, int col, int row);

    int m_channels = 0;
    std::array<int16_t, 2> m_keptGroupCh{};
    std::array<int32_t, 2> m_keptStatRange{};

    std::array<QGroupBox*, 2> Frame1{};
    std::array<platform::Grid*, 2> vaSpread1{};
};
