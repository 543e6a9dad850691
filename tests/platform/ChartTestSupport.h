#pragma once
// Helpers of the chart tests: a chart of a known size and pixel probes of its pictures.

#include "platform/chart/Chart.h"

#include <QBuffer>
#include <QImage>
#include <memory>
#include <vector>

namespace chart_test {

namespace pc = platform::chart;

// A chart of the given size with white plot and chart areas and one series per Y array
// (X = 0, 1, 2, ...), each drawn in its colour with width 1.
inline std::unique_ptr<pc::Chart> makeChart(QSize size, const std::vector<std::vector<double>>& series,
                                            const std::vector<pc::Rgb>& colors = {})
{
    auto chart = std::make_unique<pc::Chart>();
    chart->resize(size);
    chart->chartArea().setPlotBackground(pc::rgb(255, 255, 255));
    chart->setBackgroundColor(pc::rgb(255, 255, 255));
    pc::ChartGroup group = chart->chartGroup();
    group.setSeriesCount(int(series.size()));
    for (size_t s = 0; s < series.size(); ++s) {
        pc::Series ser = group.series(int(s) + 1);
        ser.setValues(series[s]);
        if (s < colors.size())
            ser.setLine({pc::LinePattern::Solid, colors[s], 1});
    }
    return chart;
}

// A new chart that loaded the saved state of `chart`; nothing when the state was refused.
inline std::unique_ptr<pc::Chart> reloaded(const pc::Chart& chart)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!chart.saveState(buffer))
        return nullptr;
    buffer.seek(0);
    auto copy = std::make_unique<pc::Chart>();
    return copy->loadState(buffer) ? std::move(copy) : nullptr;
}

// Pixels of exactly this colour within a rectangle of the picture.
inline int countColor(const QImage& image, const QRect& area, pc::Rgb color)
{
    const QRgb want = pc::toQColor(color).rgb();
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF))
                ++n;
        }
    }
    return n;
}

// Pixels that are not (nearly) white: text, lines, marks.
inline int countInk(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                ++n;
        }
    }
    return n;
}

inline QPoint pixel(pc::Chart& chart, double x, double y)
{
    const std::optional<QPointF> p = chart.dataToPixel(x, y);
    return p ? p->toPoint() : QPoint(-1, -1);
}

} // namespace chart_test
