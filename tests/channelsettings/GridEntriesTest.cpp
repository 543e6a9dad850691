// Keys and OK on the settings grids of the channel dialogs, in German and English sessions: a key
// typed into a cell that takes no edit stays in that cell (the grid has no search by typing that
// would move to another row and edit it), and an OK or Preview whose press ends an entry the cell
// refuses leaves the dialog open with the message, applying nothing, so the user can correct it.

#include "ChannelSettingsFixture.h"

#include "channelsettings/frmCalcLineSet.h"
#include "channelsettings/frmMarkerViewSetting.h"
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

// How the user ends an entry of the channel settings before it is judged.
enum class EndBy { OkButton, PreviewButton, ReturnKey, EnterKey };

// "12a" typed into a scale end (a number cell) or into a constant (a text cell the dialog judges),
// with channel 2 hidden before: each way of ending the entry brings the message once and leaves
// the dialog open with the cell's value and nothing applied; OK after the entry is typed again
// applies it and the rest.
TEST_F(ChannelSettings, AnOkThatEndsARefusedEntryKeepsTheDialogOpen)
{
    struct Cell {
        int col;
        QString kept; // the cell's text after the refusal
    };
    const Cell cells[] = {{frmRECSUB::ColHigh, QStringLiteral("100")}, {frmRECSUB::ColConstant, QStringLiteral("0")}};
    for (const char* session : kSessions) {
        const fixtures::ScopedSession user(session);
        for (const Cell& cell : cells) {
            for (const EndBy end : {EndBy::OkButton, EndBy::PreviewButton, EndBy::ReturnKey, EndBy::EnterKey}) {
                SCOPED_TRACE(std::string(session) + " column " + std::to_string(cell.col) + " way " + std::to_string(int(end)));
                const QStringList settings = settingsOf(kSlot);
                const ChartState state = stateOf(*window);
                const size_t messages = env.messages.shown().size();
                openDialog([&](frmRECSUB& d) {
                    Grid& g = d.grid();
                    ClickButton(d.modeButton(1));
                    clickCell(g, frmRECSUB::ColShown, 2);
                    QWidget* editor = fixtures::typeInCellLeavingItOpen(g, cell.col, 1, QStringLiteral("12a"));
                    ASSERT_NE(editor, g.view());
                    switch (end) {
                    case EndBy::OkButton: ClickButton(d.okButton()); break;
                    case EndBy::PreviewButton: ClickButton(d.previewButton()); break;
                    case EndBy::ReturnKey: QTest::keyClick(editor, Qt::Key_Return); break;
                    case EndBy::EnterKey: QTest::keyClick(editor, Qt::Key_Enter); break;
                    }
                    QApplication::processEvents();
                    QApplication::processEvents();
                    EXPECT_FALSE(d.unloaded());
                    ASSERT_EQ(env.messages.shown().size(), messages + 1);
                    EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
                    EXPECT_EQ(g.text(cell.col, 1), cell.kept);
                    EXPECT_EQ(settingsOf(kSlot), settings) << "nothing applied";
                    expectSameState(stateOf(*window), state);
                    // Typed again, the entry is taken with the rest.
                    typeInCell(g, cell.col, 1, QStringLiteral("50"));
                    ClickButton(d.okButton());
                    EXPECT_TRUE(d.unloaded());
                });
                EXPECT_EQ(env.messages.shown().size(), messages + 1);
                EXPECT_EQ(Slot(kSlot).gChannelTable[2].Shown, 0);
                if (cell.col == frmRECSUB::ColHigh)
                    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("50"));
                else
                    EXPECT_EQ(Slot(kSlot).gChannelTable[1].Constant, 50.0);
                // Back as the window opened, for the next case.
                openDialog([&](frmRECSUB& d) {
                    ClickButton(d.modeButton(0));
                    clickCell(d.grid(), frmRECSUB::ColShown, 2);
                    typeInCell(d.grid(), frmRECSUB::ColConstant, 1, QStringLiteral("0"));
                    ClickButton(d.okButton());
                });
                Slot(kSlot).gChannelTable[1].ScaleHigh = QStringLiteral("100");
            }
        }
    }
}

// The same in the range dialog of the multi-scale button: OK with "12a" in a range end brings the
// message and keeps the dialog open; the next OK keeps the range the cell still holds.
TEST_F(ChannelSettings, AnOkThatEndsARefusedRangeKeepsTheRangeDialogOpen)
{
    for (const char* session : kSessions) {
        SCOPED_TRACE(session);
        const fixtures::ScopedSession user(session);
        const size_t messages = env.messages.shown().size();
        QString kept;
        useRanges = [&](frmMultiScaleSet& d) {
            Grid& g = d.grid();
            kept = g.text(frmMultiScaleSet::ColHigh, 1);
            fixtures::typeInCellLeavingItOpen(g, frmMultiScaleSet::ColHigh, 1, QStringLiteral("12a"));
            ClickButton(d.okButton());
            EXPECT_FALSE(d.unloaded());
            ASSERT_EQ(env.messages.shown().size(), messages + 1);
            EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
            EXPECT_EQ(g.text(frmMultiScaleSet::ColHigh, 1), kept);
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        };
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(2));
            ClickButton(d.okButton());
        });
        EXPECT_EQ(env.messages.shown().size(), messages + 1);
        EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].High, QString(kept).replace(platform::userLocale().decimalSeparator, QStringLiteral(".")));
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(0));
            ClickButton(d.okButton());
        });
    }
}

// The marker line dialog tells a refused width by the grid's beep alone: an OK whose press ended
// "1.5" in marker B's width applies nothing and leaves the dialog open; the next OK applies the
// width typed for marker A and keeps B's.
TEST_F(ChannelSettings, AnOkThatEndsARefusedWidthKeepsTheMarkerLineDialogOpen)
{
    const int n = Slot(kSlot).gChCount;
    const auto widthOf = [&](int marker) { return window->widgets().Chart2D1[0]->chartGroup().series(n + marker).line().width; };
    for (const char* session : kSessions) {
        SCOPED_TRACE(session);
        const fixtures::ScopedSession user(session);
        const int widthOfB = widthOf(2);
        openWith<frmMarkerViewSetting>([&] { window->ToolbarButton(2, 9)->trigger(); }, [&](frmMarkerViewSetting& d) {
            Grid& g = d.grid();
            typeInCell(g, 1, 4, QStringLiteral("5"));
            const int widthOfA = widthOf(1);
            fixtures::typeInCellLeavingItOpen(g, 2, 4, sessionDecimal("1.5"));
            ClickButton(d.okButton());
            EXPECT_FALSE(d.unloaded());
            EXPECT_EQ(g.text(2, 4), QString::number(widthOfB));
            EXPECT_EQ(widthOf(1), widthOfA) << "nothing applied";
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(widthOf(1), 5);
        EXPECT_EQ(widthOf(2), widthOfB);
        // Marker A back to another width, for the next session.
        openWith<frmMarkerViewSetting>([&] { window->ToolbarButton(2, 9)->trigger(); }, [&](frmMarkerViewSetting& d) {
            typeInCell(d.grid(), 1, 4, QStringLiteral("2"));
            ClickButton(d.okButton());
        });
    }
}

} // namespace
