/*
 * Shows how far a long piece of work on a slot has got and lets the user cancel it. ShowProgress
 * makes the slot's progress window once and reuses it; its cancel button sets the slot's
 * gLoadCancel. SlotProgress clears that mark for its lifetime and puts the earlier value back at
 * the end. The work calls turn() or waitTurn() again and again: each processes pending events, so
 * that a press can arrive, and returns false once the mark is set.
 */
#include "trendwindow/WindowProgress.h"

#include "workspace/WindowSlots.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "foundation/WindowHold.h"
#include "platform/screen/Twips.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

void closeWindow(QWidget* window)
{
    if (window && window->isVisible())
        window->close();
}

// A trend window is held, its close refused too, while its progress window shows.
bool progressShows(const QWidget& window)
{
    for (size_t w = 0; w < gTrendWin.size(); ++w) {
        if (gTrendWin[w] && static_cast<const QWidget*>(gTrendWin[w].data()) == &window)
            return gProgressWin[w] && gProgressWin[w]->isVisible();
    }
    return false;
}

} // namespace

void ShowProgress(bool show, int16_t n, bool withBar, int16_t kind, bool modal)
{
    const size_t w = datafiles::SlotIndex(n);
    if (!show) {
        // A cancel press still queued is handled here, while the window is open.
        QApplication::processEvents();
        closeWindow(gProgressWin[w]);
        ResetMousePointer();
        return;
    }
    if (!gProgressWin[w]) {
        gProgressWin[w] = new frmProgress(n);
        // Closing must only hide the window, since the slot shows the same one again.
        gProgressWin[w]->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(gProgressWin[w], &frmProgress::cancelPressed, [](int16_t slot) {
            if (slot >= 1 && slot <= datafiles::kWindowSlots)
                Slot(slot).gLoadCancel = true;
        });
        // The static runs the registration once, however many slots get a progress window;
        // progressShows looks through all slots.
        static const bool held = (HoldWindowsWhile(progressShows), true);
        (void)held;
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
    progress->setModal(modal);
    progress->SetValue(0);
    // Drawn before the work goes on: an archive save makes its first parts on this thread.
    const bool turned = progress->showDrawn();
    progress->raise();
    if (!turned)
        QApplication::processEvents();
    // A pointer that is already an hourglass is left alone, so showing twice does not nest it.
    if (HourGlassDepth() == 0)
        SetHourGlass();
}

SlotProgress::SlotProgress(int16_t n) : m_slot(n), m_valid(n >= 1 && n <= datafiles::kWindowSlots)
{
    if (!m_valid)
        return;
    m_markBefore = Slot(n).gLoadCancel;
    Slot(n).gLoadCancel = false;
}

SlotProgress::~SlotProgress()
{
    if (!m_valid)
        return;
    if (m_shown)
        ShowProgress(false, m_slot, true, 1);
    // Comes after the hide, whose event processing can still set the mark through a late cancel
    // press.
    Slot(m_slot).gLoadCancel = m_markBefore;
}

void SlotProgress::show()
{
    if (!m_valid || m_shown)
        return;
    m_shown = true;
    // Over an open modal dialog the progress window must be modal too, or the dialog would block
    // its cancel button.
    ShowProgress(true, m_slot, true, 1, QApplication::activeModalWidget() != nullptr);
    if (frmProgress* progress = gProgressWin[datafiles::SlotIndex(m_slot)]) {
        progress->lblMessage->setText(GetLangText(96));
        progress->SetRange(0, 100);
        progress->SetValue(0);
        // A new piece of work: the bar starts at once from 0, whatever it showed last.
        progress->pbProgress->setValue(0);
    }
}

void SlotProgress::setPercent(int percent)
{
    if (!m_shown)
        return;
    if (frmProgress* progress = gProgressWin[datafiles::SlotIndex(m_slot)])
        progress->SetValue(percent);
}

bool SlotProgress::cancelled() const
{
    return m_valid && Slot(m_slot).gLoadCancel;
}

bool SlotProgress::waitTurn(int percent)
{
    // The quiet time counts from the first call, not from construction.
    if (!m_waiting.isValid())
        m_waiting.start();
    // Until kQuietWaitMs has passed, calls are not counted as turns, so a short wait never brings
    // up the bar.
    if (!m_valid || m_shown || m_waiting.elapsed() >= kQuietWaitMs)
        return turn(percent);
    hold();
    QCoreApplication::processEvents();
    return !cancelled();
}

void SlotProgress::hold()
{
    // While the slot has no trend window nothing is held, and the next turn tries again.
    if (!m_hold) {
        if (frmScrollTime* window = gTrendWin[datafiles::SlotIndex(m_slot)])
            m_hold = std::make_unique<WindowHold>(*window, WindowHold::Close::Refused);
    }
}

bool SlotProgress::turn(int percent)
{
    if (!m_valid)
        return true;
    hold();
    // A piece of work done in two turns shows nothing; a longer one shows how far it is.
    if (++m_turns >= 2)
        show();
    // Does nothing until the window shows: after turn(30) and turn(60), the first call displays
    // nothing and the second opens the window at 60.
    setPercent(percent);
    QCoreApplication::processEvents();
    return !cancelled();
}

// Closes the windows that belong to the slot's trend window, which itself stays open; keepProgress
// spares the progress window for work still running.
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
