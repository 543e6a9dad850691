// The display period dialog of a trend window (view command 12), used as a user would: the range
// it proposes, the two ways of entering a range, the entries it refuses.

#include "AppearanceFixture.h"

#include "appearance/frmTimeAxisSetting.h"
#include "trendwindow/graph/ZoomRange.h"

#include <QDate>
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/TypedNumbers.h"
#include <QRegularExpression>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRadioButton>

using namespace appearance_test;
using appearance::frmTimeAxisSetting;

namespace {

using P = frmTimeAxisSetting;

class DisplayPeriodDialog : public Appearance {
protected:
    void openPeriod(const std::function<void(P&)>& use)
    {
        openWith<P>([&] { window->ToolbarButton(2, 12)->trigger(); }, use);
    }
    // The date of the fixture's data in the grids' form.
    static QString day() { return QDate(2024, 3, 5).toString(P::DatePattern()); }
    static QString at(int h, int m, int s) { return QTime(h, m, s).toString(P::TimePattern()); }
    // Types a date or time into a cell of a date grid: F2 opens the cell's editor, the typed
    // digits replace what it showed; an empty text clears the cell.
    static void typeDate(Grid& g, int row, const QString& text)
    {
        if (text.isEmpty()) {
            typeInCell(g, 1, row, text);
            return;
        }
        g.window()->activateWindow();
        g.setActiveCell(1, row);
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_F2);
        auto* editor = qobject_cast<QDateTimeEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setSelectedSection(editor->sectionAt(0));
        // Digits only: the editor moves on to the next part by itself.
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        QTest::keyClicks(editor, digits);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(g.text(1, row), text);
    }
    void enter(P& d, int grid, const QString& date, const QString& time)
    {
        typeDate(d.dateGrid(grid), 1, date);
        typeDate(d.dateGrid(grid), 2, time);
    }
};

TEST_F(DisplayPeriodDialog, TheProposedRangeIsAcceptedAndShown)
{
    openPeriod([&](P& d) {
        EXPECT_TRUE(d.mode(1).isChecked());
        EXPECT_FALSE(d.dateGrid(2).isEnabled());
        EXPECT_EQ(d.dateGrid(0).text(1, 1), day());
        EXPECT_EQ(d.dateGrid(0).text(1, 2), at(0, 0, 0));
        EXPECT_EQ(d.dateGrid(1).text(1, 2), at(0, 0, 7));
        EXPECT_TRUE(d.lastLabel().text().endsWith(QStringLiteral("0:00:07")));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{1, 8}));

    // A narrower range becomes a new zoom level shown on the chart.
    openPeriod([&](P& d) {
        enter(d, 0, day(), at(0, 0, 2));
        enter(d, 1, day(), at(0, 0, 5));
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{3, 6}));
    EXPECT_EQ(trend().axis(AxisId::X).min(), 2);
    EXPECT_EQ(trend().axis(AxisId::X).max(), 5);
}

TEST_F(DisplayPeriodDialog, StartPlusLengthIsCutAtTheEndOfTheData)
{
    openPeriod([&](P& d) {
        ClickOnMark(d.mode(0));
        EXPECT_TRUE(d.dateGrid(2).isEnabled());
        EXPECT_FALSE(d.number(1).isEnabled());
        enter(d, 2, day(), at(0, 0, 4));
        typeBox(d.number(0), QStringLiteral("30"));
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{5, 8}));
}

TEST_F(DisplayPeriodDialog, RefusedEntriesShowTheirMessageAndWriteNothing)
{
    struct Case {
        const char* what;
        int mode;
        QString date0, time0, date1, time1;
        int unit;
        QString amount;
        int message;
    };
    const std::vector<Case> cases = {
        {"end after the data", 1, day(), at(0, 0, 1), day(), at(0, 0, 9), 0, {}, 559},
        {"start before the data", 1, day(), at(23, 0, 0), day(), at(0, 0, 3), 0, {}, 559},
        {"same sample", 1, day(), at(0, 0, 3), day(), at(0, 0, 3), 0, {}, 557},
        {"reversed", 1, day(), at(0, 0, 5), day(), at(0, 0, 3), 0, {}, 557},
        {"no date, only a time", 1, QString(), at(0, 0, 3), day(), at(0, 0, 5), 0, {}, 559},
        {"date and time empty", 1, QString(), QString(), day(), at(0, 0, 5), 0, {}, 557},
        {"start at the last sample", 0, day(), at(0, 0, 7), {}, {}, 0, QStringLiteral("5"), 558},
        {"no length", 0, day(), at(0, 0, 3), {}, {}, 2, QString(), 557},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = env.messages.shown().size();
        openPeriod([&](P& d) {
            if (c.mode == 0) {
                ClickOnMark(d.mode(0));
                enter(d, 2, c.date0, c.time0);
                ClickOnMark(d.unit(c.unit));
                if (!c.amount.isEmpty())
                    typeBox(d.number(c.unit), c.amount);
            } else {
                enter(d, 0, c.date0, c.time0);
                enter(d, 1, c.date1, c.time1);
            }
            ClickButton(d.okButton());
            EXPECT_FALSE(d.unloaded());
            ClickButton(d.cancelButton());
        });
        ASSERT_EQ(env.messages.shown().size(), shown + 1);
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(c.message));
        EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{0, 0}));
    }
}

TEST_F(DisplayPeriodDialog, CalendarsUseTheProgramsNamesAndTheFocusIsFramed)
{
    openPeriod([&](P& d) {
        // The calendar of a date cell: the program's day and month names.
        const fixtures::CalendarTexts shown = fixtures::openCalendar(d.dateGrid(0), 1, 1);
        ASSERT_EQ(shown.days.size(), 7);
        QStringList names;
        for (int i = 0; i < 7; ++i)
            names.push_back(GetLangText(500 + i));
        EXPECT_TRUE(names.contains(shown.days.front())) << shown.days.front().toStdString();
        for (const QString& day : shown.days)
            EXPECT_TRUE(names.contains(day)) << day.toStdString();
        EXPECT_EQ(shown.month, GetLangText(526 + 2)); // March
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();

        // The focus frames follow the focus: date grids 0 and 1 in frame 1, grid 2 and the
        // number boxes in frame 0, none on an option button.
        const auto framed = [&](int frame, const QWidget& w) {
            EXPECT_TRUE(d.focusFrame(frame).isVisibleTo(&d));
            EXPECT_FALSE(d.focusFrame(1 - frame).isVisibleTo(&d));
            EXPECT_EQ(d.focusFrame(frame).parentWidget(), w.parentWidget());
            EXPECT_TRUE(d.focusFrame(frame).geometry().contains(w.geometry()));
        };
        d.dateGrid(1).view()->setFocus();
        QApplication::processEvents();
        framed(1, d.dateGrid(1));
        ClickOnMark(d.mode(0));
        EXPECT_FALSE(d.focusFrame(0).isVisibleTo(&d));
        EXPECT_FALSE(d.focusFrame(1).isVisibleTo(&d));
        QTest::mouseClick(&d.number(0), Qt::LeftButton);
        QApplication::processEvents();
        framed(0, d.number(0));
        d.dateGrid(2).view()->setFocus();
        QApplication::processEvents();
        framed(0, d.dateGrid(2));
        ClickButton(d.cancelButton());
    });
}

// The number boxes keep every key typed but Enter, so nothing typed is dropped to make another
// number of the rest; a box is blue while it holds a whole number of its unit's range and red
// while it holds what OK refuses.
TEST_F(DisplayPeriodDialog, NumberBoxesKeepWhatIsTypedAndMarkANumberOfTheirUnitsRange)
{
    openPeriod([&](P& d) {
        ClickOnMark(d.mode(0));
        struct Typed {
            int unit;
            const char* keys;
            bool taken;
        };
        for (const Typed& t : {Typed{0, "0", false}, Typed{0, "60", false}, Typed{0, "59", true}, Typed{2, "24", false},
                               Typed{3, "31", true}, Typed{1, "4x5", false}, Typed{2, "1.5", false}}) {
            SCOPED_TRACE(t.keys);
            ClickOnMark(d.unit(t.unit));
            QLineEdit& box = d.number(t.unit);
            typeBox(box, QString::fromLatin1(t.keys));
            QTest::keyClick(&box, Qt::Key_Return);
            EXPECT_EQ(box.text(), QString::fromLatin1(t.keys));
            EXPECT_EQ(box.palette().color(QPalette::Text), t.taken ? QColor(0, 0, 255) : QColor(255, 0, 0));
        }
        EXPECT_FALSE(d.unloaded()) << "Enter is no OK";
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{0, 0}));
}

// A length typed key by key into the seconds box, in German, English and Japanese sessions, from
// the first of the 8 samples (one a second): a whole number of seconds as the session means the
// text ends the range that many samples on. A decimal, a text that is no number or one the
// session reads beyond 1..59 seconds is refused with the dialog's message, the dialog stays open
// and no range is written: never "1.5" as 15 seconds, "-5" as 5, "60" as 6, nor "1.000" as 1
// where the session means a thousand.
TEST_F(DisplayPeriodDialog, LengthIsAWholeNumberOfItsUnitAsTheSessionMeansIt)
{
    // The seconds taken in each session; nothing: refused.
    const TypedBoxCase cases[] = {
        {"3", 3, 3},         {"2,0", 2, 2},      {"2.0", 2, 2},      {"1.5", {}, {}}, {"1,5", {}, {}},
        {"1.000", {}, 1},    {"1,000", 1, {}},   {"12a", {}, {}},    {"4x5", {}, {}}, {"-5", {}, {}},
        {"1.2.3", {}, {}},   {"0", {}, {}},      {"60", {}, {}},
    };
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        for (const TypedBoxCase& c : cases) {
            SCOPED_TRACE(c.trace(session));
            const std::optional<int> meant = c.meant(session);
            Slot(kSlot).gJumpRange = {0, 0};
            const size_t shown = env.messages.shown().size();
            openPeriod([&](P& d) {
                ClickOnMark(d.mode(0));
                enter(d, 2, day(), at(0, 0, 0));
                typeBox(d.number(0), QString::fromLatin1(c.typed));
                ClickButton(d.okButton());
                EXPECT_EQ(d.unloaded(), meant.has_value());
                if (!meant) {
                    EXPECT_TRUE(d.number(0).hasFocus());
                    ClickButton(d.cancelButton());
                }
            });
            ASSERT_EQ(env.messages.shown().size(), shown + (meant ? 0 : 1));
            if (meant) {
                EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{1, 1 + *meant}));
            } else {
                EXPECT_EQ(env.messages.shown().back().text, boxRefusal(790, 1, 59));
                EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{0, 0}));
            }
        }
    }
}

} // namespace

namespace {

// Pictures of the display period dialog with the focus frame on a date grid, and its calendar.
TEST_F(DisplayPeriodDialog, Pictures)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    openPeriod([&](P& d) {
        d.show();
        d.activateWindow();
        d.dateGrid(0).view()->setFocus();
        QApplication::processEvents();
        fixtures::SessionLanguage::save(d, QStringLiteral("period_dialog"));
        Grid& g = d.dateGrid(1);
        g.setActiveCell(1, 1);
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_F2);
        if (auto* editor = qobject_cast<QDateEdit*>(QApplication::focusWidget())) {
            QTest::keyClick(editor, Qt::Key_F4);
            QApplication::processEvents();
            fixtures::SessionLanguage::save(*editor->calendarWidget()->window(), QStringLiteral("period_calendar"));
            QTest::keyClick(editor->calendarWidget(), Qt::Key_Escape);
        }
        ClickButton(d.cancelButton());
    });
}

} // namespace
