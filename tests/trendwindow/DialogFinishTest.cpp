// The finish of a trend window's dialogs, each opened through its command in English and
// German: every button inside the dialog with its caption whole, grid headers and the title
// whole, grids as large as their cells (no empty grey area around them), the mouse-action dialog
// closed by Esc. With PLOTWISE_SHOTS set each dialog is also saved there as a picture for
// looking.
#include "fixtures/Pictures.h"
#include "fixtures/SlotFixtures.h"
#include "LoaderTestSupport.h"
#include "TrendWindowData.h"
#include "datafiles/TrendSlot.h"
#include "channelsettings/frmRECSUB.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/TextsWhole.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "platform/grid/Grid.h"
#include "printing/SPRDprint.h"
#include "printing/frmPrintSet.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"
#include "views/frmMarkerView.h"
#include "workspace/ShellDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int16_t kSlot = 7;
constexpr size_t kIndex = kSlot - 1;

class DialogFinish : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::copy(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"), env.program.file(QStringLiteral("langQV.txt")));
        TrMdiForm::unload();
    }
    void TearDown() override
    {
        closeWindow();
        TrMdiForm::unload();
    }
    void openWindow()
    {
        window = ShownTrendWindow(kSlot);
        window->Form_Resize();
        QApplication::processEvents();
    }
    // The trend window closes with every window it opened.
    void closeWindow()
    {
        ShellDialog::setModalHook({});
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != window.get() && w->isVisible())
                w->close();
        }
        QApplication::processEvents();
        window.reset();
        gTrendWin[kIndex] = nullptr;
        fixtures::ResetAllSlots();
    }
    QAction* button(int toolbar, int i) { return window->ToolbarButton(toolbar, i); }
    // Runs `look` in English, then in German, each time on a window of its own; `lang` is "en_"
    // or "de_".
    void inEnglishAndGerman(const std::function<void(const QString& lang)>& look)
    {
        for (int16_t language : {int16_t(1), int16_t(7)}) {
            fixtures::ScopedLanguageIndex chosen{language};
            openWindow();
            look(language == 7 ? QStringLiteral("de_") : QStringLiteral("en_"));
            closeWindow();
        }
    }
    // While the returned object lives, every modal dialog the window opens is shown, its name (the
    // class name) added to `seen`, handed to `look` and closed.
    [[nodiscard]] static fixtures::ScopedHook<&ShellDialog::setModalHook>
    lookAtDialogs(QStringList& seen, const std::function<void(ShellDialog&, const QString& name)>& look)
    {
        return fixtures::ScopedHook<&ShellDialog::setModalHook>([&seen, look](ShellDialog& d) {
            d.show();
            QApplication::processEvents();
            const QString name = QString::fromLatin1(d.metaObject()->className()).section(QStringLiteral("::"), -1);
            seen << name;
            look(d, name);
            d.reject();
        });
    }

    TrendWindowServices env;
    std::unique_ptr<frmScrollTime> window;
};

QString renderDir()
{
    return fixtures::picturesFolder();
}

// Looks at one open dialog: saves its picture (when asked for) and checks its finish.
void checkFinish(QWidget& dialog, const QString& name, bool gridsFit)
{
    SCOPED_TRACE(name.toStdString());
    QApplication::processEvents();
    if (!renderDir().isEmpty())
        dialog.grab().save(renderDir() + u'/' + name + QStringLiteral(".png"));
    EXPECT_LE(TitleBarWidth(dialog), dialog.width()) << "the title shows whole: " << dialog.windowTitle().toStdString();
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&dialog) || qobject_cast<const QWidget*>(b->parent()) == nullptr || !b->inherits("QPushButton"))
            continue;
        const QRect at(b->mapTo(&dialog, QPoint(0, 0)), b->size());
        EXPECT_TRUE(dialog.rect().contains(at)) << "button inside the dialog: " << b->text().toStdString();
        QString text = b->text();
        text.remove(u'&');
        if (!text.isEmpty()) {
            EXPECT_LE(b->fontMetrics().horizontalAdvance(text) + 8, b->width()) << "caption whole: " << text.toStdString();
        }
    }
    for (const platform::Grid* g : dialog.findChildren<platform::Grid*>()) {
        if (!g->isVisibleTo(&dialog))
            continue;
        // Every shown column's header text fits its column.
        const QHeaderView* header = g->view()->horizontalHeader();
        const QFontMetrics fm(header->font());
        for (int c = 1; c <= g->maxCols(); ++c) {
            if (g->isColHidden(c))
                continue;
            for (const QString& line : g->text(c, 0).split(QRegularExpression(QStringLiteral("\r?\n"))))
                EXPECT_LE(fm.horizontalAdvance(line), header->sectionSize(c - 1)) << "header whole: " << line.toStdString();
        }
        if (gridsFit) {
            EXPECT_EQ(g->size(), g->fittingSize(g->size())) << "no empty area beside or below the cells";
        }
    }
}

} // namespace

// The playback and the comment list through their commands, in English and German: titles,
// labels, buttons and grid headers whole, the comment list's columns as wide as the list (the
// batch window: BatchWindowTest.cpp).
TEST_F(DialogFinish, PlaybackAndCommentListShowTheirTextsWhole)
{
    for (int16_t language : {int16_t(1), int16_t(7)}) {
        fixtures::ScopedLanguageIndex chosen{language};
        openWindow();
        const QString lang = language == 7 ? QStringLiteral("de_") : QStringLiteral("en_");
        bool playbackSeen = false;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            d.show();
            QApplication::processEvents();
            playbackSeen = d.inherits("frmRenzokuForm");
            checkFinish(d, lang + QStringLiteral("frmRenzokuForm"), false);
            fixtures::ExpectTextsWhole(d, lang + QStringLiteral("frmRenzokuForm"));
            d.reject();
        });
        ASSERT_TRUE(button(1, 12)->isEnabled());
        button(1, 12)->trigger();
        modal.reset();
        EXPECT_TRUE(playbackSeen);

        ASSERT_TRUE(button(1, 10)->isEnabled());
        button(1, 10)->trigger();
        QApplication::processEvents();
        QWidget* list = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->inherits("frmCommentMove"))
                list = top;
        }
        ASSERT_NE(list, nullptr);
        checkFinish(*list, lang + QStringLiteral("frmCommentMove"), false);
        fixtures::ExpectTextsWhole(*list, lang + QStringLiteral("frmCommentMove"));
        // The columns fill the list's width, also after the window grows.
        for (int width : {0, 200}) {
            list->resize(list->width() + width, list->height());
            QApplication::processEvents();
            const auto* grid = list->findChild<platform::Grid*>();
            ASSERT_NE(grid, nullptr);
            const QHeaderView* header = grid->view()->horizontalHeader();
            EXPECT_GE(header->length(), header->viewport()->width()) << "no empty area beside the columns";
        }
        closeWindow();
    }
}

// Each dialog through its command, in English and German.
TEST_F(DialogFinish, ControlsTitlesHeadersAndGridsShowWhole)
{
    for (int16_t language : {int16_t(1), int16_t(7)}) {
        fixtures::ScopedLanguageIndex chosen{language};
        openWindow();
        const QString lang = language == 7 ? QStringLiteral("de_") : QStringLiteral("en_");
        QStringList seen;
        auto dialogs = lookAtDialogs(seen, [&](ShellDialog& d, const QString& name) {
            checkFinish(d, lang + name, name != QStringLiteral("frmRECSUB") && name != QStringLiteral("frmBarGraphViewSetting"));
            // The multi-scale ranges through the channel settings' multi-scale button.
            if (auto* settings = dynamic_cast<frmRECSUB*>(&d))
                fixtures::ClickButton(settings->modeButton(2));
        });
        // Channel settings (with the multi-scale ranges), bar-graph view, alarm symbols; marker lines.
        for (int command : {4, 8, 11})
            button(1, command)->trigger();
        button(2, 9)->trigger();
        // The calculation lines through the marker view's button.
        button(1, 6)->trigger();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* view = qobject_cast<frmMarkerView*>(w))
                view->widgets().Toolbar1->actions()[6]->trigger();
        }
        dialogs.reset();
        EXPECT_EQ(seen, (QStringList{"frmRECSUB", "frmMultiScaleSet", "frmBarGraphViewSetting", "frmAlarmSymbolSetting",
                                     "frmMarkerViewSetting", "frmCalcLineSet"}));
        // The windows that stay open beside the trend window: add label, mouse action, search.
        for (QAction* command : {button(1, 9), button(2, 17), button(1, 7)}) {
            command->trigger();
            QApplication::processEvents();
        }
        for (const char* name : {"frmAddLabel", "frmGraphAction", "frmSearch"}) {
            QWidget* open = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits(name))
                    open = w;
            }
            ASSERT_NE(open, nullptr) << name;
            checkFinish(*open, lang + QString::fromLatin1(name), true);
        }
        closeWindow();
    }
}

// Esc closes the mouse-action dialog, as its window frame does.
TEST_F(DialogFinish, EscClosesTheMouseActionDialog)
{
    openWindow();
    button(2, 17)->trigger();
    QApplication::processEvents();
    QPointer<QWidget> dialog;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("frmGraphAction"))
            dialog = w;
    }
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

// The chart appearance dialogs of both charts, the print window and its page set-up, through
// their commands in English and German: titles, captions and grid headers whole, each dialog
// within the screen and, where the screen leaves it room, every column of a grid inside the grid
// (none cut at its right edge).
TEST_F(DialogFinish, ChartLookDialogsAndThePrintWindowShowWhole)
{
    inEnglishAndGerman([&](const QString& lang) {
        QStringList seen;
        auto dialogs = lookAtDialogs(seen, [&](ShellDialog& d, const QString& name) {
            checkFinish(d, lang + name, false);
            // Within the screen; short of its width, every column inside the grid.
            const int room = ScreenRoom(d).width();
            EXPECT_LE(d.width(), room) << name.toStdString() << ": within the screen";
            for (const platform::Grid* g : d.findChildren<platform::Grid*>()) {
                const QHeaderView* header = g->view()->horizontalHeader();
                if (g->isVisibleTo(&d) && d.width() < room) {
                    EXPECT_LE(header->length(), header->viewport()->width())
                        << name.toStdString() << ": every column inside the grid, the last one "
                        << g->text(g->maxCols(), 0).toStdString() << " too";
                }
            }
            // The print window's page set-up, through its print button.
            if (auto* print = dynamic_cast<frmPrintSet*>(&d))
                QTest::mouseClick(print->Toolbar1->widgetForAction(print->buttons[1]), Qt::LeftButton);
        });
        for (int command : {10, 11, 19, 12, 13, 14, 20, 15, 16, 21})
            button(2, command)->trigger();
        button(1, 14)->trigger();
        dialogs.reset();
        EXPECT_EQ(seen, (QStringList{"frmTrndStyleSet", "frmYAxesStyle", "frmYAxesStyle", "frmTimeAxisSetting",
                                     "frmXlblSet", "frmGraphTitleSetting", "frmGraphTitleSetting",
                                     "frmLegendSetting", "frmBackStyleSetting", "frmBackStyleSetting", "frmPrintSet",
                                     "SPRDprint"}));
    });
}
