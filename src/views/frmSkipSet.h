#pragma once
// The skip dialog of the sample list: how many samples the exports and the printed list leave
// out between two rows (views::SkipCount). OK takes the count typed (digits only; an empty box
// counts as 0), Cancel and the close box keep the old count.

#include "workspace/ShellDialog.h"

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSkipSet : public ShellDialog {
    Q_OBJECT
public:
    explicit frmSkipSet(QWidget* parent = nullptr);

    // Longest count that can be typed (keeps it inside 32 bits).
    static constexpr int kMaxDigits = 9;

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> Option1{}; // 0 every row, 1 skip samples
    QLineEdit* Text1 = nullptr;             // the count
    QLabel* Label1 = nullptr;               // "samples skipped" beside the count
    QFrame* shpMark = nullptr;              // marks the count box once it had the focus
    std::array<QPushButton*, 2> Command2{}; // 0 OK, 1 Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetSkipCaptions();
    void ShowSkipState();
    void optionClick();
    void okClick();
};
