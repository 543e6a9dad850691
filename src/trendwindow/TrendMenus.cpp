// The trend window's toolbar buttons, menu bar, chart popup menu and the hint line under the
// toolbars.

#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "workspace/frmVersion.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/ProgramIcons.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Pictures of the window commands 1..14 and of the view commands 1..23 ("" for a separator).
const char* const kWindowCommandIcons[14] = {"clear",   "open",    "save",        "channels", "datalist",
                                             "markerview", "search", "bargraph", "comment", "commentlist",
                                             "alarm",   "playback", "batch",      "print"};
// Entry i - 1 belongs to button i of Toolbar2. The empty entries must stay: ToolbarButton counts
// separators too, so dropping one would shift the number of each later button and run the wrong
// command.
const char* const kViewCommandIcons[23] = {"zoomback",  "zoomreset",  "pageprev",   "pagenext",  "",
                                           "markerA",   "markerB",    "",           "markerstyle", "trendstyle",
                                           "yaxis",     "period",     "timelabels", "titles",    "legend",
                                           "colors",    "mouse",      "",           "barY",      "bartitles",
                                           "barcolors", "barmouse",   "redraw"};

// Window commands and view commands whose windows or dialogs the program does not have yet.
constexpr int kUnavailableWindowCommands[] = {0}; // 0: no command (every window command has its window)
constexpr int kUnavailableViewCommands[] = {0}; // 0: no command (every view command has its dialog)

// True for a command in the list above. With only 0 in it nothing matches 1 to 14; a number added
// there disables both the toolbar button and the popup item of that command.
bool windowCommandUnavailable(int command)
{
    return std::ranges::find(kUnavailableWindowCommands, command) != std::end(kUnavailableWindowCommands);
}

// The same test for the view commands 1 to 23, used for Toolbar2 and for the popup's two chart
// groups.
bool viewCommandUnavailable(int command)
{
    return std::ranges::find(kUnavailableViewCommands, command) != std::end(kUnavailableViewCommands);
}

// Hints for the pointer over the toolbars. A hint goes when the pointer leaves the buttons or
// presses one (the command it starts may open a dialog that outlives the pointer's stay).
class TrendCommandEvents : public QObject {
public:
    // The window is the filter's parent and deletes it, so m_window needs no check of its own
    // while events arrive.
    explicit TrendCommandEvents(frmScrollTime* window) : QObject(window), m_window(window) {}

    // Watches the toolbars and each of their buttons. It swallows only a move without a pressed
    // button; leaves and presses pass on, so that the buttons still work.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) {
            if (toolbarOf(qobject_cast<QWidget*>(watched)) != 0)
                m_window->clearHintText();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const int toolbar = toolbarOf(widget);
            if (toolbar != 0) {
                // The event's position is relative to the widget under the pointer, while
                // ToolbarHintShow compares with button positions inside the bar. Over a button at
                // x 60, a local x of 5 has to become 65.
                QWidget* bar = toolbar == 1 ? static_cast<QWidget*>(m_window->widgets().Toolbar1)
                                            : static_cast<QWidget*>(m_window->widgets().Toolbar2);
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint p = widget->mapTo(bar, mouse->position().toPoint());
                ResetMousePointer();
                m_window->ToolbarHintShow(toolbar, p.x(), p.y());
                // A plain move goes no further: the window's own surface would empty the hint.
                return mouse->buttons() == Qt::NoButton;
            }
        }
        return false;
    }

private:
    // 1 or 2 for a widget that is the toolbar itself or lies anywhere inside it, found by climbing
    // the parents; 0 for a null pointer or a widget outside both bars.
    int toolbarOf(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (w == m_window->widgets().Toolbar1)
                return 1;
            if (w == m_window->widgets().Toolbar2)
                return 2;
        }
        return 0;
    }
    frmScrollTime* m_window;
};

// Without mouse tracking Qt reports moves only while a button is held. Moves over a tool button go
// to that button and not to the bar, so each one gets the filter as well. Only buttons that exist
// now are found: call this after the bar is filled.
void menuTrackToolbar(QToolBar* bar, QObject* filter)
{
    bar->setMouseTracking(true);
    bar->installEventFilter(filter);
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        button->setMouseTracking(true);
        button->installEventFilter(filter);
    }
}

} // namespace

// Builds the actions without texts; MenuTextSet fills those in later. The toolbars come first
// because the menus reuse their icons, and their actions are appended in command order because
// ToolbarButton finds a command's button by its position alone.
void frmScrollTime::CommandsCreate()
{
    // A disabled group holds its members disabled even when setEnabled(true) is called on one
    // later, as PopupMenuPrepare does. Without the policy None, the checkable actions in it would
    // also exclude each other.
    ui.mUnavailableCommands = new QActionGroup(this);
    ui.mUnavailableCommands->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    ui.mUnavailableCommands->setEnabled(false);
    const auto unavailable = [this](QAction* a) {
        ui.mUnavailableCommands->addAction(a);
        a->setEnabled(false);
    };

    // Toolbar1: window commands 1..14.
    std::array<QIcon, 15> windowIcons;
    // Index 0 of windowIcons stays unused, so that an icon's index is its command number.
    for (int i = 1; i <= 14; ++i) {
        windowIcons[size_t(i)] = ProgramIcon(QString::fromLatin1(kWindowCommandIcons[i - 1]));
        QAction* a = ui.Toolbar1->addAction(windowIcons[size_t(i)], QString());
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
        if (windowCommandUnavailable(i))
            unavailable(a);
    }

    // Toolbar2: view commands 1..23; 5, 8 and 18 are separators, 6 and 7 check buttons.
    mToolbar2Images = {QIcon(), ProgramIcon(QStringLiteral("markerA")), ProgramIcon(QStringLiteral("markerB")),
                       ProgramIcon(QStringLiteral("markerA_on")), ProgramIcon(QStringLiteral("markerB_on"))};
    // Indexed by command number as well; the places of the separators 5, 8 and 18 keep null icons.
    std::array<QIcon, 24> viewIcons;
    for (int i = 1; i <= 23; ++i) {
        const QString name = QString::fromLatin1(kViewCommandIcons[i - 1]);
        if (name.isEmpty()) {
            ui.Toolbar2->addSeparator();
            continue;
        }
        // The two marker buttons start with their unchecked pictures, images 1 and 2;
        // MarkerButtonImageSet swaps them for 3 and 4 while a button is checked.
        viewIcons[size_t(i)] = i == 6 ? mToolbar2Images[1] : i == 7 ? mToolbar2Images[2] : ProgramIcon(name);
        QAction* a = ui.Toolbar2->addAction(viewIcons[size_t(i)], QString());
        // Qt toggles a checkable action before it emits triggered, so ViewCommandExecute already
        // reads the new state of buttons 6 and 7.
        a->setCheckable(i == 6 || i == 7);
        connect(a, &QAction::triggered, this, [this, i] { Toolbar2_ButtonClick(i); });
        if (viewCommandUnavailable(i))
            unavailable(a);
    }

    // Menu bar.
    ui.mnuFile = menuBar()->addMenu(QString());
    // Save stands first and load second, the reverse of their command numbers: Trndsaveload_Click
    // turns index 0 into command 3 and index 1 into command 2, and the icons follow the same
    // numbers.
    ui.Trndsaveload[0] = ui.mnuFile->addAction(windowIcons[3], QString());
    ui.Trndsaveload[1] = ui.mnuFile->addAction(windowIcons[2], QString());
    ui.mnuFile->addSeparator();
    ui.mnuExit = ui.mnuFile->addAction(ProgramIcon(QStringLiteral("exit")), QString());

    for (int i = 0; i < 2; ++i)
        connect(ui.Trndsaveload[size_t(i)], &QAction::triggered, this, [this, i] { Trndsaveload_Click(i); });
    // Exit goes through close(), so the window's close event is handled just as when the user
    // closes it from its frame.
    connect(ui.mnuExit, &QAction::triggered, this, &QWidget::close);

    const std::array<QIcon, 3> formIcons = {ProgramIcon(QStringLiteral("form_horizontal")),
                                            ProgramIcon(QStringLiteral("form_vertical")),
                                            ProgramIcon(QStringLiteral("form_circular"))};
    const std::array<QIcon, 2> tileIcons = {ProgramIcon(QStringLiteral("tile_side")),
                                            ProgramIcon(QStringLiteral("tile_stacked"))};
    const std::array<QIcon, 2> helpIcons = {ProgramIcon(QStringLiteral("help")), ProgramIcon(QStringLiteral("about"))};
    // Adds `count` items to a menu, item i with icons[i] running (this->*click)(i); the items for
    // which `off` holds stay disabled.
    const auto addItems = [this, &unavailable](QMenu* menu, QAction** items, int count, const QIcon* icons,
                                               void (frmScrollTime::*click)(int), const std::function<bool(int)>& off) {
        for (int i = 0; i < count; ++i) {
            items[i] = menu->addAction(icons[i], QString());
            // The handler outlives this function, so it copies the member pointer and the index
            // instead of referring to them.
            connect(items[i], &QAction::triggered, this, [this, click, i] { (this->*click)(i); });
            if (off && off(i))
                unavailable(items[i]);
        }
    };
    // These turn an item's index into its command number: with first = 19, item 3 asks about view
    // command 22.
    const auto windowOff = [](int first) { return [first](int i) { return windowCommandUnavailable(first + i); }; };
    const auto viewOff = [](int first) { return [first](int i) { return viewCommandUnavailable(first + i); }; };

    ui.menuzoom = menuBar()->addMenu(QString());
    ui.Form1 = menuBar()->addMenu(QString());
    ui.Help1 = menuBar()->addMenu(QString());
    addItems(ui.menuzoom, ui.formChange.data(), 3, formIcons.data(), &frmScrollTime::menubar1_Click, {});
    // Runs each time just before the menu opens, so what it sets on the items is in place when
    // they appear.
    connect(ui.menuzoom, &QMenu::aboutToShow, this, &frmScrollTime::menuzoom_Click);
    addItems(ui.Form1, ui.Form1_1.data(), 2, tileIcons.data(), &frmScrollTime::Form1_1_Click, {});
    addItems(ui.Help1, ui.Help1_1.data(), 2, helpIcons.data(), &frmScrollTime::Help1_1_Click, {});

    // Popup menu of the charts.
    ui.Rmenu = new QMenu(this);
    QMenu* forms = new QMenu(ui.Rmenu);
    QMenu* windows = new QMenu(ui.Rmenu);
    QMenu* help = new QMenu(ui.Rmenu);
    // Keeps the entries that open the submenus, not the submenus themselves: hiding such an entry
    // takes the whole submenu out of the popup.
    ui.menubar = {ui.Rmenu->addMenu(forms), ui.Rmenu->addMenu(windows), ui.Rmenu->addMenu(help)};
    addItems(forms, ui.menubar1.data(), 3, formIcons.data(), &frmScrollTime::menubar1_Click, {});
    addItems(windows, ui.menubar2.data(), 2, tileIcons.data(), &frmScrollTime::menubar2_Click, {});
    addItems(help, ui.menubar3.data(), 2, helpIcons.data(), &frmScrollTime::menubar3_Click, {});
    ui.kugirisen = ui.Rmenu->addSeparator();
    // Commands 1 to 13, item i being command i + 1 as topmenu_Click computes it; the icon pointer
    // starts at 1 for the same reason. Print, command 14, is on the toolbar only.
    addItems(ui.Rmenu, ui.topmenu.data(), 13, windowIcons.data() + 1, &frmScrollTime::topmenu_Click, windowOff(1));
    ui.topmenu[13] = ui.Rmenu->addSeparator();
    // View commands 9 to 17. The 9 in the icon offset, in viewOff and in B_Menu1_Click must agree:
    // item 3 is command 12.
    addItems(ui.Rmenu, ui.B_Menu1.data(), 9, viewIcons.data() + 9, &frmScrollTime::B_Menu1_Click, viewOff(9));
    ui.B_Menu1[9] = ui.Rmenu->addSeparator();
    // View commands 19 to 22 for the bar graph; button 23 has no item here.
    addItems(ui.Rmenu, ui.B_Menu2.data(), 4, viewIcons.data() + 19, &frmScrollTime::B_Menu2_Click, viewOff(19));

    auto* events = new TrendCommandEvents(this);
    menuTrackToolbar(ui.Toolbar1, events);
    menuTrackToolbar(ui.Toolbar2, events);
}

// Sets the texts of all menus and the toolbar tooltips in the current language. CommandsCreate
// must have run, and mHintTexts must be filled, since Toolbar1's tooltips come from it.
void frmScrollTime::MenuTextSet()
{
    // Each menu's access keys stay distinct: one set of taken keys per menu.
    QString barKeys, fileKeys, formKeys, tileKeys, helpKeys;
    const auto caption = [](int text, const char* key, QString& taken) {
        return MenuCaption(GetLangText(text), QLatin1Char(key[0]), &taken);
    };
    QFont font = ui.Commentset->font();
    font.setPointSize(11);
    ui.Commentset->setFont(font);
    ui.lblDateTemp->setFont(font);

    ui.mnuFile->setTitle(caption(105, "F", barKeys));
    ui.Trndsaveload[0]->setText(caption(103, "S", fileKeys));
    ui.Trndsaveload[1]->setText(caption(104, "L", fileKeys));
    ui.mnuExit->setText(caption(13, "X", fileKeys));
    ui.menuzoom->setTitle(caption(14, "T", barKeys));
    ui.Form1->setTitle(caption(232, "W", barKeys));
    ui.Help1->setTitle(caption(240, "H", barKeys));
    // The popup's submenus take over the finished captions of the menu bar, access keys included,
    // so both places read the same.
    ui.menubar[0]->setText(ui.menuzoom->title());
    ui.menubar[1]->setText(ui.Form1->title());
    ui.menubar[2]->setText(ui.Help1->title());
    const char* const formKey[3] = {"H", "V", "C"};
    for (int i = 0; i < 3; ++i) {
        ui.formChange[size_t(i)]->setText(caption(15 + i, formKey[i], formKeys));
        ui.menubar1[size_t(i)]->setText(ui.formChange[size_t(i)]->text());
    }
    const char* const tileKey[2] = {"V", "H"};
    const char* const helpKey[2] = {"H", "A"};
    for (int i = 0; i < 2; ++i) {
        ui.Form1_1[size_t(i)]->setText(caption(238 + i, tileKey[i], tileKeys));
        ui.menubar2[size_t(i)]->setText(ui.Form1_1[size_t(i)]->text());
        ui.Help1_1[size_t(i)]->setText(caption(241 + i, helpKey[i], helpKeys));
        ui.menubar3[size_t(i)]->setText(ui.Help1_1[size_t(i)]->text());
    }
    // Text numbers by item. Entry 9 (command 10, the comment list) is only a placeholder: its
    // caption is put together from texts 6 and 7 as "6[7]".
    const int windowTexts[13] = {5, 217, 103, 236, 174, 231, 68, 262, 6, 0, 228, 166, 206};
    for (int i = 0; i < 13; ++i) {
        ui.topmenu[size_t(i)]->setText(i == 9 ? GetLangText(6) + QLatin1Char('[') + GetLangText(7) + QLatin1Char(']')
                                           : GetLangText(windowTexts[i]));
    }
    const int viewTexts[9] = {78, 210, 32, 31, 189, 118, 211, 271, 21};
    for (int i = 0; i < 9; ++i)
        ui.B_Menu1[size_t(i)]->setText(GetLangText(viewTexts[i]));
    const int barTexts[4] = {32, 118, 271, 21};
    for (int i = 0; i < 4; ++i)
        ui.B_Menu2[size_t(i)]->setText(GetLangText(barTexts[i]));

    // Each button's hint also shows as its tooltip, which a disabled button shows as well.
    for (int i = 1; i <= 14; ++i) {
        if (QAction* a = ToolbarButton(1, i))
            a->setToolTip(mHintTexts.value(QString::number(i)));
    }
    for (int i = 1; i <= 23; ++i) {
        // Text 329 + i, so button 1 has 330 and button 23 has 352. ToolbarHintShow uses the same
        // rule, and the two must change together.
        if (QAction* a = ToolbarButton(2, i); a && !a->isSeparator())
            a->setToolTip(GetLangText(329 + i));
    }
}

// Prepares the one popup that both kinds of chart share: 0 is the trend chart, any other value the
// bar graph. Both branches set the visibility of each group, since the last call may have been for
// the other chart. Items copy the state of their toolbar buttons, so the popup offers nothing the
// toolbar withholds.
void frmScrollTime::PopupMenuPrepare(int16_t chart)
{
    // The bar is asked too, because disabling a toolbar leaves its actions enabled. A missing
    // button counts as not usable.
    const auto usable = [](const QToolBar* bar, const QAction* a) { return a && a->isEnabled() && bar->isEnabled(); };
    if (chart == 0) {
        platform::chart::Chart& trend = *ui.Chart2D1[0];
        ui.menubar[0]->setVisible(true);
        // All three are enabled first: the previous call disabled the form that was current then.
        for (QAction* a : ui.menubar1)
            a->setEnabled(true);
        // In scale mode 2 the circular form is not offered.
        if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
            ui.menubar1[2]->setEnabled(false);
        const bool circle = trendview::IsCircular(trend);
        const bool vertical = trend.chartArea().isInverted();
        // The item of the current display form is never offered.
        ui.menubar1[circle ? 2 : vertical ? 1 : 0]->setEnabled(false);
        ui.menubar[1]->setVisible(true);
        ui.menubar[2]->setVisible(true);
        ui.kugirisen->setVisible(true);
        for (QAction* a : ui.topmenu)
            a->setVisible(true);
        for (int i = 0; i < 13; ++i)
            ui.topmenu[size_t(i)]->setEnabled(usable(ui.Toolbar1, ToolbarButton(1, i + 1)));
        for (QAction* a : ui.B_Menu1)
            a->setVisible(true);
        for (int i = 0; i < 9; ++i) {
            const QAction* button = ToolbarButton(2, i + 9);
            ui.B_Menu1[size_t(i)]->setEnabled(usable(ui.Toolbar2, button));
            // An item goes when its button is hidden. In the circular display
            // Toolbar2CircleButtons hides button 12, and with it item 3 here.
            ui.B_Menu1[size_t(i)]->setVisible(button && button->isVisible());
        }
        for (QAction* a : ui.B_Menu2)
            a->setVisible(false);
    } else {
        for (QAction* a : ui.menubar)
            a->setVisible(false);
        ui.kugirisen->setVisible(false);
        for (QAction* a : ui.topmenu)
            a->setVisible(false);
        for (int i = 0; i < 9; ++i)
            ui.B_Menu1[size_t(i)]->setVisible(false);
        // The separator B_Menu1(9) stays: the bar-graph popup begins with it.
        ui.B_Menu1[9]->setVisible(true);
        // Items 0 to 3 follow buttons 19 to 22, which Toolbar2ButtonsShow hides when there is no
        // bar graph beside the trend.
        for (int i = 0; i < 4; ++i) {
            const QAction* button = ToolbarButton(2, i + 19);
            ui.B_Menu2[size_t(i)]->setVisible(button && button->isVisible());
            ui.B_Menu2[size_t(i)]->setEnabled(usable(ui.Toolbar2, button));
        }
    }
}

// exec returns only when the menu has closed, and the command chosen has run by then; the pointer
// and the chart's mouse flag are reset after that, also when nothing was chosen.
void frmScrollTime::ShowPopupMenu(int16_t chart)
{
    PopupMenuPrepare(chart);
    ui.Rmenu->exec(QCursor::pos());
    ResetMousePointer();
    mMouse.mChartMouseFlag = false;
}

void frmScrollTime::menubar1_Click(int index)
{
    formChange_Click(index);
}

void frmScrollTime::menubar2_Click(int index)
{
    Form1_1_Click(index);
}

void frmScrollTime::menubar3_Click(int index)
{
    Help1_1_Click(index);
}

void frmScrollTime::Form1_1_Click(int index)
{
    // Side by side for 0, one above the other for 1 (a single window always the latter).
    TileTrendWindows(index == 0 ? 2 : 3);
}

// Index 0 shows the help, provided gCommon exists, and 1 the version dialog; other values do
// nothing.
void frmScrollTime::Help1_1_Click(int index)
{
    if (index == 0) {
        if (gCommon)
            gCommon->ShowHelp(this);
    } else if (index == 1) {
        frmVersion version(this);
        version.showModal();
    }
}

// Shows the hint of the button at (x, y), given in the toolbar's own coordinates. Over a gap, a
// separator or a disabled button nothing is found; on Toolbar2 the hint is then empty.
void frmScrollTime::ToolbarHintShow(int toolbar, double x, double y)
{
    QToolBar* bar = toolbar == 1 ? ui.Toolbar1 : ui.Toolbar2;
    const QList<QAction*> actions = bar->actions();
    int found = 0;
    for (int i = 1; i <= actions.size() && found == 0; ++i) {
        QAction* a = actions[i - 1];
        const QWidget* button = bar->widgetForAction(a);
        if (!button || button->isHidden() || !a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        // The left edge is excluded and the right edge included, so neighbours never both match: a
        // button at x 30 with width 24 takes 31 to 54, and the next one starts at 55.
        if (button->x() < x && x <= button->x() + button->width() && 0 < y && y <= button->height())
            found = i;
    }
    QString hint;
    if (toolbar == 1)
        hint = mHintTexts.value(QString::number(found));
    else if (found >= 1)
        hint = GetLangText(329 + found);

    // The hint line belongs directly under the lowest toolbar shown, so it moves up when Toolbar2
    // is hidden.
    const QToolBar* below = ui.Toolbar2->isHidden() ? ui.Toolbar1 : ui.Toolbar2;
    const int top = below->y() + below->height();
    if (ui.Commentset->y() != top)
        ui.Commentset->move(ui.Commentset->x(), top);
    // This runs on each mouse move; an unchanged hint ends here, without showing or setting the
    // label again.
    if (ui.Commentset->text() == hint)
        return;
    if (ui.Commentset->isHidden())
        ui.Commentset->show();
    ui.Commentset->setText(hint);
}
