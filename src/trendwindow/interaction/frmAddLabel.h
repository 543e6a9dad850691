#pragma once
// The add-label dialog of a trend window: a small window, kept on top, in which the user types a
// text into a sample box, gives it a font, a text colour and a background, and - once "Drag onto
// graph" is ticked - drags the sample onto a data point of the window's charts, where it becomes
// a chart label named "Dropped". The dialog stays open for further labels and tells its window
// only through its signals (opened when it is shown, closed when it goes).
//
// Failure: a cancelled or failed colour or font dialog leaves the sample as it was; a drag that
// ends anywhere but on a data point adds nothing. Nothing here raises or shows a message.

#include "platform/chart/Chart.h"
#include "trendwindow/interaction/ChartToolDialog.h"
#include "trendwindow/interaction/LabelSample.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QRadioButton;
class QToolButton;

class frmAddLabel : public ChartToolDialog {
    Q_OBJECT

public:
    // A top-level window without an owner; it deletes itself when closed.
    frmAddLabel();
    ~frmAddLabel() override;

    // Shows the dialog centred and on top of all windows, then raises opened().
    void showDialog();

    // The sample as a drag would carry it.
    LabelSample sample() const;
    // The first background option is selected (the label gets no background of its own).
    bool plainBackground() const;

    // While set, a drag of the sample hands its data to the hook instead of running the
    // platform's drag (tests and scripted runs drop it themselves).
    using DragHook = std::function<void(QMimeData& data)>;
    static void setDragHook(DragHook hook);

    // The controls, by their names in the window (for the window's tests).
    struct Controls {
        QLineEdit* txtLabelString = nullptr;
        QCheckBox* chkAdd = nullptr;
        QToolButton* btnFont = nullptr;
        QToolButton* btnForeColor = nullptr;
        QGroupBox* fraBackColor = nullptr;
        std::array<QRadioButton*, 2> optBackColor{};
        QToolButton* btnHelp = nullptr;
    };
    const Controls& controls() const { return ui; }

signals:
    void opened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void formTextSet() override;

private:
    void txtLabelString_Change();
    void btnFont_Click();
    void btnForeColor_Click();
    void optBackColor_Click(int index);
    void btnHelp_Click();
    // The colour dialog opened at `initial`; the chosen colour, or `initial` when cancelled.
    platform::chart::Rgb PickColor(platform::chart::Rgb initial);
    // The sample box shows the sample's font and colours.
    void sampleLookSet();
    void startDrag();

    Controls ui;
    platform::chart::Rgb m_fore = 0;
    platform::chart::Rgb m_back = platform::chart::rgb(255, 255, 255);
};
