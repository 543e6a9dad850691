#include "workspace/ShellDialog.h"

#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
ShellDialog::ModalHook& modalHook()
{
    static ShellDialog::ModalHook hook;
    return hook;
}
} // namespace

ShellDialog::ShellDialog(int helpTopic, QWidget* parent, bool animated, bool marksBusy)
    : QDialog(parent), m_animated(animated), m_marksBusy(marksBusy)
{
    if (m_marksBusy)
        gDialogBusy = true;
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetHelpTopic(this, helpTopic);
}

ShellDialog::~ShellDialog()
{
    if (!m_unloaded && m_marksBusy)
        gDialogBusy = false;
}

void ShellDialog::finishLoad()
{
    ApplyFormFont(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void ShellDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_animated)
        gAnim().OpenAnimation(this);
    clsCommon::SetWindowPosition(this, -1);
}

int ShellDialog::showModal()
{
    if (modalHook()) {
        modalHook()(*this);
        if (!m_unloaded)
            done(QDialog::Rejected); // the hook left it open: closed by its frame
        return result();
    }
    return exec();
}

void ShellDialog::setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}

void ShellDialog::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        onUnload();
        if (isVisible() && m_animated)
            gAnim().CloseAnimation(this);
        if (m_marksBusy)
            gDialogBusy = false;
    }
    QDialog::done(result);
}
