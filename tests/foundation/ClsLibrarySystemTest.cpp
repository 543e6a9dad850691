/*
 * Checks the parts of clsLibrary that deal with time, window messages, the platform and the
 * standard dialogs. No real clock or dialog is needed: a fake tick counter drives the stopwatch,
 * and a hook receives each dialog request and fills in the answer. Messages pass through a
 * numbered queue that works only between hookWindow and unhookWindow, and a recording logger shows
 * what was traced on the way. The dialog hook belongs to the class and not to one object, so it
 * has to be removed after each test.
 */
#include "foundation/clsLibrary.h"

#include "fixtures/FoundationFixtures.h"
#include "foundation/Stopwatch.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Tests hold it through a shared pointer and hand a copy of that pointer to setLogs, so they can
// still read the lines after the library has written them.
struct RecordingLogger : LibraryLogger {
    QStringList lines;
    void LogWrite(const QString& text) override { lines << text; }
};

// Answers the library's dialogs: records each request and applies the given answer.
struct DialogAnswers {
    std::vector<LibraryDialog> seen;
    // Does nothing by default and so leaves the request unaccepted, which the library treats as a
    // cancelled dialog. Tests replace it between calls.
    std::function<void(LibraryDialog&)> answer = [](LibraryDialog&) {};
    DialogAnswers()
    {
        // The hook keeps a pointer to this object, so the object must stay where it is while the
        // hook is set, and the destructor has to remove the hook before the pointer goes stale.
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            answer(d);
            // Copied after the answer was applied, so seen holds the request together with the
            // test's changes.
            seen.push_back(d);
        });
    }
    ~DialogAnswers() { clsLibrary::setDialogHook(nullptr); }
};

// Gives the number of the vb::Error thrown by f, or 0 if nothing was thrown. Exceptions of other
// types pass through and fail the test.
template <typename F>
int errorNumber(F f)
{
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(ClsLibrarySystem, StopwatchIntervalsAndTotal)
{
    fixtures::FakeTicks ticks;
    clsLibrary lib;
    // The first call has no earlier reading to measure from, so it gives 0 and sets the starting
    // point.
    EXPECT_EQ(lib.getStopWatch(), 0);
    ticks.now += 100;
    EXPECT_EQ(lib.getStopWatch(), 100);
    ticks.now += 50;
    EXPECT_EQ(lib.getStopWatch(), 50);
    // The total is the sum of the intervals, 100 + 50, and reading it sets it back to 0.
    EXPECT_EQ(lib.GetIntegrationTime(), 150);
    EXPECT_EQ(lib.GetIntegrationTime(), 0);
    // An interval across the wrap of the tick counter.
    ticks.now = 0xFFFFFF00u;
    // Called for its effect: it moves the starting point to just below the wrap. The unsigned
    // difference 0x100 - 0xFFFFFF00 then comes to 0x200, as if the counter had run on.
    lib.getStopWatch();
    ticks.now = 0x100u;
    EXPECT_EQ(lib.getStopWatch(), 0x200);
    EXPECT_EQ(lib.win32GetTickCount(), 0x100);

    // The two shared instances are made once and keep their own stopwatches.
    EXPECT_EQ(&gLib(), &gLib());
    EXPECT_NE(&gLib(), &gRecordLib());
    // Both instances live as long as the process and may carry readings from elsewhere, so one
    // gets a new starting point and the other an emptied total before anything is measured.
    gLib().getStopWatch();
    gRecordLib().GetIntegrationTime();
    ticks.now += 30;
    EXPECT_EQ(gLib().getStopWatch(), 30);
    EXPECT_EQ(gRecordLib().GetIntegrationTime(), 0);
    // Takes out the 30 just added, so that later users of the shared instance do not find it in
    // their total.
    gLib().GetIntegrationTime();
}

TEST(ClsLibrarySystem, MessageQueueInOrder)
{
    clsLibrary lib;
    int32_t m = 0, w = 0, l = 0;
    // Before a window is hooked, both ends of the queue raise an error instead of storing or
    // returning anything.
    EXPECT_EQ(errorNumber([&] { lib.pushWMsg(1, 2, 3); }), 91);
    EXPECT_EQ(errorNumber([&] { lib.pullWMsg(m, w, l); }), 91);

    auto trace = std::make_shared<RecordingLogger>();
    lib.setLogs(nullptr, trace);
    // A null window is enough to open the queue, so ordering can be tested without a real one.
    lib.hookWindow(nullptr);
    for (int32_t i = 1; i <= 3; ++i)
        lib.pushWMsg(i * 10, i * 100, -i);
    for (int32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lib.pullWMsg(m, w, l), i);
        EXPECT_EQ(m, i * 10);
        EXPECT_EQ(w, i * 100);
        EXPECT_EQ(l, -i);
    }
    // An empty queue returns 0, which is no message number as these start at 1, and leaves the
    // arguments as they were.
    m = w = l = 9;
    EXPECT_EQ(lib.pullWMsg(m, w, l), 0);
    EXPECT_EQ(m, 9);
    EXPECT_EQ(trace->lines.first(), QLatin1String("[LibraryTrace][WindowMessageRecieve]No:1uMsg:10wParam:100lParam:-1"));

    // Numbers go on after messages were taken out.
    lib.pushWMsg(4, 0, 0);
    lib.pushWMsg(5, 0, 0);
    EXPECT_EQ(lib.pullWMsg(m, w, l), 4);
    // Pushed while 5 is still waiting, so the next pull must give 5 and not the newest message.
    lib.pushWMsg(6, 0, 0);
    EXPECT_EQ(lib.pullWMsg(m, w, l), 5);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(lib.pullWMsg(m, w, l), 6);
    EXPECT_EQ(m, 6);

    lib.unhookWindow(nullptr);
    EXPECT_EQ(errorNumber([&] { lib.pushWMsg(1, 2, 3); }), 91);
}

TEST(ClsLibrarySystem, MessagesSentToAHookedWindow)
{
    QWidget target;
    // sendWindowMsg finds its target by this title; the window does not have to be shown.
    target.setWindowTitle(QStringLiteral("Library target"));
    clsLibrary lib;
    auto trace = std::make_shared<RecordingLogger>();
    lib.setLogs(nullptr, trace);
    lib.hookWindow(&target);
    lib.sendWindowMsg(QStringLiteral("Library target"), 5, 6, 7);
    lib.sendWindowMsg(QStringLiteral("No such window"), 8, 9, 10);
    int32_t m = 0, w = 0, l = 0;
    EXPECT_EQ(lib.pullWMsg(m, w, l), 1);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(l, 7);
    // Only one message arrived: the one sent to an unknown title was dropped without an error.
    EXPECT_EQ(lib.pullWMsg(m, w, l), 0);
    EXPECT_EQ(trace->lines.first(),
              QStringLiteral("[LibraryTrace][WindowMessageSend]WindowTitle:Library target→uMsg:5wParam:6lParam:7"));
    lib.unhookWindow(&target);
    lib.sendWindowMsg(QStringLiteral("Library target"), 5, 6, 7); // no longer caught
}

TEST(ClsLibrarySystem, NoWindowsHere)
{
    clsLibrary lib;
    int32_t code = 42;
    EXPECT_EQ(lib.getWindowsVersion(code), QString());
    // The output argument keeps its 42, so callers cannot rely on it being filled here.
    EXPECT_EQ(code, 42);
    EXPECT_EQ(lib.getSystemPath(), QLatin1String("/"));
    EXPECT_FALSE(lib.IsIDE());
    // Without loggers the error paths run without effect.
    EXPECT_FALSE(lib.makeDir(QStringLiteral("C:\\nowhere")));
}

TEST(ClsLibrarySystem, FileDialogsThroughTheHook)
{
    fixtures::ScopedProgramFolder program;
    DialogAnswers dialogs;
    clsLibrary lib;
    const QChar nul(u'\0');
    // The filter alternates descriptions and patterns, parted by NUL and ended by two of them. It
    // is turned into Qt's form: "*.qvf;*.dnf" becomes "(*.qvf *.dnf)" and "*.*" becomes "*".
    const QString filter = QStringLiteral("Data") + nul + QStringLiteral("*.qvf;*.dnf") + nul + QStringLiteral("All") +
                           nul + QStringLiteral("*.*") + nul + nul;

    EXPECT_EQ(lib.showFileOpen(nullptr, QStringLiteral("Open"), filter, QString(), 0), QString());
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, LibraryDialog::Kind::FileOpen);
    EXPECT_EQ(dialogs.seen[0].filter, QLatin1String("Data (*.qvf *.dnf);;All (*)"));
    // An empty start folder is replaced by the program folder, without its trailing separator.
    EXPECT_EQ(dialogs.seen[0].folder, program.path().chopped(1));
    EXPECT_EQ(dialogs.seen[0].title, QLatin1String("Open"));

    // Builds the path from the request itself, so the returned path also proves which folder and
    // file name the library passed on.
    dialogs.answer = [](LibraryDialog& d) {
        d.path = d.folder + QStringLiteral("/") + (d.fileName.isEmpty() ? QStringLiteral("chosen.qvf") : d.fileName);
        d.accepted = true;
    };
    EXPECT_EQ(lib.showFileOpen(nullptr, QString(), QStringLiteral("Data|*.qvf"), QStringLiteral("/data"), 0),
              QLatin1String("/data/chosen.qvf"));
    EXPECT_EQ(dialogs.seen.back().filter, QLatin1String("Data (*.qvf)"));
    // A description that names its patterns already keeps them once.
    lib.showFileSave(nullptr, QString(), QStringLiteral("CSV-Datei(*.csv)|*.csv|Text (*.txt)|*.txt|"), QString(),
                     QString(), 2);
    EXPECT_EQ(dialogs.seen.back().filter, QLatin1String("CSV-Datei(*.csv);;Text (*.txt)"));
    EXPECT_EQ(lib.showFileSave(nullptr, QString(), filter, QStringLiteral("/out"), QStringLiteral("a.csv"), 2),
              QLatin1String("/out/a.csv"));
    EXPECT_EQ(dialogs.seen.back().flags, 2);
    EXPECT_EQ(lib.showFolderSelect(nullptr, QStringLiteral("Folder"), QStringLiteral("/x")), QLatin1String("/x/chosen.qvf"));
    EXPECT_EQ(dialogs.seen.back().kind, LibraryDialog::Kind::Folder);
}

TEST(ClsLibrarySystem, ColourAndFontDialogsThroughTheHook)
{
    DialogAnswers dialogs;
    clsLibrary lib;

    // Cancelled: the initial colour; the custom colours the user defined are offered next time.
    dialogs.answer = [](LibraryDialog& d) { d.customColours[0] = 0x123456; };
    // The dialog was not accepted, yet the custom colour set in it is kept for the next call,
    // while the colour result is the one passed in.
    EXPECT_EQ(lib.showColorSelect(nullptr, 0x0000FF), 0x0000FF);
    EXPECT_EQ(dialogs.seen[0].colour, 0x0000FF);
    EXPECT_EQ(dialogs.seen[0].customColours[0], 0x123456);
    dialogs.answer = [](LibraryDialog& d) {
        // Runs inside the dialog, before anything is changed, so it sees what the library offers:
        // the colour kept from the cancelled call, and 0xFFFFFF in a slot that was not set.
        EXPECT_EQ(d.customColours[0], 0x123456);
        EXPECT_EQ(d.customColours[15], 0xFFFFFF);
        d.colour = 0x00FF00;
        d.accepted = true;
    };
    EXPECT_EQ(lib.showColorSelect(nullptr, 0x0000FF), 0x00FF00);

    QString name = QStringLiteral("Arial");
    double size = 10;
    int32_t colour = 0x0000FF;
    int16_t charSet = 128;
    bool bold = false, italic = true, strikeout = false, underline = false;
    dialogs.answer = [](LibraryDialog&) {};
    // On cancel the result is empty and the by-reference arguments keep their values.
    EXPECT_EQ(lib.showFontSelect(nullptr, name, size, colour, charSet, bold, italic, strikeout, underline), QString());
    EXPECT_EQ(name, QLatin1String("Arial"));
    EXPECT_EQ(dialogs.seen.back().font.name, QLatin1String("Arial"));
    EXPECT_TRUE(dialogs.seen.back().font.italic);

    dialogs.answer = [](LibraryDialog& d) {
        d.font = {QStringLiteral("Courier"), 30.0, true, false, true, true};
        d.accepted = true;
    };
    EXPECT_EQ(lib.showFontSelect(nullptr, name, size, colour, charSet, bold, italic, strikeout, underline),
              QLatin1String("Courier"));
    EXPECT_EQ(name, QLatin1String("Courier"));
    // The size of 30 chosen in the dialog comes back as 24.0, so the caller's size can differ from
    // the one picked. Colour and character set keep their old values, as the answer supplied only
    // a font.
    EXPECT_EQ(size, 24.0);
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_TRUE(strikeout);
    EXPECT_TRUE(underline);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(charSet, 128);
}
