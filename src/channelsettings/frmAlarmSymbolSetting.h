#pragma once
// The alarm symbol dialog of a trend window: per channel and alarm level 1..4 the shape, colour
// and size of the symbol drawn at the alarm points, and whether alarm symbols are drawn at all.
//
// The dialog edits the window's alarm styles and symbol switch in place on Preview and OK and
// redraws the symbols; Cancel, or closing by the window frame, after a Preview puts back the
// values found at open and redraws. Levels 5 and 6 and channels above the window's channel count
// are never touched. A cancelled colour dialog changes nothing; nothing here shows a message.

#include "dialogbase/SettingsDialog.h"
#include "datafiles/TrendSlot.h"

#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TrendWindowApi;
namespace platform {
class Grid;
}

class frmAlarmSymbolSetting : public appearance::SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2012;
    static constexpr int kLevels = 4;

    explicit frmAlarmSymbolSetting(TrendWindowApi& window, QWidget* parent = nullptr);

    // The list entry (0..9) of a stored symbol code; entry 0 for a code the list does not hold.
    static int ShapeToIndex(int code);
    // The symbol code of list entry `index`; code 1 (no symbol) outside 0..9.
    static int IndexToShape(int index);

    // The controls, for tests. Level L's columns: 3L - 2 shape, 3L - 1 colour, 3L size.
    platform::Grid& grid() const { return *SpreadAlarm; }
    QCheckBox& showBox() const { return *chkShow; }

protected:
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void GridSetup();
    void GridFill();
    void GridToStyles();
    void Redraw();
    void ShowClick();
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);

    int16_t m_w = 0;
    int m_channels = 0;
    AlmStyle m_keptStyle{};
    bool m_keptShow = false;

    platform::Grid* SpreadAlarm = nullptr;
    QCheckBox* chkShow = nullptr;
    QFrame* Frame6 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
