// Decimals typed into the channel settings and the multi-scale ranges in German, English and
// Japanese sessions: the session's own form with its grouping, or the other mark as the decimal;
// the value meant is kept and shown with the user's mark, or the entry is refused; never ten or a
// thousand times as large or small.

#include "ChannelSettingsFixture.h"

#include "dialogbase/SettingsGridCells.h"
#include "datafiles/ScaleText.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/TypedNumbers.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace channelsettings_test;

namespace {

const char* const kSessions[] = {"de_DE", "en_US", "ja_JP"};

// The text of a decimal in the session's form ("1.5" written with the user's mark).
QString shown(const char* cForm)
{
    return QString::fromLatin1(cForm).replace(u'.', platform::userLocale().decimalSeparator);
}

// A turn of the table's cases, a case a row: rows 1 .. used take the cases from `first` on.
struct CaseTurn {
    const std::vector<fixtures::TypedNumberCase>* cases;
    const char* session;
    size_t first;
    int used;
    const fixtures::TypedNumberCase& at(int row) const { return (*cases)[first + size_t(row - 1)]; }
    std::string trace(int row) const { return fixtures::typedNumberTrace(session, at(row)) + " row " + std::to_string(row); }
};

// The table's cases in turns of `rows` cases.
std::vector<CaseTurn> caseTurns(const std::vector<fixtures::TypedNumberCase>& cases, const char* session, int rows)
{
    std::vector<CaseTurn> turns;
    for (size_t first = 0; first < cases.size(); first += size_t(rows))
        turns.push_back({&cases, session, first, int(std::min(cases.size() - first, size_t(rows)))});
    return turns;
}

// The dialog's message (text 557) once for each of `refusals` refused texts, shown after the first
// `before` messages.
template <class Shown>
::testing::AssertionResult refusedWithTheMessage(const Shown& shown, size_t before, size_t refusals)
{
    if (shown.size() != before + refusals)
        return ::testing::AssertionFailure() << shown.size() - before << " messages for " << refusals << " refusals";
    for (size_t m = before; m < shown.size(); ++m) {
        if (shown[m].text != GetLangText(557))
            return ::testing::AssertionFailure() << "the message " << shown[m].text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The table of typed numbers (fixtures/TypedNumbers.h) in the constant's cell: the number the
// session means is the channel's constant after OK, and the channel is plotted with it; a text it
// refuses brings the dialog's message, the cell back to 0 and OK off, and the channel keeps its
// constant. Each opening of the dialog takes a case in each of the window's channels (each its
// own source plus the constant), a case a row; one that holds a refused text is cancelled after
// the refusals are seen, and the rows it took are typed again with the taken ones alone.
TEST_F(ChannelSettings, TypedConstantIsReadAsTheSessionMeansIt)
{
    const std::vector<fixtures::TypedNumberCase>& cases = fixtures::typedNumberCases();
    const int rows = Slot(kSlot).gChCount;
    ASSERT_GE(rows, 2);
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const CaseTurn& turn : caseTurns(cases, session, rows)) {
            const int used = turn.used;
            std::vector<double> before(size_t(used) + 1);
            bool refusedAny = false;
            for (int row = 1; row <= used; ++row) {
                before[size_t(row)] = Slot(kSlot).gChannelTable[row].Constant;
                refusedAny = refusedAny || !turn.at(row).meant(session);
            }
            // The refused texts, each with its message, the cell back to 0 and OK off.
            if (refusedAny) {
                openDialog([&](frmRECSUB& d) {
                    Grid& g = d.grid();
                    for (int row = 1; row <= used; ++row) {
                        if (turn.at(row).meant(session))
                            continue;
                        SCOPED_TRACE(turn.trace(row));
                        const size_t messages = env.messages.shown().size();
                        pickEntry(g, frmRECSUB::ColSource, row, row);
                        pickEntry(g, frmRECSUB::ColOperation, row, 1);
                        typeInCell(g, frmRECSUB::ColConstant, row, QString::fromLatin1(turn.at(row).typed));
                        ASSERT_EQ(env.messages.shown().size(), messages + 1);
                        EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
                        EXPECT_EQ(g.text(frmRECSUB::ColConstant, row), QStringLiteral("0"));
                        EXPECT_FALSE(d.okButton().isEnabled());
                    }
                    ClickButton(d.cancelButton());
                });
                for (int row = 1; row <= used; ++row)
                    EXPECT_DOUBLE_EQ(Slot(kSlot).gChannelTable[row].Constant, before[size_t(row)]) << turn.trace(row);
            }
            // The taken texts, all in one opening, and OK.
            const size_t messages = env.messages.shown().size();
            openDialog([&](frmRECSUB& d) {
                Grid& g = d.grid();
                for (int row = 1; row <= used; ++row) {
                    const std::optional<double> meant = turn.at(row).meant(session);
                    if (!meant)
                        continue;
                    SCOPED_TRACE(turn.trace(row));
                    pickEntry(g, frmRECSUB::ColSource, row, row);
                    pickEntry(g, frmRECSUB::ColOperation, row, 1);
                    typeInCell(g, frmRECSUB::ColConstant, row, QString::fromLatin1(turn.at(row).typed));
                    EXPECT_EQ(env.messages.shown().size(), messages);
                    EXPECT_EQ(vb::TypedNumber(g.text(frmRECSUB::ColConstant, row)), meant);
                    EXPECT_FALSE(g.text(frmRECSUB::ColConstant, row).contains(platform::userLocale().thousandSeparator));
                }
                EXPECT_TRUE(d.okButton().isEnabled());
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            for (int row = 1; row <= used; ++row) {
                SCOPED_TRACE(turn.trace(row));
                const std::optional<double> meant = turn.at(row).meant(session);
                EXPECT_DOUBLE_EQ(Slot(kSlot).gChannelTable[row].Constant, meant.value_or(before[size_t(row)]));
                if (meant) {
                    EXPECT_EQ(series(row), column(row, [&](double v) { return v + *meant; }));
                }
            }
        }
    }
}

// The table of typed numbers in the upper scale end of a channel and in the upper end of its
// multi-scale range, cells of one and of three decimals, with more texts of any size: the cells'
// bound of earlier builds (300000) and beyond it, exponent forms with either mark, and a number
// no double holds. The whole text is typed, and when Return ends the edit the number the session
// means is shown in the user's form (exponent form where fixed form cannot write it at its size)
// and kept after OK. A text the session refuses is refused whole with the dialog's message: the
// cell and the channel keep their ends, never a part of the text ("1.800,5" as 1.8 in an English
// session) nor the text cut to a bound. Each opening of the dialogs takes a case in each of the
// window's channels, a case a row.
TEST_F(ChannelSettings, TypedScaleEndsAndRangesAreReadAsTheSessionMeansThem)
{
    std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
    cases.insert(cases.end(), {{"300000", 300000.0, 300000.0},
                               {"300001", 300001.0, 300001.0},
                               {"1E-12", 1e-12, 1e-12},
                               {"1,5E-12", 1.5e-12, 1.5e-12},
                               {"1.5E-12", 1.5e-12, 1.5e-12},
                               {"2.5E+20", 2.5e20, 2.5e20},
                               {"1E400", {}, {}}});
    // How the cells show the numbers of exponent form (with the user's mark).
    const std::map<double, const char*> exponentForms = {{1e-12, "1E-12"}, {1.5e-12, "1.5E-12"}, {2.5e20, "2.5E+20"}};
    const int rows = Slot(kSlot).gChCount;
    ASSERT_GE(rows, 2);
    // Every channel's range first taken as the dialog shows it, so that a refused text has a range
    // to keep.
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        ClickButton(d.okButton());
    });
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(0));
        ClickButton(d.okButton());
    });
    for (int row = 1; row <= rows; ++row)
        ASSERT_FALSE(Slot(kSlot).gScaleSetting.Entries[size_t(row - 1)].High.isEmpty()) << row;
    for (const int decimals : {1, 3}) {
        for (int row = 1; row <= rows; ++row)
            Slot(kSlot).gChannelTable[row].Decimals = int16_t(decimals); // the range cells of the channel
        for (const char* session : fixtures::kTypedNumberSessions) {
            const fixtures::ScopedSession user(session);
            for (const CaseTurn& turn : caseTurns(cases, session, rows)) {
                const int used = turn.used;
                const auto trace = [&](int row) { return turn.trace(row) + " decimals " + std::to_string(decimals); };
                std::vector<QString> highBefore(size_t(used) + 1);
                std::vector<QString> rangeBefore(size_t(used) + 1);
                size_t refusals = 0;
                for (int row = 1; row <= used; ++row) {
                    highBefore[size_t(row)] = Slot(kSlot).gChannelTable[row].ScaleHigh;
                    rangeBefore[size_t(row)] = Slot(kSlot).gScaleSetting.Entries[size_t(row - 1)].High;
                    // The message once for each dialog's cell that refused the text.
                    refusals += turn.at(row).meant(session) ? 0 : 2;
                }
                const size_t messagesBefore = env.messages.shown().size();
                const auto typeEnd = [&](Grid& g, int col, int row) {
                    SCOPED_TRACE(trace(row));
                    const std::optional<double> meant = turn.at(row).meant(session);
                    const QString typed = QString::fromLatin1(turn.at(row).typed);
                    const QString was = g.text(col, row);
                    EXPECT_EQ(fixtures::typeInCellAndEnd(g, col, row, typed, Qt::Key_Return), typed) << "every key is taken";
                    const auto exponent = meant ? exponentForms.find(*meant) : exponentForms.end();
                    EXPECT_EQ(g.text(col, row), !meant                          ? was
                                                : exponent != exponentForms.end() ? shown(exponent->second)
                                                                                  : channelsettings::FixedNumberText(*meant, decimals));
                };
                useRanges = [&](frmMultiScaleSet& d) {
                    for (int row = 1; row <= used; ++row)
                        typeEnd(d.grid(), frmMultiScaleSet::ColHigh, row);
                    ClickButton(d.okButton());
                };
                openDialog([&](frmRECSUB& d) {
                    ClickButton(d.modeButton(2));
                    for (int row = 1; row <= used; ++row) {
                        typeInCell(d.grid(), frmRECSUB::ColDecimals, row, QString::number(decimals));
                        typeEnd(d.grid(), frmRECSUB::ColHigh, row);
                    }
                    ClickButton(d.okButton());
                    EXPECT_TRUE(d.unloaded());
                });
                ASSERT_TRUE(refusedWithTheMessage(env.messages.shown(), messagesBefore, refusals)) << trace(1);
                for (int row = 1; row <= used; ++row) {
                    SCOPED_TRACE(trace(row));
                    const std::optional<double> meant = turn.at(row).meant(session);
                    const ScaleEntry& range = Slot(kSlot).gScaleSetting.Entries[size_t(row - 1)];
                    if (meant) {
                        EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[row].ScaleHigh), meant);
                        EXPECT_EQ(vb::StoredNumber(range.High), meant);
                    } else {
                        EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[row].ScaleHigh),
                                  datafiles::ScaleTextNumber(highBefore[size_t(row)]));
                        // Kept at its value, written with the row's decimals.
                        EXPECT_EQ(vb::StoredNumber(range.High), vb::StoredNumber(rangeBefore[size_t(row)]));
                    }
                }
                // Back to one axis for the next cases: the range dialog opens again with the mode.
                openDialog([&](frmRECSUB& d) {
                    ClickButton(d.modeButton(0));
                    ClickButton(d.okButton());
                });
            }
        }
    }
}

// The table of typed numbers, with a few more, in the divisions and sub-divisions of a multi-scale
// range (whole numbers of 1..10, typed into a text editor): the whole text is typed, and when
// Return ends the edit a whole number of 1..10 the session means is the cell's and the range's
// after OK. Any other text (a decimal, "12a", beyond the bounds) is refused whole with the
// dialog's message and the range keeps its divisions: never "1.5" as 15 cut to 10.
TEST_F(ChannelSettings, TypedRangeDivisionsAreWholeNumbersAsTheSessionMeansThem)
{
    std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
    cases.insert(cases.end(), {{"7", 7.0, 7.0}, {"10", 10.0, 10.0}, {"11", 11.0, 11.0}, {"0", 0.0, 0.0},
                               {"12a", {}, {}}, {"3,0", 3.0, 3.0}, {"-2", -2.0, -2.0}});
    // The range dialog opens with the divisions kept (the multi-scale button opens it again at each
    // opening), so that a refused text leaves the last taken. Each opening takes a case in each of
    // the window's channels, a case a row.
    const int rows = Slot(kSlot).gChCount;
    ASSERT_GE(rows, 2);
    ScaleSetting& ranges = Slot(kSlot).gScaleSetting;
    ranges.KeepScales = -1;
    for (int row = 1; row <= rows; ++row) {
        ranges.Entries[size_t(row - 1)].Divisions = 4;
        ranges.Entries[size_t(row - 1)].SubDivisions = 5;
        ranges.Entries[size_t(row - 1)].Shown = -1;
    }
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const CaseTurn& turn : caseTurns(cases, session, rows)) {
            const int used = turn.used;
            std::vector<ScaleEntry> before;
            size_t refusals = 0;
            for (int row = 1; row <= used; ++row) {
                before.push_back(Slot(kSlot).gScaleSetting.Entries[size_t(row - 1)]);
                // The message once for each cell that refused the text.
                refusals += turn.at(row).meantWhole(session, 1, 10) ? 0 : 2;
            }
            const size_t messagesBefore = env.messages.shown().size();
            useRanges = [&](frmMultiScaleSet& d) {
                EXPECT_TRUE(d.keepBox().isChecked());
                for (int row = 1; row <= used; ++row) {
                    SCOPED_TRACE(turn.trace(row));
                    const std::optional<double> meant = turn.at(row).meantWhole(session, 1, 10);
                    const QString typed = QString::fromLatin1(turn.at(row).typed);
                    for (const int col : {frmMultiScaleSet::ColDivisions, frmMultiScaleSet::ColSubDivisions}) {
                        const QString was = d.grid().text(col, row);
                        EXPECT_EQ(fixtures::typeInCellAndEnd(d.grid(), col, row, typed, Qt::Key_Return), typed) << "every key is taken";
                        EXPECT_EQ(d.grid().text(col, row), meant ? QString::number(*meant) : was);
                    }
                }
                ClickButton(d.okButton());
            };
            openDialog([&](frmRECSUB& d) {
                ClickButton(d.modeButton(2));
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            ASSERT_TRUE(refusedWithTheMessage(env.messages.shown(), messagesBefore, refusals)) << turn.trace(1);
            for (int row = 1; row <= used; ++row) {
                SCOPED_TRACE(turn.trace(row));
                const std::optional<double> meant = turn.at(row).meantWhole(session, 1, 10);
                const ScaleEntry& after = Slot(kSlot).gScaleSetting.Entries[size_t(row - 1)];
                EXPECT_EQ(after.Divisions, meant ? int(*meant) : before[size_t(row - 1)].Divisions);
                EXPECT_EQ(after.SubDivisions, meant ? int(*meant) : before[size_t(row - 1)].SubDivisions);
            }
        }
    }
}

// The same table in the decimals of a channel's scale (a whole number of 0..3 with spin buttons):
// every key is taken, and when Return ends the edit a whole number of 0..3 the session means is the
// channel's decimals after OK; any other text is refused whole with the dialog's message and the
// channel keeps its decimals: never "1.5" as 1 (the keys after the mark dropped), "2,0" as 20.
TEST_F(ChannelSettings, TypedScaleDecimalsAreWholeNumbersAsTheSessionMeansThem)
{
    std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
    cases.insert(cases.end(), {{"2", 2.0, 2.0}, {"3", 3.0, 3.0}, {"4", 4.0, 4.0}, {"12a", {}, {}}, {"2,0", 2.0, 2.0},
                               {"-1", -1.0, -1.0}});
    // Each opening of the dialog takes a case in each of the window's channels, a case a row.
    const int rows = Slot(kSlot).gChCount;
    ASSERT_GE(rows, 2);
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const CaseTurn& turn : caseTurns(cases, session, rows)) {
            const int used = turn.used;
            std::vector<int> before(size_t(used) + 1);
            size_t refusals = 0;
            for (int row = 1; row <= used; ++row) {
                before[size_t(row)] = Slot(kSlot).gChannelTable[row].Decimals;
                refusals += turn.at(row).meantWhole(session, 0, 3) ? 0 : 1;
            }
            const size_t messagesBefore = env.messages.shown().size();
            openDialog([&](frmRECSUB& d) {
                ClickButton(d.modeButton(1));
                Grid& g = d.grid();
                for (int row = 1; row <= used; ++row) {
                    SCOPED_TRACE(turn.trace(row));
                    const std::optional<double> meant = turn.at(row).meantWhole(session, 0, 3);
                    const QString typed = QString::fromLatin1(turn.at(row).typed);
                    const QString was = g.text(frmRECSUB::ColDecimals, row);
                    EXPECT_EQ(fixtures::typeInCellAndEnd(g, frmRECSUB::ColDecimals, row, typed, Qt::Key_Return), typed)
                        << "every key is taken";
                    EXPECT_EQ(g.text(frmRECSUB::ColDecimals, row), meant ? QString::number(*meant) : was);
                }
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            // The message once for each cell that refused the text.
            ASSERT_TRUE(refusedWithTheMessage(env.messages.shown(), messagesBefore, refusals)) << turn.trace(1);
            for (int row = 1; row <= used; ++row) {
                SCOPED_TRACE(turn.trace(row));
                const std::optional<double> meant = turn.at(row).meantWhole(session, 0, 3);
                EXPECT_EQ(Slot(kSlot).gChannelTable[row].Decimals, meant ? int(*meant) : before[size_t(row)]);
            }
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

namespace {

// A picture of the channel settings after the session's own grouped numbers were typed: the
// constant and the upper scale end of channel 1, shown in the session's form without grouping.
TEST_F(ChannelSettings, PicturesOfTypedGroupedNumbers)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    const bool comma = platform::userLocale().decimalSeparator == QLatin1String(",");
    Slot(kSlot).gChannelTable[1].Decimals = 1;
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        pickEntry(g, frmRECSUB::ColSource, 4, 3);
        pickEntry(g, frmRECSUB::ColOperation, 4, 1);
        typeInCell(g, frmRECSUB::ColConstant, 4, comma ? QStringLiteral("1.800,5") : QStringLiteral("1,800.5"));
        ClickButton(d.modeButton(2));
        typeInCell(g, frmRECSUB::ColDecimals, 1, QStringLiteral("1"));
        typeInCell(g, frmRECSUB::ColHigh, 1, comma ? QStringLiteral("2.345,6") : QStringLiteral("2,345.6"));
        g.setActiveCell(frmRECSUB::ColConstant, 4);
        QApplication::processEvents();
        fixtures::SessionLanguage::save(d, QStringLiteral("channelsettings_typed_grouped"));
    });
}

} // namespace
