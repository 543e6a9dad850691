// Decimals typed into the channel settings and the multi-scale ranges in German, English and
// Japanese sessions, with either decimal mark: the value meant is kept and shown with the user's
// mark, or the entry is refused with the dialog's message; never ten times as large.

#include "ChannelSettingsFixture.h"

#include "datafiles/ScaleText.h"
#include "fixtures/FoundationFixtures.h"

using namespace channelsettings_test;

namespace {

const char* const kSessions[] = {"de_DE", "en_US", "ja_JP"};

// The text of a decimal in the session's form ("1.5" written with the user's mark).
QString shown(const char* cForm)
{
    return QString::fromLatin1(cForm).replace(u'.', platform::userLocale().decimalSeparator);
}

TEST_F(ChannelSettings, TypedConstantKeepsItsDecimalWithEitherMark)
{
    for (const char* session : kSessions) {
        for (const char* typed : {"1.5", "1,5"}) {
            SCOPED_TRACE(std::string(session) + " " + typed);
            const fixtures::ScopedSession user(session);
            openDialog([&](frmRECSUB& d) {
                Grid& g = d.grid();
                pickEntry(g, frmRECSUB::ColSource, 4, 3); // row 4: 3 + constant
                pickEntry(g, frmRECSUB::ColOperation, 4, 1);
                typeInCell(g, frmRECSUB::ColConstant, 4, QString::fromLatin1(typed));
                EXPECT_EQ(g.text(frmRECSUB::ColConstant, 4), shown("1.5"));
                EXPECT_TRUE(d.okButton().isEnabled());
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            EXPECT_TRUE(env.messages.shown().empty());
            EXPECT_EQ(Slot(kSlot).gChannelTable[4].Constant, 1.5);
            EXPECT_EQ(series(4), column(3, [](double v) { return v + 1.5; }));
        }
    }
}

TEST_F(ChannelSettings, TypedConstantThatIsNoPlainNumberIsRefused)
{
    for (const char* session : kSessions) {
        for (const char* typed : {"1.234,5", "1,234.5", "1.2.3", "1 5"}) {
            SCOPED_TRACE(std::string(session) + " " + typed);
            const fixtures::ScopedSession user(session);
            const size_t before = env.messages.shown().size();
            openDialog([&](frmRECSUB& d) {
                Grid& g = d.grid();
                pickEntry(g, frmRECSUB::ColSource, 4, 3);
                typeInCell(g, frmRECSUB::ColConstant, 4, QString::fromLatin1(typed));
                ASSERT_EQ(env.messages.shown().size(), before + 1);
                EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
                EXPECT_EQ(g.text(frmRECSUB::ColConstant, 4), QStringLiteral("0"));
                EXPECT_FALSE(d.okButton().isEnabled());
            });
        }
    }
}

// The scale ends of the per-channel scales and the ranges of the multi-scale columns are decimal
// cells: both marks are taken from the keyboard, and the chart plots the channel through the
// scale typed.
TEST_F(ChannelSettings, TypedScaleEndsAndMultiScaleRangesKeepTheirDecimal)
{
    Slot(kSlot).gChannelTable[1].Decimals = 1; // the range cells of channel 1 keep one decimal
    for (const char* session : kSessions) {
        for (const bool point : {true, false}) {
            const auto typed = [point](const char* cForm) {
                return QString::fromLatin1(cForm).replace(u'.', point ? u'.' : u',');
            };
            SCOPED_TRACE(std::string(session) + (point ? " with points" : " with commas"));
            const fixtures::ScopedSession user(session);
            QStringList ranges;
            useRanges = [&](frmMultiScaleSet& d) {
                typeInCell(d.grid(), frmMultiScaleSet::ColLow, 1, typed("0.5"));
                typeInCell(d.grid(), frmMultiScaleSet::ColHigh, 1, typed("800.5"));
                ranges = QStringList{d.grid().text(frmMultiScaleSet::ColLow, 1), d.grid().text(frmMultiScaleSet::ColHigh, 1)};
                ClickButton(d.okButton());
            };
            openDialog([&](frmRECSUB& d) {
                Grid& g = d.grid();
                ClickButton(d.modeButton(2));
                typeInCell(g, frmRECSUB::ColDecimals, 1, QStringLiteral("1"));
                typeInCell(g, frmRECSUB::ColLow, 1, typed("0.5"));
                typeInCell(g, frmRECSUB::ColHigh, 1, typed("50.5"));
                EXPECT_EQ(g.text(frmRECSUB::ColLow, 1), shown("0.5"));
                EXPECT_EQ(g.text(frmRECSUB::ColHigh, 1), shown("50.5"));
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            EXPECT_EQ(ranges, (QStringList{shown("0.5"), shown("800.5")}));
            EXPECT_TRUE(env.messages.shown().empty());
            EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[1].ScaleHigh), 50.5);
            EXPECT_EQ(series(1), column(1, [](double v) { return PercentThroughTexts(v, 0.5, 50.5); }));
            // Back to one axis for the next round: the range dialog opens again with the mode.
            openDialog([&](frmRECSUB& d) {
                ClickButton(d.modeButton(0));
                ClickButton(d.okButton());
            });
        }
    }
}

} // namespace
