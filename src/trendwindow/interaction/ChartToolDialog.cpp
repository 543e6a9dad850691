// The common frame of the chart tool dialogs.

#include "trendwindow/interaction/ChartToolDialog.h"

#include "foundation/Language.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

ChartToolDialog::ChartToolDialog() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ChartToolDialog::~ChartToolDialog() = default;

void ChartToolDialog::showCentred()
{
    ApplyFormFont(this);
    formTextSet();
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

void ChartToolDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        m_closing = true;
        gAnim().CloseAnimation(this);
        emit closed();
    }
    event->accept();
}
