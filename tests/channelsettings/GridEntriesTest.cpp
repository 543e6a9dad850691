// Keys on the settings grids of the channel dialogs, in German and English sessions: a key typed
// into a cell that takes no edit stays in that cell (the grid has no search by typing that would
// move to another row and edit it).

#include "ChannelSettingsFixture.h"

#include "channelsettings/frmCalcLineSet.h"
#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"

using namespace channelsettings_test;

namespace {

const char* const kSessions[] = {"de_DE", "en_US"};

// Every text of a grid and its active cell, one row a line, to see that nothing moved or changed.
std::string gridState(const Grid& g)
{
    QString out = QStringLiteral("active %1 %2\n").arg(g.activeCol()).arg(g.activeRow());
    for (int r = 1; r <= g.maxRows(); ++r) {
        for (int c = 1; c <= g.maxCols(); ++c)
            out += g.text(c, r) + u'|';
        out += u'\n';
    }
    return out.toStdString();
}

// The keys of `typed`, one by one as the user types them, into the cell (col, row) made active
// as the arrow keys would: no editor opens and the grid stays as it was, its active cell included.
void expectKeysChangeNothing(Grid& g, int col, int row, const QString& typed)
{
    g.window()->activateWindow();
    g.setActiveCell(col, row);
    g.view()->setFocus();
    QApplication::processEvents();
    const std::string before = gridState(g);
    for (const QChar key : typed) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, QString(key));
        QApplication::processEvents();
    }
    EXPECT_EQ(QApplication::focusWidget(), g.view()) << "no editor opened";
    EXPECT_EQ(gridState(g), before);
}

// "1.5" as the session writes it.
QString sessionDecimal(const char* cForm)
{
    return QString::fromLatin1(cForm).replace(u'.', platform::userLocale().decimalSeparator);
}

// The constant of a row without a source channel takes no edit: "1.5" typed there leaves every
// cell as it was, the first row's constant of 1 included, and the active cell where it was.
TEST_F(ChannelSettings, KeysTypedIntoAConstantThatTakesNoEditChangeNoOtherRow)
{
    for (const char* session : kSessions) {
        SCOPED_TRACE(session);
        const fixtures::ScopedSession user(session);
        const size_t messages = env.messages.shown().size();
        openDialog([&](frmRECSUB& d) {
            Grid& g = d.grid();
            typeInCell(g, frmRECSUB::ColConstant, 1, QStringLiteral("1"));
            ASSERT_TRUE(g.isLocked(frmRECSUB::ColConstant, 7)) << "no source channel";
            expectKeysChangeNothing(g, frmRECSUB::ColConstant, 7, sessionDecimal("1.5"));
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(env.messages.shown().size(), messages);
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].Constant, 1.0);
    }
}

// The colour cell of a calculation line takes no edit: "15" typed there leaves the line widths
// below it as they were (not the width of 1 found by its first key, then made 5).
TEST_F(ChannelSettings, KeysTypedIntoACalculationLineColourChangeNoWidth)
{
    for (const char* session : kSessions) {
        SCOPED_TRACE(session);
        const fixtures::ScopedSession user(session);
        openWith<frmCalcLineSet>(
            [&] {
                frmCalcLineSet dialog(*window, window.get());
                dialog.showModal();
            },
            [&](frmCalcLineSet& d) {
                Grid& g = d.grid(0);
                pickEntry(g, 1, 1, 3);
                if (g.checkValue(2, 1) != 1)
                    clickCell(g, 2, 1); // the maximum of channel 3 drawn
                typeInCell(g, 2, 4, QStringLiteral("1"));
                expectKeysChangeNothing(g, 2, 2, QStringLiteral("15"));
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
        const ChartGroup group = window->widgets().Chart2D1[0]->chartGroup();
        EXPECT_EQ(group.series(Slot(kSlot).gChCount + 3).line().width, 1);
    }
}

} // namespace
