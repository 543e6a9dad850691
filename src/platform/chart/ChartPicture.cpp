/*
 * Draws a chart's picture in turns. The factories fill a Work with the chart and the size, turn()
 * passes it to the chart's view until its step is Done, and image() gives the result from then on.
 * The chart is held weakly, so a turn checks that it still lives before reaching into its view.
 */
#include "platform/chart/ChartPicture.h"

#include "platform/chart/ChartImpl.h"
#include "platform/chart/ChartView.h"

#include <QPointer>

namespace platform::chart {

struct ChartPicture::Work {
    QPointer<Chart> chart;
    detail::ChartView::PictureWork picture;
    bool gone = false; // the chart went away before the picture was done
};

ChartPicture::ChartPicture(Chart& chart, QSize size, bool stretched) : m(std::make_unique<Work>())
{
    m->chart = &chart;
    m->picture.size = stretched || !size.isEmpty() ? size : chart.size();
    m->picture.stretched = stretched;
}

ChartPicture ChartPicture::ofChart(Chart& chart, QSize size)
{
    return ChartPicture(chart, size, false);
}

ChartPicture ChartPicture::stretched(Chart& chart, QSize pixels)
{
    return ChartPicture(chart, pixels, true);
}

ChartPicture::ChartPicture(ChartPicture&& other) noexcept = default;
ChartPicture& ChartPicture::operator=(ChartPicture&& other) noexcept = default;
ChartPicture::~ChartPicture() = default;

bool ChartPicture::turn()
{
    // Tested before the chart, so a picture finished in time keeps its image after the chart is
    // destroyed.
    if (m->gone || m->picture.step == detail::ChartView::PictureWork::Step::Done)
        return true;
    if (!m->chart) {
        m->gone = true;
        m->picture.image = QImage();
        return true;
    }
    return m->chart->d->view->pictureTurn(m->picture);
}

double ChartPicture::done() const
{
    return m->gone ? 1.0 : m->picture.done;
}

QImage ChartPicture::image() const
{
    return m->gone || m->picture.step != detail::ChartView::PictureWork::Step::Done ? QImage() : m->picture.image;
}

} // namespace platform::chart
