#pragma once
// The tool dialogs of a trend window's charts and what the window does with their events: the
// add-label dialog (window command 9) whose sample the user drops onto a data point of the trend
// chart or the bar graph, where it becomes a chart label "Dropped"; and the mouse-action dialog
// (view command 17 for the trend chart, 22 for the bar graph) whose modes bind the chart's own
// move, scale and zoom to a left drag. Each window has at most one dialog of each kind; the
// command brings an open one to the front. The dialogs close with the window.
//
// Failure: nothing here raises or shows a message. A drop that is not the program's own label
// sample is refused; one that is not on the plot within 100 pixels of a data point, or that
// arrives while the chart changes its own view, adds nothing.

#include "platform/chart/Chart.h"
#include "trendwindow/interaction/LabelSample.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <vector>

class TrendWindowApi;
class frmAddLabel;
class frmGraphAction;

// The name of a label dropped onto a data point.
inline constexpr const char* kDroppedLabelName = "Dropped";

// The chart's action maps of a mode of the mouse-action dialog (1 move, 2 scale, 3 zoom; none for
// any other). A zoom on a circular chart ends with the plain zoom end.
std::vector<platform::chart::ActionMap> ChartModeMaps(int mode, bool circular);

class ChartTools : public QObject {
public:
    // Lets the window's two charts take label drops.
    explicit ChartTools(TrendWindowApi& window);
    // Dialogs still open go with the window (without reporting back to it).
    ~ChartTools() override;

    // Window command 9: the add-label dialog.
    void openAddLabel();
    // View commands 17 (chart 0, the trend chart) and 22 (chart 1, the bar graph): the
    // mouse-action dialog, whose events act on the chart `chart` names.
    void openGraphAction(int chart);
    // The window closes: its tool dialogs close (and report it) first.
    void closeDialogs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The data point a sample dropped onto chart `chart` at `pixel` goes to: on the plot within
    // 100 pixels, and not while the chart changes its own view.
    std::optional<platform::chart::DataIndexHit> dropPoint(int chart, QPoint pixel) const;
    // The sample dropped onto chart `chart` at `pixel`; true when a label took its text.
    bool labelDrop(int chart, QPoint pixel, const LabelSample& sample);
    void addLabelOpened();
    void addLabelClosed();
    void actionChanged(int action);
    void actionClosed();
    // The trend chart went back to its view before the modes: the window shows its zoom level
    // from then, so that time labels, scroll bar and zoom history agree with the chart.
    void trendViewReset();
    // The trend chart ended a change of its own view.
    void trendModifyEnded();
    platform::chart::Chart& chart(int index) const;

    TrendWindowApi& m_window;
    QPointer<frmAddLabel> m_addLabel;
    QPointer<frmGraphAction> m_action;
    int m_actionTarget = 0; // the chart the mouse-action dialog acts on (0 trend chart, 1 bar graph)
    // The zoom level of the window when a mode was last switched on (-1: none yet).
    int m_levelAtModeStart = -1;
};
