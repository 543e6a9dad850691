/*
 * Drives the message boxes without a user: a hook receives each box as it is shown, records or
 * measures it and closes it, so that ShowMessage can return its result. The hook must be in place
 * before the call, because the call returns only once the box is closed. The tests follow a
 * message from its kind or style number to icon, buttons, texts and result, and then check the
 * size and position of the box for short and very long messages. Expected button and title texts
 * come from a generated table in which each text names its own number.
 */
#include "fixtures/FoundationFixtures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Message.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/screen/Twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

using fixtures::MessageRecorder;
using fixtures::ScopedProgramFolder;

namespace {

// Gives each test a fresh program folder with a table of 600 texts, enough for the highest number
// used here, 577. The table is written in SetUp, before a test body can look up its first text.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)); }
    // The English cell of text n in the generated table, for example "en:46" for text 46.
    static QString t(int n) { return QStringLiteral("en:%1").arg(n); }

    ScopedProgramFolder folder;
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
};

} // namespace

TEST_F(MessageTest, KindsChooseIconButtonsAndDefaultTexts)
{
    struct Case {
        int kind;
        int icon; // 0 critical, 1 question, 2 exclamation, 3 information, -1 none
        QStringList buttons;
        QString emptyMessageShows;
        QString emptyTitleShows;
        int closeResult; // frame or Esc
    };
    const QString app = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // A box with a single button returns vbOK even when closed by its frame, while the Yes/No
    // kinds return vbNo and OK/Cancel returns vbCancel. Kind 6 puts its question after a line
    // break, so an empty message still starts with that break. Kind 9 gets no icon and takes the
    // program's base name as its title.
    const Case cases[] = {
        {1, 1, {t(266), t(267)}, QString(), t(268), vbNo},
        {2, 2, {t(46)}, t(561), t(268), vbOK},
        {3, 0, {t(46)}, QString(), t(269), vbOK},
        {4, 3, {t(46)}, t(563), t(268), vbOK},
        {5, 1, {t(46), t(47)}, QString(), t(268), vbCancel},
        {6, 1, {t(266), t(267)}, QStringLiteral("\n") + t(577), t(268), vbNo},
        {7, 3, {t(46)}, t(360), t(268), vbOK},
        {9, -1, {t(46)}, QString(), app, vbOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MessageRecorder rec;
        const int result = ShowMessage(static_cast<int16_t>(c.kind), QString(), QString());
        // Stops here if no box was recorded, since the next line reads the first entry.
        ASSERT_EQ(rec.shown().size(), 1u);
        const auto& shown = rec.shown()[0];
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.text, c.emptyMessageShows);
        EXPECT_EQ(shown.title, c.emptyTitleShows);
        EXPECT_EQ(shown.defaultButton, 0);
        EXPECT_EQ(result, c.closeResult);
    }
}

TEST_F(MessageTest, GivenTextsStandAndKindSixAddsItsQuestion)
{
    MessageRecorder rec;
    ShowMessage(2, QStringLiteral("Disk full"), QStringLiteral("Export"));
    // Kind 6 adds its question to a given message as well, whereas kind 2 shows a given text
    // unchanged and uses text 561 only for an empty one.
    ShowMessage(6, QStringLiteral("Overwrite?"), QString());
    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("Disk full"));
    EXPECT_EQ(rec.shown()[0].title, QStringLiteral("Export"));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("Overwrite?\n") + t(577));
}

TEST_F(MessageTest, PressedButtonsGiveTheirResults)
{
    struct Case {
        int kind;
        int button;
        int result;
    };
    // The second number is the position in the button list, starting at 0: for kind 5, button 0 is
    // OK and button 1 is Cancel.
    const Case cases[] = {{1, 0, vbYes}, {1, 1, vbNo}, {5, 0, vbOK}, {5, 1, vbCancel}, {6, 0, vbYes}, {3, 0, vbOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " button " << c.button);
        MessageRecorder rec;
        // The press is arranged beforehand, because ShowMessage does not return until the box has
        // been closed.
        rec.press(c.button);
        EXPECT_EQ(ShowMessage(static_cast<int16_t>(c.kind), QStringLiteral("?"), QString()), c.result);
    }
}

TEST_F(MessageTest, StylesOfTheBoxItself)
{
    struct Case {
        int32_t style;
        QStringList buttons;
        int defaultButton;
        int closeResult;
    };
    // The style is a sum: a low part picks the set of buttons, and 256 or 512 moves the default to
    // the second or third one. So 3 + 512 is Yes, No, Cancel with button 2 as default, and 36 +
    // 256 is Yes, No with button 1. Closing the Abort, Retry, Ignore box by its frame gives
    // vbAbort.
    const Case cases[] = {
        {2, {t(263), t(264), t(265)}, 0, vbAbort},
        {3, {t(266), t(267), t(47)}, 0, vbCancel},
        {3 + 512, {t(266), t(267), t(47)}, 2, vbCancel},
        {5, {t(264), t(47)}, 0, vbCancel},
        {36 + 256, {t(266), t(267)}, 1, vbNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MessageRecorder rec;
        frmMessageBox box;
        EXPECT_EQ(box.MsgBox(QStringLiteral("m"), c.style, QStringLiteral("t")), c.closeResult);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].buttons, c.buttons);
        EXPECT_EQ(rec.shown()[0].defaultButton, c.defaultButton);
        // The box is a local object that outlives MsgBox, so its buttons can still be examined
        // after the call.
        EXPECT_TRUE(box.cmdCommand[static_cast<size_t>(c.defaultButton)]->isDefault());
    }
}

// A box hook set for a scope that a failing step leaves by an exception is gone after it: the
// next box reaches the hook in place before (here a recorder; in a test program the guard against
// unexpected boxes).
TEST_F(MessageTest, AScopedBoxHookGivesWayToTheOneBeforeWhenAStepThrows)
{
    // Made first, so that it is the hook in place when the inner one is set and the one that must
    // be back afterwards.
    MessageRecorder before;
    int inScope = 0;
    try {
        // Declared inside the try block, so that unwinding destroys it before the catch clause is
        // entered.
        const fixtures::ScopedMessageBoxHook hook([&inScope](frmMessageBox& box) {
            ++inScope;
            // Closes the box; otherwise ShowMessage would go on waiting and the throw below would
            // not be reached.
            box.reject();
        });
        ShowMessage(4, QStringLiteral("inside"), QString());
        throw std::runtime_error("a step of the test fails");
    } catch (const std::runtime_error&) {
    }
    // With no hook in place the box would wait for a click: the test fails at once instead.
    ASSERT_TRUE(static_cast<bool>(messageBoxHook())) << "no hook in place: the box would wait for a click";
    ShowMessage(4, QStringLiteral("after"), QString());
    EXPECT_EQ(inScope, 1);
    // Exactly one box, the later one: the box shown inside the scope went to the inner hook and
    // did not reach this recorder as well.
    ASSERT_EQ(before.shown().size(), 1u);
    EXPECT_EQ(before.shown()[0].text, QStringLiteral("after"));
}

TEST_F(MessageTest, BoxWidensForLongTextAndStaysCentred)
{
    // The width in twips, 1440 to the inch, which makes 376 pixels at 96 dots per inch. A short
    // message must leave the box at exactly this width.
    const int designWidth = platform::twipsToPixels(5640);
    int shortWidth = 0;
    int longWidth = 0;
    QPoint longCentre;
    QLabel* label = nullptr;
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        // The hook runs for both boxes and tells them apart by length: "short" has 5 characters,
        // the other message 300. Measuring happens here, while the box is still open.
        if (box.lblMessage->text().size() < 10) {
            shortWidth = box.width();
        } else {
            longWidth = box.width();
            longCentre = box.geometry().center();
            label = box.lblMessage;
            // The sum is made in twips and converted to pixels once, since rounding each part
            // separately could differ by a pixel.
            EXPECT_EQ(box.width(), platform::twipsToPixels(1480 + platform::pixelsToTwips(label->width()) + 1000));
        }
        box.reject();
    });
    ShowMessage(4, QStringLiteral("short"), QString());
    ShowMessage(4, QString(300, QLatin1Char('W')), QString());
    boxes.reset();
    EXPECT_EQ(shortWidth, designWidth);
    EXPECT_GT(longWidth, designWidth);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Integer centres of rectangles with odd and even sizes can differ by rounding, hence the
    // small tolerance.
    EXPECT_NEAR(longCentre.x(), screen.center().x(), 2);
}

// Whatever its text, a box lies within the screen's room, centred on it, its buttons and its text
// inside it: a long line breaks between words, a long word or path anywhere (its characters all
// shown while the screen holds them), and a message of more lines than the screen holds keeps
// its first and last lines (the cause) with "..." between.
TEST_F(MessageTest, ABoxNeverPassesTheScreensRoom)
{
    const QString longPath = u'/' + QStringList(200, QStringLiteral("folder")).join(u'/') + QStringLiteral("/name.qvb");
    const QString cause = QStringLiteral("No space left on device");
    QStringList manyLines;
    for (int i = 1; i <= 300; ++i)
        manyLines << QStringLiteral("line %1").arg(i);
    const struct {
        const char* name;
        QString message;
        // When false, the message is too long for the screen and must appear shortened, keeping
        // its start and its cause.
        bool whole; // every character of the message shows
    } cases[] = {
        {"a name of 260 letters and its cause", QString(260, u'n') + QStringLiteral(".qvb\r\n") + cause, true},
        {"a path of 1,400 characters", longPath + QStringLiteral("\r\n") + cause, true},
        {"a sentence of 200 words", QStringList(200, QStringLiteral("word")).join(u' ') + u'\n' + cause, true},
        {"Japanese without blanks", QString(400, QChar(0x3042)) + u'\n' + cause, true},
        {"a path of 4,000 characters", u'/' + QString(4000, u'x') + u'\n' + cause, false},
        {"300 lines", manyLines.join(u'\n') + u'\n' + cause, false},
    };
    // The available geometry leaves out areas such as a task bar, so the box is centred on this
    // part and not on the full screen.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        ShowMessage(2, c.message, QString());
        ASSERT_EQ(rec.shown().size(), 1u);
        const auto& shown = rec.shown()[0];
        EXPECT_TRUE(shown.fitsTheScreen()) << "box " << shown.geometry.width() << "x" << shown.geometry.height() << " on "
                                           << room.width() << "x" << room.height();
        EXPECT_NEAR(shown.geometry.center().x(), room.center().x(), 2);
        EXPECT_TRUE(shown.label.endsWith(u'\n' + cause)) << "the cause shows on a line of its own";
        EXPECT_TRUE(shown.label.startsWith(c.message.left(4)));
        QString joined = shown.label;
        joined.remove(u'\n');
        // Both sides are compared without line breaks, and the carriage returns of the given
        // message go too. Blanks are left in, so a line broken between two words must still keep
        // the blank between them.
        QString given = c.message;
        given.remove(u'\n').remove(u'\r');
        // A message that should fit must match character for character. For a shortened one the
        // mark is the single ellipsis character U+2026, not three full stops.
        if (c.whole)
            EXPECT_EQ(joined, given) << "only line breaks were added";
        else
            EXPECT_TRUE(shown.label.contains(QChar(0x2026))) << "shortened in its middle";
    }
}

TEST_F(MessageTest, ManyLinesPushTheButtonsDownInsteadOfCoveringThem)
{
    int shortHeight = 0;
    bool clear = false;
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        // The one-line box has to be shown first, because its height is what the six-line box is
        // compared with.
        if (box.lblMessage->text().count(u'\n') == 0) {
            shortHeight = box.height();
        } else {
            // Starts out false and is set only by the box with several lines, so the final check
            // also fails if that box never reached the hook.
            clear = box.lblMessage->geometry().bottom() < box.cmdCommand[0]->geometry().top();
            EXPECT_GT(box.height(), shortHeight);
            EXPECT_LE(box.cmdCommand[0]->geometry().bottom(), box.height());
        }
        box.reject();
    });
    ShowMessage(4, QStringLiteral("one line"), QString());
    ShowMessage(4, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6"), QString());
    boxes.reset();
    // A single line must leave the box at its height of 2040 twips, which is 136 pixels at 96 dots
    // per inch.
    EXPECT_EQ(shortHeight, platform::twipsToPixels(2040));
    EXPECT_TRUE(clear);
}
