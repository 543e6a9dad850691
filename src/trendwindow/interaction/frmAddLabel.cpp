// The add-label dialog: the sample box, its font and colours, and the drag of the sample.

#include "trendwindow/interaction/frmAddLabel.h"

#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibrary.h"

#include <QCheckBox>
#include <QDrag>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace platform::chart;

namespace {

// One hook serves every dialog, because the static lives in the function and not in an object. It
// is built on first use and starts empty, which startDrag takes as "run the platform's drag".
frmAddLabel::DragHook& dragHookSlot()
{
    static frmAddLabel::DragHook hook;
    return hook;
}

constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr int kSampleHint = 670;

QToolButton* toolButton(QWidget* parent, const char* icon)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ProgramIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Replaces the hook for open and later dialogs alike; an empty function brings the platform's drag
// back.
void frmAddLabel::setDragHook(DragHook hook)
{
    dragHookSlot() = std::move(hook);
}

frmAddLabel::frmAddLabel()
{
    setObjectName(QStringLiteral("frmAddLabel"));

    ui.txtLabelString = new QLineEdit(this);
    ui.txtLabelString->setObjectName(QStringLiteral("txtLabelString"));
    ui.txtLabelString->setMinimumWidth(280);
    ui.txtLabelString->setMaxLength(kLabelSampleMaxText);
    // The filter sees the box's events before the box does, so eventFilter can take a press away
    // from the text cursor.
    ui.txtLabelString->installEventFilter(this);
    ui.chkAdd = new QCheckBox(this);
    ui.chkAdd->setObjectName(QStringLiteral("chkAdd"));
    ui.btnFont = toolButton(this, "font");
    ui.btnFont->setObjectName(QStringLiteral("btnFont"));
    ui.btnForeColor = toolButton(this, "textcolor");
    ui.btnForeColor->setObjectName(QStringLiteral("btnForeColor"));
    ui.btnHelp = toolButton(this, "help");
    ui.btnHelp->setObjectName(QStringLiteral("btnHelp"));
    ui.fraBackColor = new QGroupBox(this);
    ui.fraBackColor->setObjectName(QStringLiteral("fraBackColor"));
    auto* options = new QHBoxLayout(ui.fraBackColor);
    for (int i = 0; i < 2; ++i) {
        ui.optBackColor[size_t(i)] = new QRadioButton(ui.fraBackColor);
        ui.optBackColor[size_t(i)]->setObjectName(QStringLiteral("optBackColor%1").arg(i));
        options->addWidget(ui.optBackColor[size_t(i)]);
        // Clicked, not toggled: setChecked in code does not raise it, so no colour dialog opens
        // while the form is built. A click on the second option when it is already selected raises
        // it again, which lets the user choose another colour.
        connect(ui.optBackColor[size_t(i)], &QRadioButton::clicked, this, [this, i] { optBackColor_Click(i); });
    }
    options->addStretch();

    auto* tools = new QHBoxLayout;
    tools->addWidget(ui.chkAdd);
    tools->addStretch();
    tools->addWidget(ui.btnFont);
    tools->addWidget(ui.btnForeColor);
    tools->addWidget(ui.btnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui.txtLabelString);
    layout->addLayout(tools);
    layout->addWidget(ui.fraBackColor);
    // The window follows its size hint, so it grows and shrinks with the minimum height that
    // sampleLookSet gives the box.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ui.txtLabelString, &QLineEdit::textChanged, this, [this] { txtLabelString_Change(); });
    connect(ui.chkAdd, &QCheckBox::toggled, this, [this](bool on) {
        ui.txtLabelString->setCursor(on ? Qt::OpenHandCursor : Qt::IBeamCursor);
    });
    connect(ui.btnFont, &QToolButton::clicked, this, [this] { btnFont_Click(); });
    connect(ui.btnForeColor, &QToolButton::clicked, this, [this] { btnForeColor_Click(); });
    connect(ui.btnHelp, &QToolButton::clicked, this, [this] { btnHelp_Click(); });

    // Initialize: nothing to drag yet, the sample white.
    ui.chkAdd->setEnabled(false);
    // The box is empty already, so this raises no textChanged and txtLabelString_Change does not
    // run; the tick box has to be disabled separately.
    ui.txtLabelString->setText(QString());
    ui.optBackColor[0]->setChecked(true);
    // setChecked raises no clicked signal, so the handler is called by hand to set m_back and
    // paint the box.
    optBackColor_Click(0);
}

frmAddLabel::~frmAddLabel() = default;

void frmAddLabel::showDialog()
{
    showCentred();
    emit opened();
}

void frmAddLabel::formTextSet()
{
    sampleLookSet();
    setWindowTitle(GetLangText(50));
    ui.fraBackColor->setTitle(GetLangText(131));
    ui.optBackColor[0]->setText(GetLangText(112));
    ui.optBackColor[1]->setText(GetLangText(135));
    ui.chkAdd->setText(GetLangText(162));
    ui.btnFont->setToolTip(GetLangText(191));
    ui.btnForeColor->setToolTip(GetLangText(28));
    ui.btnHelp->setToolTip(GetLangText(241));
    ui.txtLabelString->setToolTip(GetLangText(kSampleHint));
}

// Text and font are read from the box itself, the colours from m_fore and m_back. With the first
// option selected the background is still filled in (white), and plainBackground is what tells the
// receiver that the label gets none of its own.
LabelSample frmAddLabel::sample() const
{
    LabelSample s;
    s.text = ui.txtLabelString->text();
    s.font = ui.txtLabelString->font();
    s.foreground = m_fore;
    s.background = m_back;
    s.plainBackground = plainBackground();
    return s;
}

bool frmAddLabel::plainBackground() const
{
    return ui.optBackColor[0]->isChecked();
}

// Nothing ties m_fore, m_back or the font to the box's look, so each handler that changes one of
// them calls this afterwards. The box needs the height of a text line plus 8 pixels: a font 20
// pixels high gives a minimum of 28.
void frmAddLabel::sampleLookSet()
{
    QPalette palette = ui.txtLabelString->palette();
    palette.setColor(QPalette::Base, toQColor(m_back));
    palette.setColor(QPalette::Text, toQColor(m_fore));
    ui.txtLabelString->setPalette(palette);
    const int height = QFontMetrics(ui.txtLabelString->font()).height() + 8;
    ui.txtLabelString->setMinimumHeight(height);
}

void frmAddLabel::txtLabelString_Change()
{
    // Emptying the text keeps the tick: the sample stays draggable.
    ui.chkAdd->setEnabled(!ui.txtLabelString->text().isEmpty());
}

Rgb frmAddLabel::PickColor(Rgb initial)
{
    // The mask keeps the low 24 bits, so the value handed to the dialog is never negative as an
    // int32_t.
    return Rgb(gLib().showColorSelect(this, int32_t(initial & 0xFFFFFF)));
}

void frmAddLabel::btnForeColor_Click()
{
    m_fore = PickColor(m_fore);
    sampleLookSet();
}

void frmAddLabel::optBackColor_Click(int index)
{
    // White is taken without a dialog and overwrites the colour chosen before, so the next click
    // on the second option opens the colour dialog at white, not at the earlier choice.
    m_back = index == 0 ? kWhite : PickColor(m_back);
    sampleLookSet();
}

void frmAddLabel::btnFont_Click()
{
    const QFont current = ui.txtLabelString->font();
    LibraryFont font{current.family(), current.pointSizeF(), current.bold(), current.italic(), false, false};
    if (!gLib().chooseFont(this, font))
        return;
    // Starts from the font in use, so the properties not set below stay as they are.
    QFont chosen = current;
    chosen.setFamily(font.name);
    chosen.setItalic(font.italic);
    chosen.setBold(font.bold);
    // At most 100 points; a size the font cannot take (0) gives the smallest it can.
    const double size = std::abs(font.size);
    // The sign of the size is dropped first: -12 gives 12 points, 0.4 gives 1, and a size above
    // kLabelSampleMaxFontSize gives that limit.
    chosen.setPointSizeF(size > kLabelSampleMaxFontSize ? kLabelSampleMaxFontSize : std::max(size, 1.0));
    ui.txtLabelString->setFont(chosen);
    sampleLookSet();
}

void frmAddLabel::btnHelp_Click()
{
    if (gCommon)
        gCommon->ShowHelp(this);
}

bool frmAddLabel::eventFilter(QObject* watched, QEvent* event)
{
    // Ticked, the sample is dragged from the first press on it; unticked it is a plain text box.
    if (watched == ui.txtLabelString && ui.chkAdd->isChecked() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press starts the drag at once, without waiting for the mouse to move. Returning true
        // afterwards keeps the press from the box, which would otherwise place its cursor or begin
        // a selection.
        startDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAddLabel::startDrag()
{
    // The pointer owns the data until the platform's drag takes it over. On the hook's path it is
    // freed on return, so a hook must not keep a reference to it.
    std::unique_ptr<QMimeData> data(LabelSampleToMime(sample()));
    // This refers to the shared slot, not to a copy, so a hook must not call setDragHook while it
    // runs.
    if (const DragHook& hook = dragHookSlot()) {
        hook(*data);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setPixmap(ui.txtLabelString->grab());
    // QDrag takes ownership of the data here, hence release() and not get(); with get() it would
    // be deleted twice.
    drag->setMimeData(data.release());
    // Returns when the drag has ended. The result is not looked at, as a drag that is dropped
    // nowhere changes nothing in the dialog.
    drag->exec(Qt::CopyAction);
}
