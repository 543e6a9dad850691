/*
 * Lets the user pick one row of a list by button or double-click and keeps that row's text as the
 * result. The OK and cancel handlers set m_closedByButton before they end the dialog, which lets
 * onUnload tell these closings from others.
 */
#include "workspace/frmfileList.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmfileList::frmfileList(QWidget* parent) : ShellDialog(0, parent)
{
    setWindowTitle(GetLangText(99));
    List1 = new QListWidget(this);
    Command2[0] = new QPushButton(GetLangText(46), this);
    Command2[1] = new QPushButton(GetLangText(47), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2[0]);
    buttons->addWidget(Command2[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(List1, 1);
    connect(Command2[0], &QPushButton::clicked, this, &frmfileList::okClick);
    connect(Command2[1], &QPushButton::clicked, this, &frmfileList::cancelClick);
    // Making the clicked row current first lets okClick find it through currentItem, so a
    // double-click passes the same check as the button.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        List1->setCurrentItem(item);
        okClick();
    });
    resize(480, 240);
    finishLoad();
}

void frmfileList::okClick()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item || item->text().isEmpty()) {
        ShowMessage(2, QString(), QString());
        return;
    }
    m_closedByButton = true;
    m_choice = item->text();
    accept();
}

void frmfileList::cancelClick()
{
    m_closedByButton = true;
    m_choice.clear();
    reject();
}

// A closing that came through neither handler leaves an empty choice.
void frmfileList::onUnload()
{
    if (!m_closedByButton)
        m_choice.clear();
}
