#include "trendwindow/WindowProgress.h"

#include "workspace/WindowSlots.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "platform/screen/Twips.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

void closeWindow(QWidget* window)
{
    if (window && window->isVisible())
        window->close();
}

} // namespace

void ShowProgress(bool show, int16_t n, bool withBar, int16_t kind)
{
    const size_t w = datafiles::SlotIndex(n);
    if (!show) {
        QApplication::processEvents();
        closeWindow(gProgressWin[w]);
        ResetMousePointer();
        return;
    }
    if (!gProgressWin[w]) {
        gProgressWin[w] = new frmProgress(n);
        gProgressWin[w]->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(gProgressWin[w], &frmProgress::cancelPressed, [](int16_t slot) {
            if (slot >= 1 && slot <= datafiles::kWindowSlots)
                Slot(slot).gLoadCancel = true;
        });
    }
    frmProgress* progress = gProgressWin[w];
    const bool loader = withBar && kind == 1;
    const int height = loader ? kProgressLoaderHeight : withBar ? kProgressBarHeight : kProgressPlainHeight;
    progress->resize(progress->width(), platform::twipsToPixels(height));
    progress->btnCancel->setVisible(loader);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        progress->move(area.x() + (area.width() - progress->width()) / 2,
                       area.y() + (area.height() - progress->height()) / 2);
    }
    progress->setModal(false);
    progress->show();
    progress->SetValue(0);
    progress->raise();
    QApplication::processEvents();
    if (HourGlassDepth() == 0)
        SetHourGlass();
}

void UnloadWindowForms(int16_t n, bool keepProgress)
{
    const size_t w = datafiles::SlotIndex(n);
    if (frmScrollTime* window = gTrendWin[w]) {
        closeWindow(window->satellites().markerView);
        closeWindow(window->satellites().sampleList);
    }
    if (!keepProgress)
        closeWindow(gProgressWin[w]);
}
