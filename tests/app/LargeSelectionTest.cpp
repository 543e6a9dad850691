// Data files of more channel-points than the program's limit: whichever way they arrive, the
// user is asked before they load, No leaves them unopened (a window opened for them alone closes
// again) and Yes goes on to the load.

#include "AppTestSupport.h"
#include "app/DroppedFiles.h"
#include "app/OpenWindows.h"
#include "app/frmMain.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "workspace/OpenFileSet.h"
#include "workspace/UnreadableFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

class LargeSelectionTest : public ShellTestBase {
protected:
    // A QVF file whose header declares 10 channels of 400,000 samples (4,000,000 channel-points),
    // grown (sparse) to two bytes a point, too little for its samples: its size does not mark it
    // damaged before the question, and a load that goes on refuses it as damaged.
    QString large()
    {
        fixtures::QvfFile f;
        f.start = 100;
        f.channels.resize(10);
        f.sampleCountField = 400000;
        const QString path = files.write(QStringLiteral("large.qvf"), f.build());
        QFile grown(path);
        EXPECT_TRUE(grown.resize(2 * 4000000));
        return path;
    }
    // Lets queued work (a window's load starts from the event loop) run until `count` messages
    // were shown or a few seconds passed.
    static void waitForMessages(const fixtures::MessageRecorder& rec, size_t count)
    {
        QElapsedTimer clock;
        clock.start();
        while (rec.shown().size() < count && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(LargeSelectionTest, EveryWayOfOpeningAsksAboveTheLimit)
{
    const QString path = large();
    const QString damaged = fixtures::UnreadableText({{"", path, unreadable::kDamaged, {}}});
    frmMain main;
    std::unique_ptr<frmMain> started;
    struct Way {
        const char* name;
        std::function<void()> open;
        bool ownWindow = false; // the window opens for the file alone: No, or a refused load, closes it again
    };
    const Way ways[] = {
        {"command line",
         [&] {
             // As at start-up: the command line fills the list, the main window opens it.
             const CommandLineFiles named = ParseCommandLine(QStringList{path});
             ReportRefusedFiles(named.refused);
             started = std::make_unique<frmMain>(named.set);
             started->show();
         }},
        {"second start",
         [&] {
             FileSet set;
             set.type = DataFileType::QVF;
             set.files.push_back({path, 0, 0, 1000});
             ASSERT_TRUE(WriteDClick(set));
             main.timDoubleClickTick();
         },
         true},
        {"dropped on the main window", [&] { main.dropFiles({path}); }, true},
        {"dropped on a trend window",
         [&] {
             OpenInWindow(1, {});
             fixtures::DropFiles(*gTrendWin[0], {path});
         }},
    };
    for (const Way& way : ways) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (yes ? ", Yes" : ", No"));
            fixtures::MessageRecorder rec;
            rec.press(yes ? 0 : 1);
            way.open();
            waitForMessages(rec, yes ? 2 : 1);
            ASSERT_GE(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].text.section(QLatin1Char('\n'), 0, 0).trimmed(),
                      QStringLiteral("en:230 : 4000000"));
            EXPECT_EQ(rec.shown()[0].buttons.size(), 2);
            if (yes) {
                // The load went on and read the file.
                ASSERT_EQ(rec.shown().size(), 2u);
                EXPECT_EQ(rec.shown()[1].text, damaged);
            } else {
                EXPECT_EQ(rec.shown().size(), 1u);
            }
            frmScrollTime* window = gTrendWin[0];
            ASSERT_NE(window, nullptr);
            // Nothing opened either way (the file is damaged): a window opened for it alone goes.
            EXPECT_EQ(window->isVisible(), !way.ownWindow);
            EXPECT_EQ(Slot(1).gDataCount, 0);
            EXPECT_EQ(window->fileSet().mFileCount, 0);
            for (auto& w : gTrendWin)
                delete w.data();
            fixtures::ResetAllSlots();
        }
    }
}
