/*
 * Runs the small print window of a trend window: print the page, copy a chart's picture, save it
 * to a file, or show help. A toolbar button leads to RunPrintCommand, which for copying and saving
 * first lets chooseChart settle the chart in m_choice and then calls SaveChartImage. Whether the
 * graph is a captured picture is decided once, in the constructor, and the printing, copying and
 * saving paths all follow that decision. Two replaceable hooks can answer in place of the chart
 * menu and the file dialog.
 */
#include "printing/frmPrintSet.h"

#include "datafiles/TrendSlot.h"
#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SaveFolders.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPicture.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/print/Printer.h"
#include "platform/screen/Twips.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Shell.h"
#include "printing/ChartPictures.h"
#include "printing/PrintSettings.h"
#include "printing/TrendPagePrint.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// A static inside a function exists from its first use, so a hook can be set before a print window
// is made. It is shared by all print windows, and an empty one brings the real menu back.
frmPrintSet::PopupHook& popupHook()
{
    static frmPrintSet::PopupHook hook;
    return hook;
}

frmPrintSet::SaveNameHook& saveNameHook()
{
    static frmPrintSet::SaveNameHook hook;
    return hook;
}

// Indexed by button number, like the icons in the constructor and the cases of RunPrintCommand.
// The buttons are 1, 3, 5 and 7; 0 marks the separators and the unused first entry. The three must
// change together.
constexpr int kHintTexts[] = {0, 386, 0, 260, 0, 261, 0, 313};

} // namespace

void frmPrintSet::setPopupHook(PopupHook hook)
{
    popupHook() = std::move(hook);
}

void frmPrintSet::setSaveNameHook(SaveNameHook hook)
{
    saveNameHook() = std::move(hook);
}

frmPrintSet::frmPrintSet(TrendWindowApi& window, QWidget* parent) : ShellDialog(0, parent), m_window(window)
{
    m_slot = window.session().slotNumber();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The picture is taken before this window is shown, so captured mode prints, copies and saves
    // the graph as it was on opening. Otherwise m_picture stays null and the charts are drawn when
    // a command runs.
    m_captured = UsesCapturedPicture(window);
    if (m_captured)
        m_picture = window.graphAreaPicture();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMouseTracking(true);
    const char* icons[] = {nullptr, "print", nullptr, "copy_picture", nullptr, "save_picture", nullptr, "help"};
    for (int i = 1; i <= 7; ++i) {
        if (icons[i]) {
            buttons[i] = Toolbar1->addAction(ProgramIcon(QString::fromLatin1(icons[i])), GetLangText(kHintTexts[i]));
            connect(buttons[i], &QAction::triggered, this, [this, i] {
                RunPrintCommand(i);
            });
        } else {
            buttons[i] = Toolbar1->addSeparator();
        }
    }
    for (QToolButton* b : Toolbar1->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    Toolbar1->installEventFilter(this);
    layout->addWidget(Toolbar1);
    Label1 = new QLabel(this);
    Label1->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setMouseTracking(true);
    StatusBar1->installEventFilter(this);
    layout->addWidget(StatusBar1);

    PrintMenu = new QMenu(this);
    for (int i = 0; i < 2; ++i) {
        PrintMenu_1[i] = PrintMenu->addAction(QString());
        // Choosing an entry only records its index; chooseChart reads it after the menu has
        // closed.
        connect(PrintMenu_1[i], &QAction::triggered, this, [this, i] { m_choice = static_cast<int16_t>(i); });
    }
    SetCaptions();
    QFont statusFont = StatusBar1->font();
    statusFont.setFamily(gFontName);
    StatusBar1->setFont(statusFont);
    finishLoad();
    // 3500 twips are about 233 pixels at 15 twips a pixel; a toolbar that needs more widens the
    // window.
    setFixedWidth(std::max(platform::twipsToPixels(3500), Toolbar1->sizeHint().width()));
}

frmPrintSet::~frmPrintSet() = default;

void frmPrintSet::SetCaptions()
{
    setWindowTitle(GetLangText(206));
    PrintMenu_1[0]->setText(GetLangText(210));
    // The second entry's wording depends on the bar graph's chart type at the time of this call.
    PrintMenu_1[1]->setText(GetLangText(m_window.barGraph().chartGroup(1).chartType() == 2 ? 58 : 59));
    QFont f = StatusBar1->font();
    f.setPointSize(11);
    StatusBar1->setFont(f);
}

// A null action or a separator leaves the text empty, which clears the hint.
void frmPrintSet::hintFor(QAction* action)
{
    QString text;
    for (int i = 1; i <= 7; ++i)
        if (action && buttons[i] == action && !action->isSeparator())
            text = GetLangText(kHintTexts[i]);
    StatusBar1->showMessage(text);
    Label1->setText(text);
}

bool frmPrintSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == StatusBar1) {
            StatusBar1->clearMessage();
        } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
            hintFor(button->defaultAction());
        } else if (watched == Toolbar1) {
            // A move the button under the pointer passed on has been answered by the button.
            const auto* move = dynamic_cast<QMouseEvent*>(event);
            QWidget* under = move ? Toolbar1->childAt(move->position().toPoint()) : nullptr;
            if (!qobject_cast<QToolButton*>(under))
                hintFor(nullptr);
        }
    }
    return ShellDialog::eventFilter(watched, event);
}

void frmPrintSet::RunPrintCommand(int index)
{
    // Reset before each command, so a menu closed without a choice leaves -1 and the chart chosen
    // last time is not used again.
    m_choice = -1;
    switch (index) {
    case 1:
        if (etc::CheckPrinterInstalled())
            PrintTrendPage(m_window, m_picture, this);
        break;
    case 3:
        if (chooseChart())
            SaveChartImage(2, m_choice);
        break;
    case 5:
        if (chooseChart())
            SaveChartImage(1, m_choice);
        break;
    case 7:
        if (gCommon)
            gCommon->ShowHelp(this);
        break;
    default:
        break;
    }
}

// The menu opens only while the side panel has a position, its list setting is not 1 and there is
// no pen data. In other cases the trend chart is taken as choice 0 without asking. False means the
// user chose nothing.
bool frmPrintSet::chooseChart()
{
    const TrendSlot& s = Slot(m_slot);
    if (s.gSidePanelList != 1 && s.gSidePanelPos != 0 && s.gPenData.HasPenData == 0) {
        if (popupHook()) {
            // Triggers the entry itself, so the choice takes the same path as a click. A result
            // other than 0 or 1 counts as a closed menu.
            const int chosen = popupHook()(*PrintMenu);
            if (chosen >= 0 && chosen < 2)
                PrintMenu_1[chosen]->trigger();
        } else {
            PrintMenu->exec(QCursor::pos());
        }
        return m_choice >= 0;
    }
    m_choice = 0;
    return true;
}

// Mode 2 copies to the clipboard; otherwise the picture goes to a file. Choice 1 means the bar
// graph, anything else the trend chart. A captured picture is used as it is, whatever the choice.
void frmPrintSet::SaveChartImage(int mode, int choice)
{
    platform::chart::Chart& chart = choice == 1 ? m_window.barGraph() : m_window.trendChart();
    // The chart's picture, drawn with the progress window where it takes long; nothing when the
    // user cancelled it.
    const auto chartPicture = [&]() -> std::optional<QImage> {
        // Called only where the picture is really needed, so closing the file dialog costs no
        // drawing.
        platform::chart::ChartPicture picture = platform::chart::ChartPicture::ofChart(chart);
        if (!DrawChartPictures(m_slot, std::span(&picture, 1)))
            return std::nullopt;
        return picture.image();
    };
    if (mode == 2) {
        std::optional<QImage> picture = m_captured ? m_picture.toImage() : chartPicture();
        if (!picture)
            return;
        if (platform::shell::copyPicture(*picture))
            ShowMessage(7, QString(), QString());
        else
            ShowMessage(2, GetLangText(361), QString());
        return;
    }
    // A captured picture is offered as BMP only, because the branch that writes it uses no other
    // format.
    const QString filter = m_captured ? QStringLiteral("BMP(*.bmp)")
                                      : QStringLiteral("BMP(*.bmp);;JPG(*.jpg)");
    QString name;
    if (saveNameHook()) {
        name = saveNameHook()(filter);
    } else {
        // Where the last picture went, else beside the data, named after the data file.
        name = AskFileOfKind(SaveKind::Picture, this, GetLangText(261),
                             m_captured ? QStringLiteral("BMP|*.bmp") : QStringLiteral("BMP|*.bmp|JPG|*.jpg"),
                             m_window.session().fileSet().mFileNames.value(0), QStringLiteral("bmp"));
    }
    // An empty name means the file dialog was cancelled, which ends without a message.
    if (name.isEmpty())
        return;
    // The program's end waits for the picture, and its message, until they have ended.
    const platform::SaveUnderway save;
    bool saved = false;
    // Drops the cause of an earlier failed write, so that it does not turn up in this save's
    // message.
    platform::clearLastWriteFailure();
    if (m_captured) {
        saved = platform::chart::Chart::writePicture(name, m_picture.toImage(), platform::chart::PictureFormat::Bmp);
    } else {
        // The last three letters choose the format, in either case: "a.jpg" gives JPG. With
        // another ending nothing is drawn, `saved` stays false and the failure message follows.
        const QString ending = name.right(3).toUpper();
        if (ending == u"BMP" || ending == u"JPG") {
            const std::optional<QImage> picture = chartPicture();
            // Cancelled while drawing: no file has been started and no message appears.
            if (!picture)
                return;
            saved = ending == u"BMP" ? platform::chart::Chart::writePicture(name, *picture, platform::chart::PictureFormat::Bmp)
                                     : platform::chart::Chart::writePicture(name, *picture, platform::chart::PictureFormat::Jpeg, 85);
        }
    }
    if (!saved) {
        ShowMessage(2, WithWriteCause(name + QStringLiteral("\r\n") + GetLangText(562)), QString());
        return;
    }
    ShowMessage(4, QString(), QString());
    // Reached only after a successful save, so the file exists when it is opened.
    platform::shell::openPath(name);
}
