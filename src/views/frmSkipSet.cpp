/*
 * Carries one number, the skip count, from views::SkipCount into the controls when the dialog is
 * built and back through views::SetSkipCount when OK is pressed. The constructor wires the signals
 * first, then sets the captions and loads the stored count, and sizes and places the window last.
 * The radio buttons decide whether the typed number is used, and an event filter on the box sees
 * its focus and key events before the box does.
 */
#include "views/frmSkipSet.h"

#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "trendwindow/ValueTexts.h"
#include "views/ListExport.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmSkipSet::frmSkipSet(QWidget* parent) : ShellDialog(2006, parent)
{
    Frame1 = new QGroupBox(this);
    Option1[0] = new QRadioButton(Frame1);
    Option1[1] = new QRadioButton(Frame1);
    Text1 = new QLineEdit(Frame1);
    Label1 = new QLabel(Frame1);
    Command2[0] = new QPushButton(this);
    Command2[1] = new QPushButton(this);

    shpMark = new QFrame(Frame1);
    shpMark->setFrameShape(QFrame::Box);
    shpMark->setStyleSheet(QStringLiteral("QFrame { border: 2px solid #2f7fc1; }"));
    shpMark->hide();
    Text1->setMaxLength(kMaxDigits);
    // The pattern also matches an empty text, so the box can be cleared; okClick turns that into
    // 0.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text1));
    Text1->setAlignment(Qt::AlignRight);
    Text1->installEventFilter(this);

    auto* inner = new QGridLayout(Frame1);
    inner->addWidget(Option1[0], 0, 0, 1, 3);
    inner->addWidget(Option1[1], 1, 0);
    inner->addWidget(Text1, 1, 1);
    inner->addWidget(Label1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2[0]);
    buttons->addWidget(Command2[1]);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addLayout(buttons);

    connect(Option1[0], &QRadioButton::toggled, this, &frmSkipSet::optionClick);
    connect(Option1[1], &QRadioButton::toggled, this, &frmSkipSet::optionClick);
    connect(Command2[0], &QPushButton::clicked, this, &frmSkipSet::okClick);
    connect(Command2[1], &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    Command2[0]->setDefault(true);

    SetSkipCaptions();
    ShowSkipState();
    // The captions determine the size, so this follows SetSkipCaptions and comes before the window
    // is placed.
    adjustSize();
    finishLoad();
    clsCommon::SetWindowPosition(this, -1);
}

void frmSkipSet::SetSkipCaptions()
{
    setWindowTitle(GetLangText(285));
    Option1[0]->setText(GetLangText(230));
    Option1[1]->setText(GetLangText(285));
    Label1->setText(GetLangText(286));
    Command2[0]->setText(GetLangText(46));
    Command2[1]->setText(GetLangText(47));
    // Where the comma is the decimal separator, the title leaves CSV out of the formats it names.
    const bool decimalComma = UserDecimalSeparator() == QStringLiteral(",");
    Frame1->setTitle(GetLangText(207) + (decimalComma ? QStringLiteral(" / TXT / Excel") : QStringLiteral(" / CSV / TXT / Excel")));
}

void frmSkipSet::ShowSkipState()
{
    const int32_t count = views::SkipCount();
    Option1[count != 0 ? 1 : 0]->setChecked(true);
    Text1->setText(QString::number(count));
    // setChecked emits toggled only on a change, so the enabled state is set here in either case.
    optionClick();
}

void frmSkipSet::optionClick()
{
    const bool skip = Option1[1]->isChecked();
    Text1->setEnabled(skip);
    Label1->setEnabled(skip);
}

void frmSkipSet::okClick()
{
    // Stays 0 when the first button is chosen, whatever the box holds: 12 in the box gives 0 with
    // the first button and 12 with the second.
    int32_t count = 0;
    if (Option1[1]->isChecked()) {
        bool ok = false;
        const int value = Text1->text().toInt(&ok);
        count = ok ? value : 0;
    }
    views::SetSkipCount(count);
    done(QDialog::Accepted);
}

bool frmSkipSet::eventFilter(QObject* watched, QEvent* event)
{
    // The box that takes the focus is marked, and the mark stays.
    if (watched == Text1 && event->type() == QEvent::FocusIn) {
        // Mark and box share the parent Frame1, so the box's geometry fits directly; a box at x
        // 50, 80 wide, gets a mark at 48, 84 wide.
        shpMark->setGeometry(Text1->geometry().adjusted(-2, -2, 2, 2));
        shpMark->show();
        shpMark->stackUnder(Text1);
    }
    // The count box takes digits from the keyboard only: no pasting, no Enter.
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool paste = key->matches(QKeySequence::Paste) ||
                           (key->key() == Qt::Key_Insert && key->modifiers().testFlag(Qt::ShiftModifier)) ||
                           (key->key() == Qt::Key_V && key->modifiers().testFlag(Qt::ControlModifier));
        // Returning true ends the key press here, so Enter in the box does not reach the dialog
        // and press its default button, OK.
        if (paste || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    // A focus event also comes through here after the marking, so the box still receives it.
    return ShellDialog::eventFilter(watched, event);
}
