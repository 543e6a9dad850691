// Numbers typed into the chart appearance dialogs in German, English and Japanese sessions: the
// Y-axis limits and intervals and the grid spacing take the session's own form with its grouping,
// or the other mark as the decimal, and show the user's form; the time-axis steps are whole
// counts and the label angle whole degrees, each read whole as the session means it.

#include "AppearanceFixture.h"

#include "appearance/AppearanceCells.h"
#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmXlblSet.h"
#include "appearance/frmYAxesStyle.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Message.h"
#include "fixtures/TypedNumbers.h"
#include "platform/vbrt/Vbrt.h"


using namespace appearance_test;
using appearance::frmBackStyleSetting;
using appearance::frmXlblSet;
using appearance::frmYAxesStyle;

namespace {

const char* const kSessions[] = {"de_DE", "en_US", "ja_JP"};

class TypedDecimals : public Appearance {};

// A C-form decimal ("900.5") typed with the point, or with the comma.
QString withMark(const char* cForm, bool point)
{
    return QString::fromLatin1(cForm).replace(u'.', point ? u'.' : u',');
}

// The same decimal as the session shows it.
QString shown(const char* cForm)
{
    return QString::fromLatin1(cForm).replace(u'.', platform::userLocale().decimalSeparator);
}

using Y = frmYAxesStyle;

TEST_F(TypedDecimals, YAxisLimitsAndIntervalsKeepTheirDecimalWithEitherMark)
{
    for (const char* session : kSessions) {
        for (const bool point : {true, false}) {
            SCOPED_TRACE(std::string(session) + (point ? " with points" : " with commas"));
            const fixtures::ScopedSession user(session);
            viewCommand<Y>(11, [&](Y& d) {
                Grid& g = d.settingsGrid();
                typeInCell(g, 1, Y::RowMax, withMark("900.5", point));
                typeInCell(g, 1, Y::RowMin, withMark("-0.5", point));
                typeInCell(g, 1, Y::RowLabelInterval, withMark("100.25", point));
                typeInCell(g, 1, Y::RowSubGrid, withMark("12.5", point));
                EXPECT_EQ(g.text(1, Y::RowMax), shown("900.5"));
                EXPECT_EQ(g.text(1, Y::RowMin), shown("-0.5"));
                EXPECT_EQ(g.text(1, Y::RowLabelInterval), shown("100.25"));
                EXPECT_TRUE(d.okButton().isEnabled());
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            EXPECT_TRUE(env.messages.shown().empty());
            const Axis y = trend().axis(AxisId::Y);
            EXPECT_EQ(y.max(), 900.5);
            EXPECT_EQ(y.min(), -0.5);
            EXPECT_EQ(y.labelInterval(), 100.25);
            EXPECT_EQ(y.precision(), 2);
            EXPECT_EQ(y.subGridInterval(), 12.5);
        }
    }
}

// A limit that is no number (two decimal marks, groups not of three) switches OK and Preview
// off, as any text that is no number does; the axis keeps its limits.
TEST_F(TypedDecimals, YAxisLimitThatIsNoPlainNumberIsRefused)
{
    const std::string before = yAxes(trend());
    for (const char* session : kSessions) {
        for (const char* typed : {"9.00,5", "9,00.5", "900.5.1"}) {
            SCOPED_TRACE(std::string(session) + " " + typed);
            const fixtures::ScopedSession user(session);
            viewCommand<Y>(11, [&](Y& d) {
                typeInCell(d.settingsGrid(), 1, Y::RowMax, QString::fromLatin1(typed));
                EXPECT_FALSE(d.okButton().isEnabled());
                EXPECT_FALSE(d.previewButton().isEnabled());
                ClickButton(d.cancelButton());
            });
            EXPECT_EQ(yAxes(trend()), before);
        }
    }
}

// The table of typed numbers (fixtures/TypedNumbers.h) as the upper Y limit: the number the session
// means is the axis's maximum after OK, the cell shows it in the user's form; a text the session
// refuses switches OK and Preview off, and the axis keeps its limits.
TEST_F(TypedDecimals, YAxisLimitIsReadAsTheSessionMeansIt)
{
    for (const char* session : fixtures::kTypedNumberSessions) {
        for (const fixtures::TypedNumberCase& c : fixtures::typedNumberCases()) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            const fixtures::ScopedSession user(session);
            const std::optional<double> meant = c.meant(session);
            const std::string before = yAxes(trend());
            viewCommand<Y>(11, [&](Y& d) {
                Grid& g = d.settingsGrid();
                typeInCell(g, 1, Y::RowMin, QStringLiteral("0"));
                typeInCell(g, 1, Y::RowMax, QString::fromLatin1(c.typed));
                EXPECT_EQ(d.okButton().isEnabled(), meant.has_value());
                EXPECT_EQ(d.previewButton().isEnabled(), meant.has_value());
                if (meant) {
                    EXPECT_EQ(vb::TypedNumber(g.text(1, Y::RowMax)), meant);
                    EXPECT_FALSE(g.text(1, Y::RowMax).contains(platform::userLocale().thousandSeparator));
                    ClickButton(d.okButton());
                    EXPECT_TRUE(d.unloaded());
                } else {
                    ClickButton(d.cancelButton());
                }
            });
            EXPECT_TRUE(env.messages.shown().empty());
            if (meant) {
                EXPECT_EQ(trend().axis(AxisId::Y).min(), 0.0);
                EXPECT_EQ(trend().axis(AxisId::Y).max(), *meant);
            } else {
                EXPECT_EQ(yAxes(trend()), before);
            }
        }
    }
}

using B = frmBackStyleSetting;

TEST_F(TypedDecimals, GridSpacingKeepsItsDecimalWithEitherMark)
{
    for (const char* session : kSessions) {
        for (const bool point : {true, false}) {
            SCOPED_TRACE(std::string(session) + (point ? " with points" : " with commas"));
            const fixtures::ScopedSession user(session);
            viewCommand<B>(16, [&](B& d) {
                Grid& y = d.gridLines(1);
                pickEntry(y, 1, B::RowPattern, 1);
                if (d.followBox(1).isChecked())
                    ClickOnMark(d.followBox(1));
                typeInCell(y, 1, B::RowSpacing, withMark("2.5", point));
                EXPECT_EQ(y.text(1, B::RowSpacing), shown("2.5"));
                ClickButton(d.previewButton());
                EXPECT_EQ(trend().axis(AxisId::Y).majorGrid().spacing, 2.5);
                ClickButton(d.cancelButton());
            });
        }
    }
}

// The table of typed numbers as the Y grid spacing (a cell of one decimal, up to the axis's
// maximum, 10000 here), and a spacing above that maximum: the whole text is typed, and when Return
// ends the edit the number the session means is the grid's spacing in the preview; a text the
// session refuses, or one above the maximum, is refused whole, and the cell and the grid keep their
// spacing (never a part of the text, never the maximum).
TEST_F(TypedDecimals, GridSpacingIsReadAsTheSessionMeansIt)
{
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        viewCommand<Y>(11, [&](Y& d) {
            typeInCell(d.settingsGrid(), 1, Y::RowMin, QStringLiteral("0"));
            typeInCell(d.settingsGrid(), 1, Y::RowMax, QStringLiteral("10000"));
            ClickButton(d.okButton());
        });
        ASSERT_EQ(trend().axis(AxisId::Y).max(), 10000.0);
        std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
        cases.push_back({"10000", 10000.0, 10000.0});
        cases.push_back({"10001", {}, {}});
        for (const fixtures::TypedNumberCase& c : cases) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            const std::optional<double> meant = c.meant(session);
            const QString typed = QString::fromLatin1(c.typed);
            const double before = trend().axis(AxisId::Y).majorGrid().spacing;
            viewCommand<B>(16, [&](B& d) {
                Grid& y = d.gridLines(1);
                pickEntry(y, 1, B::RowPattern, 1);
                if (d.followBox(1).isChecked())
                    ClickOnMark(d.followBox(1));
                const QString was = y.text(1, B::RowSpacing);
                EXPECT_EQ(fixtures::typeInCellAndEnd(y, 1, B::RowSpacing, typed, Qt::Key_Return), typed) << "every key is taken";
                ClickButton(d.previewButton());
                if (meant) {
                    EXPECT_EQ(y.text(1, B::RowSpacing), shown(QString::number(*meant, 'f', 1).toLatin1().constData()));
                    EXPECT_EQ(trend().axis(AxisId::Y).majorGrid().spacing, *meant);
                } else {
                    EXPECT_EQ(y.text(1, B::RowSpacing), was);
                    EXPECT_EQ(vb::TypedNumber(was), trend().axis(AxisId::Y).majorGrid().spacing);
                }
                ClickButton(d.cancelButton());
            });
            EXPECT_EQ(trend().axis(AxisId::Y).majorGrid().spacing, before);
        }
    }
}

// The table of typed numbers, with a few more, as the upper percent limit of the multi-scale
// display (a whole number up to 100, typed into a text editor): the whole text is typed, and when
// Return ends the edit a whole number the session means is the Y axis's maximum in the preview.
// Any other text (a decimal, "12a", above 100) is refused whole with the dialog's message, and the
// cell and the axis keep their maximum: never "1.5" as 15, nor "150" cut to 100.
TEST_F(TypedDecimals, PercentLimitIsAWholeNumberAsTheSessionMeansIt)
{
    Slot(kSlot).gMultiScale = 1;
    std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
    cases.insert(cases.end(), {{"50", 50.0, 50.0}, {"100", 100.0, 100.0}, {"150", 150.0, 150.0},
                               {"12a", {}, {}}, {"7,0", 7.0, 7.0}});
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const fixtures::TypedNumberCase& c : cases) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            const std::optional<double> meant = c.meantWhole(session, -1000000, 100);
            const QString typed = QString::fromLatin1(c.typed);
            const size_t messagesBefore = env.messages.shown().size();
            viewCommand<Y>(11, [&](Y& d) {
                Grid& g = d.settingsGrid();
                typeInCell(g, 1, Y::RowMin, QStringLiteral("0"));
                const QString was = g.text(1, Y::RowMax);
                EXPECT_EQ(fixtures::typeInCellAndEnd(g, 1, Y::RowMax, typed, Qt::Key_Return), typed) << "every key is taken";
                EXPECT_EQ(g.text(1, Y::RowMax), meant ? QString::number(*meant) : was);
                ClickButton(d.previewButton());
                EXPECT_EQ(trend().axis(AxisId::Y).max(), meant ? *meant : vb::TypedNumber(was).value_or(-1));
                ClickButton(d.cancelButton());
            });
            ASSERT_EQ(env.messages.shown().size(), messagesBefore + (meant ? 0 : 1));
            if (!meant) {
                EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
            }
        }
    }
    Slot(kSlot).gMultiScale = 0;
}

// "12a" left in the percent limit's cell when OK or Preview is pressed: the press ends the entry,
// which the cell refuses; the message comes once and the dialog stays open with the limit it
// had, nothing applied.
TEST_F(TypedDecimals, OkOrPreviewThatEndsARefusedPercentLimitKeepsTheDialogOpen)
{
    Slot(kSlot).gMultiScale = 1;
    for (const char* session : {"de_DE", "en_US"}) {
        const fixtures::ScopedSession user(session);
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(session) + (ok ? " OK" : " Preview"));
            const size_t messagesBefore = env.messages.shown().size();
            const double maxBefore = trend().axis(AxisId::Y).max();
            viewCommand<Y>(11, [&](Y& d) {
                Grid& g = d.settingsGrid();
                const QString was = g.text(1, Y::RowMax);
                fixtures::typeInCellLeavingItOpen(g, 1, Y::RowMax, QStringLiteral("12a"));
                ClickButton(ok ? d.okButton() : d.previewButton());
                EXPECT_FALSE(d.unloaded());
                EXPECT_FALSE(d.previewed()) << "nothing applied";
                ASSERT_EQ(env.messages.shown().size(), messagesBefore + 1);
                EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
                EXPECT_EQ(g.text(1, Y::RowMax), was);
                ClickButton(d.cancelButton());
            });
            EXPECT_EQ(trend().axis(AxisId::Y).max(), maxBefore);
        }
    }
    Slot(kSlot).gMultiScale = 0;
}

// The label angle typed key by key into its box in German, English and Japanese sessions: the box
// keeps every key. OK draws the number the session means, rounded to whole degrees with halves to
// the even one ("2.5" is 2), and the box shows that angle when the dialog opens again. A text that
// is no number, or one the session reads beyond 0..359 ("1.000" in German, "360"), is refused by
// Preview and OK with the dialog's message, the dialog stays open with the text to be corrected
// and the chart keeps its angle; the box shows which by its colour, blue or red. Never "1.5" as
// 15, "360" as 36, nor "-" or an empty box as 0, nor "1,000" as 1 where the session means a
// thousand.
TEST_F(TypedDecimals, LabelAngleIsTheNumberTheSessionMeansInWholeDegrees)
{
    // The angle drawn in each session; nothing: refused.
    const TypedBoxCase cases[] = {
        {"1.5", 2, 2},      {"1,5", 2, 2},       {"2.5", 2, 2},       {"2,5", 2, 2},   {"3.5", 4, 4},
        {"0.4", 0, 0},      {"90", 90, 90},      {"270", 270, 270},   {"359", 359, 359}, {"358.6", 359, 359},
        {"359.4", {}, {}},  {"360", {}, {}},     {"400", {}, {}},     {"-45", {}, {}}, {"-", {}, {}},
        {"12a", {}, {}},    {"1a5", {}, {}},     {"1.000", {}, 1},    {"1,000", 1, {}}, {"1.2.3", {}, {}},
        {"", {}, {}},
    };
    constexpr double kBefore = 30; // the angle each case starts from
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const TypedBoxCase& c : cases) {
            SCOPED_TRACE(c.trace(session));
            const std::optional<int> meant = c.meant(session);
            trend().axis(AxisId::X).setLabelRotationAngle(kBefore);
            const size_t messages = env.messages.shown().size();
            viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
                ASSERT_EQ(d.box(10).text(), QStringLiteral("30"));
                typeBox(d.box(10), QString::fromLatin1(c.typed));
                EXPECT_EQ(d.box(10).text(), QString::fromLatin1(c.typed)) << "every key is taken";
                EXPECT_EQ(d.box(10).palette().color(QPalette::Text), meant ? QColor(0, 0, 255) : QColor(255, 0, 0))
                    << "blue: taken, red: refused";
                if (!meant) {
                    ClickButton(d.previewButton());
                    EXPECT_EQ(trend().axis(AxisId::X).labelRotationAngle(), kBefore);
                }
                ClickButton(d.okButton());
                EXPECT_EQ(d.unloaded(), meant.has_value());
                if (!meant) {
                    EXPECT_EQ(d.box(10).text(), QString::fromLatin1(c.typed)) << "the refused text stays";
                    EXPECT_TRUE(d.box(10).hasFocus());
                    ClickButton(d.cancelButton());
                }
            });
            ASSERT_EQ(env.messages.shown().size(), messages + (meant ? 0 : 2));
            if (!meant) {
                EXPECT_EQ(env.messages.shown().back().text, boxRefusal(791, 0, 359));
            }
            const double drawn = meant ? appearance::RotationToChart(*meant) : kBefore;
            EXPECT_EQ(trend().axis(AxisId::X).labelRotationAngle(), drawn);
            viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
                EXPECT_EQ(d.box(10).text(), QString::number(meant.value_or(int(kBefore))));
                ClickButton(d.cancelButton());
            });
        }
    }
}

// The label and grid steps count the window's 8 points: the table of typed numbers, with a few
// more, typed into both step boxes. A whole number from 1 to 8 as the session means the text is
// the step after OK and shows when the dialog opens again; anything else (a decimal, "12a", 0, a
// number the session reads beyond 8) is refused with the dialog's message for each box in turn,
// and the steps stay as they were: never "1.5" as 15, "-5" as 5, "800.5" as 8, nor "1.000" as 1
// where the session means a thousand.
TEST_F(TypedDecimals, TimeAxisStepsAreWholeCountsAsTheSessionMeansThem)
{
    ASSERT_EQ(Slot(kSlot).gDataCount, 8);
    std::vector<fixtures::TypedNumberCase> cases = fixtures::typedNumberCases();
    cases.insert(cases.end(), {{"5", 5.0, 5.0}, {"8", 8.0, 8.0}, {"2,0", 2.0, 2.0}, {"2.0", 2.0, 2.0},
                               {"2.5", 2.5, 2.5}, {"12a", {}, {}}, {"-5", {}, {}}, {"9", 9.0, 9.0},
                               {"0", 0.0, 0.0}});
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const fixtures::TypedNumberCase& c : cases) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            const std::optional<double> meant = c.meantWhole(session, 1, 8);
            Slot(kSlot).gXLabelStep = 3;
            Slot(kSlot).gXLabelStep2 = 1;
            const size_t messages = env.messages.shown().size();
            viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
                ClickOnMark(d.option(1));
                typeBox(d.box(1), QString::fromLatin1(c.typed));
                ClickOnMark(d.option(6));
                typeBox(d.box(6), QString::fromLatin1(c.typed));
                ClickButton(d.okButton());
                if (!meant) {
                    // The label step is refused first; once it is a step, the grid step.
                    EXPECT_TRUE(d.box(1).hasFocus());
                    typeBox(d.box(1), QStringLiteral("2"));
                    ClickButton(d.okButton());
                    EXPECT_TRUE(d.box(6).hasFocus());
                    ClickButton(d.cancelButton());
                }
                EXPECT_TRUE(d.unloaded());
            });
            ASSERT_EQ(env.messages.shown().size(), messages + (meant ? 0 : 2));
            if (!meant) {
                EXPECT_EQ(env.messages.shown().back().text, boxRefusal(790, 1, 8));
            }
            EXPECT_EQ(Slot(kSlot).gXLabelStep, meant ? int32_t(*meant) : 3);
            EXPECT_EQ(Slot(kSlot).gXLabelStep2, meant ? int32_t(*meant) : 1);
            if (meant) {
                viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
                    EXPECT_EQ(d.box(1).text(), QString::number(*meant));
                    EXPECT_EQ(d.box(6).text(), QString::number(*meant));
                    ClickButton(d.cancelButton());
                });
            }
        }
    }
}

// Pictures of the time-axis label dialog with a refused angle and its message, in the session's
// language (PLOTWISE_SHOTS; LANG for the language).
TEST_F(TypedDecimals, RefusedAnglePictures)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    const MessageBoxHook recorder = messageBoxHook();
    viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
        typeBox(d.box(10), QStringLiteral("12a"));
        fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
            fixtures::SessionLanguage::save(d, QStringLiteral("label_angle_refused"));
            fixtures::SessionLanguage::save(box, QStringLiteral("label_angle_message"));
            recorder(box);
        });
        ClickButton(d.okButton());
        boxes.reset();
        ClickButton(d.cancelButton());
    });
}

} // namespace
