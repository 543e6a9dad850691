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
    // Label boxes are read as drawn now (a batched chart has none), then changed in one batch.
    const bool batched = trend->isBatched();
    trend->setBatch(false);
    ChartLabels labels = trend->labels();
    std::vector<std::pair<int, int>> anchors;
    for (int i = 1; i <= labels.count(); ++i) {
        const ChartLabel label = labels.item(i);
        if (label.name() != u"MarkerText")
            continue;
        const QRect box = label.location();
        // A label not drawn now (hidden, off the plot) keeps its side.
        if (box.isEmpty())
            continue;
        // Its right edge at anchor 1: its offset right of its point. (The drawn box may have
        // moved in from the plot's edge.)
        int64_t right = 0;
        const std::optional<QPointF> at = label.attachMethod() == AttachMethod::DataCoord
                                              ? trend->dataToPixel(label.attachX(), label.attachY())
                                              : std::nullopt;
        if (at) {
            right = int64_t(std::lround(at->x())) + label.offset() + box.width();
        } else {
            const int64_t m = label.anchor() == Anchor::West ? 2 : 1;
            right = int64_t(box.left()) + m * box.width();
        }
        anchors.emplace_back(i, right > edge ? Anchor::West : Anchor::East);
    }
    trend->setBatch(true);
    for (const auto& [i, anchor] : anchors)
        labels.item(i).setAnchor(anchor);
    trend->setBatch(batched);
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
