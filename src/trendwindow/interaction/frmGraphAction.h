#pragma once
// The mouse-action dialog of a trend window: a small window, on top of the others unless the
// user says otherwise, that chooses what a left drag does to a chart - nothing of the chart's own
// (the window's markers, bands and tooltip), move, scale or zoom - and resets the chart's view.
// It tells its window only through its signals; the window applies them to the chart the dialog
// was last opened for.
//
// A flat chart has no use for a 3-D rotation or depth: the dialog offers neither.
//
// Failure: nothing here can fail; the dialog shows no message.

#include "trendwindow/interaction/ChartToolDialog.h"

#include <array>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;

class frmGraphAction : public ChartToolDialog {
    Q_OBJECT

public:
    // The modes of the option buttons, and the reset.
    enum Mode : int { None = 0, Move = 1, Scale = 2, Zoom = 3, Reset = 99 };
    static constexpr int kModes = 4;

    // A top-level window without an owner; it deletes itself when closed.
    frmGraphAction();
    ~frmGraphAction() override;

    // Centres the dialog on the screen and shows it on top of all windows.
    void showDialog();

    // The controls, by their names in the window (for the window's tests).
    struct Controls {
        QGroupBox* fraAction = nullptr;
        std::array<QRadioButton*, kModes> OPaction{};
        QPushButton* cmdReset = nullptr;
        QPushButton* btnClose = nullptr;
        QMenu* gamen = nullptr;
        QAction* gamen_1 = nullptr;
        QAction* mnuHelp = nullptr;
    };
    const Controls& controls() const { return ui; }

signals:
    // A mode was chosen (Mode 0..3), or the view is to be reset (Reset).
    void actionChanged(int action);

protected:
    void formTextSet() override;

private:
    void OPaction_Click(int index);
    void cmdReset_Click();
    void gamen_1_Click();
    void mnuHelp_Click();
    bool SetTopMost(bool on);

    Controls ui;
};
