// The trend window's toolbar buttons, menu bar, chart popup menu and the hint line under the
// toolbars.

#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "workspace/frmVersion.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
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
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// A small picture: a short mark on a rounded tile (filled darker for a pressed state).
QIcon menuGlyphIcon(const QString& mark, const QColor& tint, bool pressed = false)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint.darker(160), 1));
    painter.setBrush(pressed ? tint.darker(130) : tint.lighter(150));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(mark.size() > 1 ? 10 : 14);
    painter.setFont(font);
    painter.setPen(pressed ? Qt::white : tint.darker(220));
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

// Marks of the window commands 1..14 and of the view commands 1..23 ("" for a separator).
const char* const kWindowCommandMarks[14] = {"CL", "OP", "SV", "CH", "LS", "MV", "SR",
                                             "BG", "T", "CM", "AL", "JP", "BI", "PR"};
const char* const kViewCommandMarks[23] = {"<", "[]", "<<", ">>", "", "A", "B", "", "ML", "LS", "Y", "X",
                                           "XL", "TI", "LG", "BK", "MA", "", "BY", "BT", "BK", "MA", "|"};

// Window commands and view commands whose windows or dialogs the program does not have yet.
constexpr int kUnavailableWindowCommands[] = {4, 5, 6, 7, 8, 9, 10, 12, 13, 14};
constexpr int kUnavailableViewCommands[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22};

bool windowCommandUnavailable(int command)
{
    return std::ranges::find(kUnavailableWindowCommands, command) != std::end(kUnavailableWindowCommands);
}

bool viewCommandUnavailable(int command)
{
    return std::ranges::find(kUnavailableViewCommands, command) != std::end(kUnavailableViewCommands);
}

// Hints for the pointer over the toolbars.
class TrendCommandEvents : public QObject {
public:
    explicit TrendCommandEvents(frmScrollTime* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const int toolbar = toolbarOf(widget);
            if (toolbar != 0) {
                QWidget* bar = toolbar == 1 ? static_cast<QWidget*>(m_window->Toolbar1)
                                            : static_cast<QWidget*>(m_window->Toolbar2);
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
    int toolbarOf(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (w == m_window->Toolbar1)
                return 1;
            if (w == m_window->Toolbar2)
                return 2;
        }
        return 0;
    }
    frmScrollTime* m_window;
};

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

void frmScrollTime::CommandsCreate()
{
    mUnavailableCommands = new QActionGroup(this);
    mUnavailableCommands->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    mUnavailableCommands->setEnabled(false);
    const auto unavailable = [this](QAction* a) {
        mUnavailableCommands->addAction(a);
        a->setEnabled(false);
    };

    // Toolbar1: window commands 1..14.
    const QColor windowTint(70, 120, 190);
    std::array<QIcon, 15> windowIcons;
    for (int i = 1; i <= 14; ++i) {
        windowIcons[size_t(i)] = menuGlyphIcon(QString::fromLatin1(kWindowCommandMarks[i - 1]), windowTint);
        QAction* a = Toolbar1->addAction(windowIcons[size_t(i)], QString());
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
        if (windowCommandUnavailable(i))
            unavailable(a);
    }

    // Toolbar2: view commands 1..23; 5, 8 and 18 are separators, 6 and 7 check buttons.
    const QColor viewTint(60, 150, 90);
    mToolbar2Images = {QIcon(), menuGlyphIcon(QStringLiteral("A"), QColor(200, 60, 60)),
                       menuGlyphIcon(QStringLiteral("B"), QColor(60, 60, 200)),
                       menuGlyphIcon(QStringLiteral("A"), QColor(200, 60, 60), true),
                       menuGlyphIcon(QStringLiteral("B"), QColor(60, 60, 200), true)};
    std::array<QIcon, 24> viewIcons;
    for (int i = 1; i <= 23; ++i) {
        const QString mark = QString::fromLatin1(kViewCommandMarks[i - 1]);
        if (mark.isEmpty()) {
            Toolbar2->addSeparator();
            continue;
        }
        viewIcons[size_t(i)] = i == 6 ? mToolbar2Images[1] : i == 7 ? mToolbar2Images[2] : menuGlyphIcon(mark, viewTint);
        QAction* a = Toolbar2->addAction(viewIcons[size_t(i)], QString());
        a->setCheckable(i == 6 || i == 7);
        connect(a, &QAction::triggered, this, [this, i] { Toolbar2_ButtonClick(i); });
        if (viewCommandUnavailable(i))
            unavailable(a);
    }

    // Menu bar.
    const QColor menuTint(120, 120, 120);
    mnuFile = menuBar()->addMenu(QString());
    Trndsaveload[0] = mnuFile->addAction(windowIcons[3], QString());
    Trndsaveload[1] = mnuFile->addAction(windowIcons[2], QString());
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(menuGlyphIcon(QStringLiteral("X"), menuTint), QString());

    for (int i = 0; i < 2; ++i)
        connect(Trndsaveload[size_t(i)], &QAction::triggered, this, [this, i] { Trndsaveload_Click(i); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    const std::array<QIcon, 3> formIcons = {menuGlyphIcon(QStringLiteral("H"), menuTint),
                                            menuGlyphIcon(QStringLiteral("V"), menuTint),
                                            menuGlyphIcon(QStringLiteral("C"), menuTint)};
    const std::array<QIcon, 2> tileIcons = {menuGlyphIcon(QStringLiteral("||"), menuTint),
                                            menuGlyphIcon(QStringLiteral("="), menuTint)};
    const std::array<QIcon, 2> helpIcons = {menuGlyphIcon(QStringLiteral("?"), menuTint),
                                            menuGlyphIcon(QStringLiteral("i"), menuTint)};
    // Adds `count` items to a menu, item i with icons[i] running (this->*click)(i); the items for
    // which `off` holds stay disabled.
    const auto addItems = [this, &unavailable](QMenu* menu, QAction** items, int count, const QIcon* icons,
                                               void (frmScrollTime::*click)(int), const std::function<bool(int)>& off) {
        for (int i = 0; i < count; ++i) {
            items[i] = menu->addAction(icons[i], QString());
            connect(items[i], &QAction::triggered, this, [this, click, i] { (this->*click)(i); });
            if (off && off(i))
                unavailable(items[i]);
        }
    };
    const auto windowOff = [](int first) { return [first](int i) { return windowCommandUnavailable(first + i); }; };
    const auto viewOff = [](int first) { return [first](int i) { return viewCommandUnavailable(first + i); }; };

    menuzoom = menuBar()->addMenu(QString());
    Form1 = menuBar()->addMenu(QString());
    Help1 = menuBar()->addMenu(QString());
    addItems(menuzoom, formChange.data(), 3, formIcons.data(), &frmScrollTime::menubar1_Click, {});
    connect(menuzoom, &QMenu::aboutToShow, this, &frmScrollTime::menuzoom_Click);
    addItems(Form1, Form1_1.data(), 2, tileIcons.data(), &frmScrollTime::Form1_1_Click, {});
    addItems(Help1, Help1_1.data(), 2, helpIcons.data(), &frmScrollTime::Help1_1_Click, {});

    // Popup menu of the charts.
    Rmenu = new QMenu(this);
    QMenu* forms = new QMenu(Rmenu);
    QMenu* windows = new QMenu(Rmenu);
    QMenu* help = new QMenu(Rmenu);
    menubar = {Rmenu->addMenu(forms), Rmenu->addMenu(windows), Rmenu->addMenu(help)};
    addItems(forms, menubar1.data(), 3, formIcons.data(), &frmScrollTime::menubar1_Click, {});
    addItems(windows, menubar2.data(), 2, tileIcons.data(), &frmScrollTime::menubar2_Click, {});
    addItems(help, menubar3.data(), 2, helpIcons.data(), &frmScrollTime::menubar3_Click, {});
    kugirisen = Rmenu->addSeparator();
    addItems(Rmenu, topmenu.data(), 13, windowIcons.data() + 1, &frmScrollTime::topmenu_Click, windowOff(1));
    topmenu[13] = Rmenu->addSeparator();
    addItems(Rmenu, B_Menu1.data(), 9, viewIcons.data() + 9, &frmScrollTime::B_Menu1_Click, viewOff(9));
    B_Menu1[9] = Rmenu->addSeparator();
    addItems(Rmenu, B_Menu2.data(), 4, viewIcons.data() + 19, &frmScrollTime::B_Menu2_Click, viewOff(19));

    auto* events = new TrendCommandEvents(this);
    menuTrackToolbar(Toolbar1, events);
    menuTrackToolbar(Toolbar2, events);
    // The right button on either chart opens the popup menu.
    for (int16_t i = 0; i < 2; ++i) {
        connect(Chart2D1[size_t(i)], &platform::chart::Chart::mousePressed, this, [this, i](QMouseEvent* event) {
            if (event->button() == Qt::RightButton)
                ShowPopupMenu(i);
        });
    }
}

void frmScrollTime::MenuTextSet()
{
    const auto caption = [](int text, const char* suffix) { return GetLangText(text) + QLatin1String(suffix); };
    QFont font = Commentset->font();
    font.setPointSize(11);
    Commentset->setFont(font);
    lblDateTemp->setFont(font);

    mnuFile->setTitle(caption(105, "(&F)"));
    Trndsaveload[0]->setText(caption(103, "(&S)"));
    Trndsaveload[1]->setText(caption(104, "(&L)"));
    mnuExit->setText(caption(13, "(&X)"));
    menuzoom->setTitle(caption(14, "(&T)"));
    Form1->setTitle(caption(232, "(&W)"));
    Help1->setTitle(caption(240, "(&H)"));
    menubar[0]->setText(menuzoom->title());
    menubar[1]->setText(Form1->title());
    menubar[2]->setText(Help1->title());
    const char* const formKeys[3] = {"(&H)", "(&V)", "(&C)"};
    for (int i = 0; i < 3; ++i) {
        formChange[size_t(i)]->setText(caption(15 + i, formKeys[i]));
        menubar1[size_t(i)]->setText(formChange[size_t(i)]->text());
    }
    const char* const tileKeys[2] = {"(&V)", "(&H)"};
    const char* const helpKeys[2] = {"(&H)", "(&A)"};
    for (int i = 0; i < 2; ++i) {
        Form1_1[size_t(i)]->setText(caption(238 + i, tileKeys[i]));
        menubar2[size_t(i)]->setText(Form1_1[size_t(i)]->text());
        Help1_1[size_t(i)]->setText(caption(241 + i, helpKeys[i]));
        menubar3[size_t(i)]->setText(Help1_1[size_t(i)]->text());
    }
    const int windowTexts[13] = {5, 217, 103, 236, 174, 231, 68, 262, 6, 0, 228, 166, 206};
    for (int i = 0; i < 13; ++i) {
        topmenu[size_t(i)]->setText(i == 9 ? GetLangText(6) + QLatin1Char('[') + GetLangText(7) + QLatin1Char(']')
                                           : GetLangText(windowTexts[i]));
    }
    const int viewTexts[9] = {78, 210, 32, 31, 189, 118, 211, 271, 21};
    for (int i = 0; i < 9; ++i)
        B_Menu1[size_t(i)]->setText(GetLangText(viewTexts[i]));
    const int barTexts[4] = {32, 118, 271, 21};
    for (int i = 0; i < 4; ++i)
        B_Menu2[size_t(i)]->setText(GetLangText(barTexts[i]));
}

void frmScrollTime::PopupMenuPrepare(int16_t chart)
{
    const auto usable = [](const QToolBar* bar, const QAction* a) { return a && a->isEnabled() && bar->isEnabled(); };
    if (chart == 0) {
        platform::chart::Chart& trend = *Chart2D1[0];
        menubar[0]->setVisible(true);
        for (QAction* a : menubar1)
            a->setEnabled(true);
        if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
            menubar1[2]->setEnabled(false);
        bool circle = false;
        bool vertical = false;
        trendview::IgnoreFailure([&] {
            circle = trendview::IsCircular(trend);
            vertical = trend.chartArea().isInverted();
        });
        // The item of the current display form is never offered.
        menubar1[circle ? 2 : vertical ? 1 : 0]->setEnabled(false);
        menubar[1]->setVisible(true);
        menubar[2]->setVisible(true);
        kugirisen->setVisible(true);
        for (QAction* a : topmenu)
            a->setVisible(true);
        for (int i = 0; i < 13; ++i)
            topmenu[size_t(i)]->setEnabled(usable(Toolbar1, ToolbarButton(1, i + 1)));
        for (QAction* a : B_Menu1)
            a->setVisible(true);
        for (int i = 0; i < 9; ++i) {
            const QAction* button = ToolbarButton(2, i + 9);
            B_Menu1[size_t(i)]->setEnabled(usable(Toolbar2, button));
            B_Menu1[size_t(i)]->setVisible(button && button->isVisible());
        }
        for (QAction* a : B_Menu2)
            a->setVisible(false);
    } else {
        for (QAction* a : menubar)
            a->setVisible(false);
        kugirisen->setVisible(false);
        for (QAction* a : topmenu)
            a->setVisible(false);
        for (int i = 0; i < 9; ++i)
            B_Menu1[size_t(i)]->setVisible(false);
        // The separator B_Menu1(9) stays: the bar-graph popup begins with it.
        B_Menu1[9]->setVisible(true);
        for (int i = 0; i < 4; ++i) {
            const QAction* button = ToolbarButton(2, i + 19);
            B_Menu2[size_t(i)]->setVisible(button && button->isVisible());
            B_Menu2[size_t(i)]->setEnabled(usable(Toolbar2, button));
        }
    }
}

void frmScrollTime::ShowPopupMenu(int16_t chart)
{
    PopupMenuPrepare(chart);
    Rmenu->exec(QCursor::pos());
    ResetMousePointer();
    mChartMouseFlag = false;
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

void frmScrollTime::Help1_1_Click(int index)
{
    gLastClickPoint = QCursor::pos();
    if (index == 0) {
        if (gCommon)
            gCommon->ShowHelp(this);
    } else if (index == 1) {
        frmVersion version(this);
        version.showModal();
    }
}

void frmScrollTime::ToolbarHintShow(int toolbar, double x, double y)
{
    QToolBar* bar = toolbar == 1 ? Toolbar1 : Toolbar2;
    const QList<QAction*> actions = bar->actions();
    int found = 0;
    for (int i = 1; i <= actions.size() && found == 0; ++i) {
        QAction* a = actions[i - 1];
        const QWidget* button = bar->widgetForAction(a);
        if (!button || button->isHidden() || !a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        if (button->x() < x && x <= button->x() + button->width() && 0 < y && y <= button->height())
            found = i;
    }
    QString hint;
    if (toolbar == 1)
        hint = mHintTexts.value(QString::number(found));
    else if (found >= 1)
        hint = GetLangText(329 + found);

    const QToolBar* below = Toolbar2->isHidden() ? Toolbar1 : Toolbar2;
    const int top = below->y() + below->height();
    if (Commentset->y() != top)
        Commentset->move(Commentset->x(), top);
    if (Commentset->text() == hint)
        return;
    if (Commentset->isHidden())
        Commentset->show();
    Commentset->setText(hint);
}
