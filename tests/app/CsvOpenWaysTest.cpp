// A CSV file whose comments hold a line that cannot be read opens the same way however it is
// opened: this start's command line, a second start's hand-off, the selection dialog of toolbar
// button 1, a drop on the main window and a drop on a trend window. Each time the data opens and
// one message names the file, as it was given, and the line left out.
//
// The loads that came through the window's own file set once read the file's name from memory
// the load had just freed; the sanitizer run of scripts/test runs these cases too, where such a
// read fails them.

#include "AppTestSupport.h"
#include "app/MainSUB.h"
#include "app/frmMain.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "foundation/Language.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/FileSetRules.h"
#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

enum class Way { CommandLine, SecondStart, SelectionDialog, DropOnMainWindow, DropOnTrendWindow };

// Three samples of one channel, two comments, and after them a line that is no comment (line 10).
QByteArray csvWithAnUnreadableComment()
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("TEMP"), QStringLiteral("degC")}};
    file.rows = {{QStringLiteral("20")}, {QStringLiteral("21.5")}, {QStringLiteral("23")}};
    file.comments = {{vb::DateAdd(QStringLiteral("s"), 1, file.start), -1, QStringLiteral("fine")},
                     {vb::DateAdd(QStringLiteral("s"), 2, file.start), -1, QStringLiteral("also fine")}};
    return file.build() + "xyz\r\n";
}

class CsvOpenWays : public ShellTestBase, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        // The shipped texts, so that the message reads as the user reads it.
        QFile::remove(folder.file(QStringLiteral("langQV.txt")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"),
                                folder.file(QStringLiteral("langQV.txt"))));
        TrMdiForm::unload();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook(nullptr);
        delete gTrendWin[0].data();
        main.reset();
        TrMdiForm::unload();
        ShellTestBase::TearDown();
    }

    // Opens the file the way the user does.
    void open(Way way, const QString& path)
    {
        switch (way) {
        case Way::CommandLine:
            // As at start-up: the command line's set goes to the main window, which opens it
            // when it first shows.
            main = std::make_unique<frmMain>(TakeCommandLine({path}));
            main->show();
            break;
        case Way::SecondStart: {
            main = std::make_unique<frmMain>();
            const FileSet set = TakeCommandLine({path});
            ASSERT_FALSE(set.files.isEmpty());
            ASSERT_TRUE(WriteDClick(set));
            main->timDoubleClickTick();
            EXPECT_TRUE(PendingHandOffs().isEmpty());
            break;
        }
        case Way::SelectionDialog:
            ASSERT_TRUE(SaveDataFolder(QFileInfo(path).absolutePath()));
            main = std::make_unique<frmMain>();
            ShellDialog::setModalHook([path](ShellDialog& d) {
                auto* select = qobject_cast<dlgSelect*>(&d);
                ASSERT_NE(select, nullptr);
                select->optionClick(TypeCode(DataFileType::CSV));
                select->highlightRows(0, {QFileInfo(path).fileName()});
                select->btnSelectClick();
                select->btnRegisterClick();
            });
            main->buttons[0]->trigger();
            break;
        case Way::DropOnMainWindow:
            main = std::make_unique<frmMain>();
            EXPECT_TRUE(fixtures::DropFiles(*main, {path}));
            break;
        case Way::DropOnTrendWindow: {
            main = std::make_unique<frmMain>();
            frmScrollTime* window = TrendWindow(1);
            window->show();
            EXPECT_TRUE(fixtures::DropFiles(*window, {path}));
            break;
        }
        }
    }

    std::unique_ptr<frmMain> main;
};

std::string wayName(const ::testing::TestParamInfo<Way>& info)
{
    static const char* names[] = {"CommandLine", "SecondStart", "SelectionDialog", "DropOnMainWindow",
                                  "DropOnTrendWindow"};
    return names[int(info.param)];
}

} // namespace

TEST_P(CsvOpenWays, OpensTheDataAndNamesTheFileAndTheLineLeftOutOnce)
{
    // A long name with spaces and letters beyond ASCII, as a recorder's export is often named.
    const QString path = files.write(QStringLiteral("Prüfstand 3 – Temperaturverlauf der Nachtschicht vom 5. März.csv"),
                                     csvWithAnUnreadableComment());
    fixtures::MessageRecorder rec;
    open(GetParam(), path);

    // The window shows the data and holds the file as its set.
    ASSERT_TRUE(QTest::qWaitFor([] { return gTrendWin[0] && gTrendWin[0]->isVisible() && Slot(1).gDataCount == 3; },
                                5000))
        << Slot(1).gDataCount;
    // What the load queued has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    frmScrollTime* window = gTrendWin[0];
    EXPECT_EQ(window->fileSet().mFileNames, QStringList{path});
    EXPECT_EQ(window->fileSet().mFileType, DataFileType::CSV);
    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), 2);
    EXPECT_EQ(comments.cell(1, 3), QStringLiteral("fine"));
    EXPECT_EQ(comments.cell(2, 3), QStringLiteral("also fine"));

    // One message: the comment line left out, in the file named as it was given.
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown().front().text.split(u'\n'),
              (QStringList{QStringLiteral("Comment lines of this file that could not be read were left out; the data "
                                          "was opened."),
                           path, QStringLiteral("Line 10: xyz")}));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CsvOpenWays,
                         ::testing::Values(Way::CommandLine, Way::SecondStart, Way::SelectionDialog,
                                           Way::DropOnMainWindow, Way::DropOnTrendWindow),
                         wayName);
