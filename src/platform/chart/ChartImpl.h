#pragma once
// The state behind a Chart and its handles.

#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::chart {

struct Chart::Impl {
    explicit Impl(Chart* chart) : q(chart) {}

    Chart* q;
    detail::Model model;
    std::unique_ptr<detail::ChartView> view;

    OverlayPainter userOverlay; // the program's drawing over series and labels

    bool batched = false;
    bool drawQueued = false;   // a draw waits for the next pass of the event loop
    bool drawWaiting = false;  // something changed while batched: the batch's end draws it
    bool overlayWaiting = false; // only the cursor lines or the zoom box changed while batched
    bool labelsQueued = false;   // a drawing of the label layer waits for the next pass
    bool labelsWaiting = false;  // label properties changed while batched
    // Changes with every change of the label list or of a label's properties (what the label
    // layer drew can tell whether it is still current).
    std::uint64_t labelsRevision = 0;
    // The last answer of ChartLabels::placed, given again while the labels, the projection, the
    // chart's font and the points are as they were (a window asks after every click).
    struct PlacedKept {
        QString name;
        std::uint64_t revision = 0;
        detail::Projection proj;
        QFont font;
        int dataLayout = 0;
        std::vector<std::uint64_t> stamps;
        std::vector<ChartLabels::Placed> placed;
    };
    std::optional<PlacedKept> placedKept;

    // Axis limits before the first interactive change of the view (restored by action 10).
    struct Limits {
        double min, max;
        bool minAuto, maxAuto;
    };
    std::optional<std::array<Limits, 3>> viewSnapshot;

    // Interactive actions in progress.
    QPoint pressPos;
    bool pressMoved = false;
    QPoint dragLast;
    bool zooming = false;
    QRect zoomBox;

    // Something drawn changed: draw at the next pass of the event loop unless batched.
    void changed();
    // Only properties of labels changed: the label layer is drawn again at the next pass of the
    // event loop unless batched.
    void labelsChanged();
    // Only the cursor lines or the zoom box changed.
    void overlayChanged();
    // Queues one draw for the next pass of the event loop; any number of requests before it
    // comes give that one draw. While batched the request waits for the end of the batch.
    void requestDraw();
    // Performs a queued draw now (nothing when none is queued).
    void flushDraw();
    // Series whose X values were set one by one keep them as a rule again where they follow one.
    void compactData();

    detail::SeriesModel& seriesAt(int index);
    const detail::SeriesModel& seriesAt(int index) const;
    void checkPoint(const detail::SeriesModel& s, int point) const;
    detail::LabelModel& labelById(int id);
    const detail::LabelModel& labelById(int id) const;
    int labelPosition(int id) const; // 1-based, 0 when gone
    // Where each label stands in model.labels, by its id, so that a label is found at once
    // however many the chart holds. Adding and removing keep it; a list replaced as a whole (a
    // loaded state, a kept chart put back, a removal of many) marks it stale and the next
    // lookup makes it again.
    mutable std::unordered_map<int, size_t> labelSlots;
    mutable bool labelSlotsStale = true;
    // The 0-based place of the label with this id; -1 when it is gone.
    std::ptrdiff_t labelIndex(int id) const;

    void takeViewSnapshot();
    void performAction(int action, QPoint pixel, bool fromUser);
    // Runs the action that a map binds to this message, if any.
    void dispatchMessage(int message, int modifier, int key, QPoint pixel);
    // Mouse events of the plot: 0 press, 1 move, 2 release, 3 double click.
    void mouseEvent(int kind, QMouseEvent* event);
};

} // namespace platform::chart
