#pragma once
// The time-axis label dialog of a trend window: how many data points lie between two time labels
// and between two unlabelled grid marks of the trend chart's time axis (the slot's gXLabelStep and
// gXLabelStep2), the labels' font, colour and angle and, in the circular display, where the circle
// starts and which way it runs. Input out of range never stays in a box: the digit just typed is
// removed. A box that holds no number applies as an automatic interval, no grid step or angle 0.
// Closing without OK after a Preview puts every kept value back. No messages.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <QFont>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace appearance {

class frmXlblSet : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2022;
    explicit frmXlblSet(TrendWindowApi& window, QWidget* parent = nullptr);

    // Option buttons 0 (automatic labels), 1 (labels every n points), 5 (no grid marks), 6 (grid
    // marks every n points); boxes 1 (label step), 6 (grid step), 10 (angle).
    QRadioButton& option(int i) const;
    QLineEdit& box(int i) const;
    QLabel& sample() const { return *Label4; }
    QPushButton& fontButton() const { return *Command3; }
    QPushButton& colourButton() const { return *Command4; }
    QComboBox& startAngleList() const { return *Combo1; }
    QComboBox& directionList() const { return *Combo2; }

    static int AngleToIndex(double angle);
    static int IndexToAngle(int index);

protected:
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void KeepSettings();
    void ShowSettings();
    void OptionClicked(int i);
    void TextChanged(int i);
    bool circular() const;

    bool m_opening = true;
    QFont m_keptFont;
    platform::chart::Rgb m_keptColour = 0;
    bool m_keptAutomatic = true;
    double m_keptRotation = 0;
    double m_keptInterval = 0;
    int32_t m_keptStep = 0;
    int32_t m_keptGridStep = 0;
    double m_keptStartAngle = 0;
    bool m_keptReversed = false;

    std::array<QGroupBox*, 2> Frame1{};
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 7> Option2{};
    std::array<QLineEdit*, 11> Text1{};
    std::array<QLabel*, 7> Label1{};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
};

} // namespace appearance
