// Every way of starting a trend window hands the files it was given to that window as its set:
// this start's command line, a second start's hand-off, a drop on the main window and the
// selection dialog of toolbar button 1. Several files come together where the way allows it.

#include "AppTestSupport.h"
#include "ProgramRun.h"
#include "app/MainSUB.h"
#include "app/frmMain.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "workspace/FileSetRules.h"
#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

class FileSetHandOn : public ShellTestBase {
protected:
    // The trend window the way opened: slot 1, shown once the events at hand are handled.
    static frmScrollTime* opened()
    {
        (void)QTest::qWaitFor([] { return gTrendWin[0] && gTrendWin[0]->isVisible(); }, 2000);
        return gTrendWin[0];
    }
    static QStringList names(const FileSet& set)
    {
        QStringList paths;
        for (const FileSetEntry& file : set.files)
            paths << file.path;
        return paths;
    }
    // A QVF file of one channel with two samples.
    QString qvf(const QString& name, uint32_t start)
    {
        fixtures::QvfFile f;
        f.channels.resize(1);
        f.samples = {{{.code = 1}}, {{.code = 2}}};
        f.start = start;
        return files.write(name, f.build());
    }
};

} // namespace

TEST_F(FileSetHandOn, EachWayReachesTheNewWindowWithItsFiles)
{
    // Two recorder files at one interval, and an archive that opens alone.
    const QString a = fixtures::writeSmallQvf(files, QStringLiteral("a run.qvf"), 100);
    const QString b = fixtures::writeSmallQvf(files, QStringLiteral("b.qvf"), 200);
    const QString archive = files.write(QStringLiteral("kept.qvb"), "not an archive");
    ASSERT_TRUE(SaveDataFolder(QFileInfo(a).absolutePath()));

    using Way = std::function<void(const QStringList&)>;
    std::unique_ptr<frmMain> main;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal(nullptr); // the selection dialog's user
    const Way commandLine = [&](const QStringList& paths) {
        // As at start-up: the command line's set goes to the main window, which opens it when
        // it first shows.
        main = std::make_unique<frmMain>(ParseCommandLine(paths).set);
        main->show();
    };
    const Way secondStart = [&](const QStringList& paths) {
        main = std::make_unique<frmMain>();
        ASSERT_TRUE(WriteDClick(ParseCommandLine(paths).set));
        main->timDoubleClickTick();
        EXPECT_TRUE(PendingHandOffs().isEmpty());
    };
    const Way drop = [&](const QStringList& paths) {
        main = std::make_unique<frmMain>();
        EXPECT_TRUE(fixtures::DropFiles(*main, paths));
    };
    const Way selection = [&](const QStringList& paths) {
        main = std::make_unique<frmMain>();
        modal.set([&paths](ShellDialog& d) {
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr);
            const DataFileType kind = KindByName(paths.first());
            select->optionClick(TypeCode(kind));
            QStringList shown;
            for (const QString& path : paths)
                shown << QFileInfo(path).fileName();
            select->highlightRows(0, shown);
            select->btnSelectClick();
            select->btnRegisterClick();
        });
        main->buttons[0]->trigger();
    };
    struct Case {
        const char* name;
        const Way* way;
        QStringList files;
        DataFileType kind;
    };
    const Case cases[] = {
        {"command line, two files", &commandLine, {a, b}, DataFileType::QVF},
        {"command line, an archive", &commandLine, {archive}, DataFileType::QVB},
        {"second start, two files", &secondStart, {a, b}, DataFileType::QVF},
        {"second start, an archive", &secondStart, {archive}, DataFileType::QVB},
        {"drop, two files", &drop, {a, b}, DataFileType::QVF},
        {"drop, an archive", &drop, {archive}, DataFileType::QVB},
        {"selection dialog, two files", &selection, {a, b}, DataFileType::QVF},
        {"selection dialog, an archive", &selection, {archive}, DataFileType::QVB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder rec; // the damaged archive's message
        (*c.way)(c.files);
        frmScrollTime* window = opened();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        const HandOver& handed = window->lastHandOver();
        EXPECT_EQ(handed.kind, c.kind);
        EXPECT_EQ(names(handed.files), c.files);
        EXPECT_EQ(handed.files.type, c.kind);
        if (c.kind == DataFileType::QVB) {
            EXPECT_EQ(handed.archive, archive);
        } else {
            // The window holds the set with each file's start, and read both files.
            EXPECT_EQ(window->fileSet().mFileNames, c.files);
            EXPECT_EQ(window->fileSet().mFileStart, (std::vector<int64_t>{100, 200}));
            EXPECT_EQ(window->fileSet().mFileType, DataFileType::QVF);
            EXPECT_EQ(handed.files.files.value(1).interval, 1000);
        }
        modal.reset();
        delete gTrendWin[0].data();
        main.reset();
        fixtures::ResetAllSlots();
    }
}

// A CSV file named on the command line (as a file manager opens it) opens as a CSV file, by this
// start or handed to the running program; every other file named that does not open is named to
// the user with the reason, never left out in silence.
TEST_F(FileSetHandOn, CommandLineOpensACsvAndNamesTheFilesLeftOut)
{
    fixtures::CsvFile csvFile;
    csvFile.columns = {{QStringLiteral("A"), QStringLiteral("V")}, {QStringLiteral("B"), QStringLiteral("mA")}};
    csvFile.rows = {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3"), QStringLiteral("4")},
                    {QStringLiteral("5"), QStringLiteral("6")}};
    const QString csv = files.write(QStringLiteral("run.csv"), csvFile.build());
    const QString notes = files.write(QStringLiteral("notes.txt"), "not a recorder file");
    const QString gone = files.path(QStringLiteral("gone.qvf"));
    const QString qvf = fixtures::writeSmallQvf(files, QStringLiteral("a.qvf"), 100);

    using Way = std::function<void(const QStringList&)>;
    std::unique_ptr<frmMain> main;
    // As the program's start does: this start's set goes to the main window, which opens it when
    // it first shows; a second start hands its set over to the running one.
    const Way commandLine = [&](const QStringList& arguments) {
        main = std::make_unique<frmMain>(TakeCommandLine(arguments));
        main->show();
    };
    const Way secondStart = [&](const QStringList& arguments) {
        main = std::make_unique<frmMain>();
        const FileSet set = TakeCommandLine(arguments);
        ASSERT_FALSE(set.files.isEmpty());
        ASSERT_TRUE(WriteDClick(set));
        main->timDoubleClickTick();
        EXPECT_TRUE(PendingHandOffs().isEmpty());
    };
    const auto text = [](int32_t number) { return QStringLiteral("en:%1").arg(number); };
    const QStringList others = {csv, notes, gone, qvf};
    const QStringList unreadableMessage = {text(unreadable::kOneFile), gone + QStringLiteral(": ") + text(unreadable::kMissing)};
    // The CSV file came first: the others are of another kind.
    const QStringList otherKinds = {text(refusal::kOtherKind), notes, qvf};
    // Alone, a file that is no recorder file is not of its kind.
    const QStringList notOfKind = {text(refusal::kNotOfKind), notes};
    struct Case {
        const char* name;
        const Way* way;
        QStringList arguments;
        std::vector<QStringList> messages; // the lines of each message shown
    };
    const Case cases[] = {
        {"command line, a CSV file", &commandLine, {csv}, {}},
        {"command line, a CSV file and files that do not open", &commandLine, others, {unreadableMessage, otherKinds}},
        {"command line, a file that is no recorder file first", &commandLine, {notes, csv}, {notOfKind}},
        {"second start, a CSV file", &secondStart, {csv}, {}},
        {"second start, a CSV file and files that do not open", &secondStart, others, {unreadableMessage, otherKinds}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder rec;
        (*c.way)(c.arguments);
        frmScrollTime* window = opened();
        ASSERT_NE(window, nullptr);
        const HandOver& handed = window->lastHandOver();
        EXPECT_EQ(handed.kind, DataFileType::CSV);
        EXPECT_EQ(names(handed.files), QStringList{csv});
        // The CSV load of the selection dialog read it, once the window has shown.
        EXPECT_TRUE(QTest::qWaitFor([] { return Slot(1).gDataCount == 3; }, 2000)) << Slot(1).gDataCount;
        EXPECT_EQ(Slot(1).gWindowTitle, QStringLiteral("run.csv"));
        std::vector<QStringList> shown;
        for (const auto& m : rec.shown())
            shown.push_back(m.text.split(u'\n'));
        EXPECT_EQ(shown, c.messages);
        delete gTrendWin[0].data();
        main.reset();
        fixtures::ResetAllSlots();
    }
}

// Several files handed to a new window are confirmed in the selection dialog first: Cancel there
// opens nothing, with no message, and the window opened for them goes again. The start's own
// window stays (as after a start without files); files the user chose in the selection dialog
// of toolbar button 1 are not asked for again.
TEST_F(FileSetHandOn, CancelInTheConfirmationOpensNothing)
{
    if (!QFile::exists(fixtures::programPath()))
        GTEST_SKIP() << "the program is not built beside the tests";
    const QString a = qvf(QStringLiteral("a.qvf"), 100);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);

    // A real second start hands its files to this process, which holds the running program's
    // lock in the folder the start hands over into.
    QTemporaryDir home;
    const QString analysis = fixtures::programAnalysisFolder(home.path());
    ASSERT_TRUE(QDir().mkpath(analysis));
    const QString savedRoot = gPath[4];
    gPath[4] = analysis;
    struct Restore {
        QString root;
        ~Restore() { gPath[4] = root; }
    } restore{savedRoot};
    QLockFile lock(analysis + QStringLiteral("plotwise.lock"));
    ASSERT_TRUE(lock.tryLock(0));

    using Way = std::function<void()>;
    std::unique_ptr<frmMain> main;
    const Way secondStart = [&] {
        main = std::make_unique<frmMain>();
        fixtures::ProgramRun second(home.path(), {a, b});
        ASSERT_TRUE(second.finished());
        EXPECT_EQ(second.exitCode(), 0) << second.log().toStdString();
        EXPECT_FALSE(PendingHandOffs().isEmpty());
    };
    const Way drop = [&] {
        main = std::make_unique<frmMain>();
        EXPECT_TRUE(fixtures::DropFiles(*main, {a, b}));
    };
    const Way commandLine = [&] {
        main = std::make_unique<frmMain>(TakeCommandLine(QStringList{a, b}));
        main->show();
    };
    struct Case {
        const char* name;
        const Way* way;
        bool windowStays;
    };
    const Case cases[] = {
        {"second start", &secondStart, false},
        {"drop on the main window", &drop, false},
        {"this start's command line", &commandLine, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dialogs = 0;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&dialogs](ShellDialog& d) {
            ++dialogs;
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr);
            EXPECT_EQ(select->fileSet().files.size(), 2);
            d.show();
            fixtures::ClickButton(select->btnCancel);
        });
        fixtures::MessageRecorder rec;
        (*c.way)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs > 0; }, 5000));
        frmScrollTime* window = gTrendWin[0];
        ASSERT_NE(window, nullptr);
        // The cancel was handled (the window holds no file, and one opened for them has gone), and
        // what it queued has run; nothing else happened.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->fileSet().mFileNames.isEmpty() && window->isVisible() == c.windowStays; }, 5000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(rec.shown().empty()) << rec.shown().front().text.toStdString();
        EXPECT_EQ(window->isVisible(), c.windowStays);
        EXPECT_EQ(Slot(1).gWinUsed, c.windowStays);
        EXPECT_EQ(window->fileSet().mFileCount, 0);
        EXPECT_EQ(Slot(1).gDataCount, 0);
        for (int slot = 2; slot <= 10; ++slot)
            EXPECT_FALSE(gTrendWin[size_t(slot - 1)] && gTrendWin[size_t(slot - 1)]->isVisible()) << slot;
        EXPECT_TRUE(PendingHandOffs().isEmpty());
        modal.reset();
        delete gTrendWin[0].data();
        main.reset();
        fixtures::ResetAllSlots();
    }
}

// Files chosen in the selection dialog of toolbar button 1 are the confirmed set: the new window
// loads them without showing the dialog again, whether one file or several.
TEST_F(FileSetHandOn, FilesChosenForANewWindowAreNotAskedForAgain)
{
    const QString a = qvf(QStringLiteral("a.qvf"), 100);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    ASSERT_TRUE(SaveDataFolder(QFileInfo(a).absolutePath()));
    for (const QStringList& chosen : {QStringList{a}, QStringList{a, b}}) {
        SCOPED_TRACE(chosen.size());
        frmMain main;
        int dialogs = 0;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            ++dialogs;
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr);
            select->optionClick(TypeCode(DataFileType::QVF));
            QStringList shown;
            for (const QString& path : chosen)
                shown << QFileInfo(path).fileName();
            select->highlightRows(0, shown);
            select->btnSelectClick();
            select->btnRegisterClick();
        });
        main.buttons[0]->trigger();
        frmScrollTime* window = opened();
        ASSERT_NE(window, nullptr);
        // The load ended (its data is there) and what it queued has run: the files were not asked
        // for again.
        EXPECT_TRUE(QTest::qWaitFor([] { return Slot(1).gDataCount > 0; }, 5000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(window->fileSet().mFileNames, chosen);
        modal.reset();
        delete gTrendWin[0].data();
        fixtures::ResetAllSlots();
    }
}
