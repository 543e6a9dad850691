// The mouse-action dialog: mode options, reset, close, the on-top switch and help.

#include "trendwindow/interaction/frmGraphAction.h"

#include "foundation/Language.h"
#include "foundation/clsCommon.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmGraphAction::frmGraphAction()
{
    setObjectName(QStringLiteral("frmGraphAction"));

    // The menus and buttons are made without captions; formTextSet fills them in.
    auto* bar = new QMenuBar(this);
    ui.gamen = bar->addMenu(QString());
    ui.gamen_1 = ui.gamen->addAction(QString());
    ui.gamen_1->setCheckable(true);
    ui.mnuHelp = bar->addAction(QString());

    ui.fraAction = new QGroupBox(this);
    ui.fraAction->setObjectName(QStringLiteral("fraAction"));
    auto* options = new QVBoxLayout(ui.fraAction);
    for (int i = 0; i < kModes; ++i) {
        ui.OPaction[size_t(i)] = new QRadioButton(ui.fraAction);
        ui.OPaction[size_t(i)]->setObjectName(QStringLiteral("OPaction%1").arg(i));
        options->addWidget(ui.OPaction[size_t(i)]);
        // Clicked is raised by the user's choice only. The option that loses its mark raises none,
        // so one choice gives one actionChanged, and a click on the selected mode sends that mode
        // again.
        connect(ui.OPaction[size_t(i)], &QRadioButton::clicked, this, [this, i] { OPaction_Click(i); });
    }
    ui.cmdReset = new QPushButton(this);
    ui.cmdReset->setObjectName(QStringLiteral("cmdReset"));
    ui.btnClose = new QPushButton(this);
    ui.btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui.cmdReset);
    buttons->addStretch();
    buttons->addWidget(ui.btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(ui.fraAction);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ui.cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(ui.btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Triggered, not toggled: setChecked raises only toggled, so the calls in gamen_1_Click and
    // mnuHelp_Click do not come back here.
    connect(ui.gamen_1, &QAction::triggered, this, [this] { gamen_1_Click(); });
    connect(ui.mnuHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });

    // Initialize: on top, no mode, nothing to reset.
    ui.gamen_1->setChecked(true);
    ui.OPaction[0]->setChecked(true);
    ui.cmdReset->setEnabled(false);
}

frmGraphAction::~frmGraphAction() = default;

void frmGraphAction::showDialog()
{
    showCentred();
}

void frmGraphAction::formTextSet()
{
    setWindowTitle(GetLangText(21));
    ui.fraAction->setTitle(GetLangText(21));
    // The captions are texts 22 to 25, in the order of the modes: option 3 (Zoom) takes text 25.
    for (int i = 0; i < kModes; ++i)
        ui.OPaction[size_t(i)]->setText(GetLangText(22 + i));
    ui.btnClose->setText(GetLangText(18));
    ui.cmdReset->setText(GetLangText(11));
    ui.gamen->setTitle(MenuCaption(GetLangText(19), QLatin1Char('S')));
    ui.gamen_1->setText(GetLangText(20));
    ui.mnuHelp->setText(MenuCaption(GetLangText(241), QLatin1Char('H')));
}

void frmGraphAction::OPaction_Click(int index)
{
    // The option's index is sent as the mode, so the order of the buttons must match the values of
    // Mode.
    emit actionChanged(index);
    // A view can be reset only while a mode is on: Move, Scale and Zoom enable the button, None
    // disables it.
    ui.cmdReset->setEnabled(index != None);
}

void frmGraphAction::cmdReset_Click()
{
    // The selected option stays as it is, so the mode goes on after the reset and the button stays
    // enabled.
    emit actionChanged(Reset);
    // Comes after the signal, so that whatever a directly connected receiver brought to the front
    // ends up behind the dialog.
    raise();
    activateWindow();
}

// Answers the state asked for, not one read back from the system, and leaves the menu's mark
// alone: the callers set that themselves.
bool frmGraphAction::SetTopMost(bool on)
{
    clsCommon::SetWindowPosition(this, on ? -1 : -2);
    return on;
}

void frmGraphAction::gamen_1_Click()
{
    // The item has toggled its mark already: the mark says what the dialog is to be.
    ui.gamen_1->setChecked(SetTopMost(ui.gamen_1->isChecked()));
}

void frmGraphAction::mnuHelp_Click()
{
    // The help goes above the dialog: the dialog is no longer kept on top.
    SetTopMost(false);
    if (gCommon)
        gCommon->ShowHelp(this);
    // SetTopMost does not touch the mark, so it is cleared here to agree with the state set above.
    ui.gamen_1->setChecked(false);
}
