#include "trendwindow/ScrollTM.h"

#include "workspace/WindowSlots.h"
#include "foundation/SharedState.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace platform::chart;

namespace {

QImage& lastCapturedPicture()
{
    static QImage picture;
    return picture;
}

} // namespace

namespace ScrollTM {

void MarkerTextRelocate(frmScrollTime& window)
{
    Chart* trend = window.widgets().Chart2D1[0];
    const QRect area = trend->chartArea().location();
    const int64_t edge = int64_t(area.left()) + area.width();
    ChartLabels labels = trend->labels();
    std::vector<std::pair<int, int>> anchors;
    for (const ChartLabels::Placed& label : labels.placed(QStringLiteral("MarkerText"))) {
        // A label not drawn now (hidden, off the plot) keeps its side.
        if (label.box.isEmpty())
            continue;
        // Its right edge at anchor 1: its offset right of its point. (The drawn box may have
        // moved in from the plot's edge.)
        int64_t right = 0;
        if (label.coordinatePixel) {
            right = int64_t(std::lround(label.coordinatePixel->x())) + label.offset + label.box.width();
        } else {
            const int64_t m = label.anchor == Anchor::West ? 2 : 1;
            right = int64_t(label.box.left()) + m * label.box.width();
        }
        const int anchor = right > edge ? Anchor::West : Anchor::East;
        if (anchor != label.anchor)
            anchors.emplace_back(label.position, anchor);
    }
    // The sides that change, in one batch.
    const platform::chart::ScopedBatch batch(*trend);
    for (const auto& [i, anchor] : anchors)
        labels.item(i).setAnchor(anchor);
}

QImage CaptureActiveWindow(QWidget* current)
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        active = current;
    QCoreApplication::processEvents();
    lastCapturedPicture() = active ? active->grab().toImage() : QImage();
    return lastCapturedPicture();
}

QImage CapturedPicture()
{
    return lastCapturedPicture();
}

QString GetSpecialFolder(int32_t csidl)
{
    return gLib().getSPFolder(csidl);
}

} // namespace ScrollTM
