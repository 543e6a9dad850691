// The common frame of the chart tool dialogs.

#include "trendwindow/interaction/ChartToolDialog.h"

#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

// Carries a chart tool dialog from display to self-deletion. A derived class calls showCentred
// after building its layout, since the title width is enforced through that layout. Every accepted
// close passes through closeEvent, which emits closed() before Qt deletes the widget.
ChartToolDialog::ChartToolDialog() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ChartToolDialog::~ChartToolDialog() = default;

void ChartToolDialog::showCentred()
{
    ApplyFormFont(this);
    formTextSet();
    // Wide enough for the whole title.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()); box && box->direction() == QBoxLayout::TopToBottom) {
        const QMargins m = box->contentsMargins();
        // The strut excludes the margins, so they come off: a 300 pixel title with margins of 9
        // each side gives 282.
        box->addStrut(TitleBarWidth(*this) - m.left() - m.right());
    } else {
        setMinimumWidth(TitleBarWidth(*this));
    }
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    clsCommon::SetWindowPosition(this, -1);
    show();
    raise();
    gAnim().OpenAnimation(this);
}

void ChartToolDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the dialog, as the window frame does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChartToolDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        // Set before the animation and the signal, so a close() repeated meanwhile neither
        // animates nor reports again.
        m_closing = true;
        gAnim().CloseAnimation(this);
        emit closed();
    }
    event->accept();
}
