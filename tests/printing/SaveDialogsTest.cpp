// Where the save dialogs of a trend window start: the PDFs of the print window, the sample list,
// the marker view (and its preview) and the batch window, the picture of the chart and the analysis file each
// start beside the data file with the data file's name, and later in the folder the user chose
// last for that kind of file (one folder for all PDFs).
#include "PrintWindowSupport.h"

#include "fixtures/ButtonClicks.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FileDialogActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/SmallDrive.h"
#include "fixtures/StuckDrive.h"
#include "app/TerminationSignal.h"
#include "app/frmMain.h"
#include "foundation/DataFolder.h"
#include "foundation/SaveFolders.h"
#include "foundation/clsLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/zip/Zip.h"
#include "printing/frmBatchInfo.h"
#include "printing/sumPrev.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendWindowControls.h"
#include "views/frmItiran.h"
#include "views/frmMarkerView.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <map>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int16_t kSlot = 5;

class SaveDialogs : public printtest::PrintWindowTest {
protected:
    SaveDialogs() : PrintWindowTest(kSlot) {}
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        platform::setPdfOutputPath(QString()); // every PDF job asks for its file
        platform::shell::setOpenHook([](const QString&) { return true; });
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            if (d.kind != LibraryDialog::Kind::FileSave)
                return;
            asked.push_back(d);
            if (chosenFilter >= 0)
                d.selectedFilter = d.filter.split(QStringLiteral(";;")).value(chosenFilter);
            d.path = answer;
            d.accepted = !answer.isEmpty();
            if (whenAnswered)
                whenAnswered();
        });
    }
    void TearDown() override
    {
        clsLibrary::setDialogHook({});
        PrintWindowTest::TearDown();
    }

    // Clicks a button of the print window (1 print, 5 save the picture).
    void printWindowButton(int button)
    {
        withPrintWindow([&](frmPrintSet& print) {
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[size_t(button)]), Qt::LeftButton);
        });
    }
    // Clicks the print button (from 1, separators counted) of a satellite window the trend
    // window's command `command` opens; a page set-up before the print is accepted, a preview
    // prints through its own print button.
    template <typename Satellite>
    void satellitePrint(int command, QPointer<QWidget> SatelliteWindows::* link, int button,
                        QToolBar* (*bar)(Satellite&))
    {
        window.ToolbarButton(1, command)->trigger();
        auto* satellite = qobject_cast<Satellite*>((window.satellites().*link).data());
        ASSERT_NE(satellite, nullptr);
        const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& d) {
            if (auto* setup = dynamic_cast<SPRDprint*>(&d))
                QTest::mouseClick(setup->Command1, Qt::LeftButton);
            else if (auto* preview = dynamic_cast<sumPrev*>(&d))
                QTest::mouseClick(preview->cmdPrint, Qt::LeftButton);
        });
        fixtures::ClickToolbarButton(bar(*satellite), button);
    }

    // Clicks an export button of the data list (8 text, 9 workbook) and closes the list.
    void listExport(int button)
    {
        window.ToolbarButton(1, 5)->trigger();
        auto* list = qobject_cast<frmItiran*>(window.satellites().sampleList.data());
        ASSERT_NE(list, nullptr);
        fixtures::ClickToolbarButton(list->Toolbar1, button);
        list->close();
    }
    // Runs the analysis file's Save.
    void saveArchive() { window.widgets().Trndsaveload[0]->trigger(); }
    // A save of the window: what it saves, its file's name and the command that runs it.
    struct Save {
        const char* kind;
        QString name;
        std::function<void()> run;
    };
    // The file that was there before a save: `bytes` as `name` in `folder`; its path.
    static QString fileThatWasThere(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
        return path;
    }
    // A folder of the test's own for the files of one case.
    QString folderFor(const char* kind) const
    {
        const QString folder = env.dir.path() + u'/' + QString::fromLatin1(kind).replace(u' ', u'_');
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    // Runs `command`, the save dialog it opens answered with `path`.
    void answerWith(const QString& path, const std::function<void()>& command)
    {
        asked.clear();
        answer = path;
        command();
    }

    std::vector<LibraryDialog> asked;
    QString answer;
    int chosenFilter = -1; // the filter the user chooses (-1: the one the dialog shows)
    std::function<void()> whenAnswered; // what happens as the user answers the dialog
};

} // namespace

TEST_F(SaveDialogs, StartBesideTheDataFileThenWhereTheLastFileOfTheKindWent)
{
    ASSERT_EQ(load({printtest::recording(true)}), LoadResult::Loaded);
    const QString dataFolder = QFileInfo(window.fileSet().mFileNames.value(0)).absolutePath();
    ASSERT_EQ(QFileInfo(window.fileSet().mFileNames.value(0)).fileName(), QStringLiteral("F1.QVF"));

    const struct {
        const char* kind;
        SaveKind folderKind;
        QString name;
        std::function<void()> run;
    } cases[] = {
        {"PDF of the trend page", SaveKind::Pdf, QStringLiteral("F1.pdf"), [&] { printWindowButton(1); }},
        {"picture of the chart", SaveKind::Picture, QStringLiteral("F1.bmp"), [&] { printWindowButton(5); }},
        {"analysis file", SaveKind::Archive, QStringLiteral("F1.qvb"),
         [&] { window.widgets().Trndsaveload[0]->trigger(); }},
        {"PDF of the sample list", SaveKind::Pdf, QStringLiteral("F1.pdf"),
         [&] {
             satellitePrint<frmItiran>(5, &SatelliteWindows::sampleList, 7,
                                       [](frmItiran& list) { return list.Toolbar1; });
         }},
        {"PDF of the marker view", SaveKind::Pdf, QStringLiteral("F1.pdf"),
         [&] {
             satellitePrint<frmMarkerView>(6, &SatelliteWindows::markerView, 12,
                                           [](frmMarkerView& view) { return view.widgets().Toolbar1; });
         }},
        {"PDF of the marker view's preview", SaveKind::Pdf, QStringLiteral("F1.pdf"),
         [&] {
             satellitePrint<frmMarkerView>(6, &SatelliteWindows::markerView, 11,
                                           [](frmMarkerView& view) { return view.widgets().Toolbar1; });
         }},
        {"PDF of the batch window", SaveKind::Pdf, QStringLiteral("F1.pdf"),
         [&] {
             satellitePrint<frmBatchInfo>(13, &SatelliteWindows::batchInfo, 1,
                                          [](frmBatchInfo& batch) { return batch.stbMain; });
         }},
    };
    std::map<SaveKind, QString> lastFolder; // where the last file of each kind went
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString chosen = folderFor(c.kind);
        ASSERT_TRUE(QDir().mkpath(chosen));
        fixtures::MessageRecorder messages;

        asked.clear();
        answer = chosen + u'/' + c.name;
        c.run();
        ASSERT_EQ(asked.size(), 1u);
        const auto before = lastFolder.find(c.folderKind);
        EXPECT_EQ(asked[0].folder, before == lastFolder.end() ? dataFolder : before->second)
            << "beside the data file the first time, later where the last one of its kind went";
        EXPECT_EQ(asked[0].fileName, c.name) << "named after the data file";
        EXPECT_TRUE(QFileInfo::exists(answer));
        lastFolder[c.folderKind] = chosen;

        asked.clear();
        answer.clear(); // the user closes the dialog
        c.run();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].folder, chosen) << "then where the last one went";
        EXPECT_EQ(asked[0].fileName, c.name);
    }
}

// A name typed without an extension is saved with the extension of the filter chosen in the
// dialog, in every save dialog of a trend window.
TEST_F(SaveDialogs, NameWithoutExtensionTakesTheChosenFiltersExtension)
{
    ASSERT_EQ(load({printtest::recording(true)}), LoadResult::Loaded);
    const auto markerExport = [&] {
        window.ToolbarButton(1, 6)->trigger();
        auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
        ASSERT_NE(view, nullptr);
        fixtures::ClickToolbarButton(view->widgets().Toolbar1, 13);
    };
    const struct {
        const char* kind;
        int filter;
        std::function<void()> run;
        QStringList extensions; // the one the filter gives (a text export: CSV, or TXT alone where a comma is the decimal mark)
    } cases[] = {
        {"PDF of the trend page", -1, [&] { printWindowButton(1); }, {"pdf"}},
        {"picture of the chart", -1, [&] { printWindowButton(5); }, {"bmp"}},
        {"picture of the chart, JPEG chosen", 1, [&] { printWindowButton(5); }, {"jpg"}},
        {"analysis file", -1, [&] { window.widgets().Trndsaveload[0]->trigger(); }, {"qvb"}},
        {"export of the marker view", -1, markerExport, {"csv", "txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString chosen = folderFor(c.kind);
        chosenFilter = c.filter;
        fixtures::MessageRecorder messages;
        answerWith(chosen + QStringLiteral("/typed"), c.run);
        ASSERT_EQ(asked.size(), 1u);
        const QStringList written = QDir(chosen).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(written.size(), 1) << written.join(u',').toStdString();
        EXPECT_TRUE(c.extensions.contains(QFileInfo(written[0]).suffix()) && QFileInfo(written[0]).completeBaseName() == u"typed")
            << written[0].toStdString();
        if (c.extensions.size() > 1) {
            EXPECT_TRUE(asked[0].filter.section(QStringLiteral(";;"), 0, 0).contains(QStringLiteral("*.") + QFileInfo(written[0]).suffix()))
                << "the extension of the filter shown first";
        }
    }
}

// A file the user saves to a drive that stops answering once the save dialog is answered (the
// server of a network share gone meanwhile): the analysis file, the exports of the data list and
// the marker view, the chart's picture and the PDF each fail within seconds saying that the drive
// does not answer, the window
// answering meanwhile; once the drive answers again, the file that was there is whole and nothing
// of ours is left beside it or in the staging folder.
TEST_F(SaveDialogs, AFileWrittenToADriveThatStopsAnsweringMeanwhileFailsWithItsCauseAndLeavesTheOldFile)
{
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const auto markerExport = [&] {
        window.ToolbarButton(1, 6)->trigger();
        auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
        ASSERT_NE(view, nullptr);
        fixtures::ClickToolbarButton(view->widgets().Toolbar1, 13);
        view->close();
    };
    const Save cases[] = {
        {"analysis file", QStringLiteral("F1.qvb"), [&] { saveArchive(); }},
        {"text export of the data list", QStringLiteral("F1.csv"), [&] { listExport(8); }},
        {"workbook of the data list", QStringLiteral("F1.xlsx"), [&] { listExport(9); }},
        {"export of the marker view", QStringLiteral("F1.csv"), markerExport},
        {"picture of the chart", QStringLiteral("F1.bmp"), [&] { printWindowButton(5); }},
        {"PDF of the trend page", QStringLiteral("F1.pdf"), [&] { printWindowButton(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
        REQUIRE_STUCK_DRIVE(drive);
        const QByteArray old("the file that was there");
        const QString path = fileThatWasThere(drive.root(), c.name, old);
        fixtures::MessageRecorder messages;
        answer = path;
        whenAnswered = [&drive] { ASSERT_TRUE(drive.stop()) << drive.reason().toStdString(); };
        // Turns of the event loop while the drive is stopped and a thread of the program waits on
        // it: the window answers while the write waits.
        int turns = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { turns += drive.stopped() && fixtures::StuckDrive::threadsWaiting() > 0; });
        tick.start(10);
        c.run();
        tick.stop();
        whenAnswered = {};
        EXPECT_TRUE(drive.stopped()) << "the write waited on the drive";
        EXPECT_GT(turns, 0) << "the window answered nothing while the write waited";
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString said = messages.shown()[0].text;
        EXPECT_TRUE(said.contains(path) && said.contains(GetLangText(994))) << said.toStdString();

        drive.answer();
        EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << "the file that was there is whole";
        EXPECT_EQ(QDir(drive.root()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
        EXPECT_TRUE(QDir(platform::stagingFolder()).entryList({u'.' + c.name + QStringLiteral(".~pw*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

namespace {

// The names in a folder, hidden ones and folders too, sorted.
QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's work folder and the system's temporary folder in `folder` for the scope.
class WorkFolderIn {
public:
    explicit WorkFolderIn(const QString& folder) : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_before(qgetenv("TMPDIR"))
    {
        platform::setStagingFolder(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~WorkFolderIn()
    {
        platform::setStagingFolder(QString());
        if (m_had)
            qputenv("TMPDIR", m_before);
        else
            qunsetenv("TMPDIR");
    }
    WorkFolderIn(const WorkFolderIn&) = delete;
    WorkFolderIn& operator=(const WorkFolderIn&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

} // namespace

// The work folder and the system's temporary folder on a full disk while the analysis file, the
// data list's text export and the PDF of the trend page go to a folder with room: each is saved
// whole, as if the work folder had room, and nothing of it goes to the full disk. The workbook,
// which is made in the work folder, fails saying so.
TEST_F(SaveDialogs, SavesToADriveWithRoomSucceedWhenTheWorkFolderIsOnAFullDisk)
{
    fixtures::SmallDrive full(fixtures::SmallDrive::Full);
    REQUIRE_SMALL_DRIVE(full);
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const struct {
        const char* kind;
        QString name;
        std::function<void()> run;
        std::function<bool(const QString& path)> whole;
    } cases[] = {
        {"analysis file", QStringLiteral("F1.qvb"), [&] { saveArchive(); },
         [](const QString& path) { return platform::zip::memberNames(path).contains(QStringLiteral("sprd1.ss2")); }},
        {"text export of the data list", QStringLiteral("F1.csv"), [&] { listExport(8); },
         [](const QString& path) { return bytesOf(path).count("\r\n") == 61; }},
        {"PDF of the trend page", QStringLiteral("F1.pdf"), [&] { printWindowButton(1); },
         [](const QString& path) { return printtest::pdfPages(path) == 1; }},
    };
    const QString folder = folderFor("room");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = folder + u'/' + c.name;
        fixtures::MessageRecorder messages;
        {
            const WorkFolderIn work(full.root());
            answerWith(path, c.run);
        }
        for (const auto& shown : messages.shown())
            EXPECT_NE(shown.icon, 2) << shown.text.toStdString();
        EXPECT_TRUE(c.whole(path)) << "the file is whole";
        EXPECT_EQ(namesIn(full.root()), QStringList{QStringLiteral("filler")});
    }
    EXPECT_EQ(namesIn(folder), (QStringList{QStringLiteral("F1.csv"), QStringLiteral("F1.pdf"), QStringLiteral("F1.qvb")}));

    // The workbook is made in the work folder: it fails there, naming itself, the work folder and
    // the cause, and leaves nothing.
    fixtures::MessageRecorder messages;
    const QString book = folder + QStringLiteral("/F1.xlsx");
    {
        const WorkFolderIn work(full.root());
        answerWith(book, [&] { listExport(9); });
    }
    ASSERT_EQ(messages.shown().size(), 1u);
    const QString said = messages.shown()[0].text;
    EXPECT_TRUE(said.startsWith(book + u'\n') && said.endsWith(u'\n' + full.root() + QStringLiteral(": ") + qt_error_string(ENOSPC)))
        << said.toStdString();
    EXPECT_FALSE(QFile::exists(book));
    EXPECT_EQ(namesIn(full.root()), QStringList{QStringLiteral("filler")});
}

// A save that fails names the file and the system's cause, whichever save it is and whatever
// refused it: a folder on a drive that takes no new file, a full drive, a folder of the file's
// name. Nothing of the save is left there. (A drive that stops answering is named so, with the
// file: AFileWrittenToADriveThatStopsAnsweringMeanwhileFailsWithItsCauseAndLeavesTheOldFile.)
TEST_F(SaveDialogs, EachFailedSaveNamesTheFileAndTheCause)
{
    fixtures::SmallDrive readOnly(fixtures::SmallDrive::ReadOnly);
    REQUIRE_SMALL_DRIVE(readOnly);
    fixtures::SmallDrive full(fixtures::SmallDrive::Full);
    REQUIRE_SMALL_DRIVE(full);
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const QString named = folderFor("folders of the files' names");
    const struct {
        const char* where;
        QString folder;
        int error;
        bool folderOfTheName = false;
    } wheres[] = {
        {"a read-only drive", readOnly.root(), EROFS},
        {"a full drive", full.root(), ENOSPC},
        {"a folder of the file's name", named, EISDIR, true},
    };
    const Save saves[] = {
        {"text export of the data list", QStringLiteral("F1.csv"), [&] { listExport(8); }},
        {"workbook of the data list", QStringLiteral("F1.xlsx"), [&] { listExport(9); }},
        {"picture of the chart", QStringLiteral("F1.bmp"), [&] { printWindowButton(5); }},
        {"PDF of the trend page", QStringLiteral("F1.pdf"), [&] { printWindowButton(1); }},
    };
    for (const auto& w : wheres) {
        SCOPED_TRACE(w.where);
        for (const auto& save : saves) {
            SCOPED_TRACE(save.kind);
            const QString path = w.folder + u'/' + save.name;
            if (w.folderOfTheName) {
                ASSERT_TRUE(QDir().mkpath(path));
            }
            const QStringList before = namesIn(w.folder);
            fixtures::MessageRecorder messages;
            answerWith(path, save.run);
            ASSERT_EQ(messages.shown().size(), 1u);
            const QString said = messages.shown()[0].text;
            EXPECT_TRUE(said.contains(path)) << said.toStdString();
            EXPECT_TRUE(said.endsWith(u'\n' + qt_error_string(w.error))) << said.toStdString();
            EXPECT_EQ(namesIn(w.folder), before) << "nothing of the save is left";
        }
    }
}

// A save whose drive stops answering right after the rename over the old file has been asked for
// (the file whole on the drive): the message names the file and says that it appears under its
// name once the drive answers, not that it failed; once the drive answers the new file is there,
// whole, with nothing beside it.
TEST_F(SaveDialogs, AFileWhoseDriveStopsAnsweringAfterItsRenameWasAskedAppearsOnceTheDriveAnswers)
{
    env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
    TrMdiForm::unload();
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const Save cases[] = {
        {"analysis file", QStringLiteral("F1.qvb"), [&] { saveArchive(); }},
        {"text export of the data list", QStringLiteral("F1.csv"), [&] { listExport(8); }},
        {"PDF of the trend page", QStringLiteral("F1.pdf"), [&] { printWindowButton(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
        REQUIRE_STUCK_DRIVE(drive);
        const QByteArray old("the file that was there");
        const QString path = fileThatWasThere(drive.root(), c.name, old);
        fixtures::MessageRecorder messages;
        {
            const fixtures::ScopedHook<&platform::setRenameAskedHook> stop([&drive](const QString&) { drive.stop(); });
            answerWith(path, c.run);
        }
        EXPECT_TRUE(drive.stopped()) << "the save waited on the drive";
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text.toStdString(), (path + u'\n' + GetLangText(998)).toStdString());
        EXPECT_EQ(GetLangText(998), QStringLiteral("en:998"));

        drive.answer();
        EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
        const QByteArray saved = bytesOf(path);
        EXPECT_FALSE(saved.isEmpty() || saved == old) << "the new file is in place";
        EXPECT_EQ(namesIn(drive.root()), QStringList{c.name});
    }
}

// What programs that ended during a save left beside their file (their temporary files, which
// the drive made whole only after they had gone): the next save into that folder removes every
// one, whatever file it was for; a save of this program running now and another program's files
// stay.
TEST_F(SaveDialogs, WhatProgramsThatEndedDuringASaveLeftGoesAtTheNextSaveBesideIt)
{
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const QString folder = folderFor("left behind");
    QProcess ended;
    ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$0/.F0.qvb.~pw$$-a1\" \"$0/.F2.csv.~pw$$-b2\" && "
                                                                             "mkdir \"$0/.plotwise-archive.~pw$$-c3\""),
                                       folder});
    ASSERT_TRUE(ended.waitForFinished(10000));
    ASSERT_EQ(ended.exitCode(), 0);
    ASSERT_EQ(namesIn(folder).size(), 3);
    const QString running = platform::temporaryPrefix(QStringLiteral("F0.qvb")) + QStringLiteral("r");
    const QString foreign = QStringLiteral(".F0.qvb.~pwnone-d4");
    for (const QString& name : {running, foreign}) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    fixtures::MessageRecorder messages;
    answerWith(folder + QStringLiteral("/F1.qvb"), [&] { saveArchive(); });
    EXPECT_TRUE(messages.shown().empty());
    QStringList left{running, foreign, QStringLiteral("F1.qvb")};
    left.sort();
    EXPECT_EQ(namesIn(folder), left);
}

// The program asked to end while a save waits on a drive that has stopped answering - its main
// window closed, or SIGTERM from the system: the main window and the save's progress stay until
// the save has ended, within about a second, with its message; the program ends after it.
TEST_F(SaveDialogs, TheProgramAskedToEndDuringASaveEndsAfterTheSave)
{
    const fixtures::ScopedWorkFolders work; // the main window keeps its backups there
    const struct {
        const char* how;
        bool signal;
    } ways[] = {{"its main window closed", false}, {"SIGTERM", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
        fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
        REQUIRE_STUCK_DRIVE(drive);
        frmMain main;
        main.show();
        bool ended = false; // the program's end, once the system asked for it
        const CloseOnTermination endAsked(main, [&ended] { ended = true; });
        bool asked = false;
        int looks = 0;
        bool stayed = true;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!asked || fixtures::StuckDrive::threadsWaiting() == 0)
                return;
            ++looks;
            const frmProgress* progress = gProgressWin[size_t(kSlot - 1)];
            stayed = stayed && main.isVisible() && progress && progress->isVisible();
        });
        whenAnswered = [&] {
            ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
            tick.start(10);
            QTimer::singleShot(0, [&] {
                if (way.signal)
                    ::kill(::getpid(), SIGTERM);
                else
                    main.close();
                asked = true;
            });
        };
        fixtures::MessageRecorder messages;
        const QString path = drive.root() + QStringLiteral("/F1.qvb");
        answerWith(path, [&] { saveArchive(); });
        tick.stop();
        whenAnswered = {};
        EXPECT_GT(looks, 0) << "the save did not wait for the drive after the end was asked";
        EXPECT_TRUE(stayed) << "the windows went while the save ran";
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.contains(path)) << messages.shown()[0].text.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible() && ended == way.signal; }, 10000))
            << "the program did not end after the save";
        drive.answer();
        EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
    }
}

namespace {

// The program's own file dialogs, as the user meets them (no dialog hook): their language, their
// place in front of the window that opened them, and a drive that does not answer.
class ProgramFileDialogs : public printtest::PrintWindowTest {
protected:
    ProgramFileDialogs() : PrintWindowTest(kSlot) {}
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        platform::setPdfOutputPath(QString()); // every PDF job asks for its file
        platform::shell::setOpenHook([](const QString&) { return true; });
    }

    // The window loaded from its data file written at `file` (a recording with a batch or not),
    // with `data` made and set as the data folder.
    void loadWindowFrom(const QString& file, bool withBatch, const QString& data)
    {
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(SaveDataFolder(data));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            const QByteArray bytes = printtest::recording(withBatch).build();
            ASSERT_EQ(out.write(bytes), bytes.size());
        }
        window.fileSet().mFileNames = QStringList{file};
        window.fileSet().mFileCount = 1;
        ASSERT_EQ(window.LoadFileData(window.fileSet()), LoadResult::Loaded);
    }

    // Runs `command`; the file dialog it opens is looked at by `look`, then closed (Cancel).
    void whenAsked(const std::function<void()>& command, const std::function<void(FileDialog&)>& look)
    {
        fixtures::WithFileDialog(command, look);
    }

    // Clicks a button of the print window (1 print, 5 save the picture) while it is shown; `look`
    // gets the print window and the file dialog.
    void fromPrintWindow(int button, const std::function<void(frmPrintSet&, FileDialog&)>& look)
    {
        withPrintWindow([&](frmPrintSet& print) {
            print.show();
            QApplication::processEvents();
            whenAsked([&] { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[size_t(button)]), Qt::LeftButton); },
                      [&](FileDialog& dialog) { look(print, dialog); });
            print.close();
        });
    }
    // Opens the data list and clicks its export button `button` (8 text, 9 workbook).
    void fromDataList(int button, const std::function<void(FileDialog&)>& look)
    {
        window.ToolbarButton(1, 5)->trigger();
        auto* list = qobject_cast<frmItiran*>(window.satellites().sampleList.data());
        ASSERT_NE(list, nullptr);
        whenAsked([&] { fixtures::ClickToolbarButton(list->Toolbar1, button); }, look);
        list->close();
    }

    static QString labelText(FileDialog& dialog, const char* name)
    {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

} // namespace

// Each save asks through the program's file dialog in the program's language: its buttons and
// labels ("Look in", "File name", "Files of type", "Save", "Cancel") and the PDF's title.
TEST_F(ProgramFileDialogs, SaveDialogsSpeakTheProgramLanguage)
{
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    const struct {
        const char* locale;
        const char* save;
        const char* cancel;
        const char* lookIn;
        const char* fileName;
        const char* fileType;
        const char* pdfTitle;
    } languages[] = {
        {"en_US", "Save", "Cancel", "Look in:", "File name:", "Files of type:", "Save PDF file"},
        {"de_DE", "Speichern", "Abbrechen", "Suchen in:", "Dateiname:", "Dateityp:", "PDF-Datei speichern"},
        {"ja_JP", "保存", "キャンセル", "場所:", "ファイル名:", "ファイルの種類:", "PDFファイルを保存"},
    };
    const struct {
        const char* name;
        std::function<void(const std::function<void(FileDialog&)>&)> ask;
        bool pdf = false; // titled with what it saves, not with the data file's name
    } saves[] = {
        {"PDF of the trend page",
         [&](const auto& look) { fromPrintWindow(1, [&](frmPrintSet&, FileDialog& d) { look(d); }); }, true},
        {"picture of the chart",
         [&](const auto& look) { fromPrintWindow(5, [&](frmPrintSet&, FileDialog& d) { look(d); }); }},
        {"analysis file", [&](const auto& look) { whenAsked([&] { window.widgets().Trndsaveload[0]->trigger(); }, look); }},
        {"export of the sample list", [&](const auto& look) { fromDataList(8, look); }},
    };
    // Beside the data file, where each dialog starts: a folder and files of each kind.
    const QDir beside = QFileInfo(window.fileSet().mFileNames.value(0)).absoluteDir();
    ASSERT_TRUE(beside.mkpath(QStringLiteral("Archive 2024")));
    for (const char* name : {"F0.qvb", "F1.bmp", "F2.pdf", "Report.csv"}) {
        QFile file(beside.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2500, 'x'));
    }
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(QString::fromLatin1(language.locale)));
        for (const auto& save : saves) {
            SCOPED_TRACE(save.name);
            save.ask([&](FileDialog& dialog) {
                EXPECT_EQ(fixtures::ListedNames(dialog).value(0), QStringLiteral("Archive 2024")) << "the folders first";
                EXPECT_EQ(dialog.acceptButton->text().toStdString(), language.save);
                EXPECT_EQ(dialog.cancelButton->text().toStdString(), language.cancel);
                EXPECT_EQ(labelText(dialog, "lookInLabel").toStdString(), language.lookIn);
                EXPECT_EQ(labelText(dialog, "fileNameLabel").toStdString(), language.fileName);
                EXPECT_EQ(labelText(dialog, "fileTypeLabel").toStdString(), language.fileType);
                if (save.pdf) {
                    EXPECT_EQ(dialog.windowTitle().toStdString(), language.pdfTitle);
                }
                if (!fixtures::picturesFolder().isEmpty())
                    dialog.grab().save(QDir(fixtures::picturesFolder())
                                           .filePath(QStringLiteral("file_dialog_%1_%2.png")
                                                         .arg(QString::fromLatin1(save.name).replace(u' ', u'_'),
                                                              QString::fromLatin1(language.locale))));
            });
        }
    }
}

// The print window stays in front of the other windows; the file dialogs it opens (the PDF of its
// print, the picture of the chart) belong to it and stay in front too, above it.
TEST_F(ProgramFileDialogs, FileDialogsOfThePrintWindowOpenInFrontOfIt)
{
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    for (int button : {1, 5}) {
        SCOPED_TRACE(button);
        fromPrintWindow(button, [&](frmPrintSet& print, FileDialog& dialog) {
            ASSERT_TRUE(print.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the print window stays in front";
            EXPECT_EQ(dialog.parentWidget(), &print) << "the dialog belongs to the print window";
            ASSERT_NE(dialog.windowHandle(), nullptr);
            EXPECT_EQ(dialog.windowHandle()->transientParent(), print.windowHandle()) << "stacked above it";
            EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "in front of the other windows too";
        });
    }
}

// A window whose data file lies on a drive that has stopped answering (a network share whose
// server is gone): every save, export and print to PDF of the window and its list and marker view
// shows its file dialog at once, in the data folder where it would have started beside the file
// (beside the drive), and says that the file's drive does not answer; the window answers
// meanwhile and after - all while the drive is still stopped.
TEST_F(ProgramFileDialogs, EverySaveOfAWindowWhoseFilesDriveStoppedAnsweringAsksAtOnce)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    const QString data = QDir::cleanPath(drive.folder() + QStringLiteral("/data"));
    ASSERT_NO_FATAL_FAILURE(loadWindowFrom(drive.root() + QStringLiteral("/F1.QVF"), true, data));
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();

    // A print from a list or view: its page set-up accepted as it comes.
    const auto printFrom = [&](QToolBar* bar, int button, const std::function<void(FileDialog&)>& look) {
        const fixtures::ScopedHook<&ShellDialog::setModalHook> setup([](ShellDialog& d) {
            if (auto* page = dynamic_cast<SPRDprint*>(&d))
                QTest::mouseClick(page->Command1, Qt::LeftButton);
        });
        whenAsked([&] { fixtures::ClickToolbarButton(bar, button); }, look);
    };
    const auto list = [&] {
        window.ToolbarButton(1, 5)->trigger();
        return qobject_cast<frmItiran*>(window.satellites().sampleList.data());
    };
    const auto markerView = [&] {
        window.ToolbarButton(1, 6)->trigger();
        return qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    };
    using Look = std::function<void(FileDialog&)>;
    const struct {
        const char* name;
        std::function<void(const Look&)> ask;
        bool besideTheFile = true; // the dialog would start beside the data file
    } saves[] = {
        {"analysis file", [&](const Look& look) { whenAsked([&] { window.widgets().Trndsaveload[0]->trigger(); }, look); }},
        {"PDF of the trend page", [&](const Look& look) { fromPrintWindow(1, [&](frmPrintSet&, FileDialog& d) { look(d); }); }},
        {"picture of the chart", [&](const Look& look) { fromPrintWindow(5, [&](frmPrintSet&, FileDialog& d) { look(d); }); }},
        {"text export of the sample list",
         [&](const Look& look) { whenAsked([&] { fixtures::ClickToolbarButton(list()->Toolbar1, 8); }, look); }},
        {"workbook of the sample list",
         [&](const Look& look) { whenAsked([&] { fixtures::ClickToolbarButton(list()->Toolbar1, 9); }, look); }},
        {"PDF of the sample list", [&](const Look& look) { printFrom(list()->Toolbar1, 7, look); }},
        {"PDF of the marker view", [&](const Look& look) { printFrom(markerView()->widgets().Toolbar1, 12, look); }},
        {"export of the marker view",
         [&](const Look& look) { whenAsked([&] { fixtures::ClickToolbarButton(markerView()->widgets().Toolbar1, 13); }, look); },
         false},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        fixtures::MessageRecorder messages;
        bool stoppedWhenAsked = false;
        QString folder;
        save.ask([&](FileDialog& dialog) {
            stoppedWhenAsked = drive.stopped();
            folder = dialog.folder();
        });
        EXPECT_TRUE(stoppedWhenAsked) << "the dialog waited on the drive";
        EXPECT_TRUE(drive.stopped()) << "the dialog's close waited on the drive";
        if (save.besideTheFile) {
            EXPECT_EQ(folder.toStdString(), data.toStdString());
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text.toStdString(), (GetLangText(994) + u'\n' + drive.root()).toStdString());
        } else {
            EXPECT_FALSE(folder.startsWith(drive.root())) << folder.toStdString();
            EXPECT_TRUE(messages.shown().empty());
        }
    }
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
}

// Opened again and again beside a drive that has stopped answering, the save dialog holds at most
// one reading of the drive (with its thread): each opening shows the folder that holds the drive
// at once, the drive among its folders without a look into it; the user's choice of the drive in
// the first dialog says that it does not answer, and no later dialog adds a thread. Once the
// drive answers, its reading ends.
TEST_F(ProgramFileDialogs, OpeningsBesideADriveThatDoesNotAnswerHoldAtMostOneReadingOfIt)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    const QString holding = QDir::cleanPath(drive.folder());
    const QString driveName = QFileInfo(drive.root()).fileName();
    ASSERT_NO_FATAL_FAILURE(loadWindowFrom(holding + QStringLiteral("/F1.QVF"), false, holding + QStringLiteral("/data")));
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
    const int threads = fixtures::threadCount();
    fixtures::MessageRecorder messages;
    const auto save = [&](const std::function<void(FileDialog&)>& look) {
        whenAsked([&] { window.widgets().Trndsaveload[0]->trigger(); }, look);
    };

    const int waiting = fixtures::StuckDrive::threadsWaiting();
    save([&](FileDialog& dialog) {
        EXPECT_EQ(dialog.folder().toStdString(), holding.toStdString());
        EXPECT_TRUE(fixtures::ListedNames(dialog).contains(driveName));
        fixtures::ClickEntry(dialog, driveName, true);
        EXPECT_EQ(dialog.folder().toStdString(), holding.toStdString()) << "the drive that does not answer is not opened";
        EXPECT_GT(fixtures::StuckDrive::threadsWaiting(), waiting) << "the drive was not asked";
    });
    EXPECT_TRUE(drive.stopped()) << "the dialog waited on the drive";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text.toStdString(), (GetLangText(994) + u'\n' + drive.root()).toStdString());
    const int threadsWithOne = fixtures::threadCount();
    constexpr int kOpenings = 20;
    for (int again = 2; again <= kOpenings; ++again) {
        save([&](FileDialog& dialog) {
            EXPECT_EQ(dialog.folder().toStdString(), holding.toStdString());
            EXPECT_TRUE(fixtures::ListedNames(dialog).contains(driveName));
        });
    }
    EXPECT_TRUE(drive.stopped()) << "a dialog waited on the drive";
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threadsWithOne)) << "as many as after the first opening";
    EXPECT_EQ(messages.shown().size(), 1u);

    drive.answer();
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threads));
}

// A window opened from a CSV file on a drive (a network share) that answers: its save dialogs
// (the analysis file, the data list's CSV export, the chart's picture) go to the drive's folder;
// the drive then stops answering (its server gone). A name typed there is refused within about a
// second, saying that the drive does not answer, the dialog staying open; an existing file chosen
// while the drive answered and confirmed (Yes to replace it) after it stopped ends the dialog at
// once, and the save then fails within seconds, naming the file and the cause. The window answers
// throughout, and the file that was there stays whole.
TEST_F(ProgramFileDialogs, SaveDialogsAnswerWhileTheDriveTheyShowStopsAnswering)
{
    // The shipped texts: the question names the file it is about.
    fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    using Open = std::function<void(const std::function<void(QDialog&)>&)>;
    // Runs the command; `inside` acts in the file dialog it opens (any dialog with a name field).
    const auto asked = [&](const std::function<void()>& command) {
        return [command](const std::function<void(QDialog&)>& inside) {
            int seen = 0;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog || seen > 0 || !dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    return;
                ++seen;
                QPointer<QDialog> shown(dialog);
                inside(*dialog);
                if (shown && shown->isVisible())
                    shown->reject();
            });
            watch.start(0);
            command();
            EXPECT_EQ(seen, 1);
        };
    };
    const struct {
        const char* name;
        QString existing;
        Open ask;
    } saves[] = {
        {"analysis file", QStringLiteral("out.qvb"), asked([&] { window.widgets().Trndsaveload[0]->trigger(); })},
        {"CSV export of the data list", QStringLiteral("out.csv"),
         asked([&] {
             window.ToolbarButton(1, 5)->trigger();
             auto* list = qobject_cast<frmItiran*>(window.satellites().sampleList.data());
             ASSERT_NE(list, nullptr);
             fixtures::ClickToolbarButton(list->Toolbar1, 8);
             list->close();
         })},
        {"picture of the chart", QStringLiteral("out.bmp"),
         [&](const std::function<void(QDialog&)>& inside) {
             withPrintWindow([&](frmPrintSet& print) {
                 asked([&] { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[5]), Qt::LeftButton); })(inside);
             });
         }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
        REQUIRE_STUCK_DRIVE(drive);
        const QString csv = drive.root() + QStringLiteral("/RUN.csv");
        {
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fixtures::numericCsv(2, 5).build());
        }
        ASSERT_TRUE(fixtures::DropFiles(window, {csv}));
        ASSERT_EQ(window.fileSet().mFileNames.value(0), csv);
        const QString existing = drive.root() + u'/' + save.existing;
        const QByteArray old("the file that was there");
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        const QString typed = drive.root() + QStringLiteral("/typed");
        // The question about replacing the file is answered Yes once the drive has stopped.
        QStringList said;
        const fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
            said << box.message();
            if (box.message() == GetLangText(702).arg(existing)) {
                EXPECT_TRUE(drive.stop()) << drive.reason().toStdString();
                box.cmdCommand[0]->click();
            } else {
                box.reject();
            }
        });
        // Turns of the event loop while the drive is stopped: the window answers.
        int turns = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { turns += drive.stopped(); });
        tick.start(10);

        save.ask([&](QDialog& found) {
            QPointer<QDialog> dialog(&found);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const auto enter = [&](const QString& text) {
                name->setText(text);
                QTest::keyClick(name, Qt::Key_Return);
            };
            enter(drive.root()); // the drive's folder, while it answers
            ASSERT_TRUE(dialog && dialog->isVisible());
            ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
            enter(QStringLiteral("typed"));
            EXPECT_TRUE(drive.stopped()) << "the typed name waited on the drive";
            ASSERT_TRUE(dialog && dialog->isVisible()) << "the dialog took a name on a drive that does not answer";
            ASSERT_EQ(said.size(), 1);
            EXPECT_EQ(said[0].toStdString(), (GetLangText(994) + u'\n' + typed).toStdString());
            const int before = turns;
            EXPECT_TRUE(QTest::qWaitFor([&] { return turns > before + 5; }, 20000)) << "the window does not answer";
            drive.answer();
            enter(save.existing); // chosen while the drive answers, confirmed once it stopped
        });
        tick.stop();
        EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
        EXPECT_GT(turns, 0);
        ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
        EXPECT_EQ(said[1], GetLangText(702).arg(existing));
        EXPECT_TRUE(said[2].contains(existing) && said[2].contains(GetLangText(994))) << said[2].toStdString();

        drive.answer();
        EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << "the file that was there is whole";
    }
}
