/*
 * Shows a progress window whose bar repaints at a limited rate. SetValue keeps only the newest
 * value and either flushes it at once or leaves it to a single-shot timer, which needs a running
 * event loop to fire. showDrawn waits in a local event loop until the window is exposed or a time
 * limit ends the wait. Cancel, Escape and the user's close end in the cancelPressed signal at
 * most; none of them closes the window.
 */
#include "foundation/Progress.h"

#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Ends a wait once its window is put up (exposed).
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop& loop) : m_loop(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The loop ends with this turn, once the window has taken the event (and painted).
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            m_loop.quit();
        // False lets the event go on to the window, which needs it to paint.
        return false;
    }

private:
    QEventLoop& m_loop;
};

} // namespace

frmProgress::frmProgress(int16_t slot, QWidget* parent) : QDialog(parent), m_slot(slot)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("frmProgress { background-color: #000080; } QLabel { color: white; }"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Hidden explicitly, so reject() does nothing until the button is shown.
    btnCancel->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(pbProgress);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    resize(360, 110);

    // Load
    ApplyFormFont(this);
    lblMessage->setText(GetLangText(96));
    btnCancel->setText(GetLangText(47));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    clsCommon::SetWindowPosition(this, -1);

    connect(btnCancel, &QPushButton::clicked, this, &frmProgress::cancelClicked);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &frmProgress::flush);
}

void frmProgress::SetRange(int minimum, int maximum)
{
    pbProgress->setRange(minimum, maximum);
}

void frmProgress::SetValue(int value)
{
    m_pending = value;
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= kRepaintIntervalMs) {
        flush();
        return;
    }
    // With the last repaint 20 ms ago, the timer gets the remaining 30 ms; values that come before
    // it fires only replace m_pending.
    if (!m_flushTimer.isActive())
        m_flushTimer.start(static_cast<int>(kRepaintIntervalMs - m_sinceRepaint.elapsed()));
}

void frmProgress::flush()
{
    m_flushTimer.stop();
    if (pbProgress->value() == m_pending)
        return;
    pbProgress->setValue(m_pending);
    // repaint() draws within the call, so the bar moves even while the work keeps the event loop
    // from turning.
    if (isVisible())
        pbProgress->repaint();
    ++m_repaints;
    m_sinceRepaint.start();
}

bool frmProgress::showDrawn()
{
    show();
    QWindow* window = windowHandle();
    const bool wait = window && !window->isExposed();
    if (wait) {
        // The window system's answer comes as an event: the loop runs until it does.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        ExposeWatch watch(loop);
        window->installEventFilter(&watch);
        // Without this limit, a window that is never exposed would hold the caller here.
        limit.start(kShowWaitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        window->removeEventFilter(&watch);
    }
    repaint();
    return wait;
}

void frmProgress::cancelClicked()
{
    emit cancelPressed(m_slot);
}

// QDialog::reject() is not called, since it would hide the window.
void frmProgress::reject()
{
    // The work decides when it ends; the window shows it until then.
    if (!btnCancel->isHidden() && btnCancel->isEnabled())
        cancelClicked();
}

void frmProgress::closeEvent(QCloseEvent* event)
{
    // Spontaneous events come from the window system; the program's own close() is not spontaneous
    // and passes on.
    if (event->spontaneous()) {
        reject();
        event->ignore();
        return;
    }
    // QDialog's handler would call reject(), find the window still visible and ignore the close,
    // so QWidget's is used.
    QWidget::closeEvent(event);
}

void frmProgress::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        update();
}
