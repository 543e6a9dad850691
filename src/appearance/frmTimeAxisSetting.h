#pragma once
// The display period dialog of a trend window: the stretch of time the trend chart shows, given
// as a start and an end date and time, or as a start and a number of seconds, minutes, hours or
// days. OK checks the entry against the exact times of the window's first and last samples (to
// the whole second) and converts it into two data points, which it leaves in the slot's
// gJumpRange; the window then shows them. A length is a whole number of its unit, as the session
// means the typed text. A refused entry shows its message and the dialog stays open; Cancel and
// the window frame write nothing.

#include "dialogbase/SettingsDialog.h"

#include <array>
#include <optional>

#include "platform/vbrt/Vbrt.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace platform {
class Grid;
}

namespace appearance {

class frmTimeAxisSetting : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2027;
    explicit frmTimeAxisSetting(TrendWindowApi& window, QWidget* parent = nullptr);

    // Modes: 0 start plus length, 1 from - to. Units 0 s, 1 min, 2 h, 3 days.
    QRadioButton& mode(int i) const { return *Option1[size_t(i)]; }
    QRadioButton& unit(int i) const { return *optTimeUnit[size_t(i)]; }
    QLineEdit& number(int i) const { return *txtNumeric[size_t(i)]; }
    // Grids 0 from, 1 to, 2 the start of the start-plus-length mode; row 1 date, row 2 time.
    platform::Grid& dateGrid(int i) const { return *SpreadDate[size_t(i)]; }
    QLabel& firstLabel() const { return *lblDateMin; }
    // The frames that mark where the focus is: 0 around date grid 2 or a number box, 1 around
    // date grid 0 or 1.
    QFrame& focusFrame(int i) const { return *shapeFocus[size_t(i)]; }
    QLabel& lastLabel() const { return *lblDateMax; }

    // The date and time patterns of the date grids (the user's order and separators).
    static QString DatePattern();
    static QString TimePattern();

protected:
    bool validateInput() override;
    void applySettings() override;
    void restoreSettings() override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    void ModeClicked();
    void UnitClicked(int i);
    void NumberChanged(int i);
    // Moves the focus frames to the control that took the focus.
    void FocusMoved(QWidget* now);
    void FillDateGrid(int grid, int32_t index);
    // The date and time of a grid; nothing when its texts do not make one.
    std::optional<vb::Date> GridTime(int grid) const;
    bool GridInData(int grid) const;
    bool GridFilled(int grid) const;
    int32_t IndexOf(vb::Date time) const;
    bool refuse(int text);

    std::array<int32_t, 2> m_range{};

    QGroupBox* Frame2 = nullptr;
    QLabel* lblDateMin = nullptr;
    QLabel* lblDateTo = nullptr;
    QLabel* lblDateMax = nullptr;
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 4> optTimeUnit{};
    std::array<QLineEdit*, 4> txtNumeric{};
    std::array<QLabel*, 6> Label1{};
    std::array<platform::Grid*, 3> SpreadDate{};
    std::array<QFrame*, 2> shapeFocus{};
};

} // namespace appearance
