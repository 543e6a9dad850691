#pragma once
// A picture of a chart that may take many turns of the event loop to draw (a chart of very many
// labels): a copy or a saved picture of the chart at its size, or the chart stretched over the
// graph area of a printed page. Each turn draws about a tenth of a second of it; between the
// turns the caller lets the event loop run (the chart is drawn and answers as usual meanwhile),
// shows how far the picture is, and may drop it, which leaves nothing behind. A picture of the
// chart at its size whose labels the screen shows drawn is done at its first turn, at about the
// cost of a grab of the screen; where the screen still draws them, the turns go on with the
// screen's drawing (which then shows them too); other pictures draw their labels apart, a turn at
// a time. The picture is the chart as it is when it is done: a change of the labels, of the
// series they stand on or of the view meanwhile starts it afresh.
//
// Failures: none are reported. A picture whose chart went away before it was done is done and
// empty (a null image).

#include "platform/chart/Chart.h"

#include <QImage>
#include <QSize>
#include <memory>

namespace platform::chart {

class ChartPicture {
public:
    // The chart's picture at `size` (its own size when empty), as Chart::toImage draws it.
    static ChartPicture ofChart(Chart& chart, QSize size = {});
    // The chart laid out at its own size and drawn stretched over `pixels`, antialiased, on
    // white: the graph of a printed page.
    static ChartPicture stretched(Chart& chart, QSize pixels);

    ChartPicture(ChartPicture&& other) noexcept;
    ChartPicture& operator=(ChartPicture&& other) noexcept;
    ~ChartPicture();

    // Draws one turn of the picture; true once it is done.
    bool turn();
    // How far it is, from 0 to 1.
    double done() const;
    // The picture once done (null before, and when the chart went away).
    QImage image() const;

private:
    ChartPicture(Chart& chart, QSize size, bool stretched);
    struct Work;
    std::unique_ptr<Work> m;
};

} // namespace platform::chart
