// The finish of a trend window's dialogs, each opened through its command in English and
// German: every button inside the dialog with its caption whole, grid headers and the title
// whole, grids as large as their cells (no empty grey area around them), the mouse-action dialog
// closed by Esc. With PLOTWISE_RENDER_DIR set
// each dialog is also saved there as a picture for looking.
#include "fixtures/SlotFixtures.h"
#include "LoaderTestSupport.h"
#include "TrendWindowData.h"
#include "datafiles/TrendSlot.h"
#include "channelsettings/frmRECSUB.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/TextsWhole.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "platform/grid/Grid.h"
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

    TrendWindowServices env;
    std::unique_ptr<frmScrollTime> window;
};

QString renderDir()
{
    return qEnvironmentVariable("PLOTWISE_RENDER_DIR");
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
        ShellDialog::setModalHook([&](ShellDialog& d) {
            d.show();
            QApplication::processEvents();
            playbackSeen = d.inherits("frmRenzokuForm");
            checkFinish(d, lang + QStringLiteral("frmRenzokuForm"), false);
            fixtures::ExpectTextsWhole(d, lang + QStringLiteral("frmRenzokuForm"));
            d.reject();
        });
        ASSERT_TRUE(button(1, 12)->isEnabled());
        button(1, 12)->trigger();
        ShellDialog::setModalHook({});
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
        ShellDialog::setModalHook([&](ShellDialog& d) {
            d.show();
            const QString name = QString::fromLatin1(d.metaObject()->className()).section(QStringLiteral("::"), -1);
            seen << name;
            checkFinish(d, lang + name, name != QStringLiteral("frmRECSUB") && name != QStringLiteral("frmBarGraphViewSetting"));
            // The multi-scale ranges through the channel settings' multi-scale button.
            if (auto* settings = dynamic_cast<frmRECSUB*>(&d))
                fixtures::ClickButton(settings->modeButton(2));
            d.reject();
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
        ShellDialog::setModalHook({});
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
