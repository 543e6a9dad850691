/*
 * Runs the page set-up dialog on a working copy of the program's page settings. The constructor
 * builds four tabs, copies gPrintSettings into m_work and fills the controls from it; later
 * changes go into m_work through the controls' handlers, while the printer and paper lists are
 * read at OK. m_loadState keeps the filling from being taken for user input. OK tries the copy on
 * the printer, checks the margins against the page this gives, and only then stores it in
 * gPrintSettings. Cancelling leaves the settings as they were except for the Cancelled mark, from
 * which ShowPageSetup takes its result.
 */
#include "printing/SPRDprint.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "platform/print/Printer.h"
#include "platform/vbrt/Vbrt.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The largest page number the scroll bars reach (the most the settings hold).
constexpr int kLastPage = 32767;

// One chooser shared by all dialogs; while it is empty, chooseFont opens QFontDialog.
SPRDprint::FontChooser& fontChooser()
{
    static SPRDprint::FontChooser chooser;
    return chooser;
}

QLabel* iconLabel(const QString& icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ProgramIcon(icon).pixmap(32, 32));
    return label;
}

} // namespace

void SPRDprint::setFontChooser(FontChooser chooser)
{
    fontChooser() = std::move(chooser);
}

// The result comes from gPrintSettings.Cancelled, not from the dialog's return value, so okClicked
// and done must keep that mark right. With the range frame hidden its buttons still exist, and the
// stored PrintRange passes through OK unchanged.
bool SPRDprint::ShowPageSetup(QWidget* parent, bool showRange)
{
    SPRDprint dialog(parent);
    dialog.Frame1->setVisible(showRange);
    dialog.showModal();
    return !gPrintSettings.Cancelled;
}

// The order matters: widgets and most connections first, then the load under m_loadState 1, then
// state 2 and the two lists. The handler of the page scroll bars does not look at the state and
// writes into m_work during the load too.
SPRDprint::SPRDprint(QWidget* parent) : ShellDialog(0, parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* main = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    main->addWidget(SSTab1);

    // Tab 0: printer and paper, orientation, print range.
    auto* tab0 = new QWidget;
    auto* tab0Layout = new QVBoxLayout(tab0);
    auto* frame3 = new QGroupBox(GetLangText(249), tab0);
    auto* frame3Layout = new QGridLayout(frame3);
    cboPrinter = new QComboBox(frame3);
    cboSize = new QComboBox(frame3);
    frame3Layout->addWidget(new QLabel(GetLangText(255), frame3), 0, 0);
    frame3Layout->addWidget(cboPrinter, 0, 1);
    frame3Layout->addWidget(new QLabel(GetLangText(149), frame3), 1, 0);
    frame3Layout->addWidget(cboSize, 1, 1);
    frame3Layout->setColumnStretch(1, 1);
    tab0Layout->addWidget(frame3);

    auto* row = new QHBoxLayout;
    auto* frame2 = new QGroupBox(GetLangText(60), tab0);
    auto* frame2Layout = new QGridLayout(frame2);
    // Index 0 is landscape (Orientation 2) and index 1 portrait (Orientation 1); the handler and
    // the load below rely on this.
    optDirection[0] = new QRadioButton(frame2);
    optDirection[1] = new QRadioButton(frame2);
    optDirection[0]->setObjectName(QStringLiteral("optLandscape"));
    optDirection[1]->setObjectName(QStringLiteral("optPortrait"));
    optDirection[0]->setToolTip(GetLangText(841));
    optDirection[1]->setToolTip(GetLangText(842));
    frame2Layout->addWidget(optDirection[0], 0, 0);
    frame2Layout->addWidget(iconLabel(QStringLiteral("page_landscape"), frame2), 0, 1);
    frame2Layout->addWidget(optDirection[1], 1, 0);
    frame2Layout->addWidget(iconLabel(QStringLiteral("page_portrait"), frame2), 1, 1);
    row->addWidget(frame2);

    Frame1 = new QGroupBox(GetLangText(256), tab0);
    auto* frame1Layout = new QGridLayout(Frame1);
    // The three buttons stand for PrintRange 0, 1 and 3, as ranges[] below pairs them.
    const int rangeTexts[] = {91, 257, 258};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(GetLangText(rangeTexts[i]), Frame1);
        frame1Layout->addWidget(Option1[i], i, 0, 1, 5);
    }
    auto* pages = new QHBoxLayout;
    pages->addWidget(new QLabel(GetLangText(252), Frame1));
    for (int i = 0; i < 2; ++i) {
        Label3[i] = new QLabel(QStringLiteral("1"), Frame1);
        Label3[i]->setMinimumWidth(40);
        Label3[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A vertical scroll bar's upper arrow, the Up key and the wheel turned away always step
        // to the smaller value; the page numbers run the other way (the value is minus the
        // page), so all of them count the page up, and the slider rises with it.
        Scr1[i] = new QScrollBar(Qt::Vertical, Frame1);
        // Value -1 is page 1 and -32767 the last, so every page fits the int16_t fields.
        Scr1[i]->setRange(-kLastPage, -1);
        Scr1[i]->setValue(-1);
        Scr1[i]->setSingleStep(1);
        Scr1[i]->setPageStep(10);
        Scr1[i]->setFixedHeight(28);
        pages->addWidget(Label3[i]);
        pages->addWidget(Scr1[i]);
        if (i == 0)
            pages->addWidget(new QLabel(GetLangText(90), Frame1));
        connect(Scr1[i], &QScrollBar::valueChanged, this, [this, i](int value) {
            const int page = -value;
            Label3[i]->setText(QString::number(page));
            (i == 0 ? m_work.FromPage : m_work.ToPage) = static_cast<int16_t>(page);
        });
    }
    pages->addStretch();
    frame1Layout->addLayout(pages, 3, 0, 1, 5);
    row->addWidget(Frame1, 1);
    tab0Layout->addLayout(row);
    SSTab1->addTab(tab0, GetLangText(253));

    // Tab 1: margins.
    auto* tab1 = new QWidget;
    auto* marginLayout = new QGridLayout(tab1);
    // Top, left, bottom, right: the margin arrays in the handler and in the load must keep the
    // same order.
    const int marginTexts[] = {213, 216, 214, 215};
    for (int i = 0; i < 4; ++i) {
        txtMagin[i] = new QLineEdit(tab1);
        // A pasted or dropped text is held to what the keys can type: up to three digits, or it
        // is not taken at all ("-99", "abc" and "1000" leave the box as it was).
        txtMagin[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtMagin[i]));
        txtMagin[i]->setFixedWidth(60);
        txtMagin[i]->installEventFilter(this);
        marginLayout->addWidget(new QLabel(GetLangText(marginTexts[i]), tab1), i, 0);
        marginLayout->addWidget(txtMagin[i], i, 1);
        marginLayout->addWidget(new QLabel(GetLangText(259), tab1), i, 2);
        // Each keystroke is stored: typing "30" first gives 170 twips for "3", then 1701. An empty
        // box is skipped, so the margin keeps its last value. Loading is skipped because the shown
        // millimetres are rounded: 600 twips would show as 11 and come back as 624.
        connect(txtMagin[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (m_loadState == 1 || text.isEmpty())
                return;
            const int32_t twips = vb::CLng(text.toInt() * kTwipsPerMillimetre);
            int32_t* margins[] = {&m_work.MarginTop, &m_work.MarginLeft, &m_work.MarginBottom, &m_work.MarginRight};
            *margins[i] = twips;
        });
    }
    marginLayout->setColumnStretch(3, 1);
    marginLayout->setRowStretch(4, 1);
    SSTab1->addTab(tab1, GetLangText(254));

    // Tabs 2 and 3: header and footer.
    auto textTab = [this](std::array<QLineEdit*, 3>& boxes, QPushButton*& font, QLabel*& fontLabel, bool footer) {
        auto* tab = new QWidget;
        auto* layout = new QGridLayout(tab);
        const int texts[] = {216, 35, 215};
        for (int i = 0; i < 3; ++i) {
            boxes[i] = new QLineEdit(tab);
            layout->addWidget(new QLabel(GetLangText(texts[i]), tab), i, 0);
            layout->addWidget(boxes[i], i, 1, 1, 2);
            // The index and the footer flag are captured by value because this handler outlives
            // the call of textTab.
            connect(boxes[i], &QLineEdit::textChanged, this, [this, i, footer](const QString& text) {
                if (m_loadState == 1)
                    return;
                // Header texts take 0 to 2 and footer texts 3 to 5: the footer's centre box is 3 +
                // 1 = 4.
                QString* fields[] = {&m_work.HeaderLeft, &m_work.HeaderCenter, &m_work.HeaderRight,
                                     &m_work.FooterLeft, &m_work.FooterCenter, &m_work.FooterRight};
                *fields[(footer ? 3 : 0) + i] = text;
            });
        }
        font = new QPushButton(GetLangText(191), tab);
        font->setIcon(ProgramIcon(QStringLiteral("font")));
        fontLabel = new QLabel(tab);
        layout->addWidget(font, 3, 0);
        layout->addWidget(fontLabel, 3, 1, 1, 2);
        layout->setColumnStretch(1, 1);
        layout->setRowStretch(4, 1);
        return tab;
    };
    SSTab1->addTab(textTab(txtHeader, cmdFont[0], lblHeaderFont, false), GetLangText(137));
    SSTab1->addTab(textTab(txtFooter, cmdFont[1], lblFooterFont, true), GetLangText(138));
    connect(cmdFont[0], &QPushButton::clicked, this, [this] { chooseFont(0); });
    connect(cmdFont[1], &QPushButton::clicked, this, [this] { chooseFont(1); });

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(GetLangText(46), this);
    Command2 = new QPushButton(GetLangText(47), this);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    main->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &SPRDprint::okClicked);
    connect(Command2, &QPushButton::clicked, this, [this] {
        gPrintSettings.Cancelled = true;
        done(QDialog::Rejected);
    });

    // The button going off also sends toggled, so only the one going on writes. State 2 keeps the
    // load's setChecked from writing.
    for (int i = 0; i < 2; ++i)
        connect(optDirection[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && m_loadState == 2)
                m_work.Orientation = i == 0 ? 2 : 1;
        });
    const int16_t ranges[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i, ranges](bool on) {
            if (on && m_loadState == 2)
                rangeChosen(ranges[i]);
        });

    // Load.
    CaptionTextSet();
    m_work = gPrintSettings;
    m_loadState = 1;
    for (int i = 0; i < 3; ++i) {
        const QString footers[] = {m_work.FooterLeft, m_work.FooterCenter, m_work.FooterRight};
        const QString headers[] = {m_work.HeaderLeft, m_work.HeaderCenter, m_work.HeaderRight};
        txtFooter[i]->setText(footers[i]);
        txtHeader[i]->setText(headers[i]);
    }
    const int32_t margins[] = {m_work.MarginTop, m_work.MarginLeft, m_work.MarginBottom, m_work.MarginRight};
    for (int i = 0; i < 4; ++i)
        txtMagin[i]->setText(QString::number(vb::CLng(margins[i] / kTwipsPerMillimetre)));
    // Any other value checks neither button, and m_work keeps it unless the user picks one.
    if (m_work.Orientation == 1)
        optDirection[1]->setChecked(true);
    else if (m_work.Orientation == 2)
        optDirection[0]->setChecked(true);
    showFont(lblHeaderFont, m_work.HeaderFontName, m_work.HeaderFontSize, m_work.HeaderBold, m_work.HeaderItalic);
    showFont(lblFooterFont, m_work.FooterFontName, m_work.FooterFontSize, m_work.FooterBold, m_work.FooterItalic);
    const bool pageRange = m_work.PrintRange == 3;
    Option1[m_work.PrintRange == 1 ? 1 : pageRange ? 2 : 0]->setChecked(true);
    // Set here directly, because rangeChosen is not reached in state 1.
    for (int i = 0; i < 2; ++i) {
        Label3[i]->setEnabled(pageRange);
        Scr1[i]->setEnabled(pageRange);
    }
    if (pageRange) {
        // The stored numbers, and the scroll bars go on from them.
        const int16_t stored[] = {m_work.FromPage, m_work.ToPage};
        // The stored numbers are copied before the loop because setValue writes back through the
        // handler. A stored 0 is shown as 1: the bar already stands at -1, no signal comes, and
        // the label is set directly.
        for (int i = 0; i < 2; ++i) {
            const int page = std::clamp<int>(stored[i], 1, kLastPage);
            Scr1[i]->setValue(-page);
            Label3[i]->setText(QString::number(page));
        }
    }
    m_loadState = 2;
    SSTab1->setCurrentIndex(0);
    FillPrinterList();
    FillPaperList();
    resize(sizeHint().expandedTo(QSize(480, 0)));
    finishLoad();
    // Every control is left out of the tab order.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            w->setFocusPolicy(Qt::ClickFocus);
}

void SPRDprint::CaptionTextSet()
{
    setWindowTitle(GetLangText(249));
}

void SPRDprint::FillPrinterList()
{
    cboPrinter->clear();
    const QStringList names = platform::printerNames();
    // The items must keep the order of printerNames(), since okClicked stores the item's index as
    // PrinterIndex; only the shown name of the PDF printer may differ.
    for (const QString& name : names)
        cboPrinter->addItem(name == platform::pdfPrinterName() && !GetLangText(840).isEmpty() ? GetLangText(840) : name);
    // Looked up among the platform's names, not the shown ones; a printer missing from the list
    // selects the first item. The selection follows the current printer, not m_work.PrinterIndex.
    cboPrinter->setCurrentIndex(std::max(static_cast<int>(names.indexOf(platform::currentPrinterName())), 0));
}

void SPRDprint::FillPaperList()
{
    cboSize->clear();
    for (int i = 0; i < 8; ++i)
        cboSize->addItem(PaperName(i));
    // Items are table rows 0 to 7, so an item's index is the PaperIndex; a value outside is held
    // to the nearest row.
    cboSize->setCurrentIndex(std::clamp<int>(m_work.PaperIndex, 0, 7));
}

// Gives a text such as "Arial [10]"; the label takes on bold and italic but keeps its own family
// and size.
void SPRDprint::showFont(QLabel* label, const QString& name, int size, bool bold, bool italic)
{
    label->setText(name + QStringLiteral(" [") + QString::number(size) + QStringLiteral("]"));
    QFont f = label->font();
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
}

// Page numbers count for range 3 only. The labels keep theirs while another range is chosen, so
// switching back brings them into use again.
void SPRDprint::rangeChosen(int16_t range)
{
    m_work.PrintRange = range;
    for (int i = 0; i < 2; ++i) {
        Label3[i]->setEnabled(range == 3);
        Scr1[i]->setEnabled(range == 3);
    }
}

// The choice starts from the program's font at 10 points, not from the stored one. 0 changes the
// header font, any other value the footer font, and only in m_work, so Cancel drops it.
void SPRDprint::chooseFont(int which)
{
    QFont initial(gFontName);
    initial.setPointSize(10);
    std::optional<QFont> chosen;
    if (fontChooser()) {
        chosen = fontChooser()(initial);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this, GetLangText(191));
        if (ok)
            chosen = f;
    }
    if (!chosen || chosen->family().isEmpty())
        return;
    // The settings hold whole points, so 8.25 becomes 8.
    const auto size = static_cast<int16_t>(vb::CInt(std::abs(chosen->pointSizeF())));
    if (which == 0) {
        m_work.HeaderFontName = chosen->family();
        m_work.HeaderFontSize = size;
        m_work.HeaderBold = chosen->bold();
        m_work.HeaderItalic = chosen->italic();
        showFont(lblHeaderFont, m_work.HeaderFontName, size, m_work.HeaderBold, m_work.HeaderItalic);
    } else {
        m_work.FooterFontName = chosen->family();
        m_work.FooterFontSize = size;
        m_work.FooterBold = chosen->bold();
        m_work.FooterItalic = chosen->italic();
        showFont(lblFooterFont, m_work.FooterFontName, size, m_work.FooterBold, m_work.FooterItalic);
    }
}

// The steps must keep their order: collect the choices, remember the printer's state, apply the
// new one, measure the margins on the page it gives, then store. Both failures put the printer
// back, leave the dialog open and keep m_work, so the user can correct the choice and press OK
// again.
void SPRDprint::okClicked()
{
    if (m_work.PrintRange == 3) {
        // The label counts, not the field: with a stored 0 and a scroll bar never moved, the label
        // shows 1 while m_work still holds 0.
        m_work.FromPage = static_cast<int16_t>(Label3[0]->text().toInt());
        m_work.ToPage = static_cast<int16_t>(Label3[1]->text().toInt());
    }
    m_work.PrinterIndex = static_cast<int16_t>(std::max(cboPrinter->currentIndex(), 0));
    m_work.PaperIndex = static_cast<int16_t>(std::max(cboSize->currentIndex(), 0));
    // A choice the printer refuses is not taken: the printer goes back to what it had.
    const int printer = platform::currentPrinterIndex();
    const int paper = platform::currentPaperCode();
    const int orientation = platform::currentOrientation();
    // The printer goes back first, as paper and orientation are set on the current one.
    const auto restorePrinter = [&] {
        platform::setCurrentPrinter(printer);
        platform::setCurrentPaperCode(paper);
        platform::setCurrentOrientation(orientation);
    };
    if (!ApplyPrinterSettings(m_work)) {
        // Needed although the call failed: the printer or the paper may already have been changed.
        restorePrinter();
        gPrintSettings.Cancelled = true;
        cboSize->setFocus();
        return;
    }
    // Margins that leave the page no room for the chart or the cells are not taken: the page
    // would hold its title line only.
    if (!MarginsLeaveRoom(m_work, platform::printableSizeTwips())) {
        restorePrinter();
        SSTab1->setCurrentIndex(1);
        txtMagin[0]->setFocus();
        ShowMessage(2, NoRoomMessage(m_work), QString());
        return;
    }
    gPrintSettings = m_work;
    // m_work was copied with the mark the last run left, so it is cleared after the copy.
    gPrintSettings.Cancelled = false;
    done(QDialog::Accepted);
}

// For Legal in portrait the last part reads ": 216 x 356 mm", rounded from 215.9 x 355.6. The
// user-defined size has no measures, so that part is left out.
QString SPRDprint::NoRoomMessage(const PrintSettings& settings)
{
    const QSizeF page = PaperPageMillimetres(settings);
    QString text = GetLangText(846) + u'\n' + PaperName(settings.PaperIndex) + QStringLiteral(", ") +
                   GetLangText(settings.Orientation == 1 ? 842 : 841);
    if (!page.isEmpty())
        text += QStringLiteral(": %1 x %2 mm").arg(qRound(page.width())).arg(qRound(page.height()));
    return text;
}

// okClicked clears the mark itself before it passes Accepted. Once unloaded() is true, the mark is
// left alone.
void SPRDprint::done(int result)
{
    // Closed by its frame (or Esc): cancelled, like the Cancel button.
    if (result != QDialog::Accepted && !unloaded())
        gPrintSettings.Cancelled = true;
    ShellDialog::done(result);
}

// Filters the keys of the margin boxes: true swallows a key, false lets the box have it. Other
// objects' events, and the boxes' events other than key presses, go to ShellDialog.
bool SPRDprint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* box : txtMagin) {
            if (watched != box)
                continue;
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Backspace, moving keys and the box's own commands pass (a paste is held to what the
            // keys can type by the box's validator).
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || (text[0].isNull() || text[0].category() == QChar::Other_Control) ||
                key->modifiers().testFlag(Qt::ControlModifier))
                return false;
            if (!(text[0] >= u'0' && text[0] <= u'9'))
                return true;
            // A leading 0 stands alone: with "0" in the box a further digit is swallowed, so "05"
            // cannot be typed and the 0 has to be deleted first. A fourth digit is left to the
            // validator.
            if (box->text().startsWith(u'0'))
                return true;
            return false;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}
