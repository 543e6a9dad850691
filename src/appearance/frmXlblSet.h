#pragma once
// The time-axis label dialog of a trend window: how many data points lie between two time labels
// and between two unlabelled grid marks of the trend chart's time axis (the slot's gXLabelStep and
// gXLabelStep2), the labels' font, colour and angle and, in the circular display, where the circle
// starts and which way it runs. The boxes keep every key typed; OK and Preview take the whole
// text of each box as the session means it: a step that is not a whole number of the window's
// points ("2.5", "12a", "9" of 8 points) and an angle box that holds no number of degrees from 0
// to 359 ("-45", "360", "12a", empty) are refused with the dialog's message and the dialog stays
// open, changing nothing; an angle applies rounded to whole degrees. An empty step box means an
// automatic interval or no grid step. Closing without OK after a Preview puts every kept value
// back.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <QFont>
#include <array>
#include <optional>
#include <utility>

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
    bool validateInput() override;
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void KeepSettings();
    void ShowSettings();
    void OptionClicked(int i);
    void TextChanged(int i);
    // The numbers box i takes (its input check's range), and what its whole text means within it.
    std::pair<double, double> BoxRange(int i) const;
    std::optional<double> BoxValue(int i) const;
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
