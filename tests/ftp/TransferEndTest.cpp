// Transfers onto a drive that stops answering in the middle of their file, and the program's end
// while a transfer runs or its message is shown: a file copy and a move of the program's file
// operations, and a fetch of the FTP file manager opened from the main window, against a real FTP
// server on the loopback interface and a FAT drive whose FUSE process is stopped.

#include "app/AppTestSupport.h"
#include "app/TerminationSignal.h"
#include "app/frmMain.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/GridActions.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/StuckDrive.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsLibrary.h"
#include "ftp/FtpManager.h"
#include "ftp/LoopbackFtpServer.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/grid/Grid.h"
#include "workspace/WindowSlots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <csignal>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// The bytes all threads of this process have handed to the system's writes so far.
qint64 bytesWrittenByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

int rowOf(const platform::Grid& g, const QString& name)
{
    for (int r = 1; r <= g.maxRows(); ++r) {
        if (g.text(2, r) == name)
            return r;
    }
    return 0;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file of `bytes` whose every 4 KiB differ from their neighbours.
QByteArray contentOf(qsizetype bytes)
{
    QByteArray content(bytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes; ++i)
        content[i] = char('a' + (i / 4096) % 26);
    return content;
}

} // namespace

class TransferEndTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(999));
        TrMdiForm::unload();
    }
    // The FTP file manager of `main`, opened with its toolbar button on the server with `local` as
    // its folder, connected (anonymously) and in the remote folder DATA.
    QPointer<ftpForm> openFileManager(frmMain& main, const QString& localFolder)
    {
        QFile file(ftpForm::SettingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        file.write(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1\r\nPORT=%2\r\n").arg(localFolder).arg(server.port()).toUtf8());
        file.close();
        QTest::mouseClick(main.Toolbar1->widgetForAction(main.buttons[3]), Qt::LeftButton);
        QPointer<ftpForm> w = main.ftpManager();
        if (!w)
            return nullptr;
        QTest::keyClick(w->TAddress, Qt::Key_Return);
        QApplication::processEvents();
        if (!w->connected() || !rowOf(*w->vaSpread1, QStringLiteral("DATA")))
            return nullptr;
        fixtures::doubleClickCell(*w->vaSpread1, 2, rowOf(*w->vaSpread1, QStringLiteral("DATA")));
        return w;
    }

    LoopbackFtpServer server;
    QTemporaryDir local;
    fixtures::MessageRecorder messages;
};

// A copy, a move and a fetch onto a drive that stops answering in the middle of the file, the
// system asking the program to end right then (SIGTERM): the main window stays, and the program
// does not end, until the transfer has ended (the copy and the move failed within seconds, naming
// the file and that its drive does not answer; the fetch stopped by the end, as by a close of the
// main window), and the program ends after it. Nothing more is written once the transfer has ended
// (but the rest of the one write the drive held), and once the drive answers nothing of the
// transfer is left on it; the moved file is still at its source.
TEST_F(TransferEndTest, ATransferOntoADriveThatStopsMidWriteWritesNothingMoreAndTheProgramEndsAfterIt)
{
    REQUIRE_FTP_SERVER(server);
    constexpr qsizetype kBytes = qsizetype(8) << 20;
    const QByteArray content = contentOf(kBytes);
    server.addFile(QStringLiteral("DATA/big.qvf"), content);
    const QString source = local.filePath(QStringLiteral("big.qvf"));
    const auto writeSource = [&] {
        QFile file(source);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == kBytes;
    };
    enum class Way { Copy, Move, Fetch };
    const struct Case {
        const char* what;
        Way way;
    } cases[] = {{"a copy", Way::Copy}, {"a move", Way::Move}, {"a fetch of the file manager", Way::Fetch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeSource());
        fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
        REQUIRE_STUCK_DRIVE(drive);
        const QString target = drive.root() + QStringLiteral("/big.qvf");
        frmMain main;
        main.show();
        // The main window opens its first trend window at its first turn; a row leaves none.
        QApplication::processEvents();
        const auto closeTrendWindows = qScopeGuard([] {
            for (auto& w : gTrendWin)
                delete w.data();
        });
        bool ended = false;
        const CloseOnTermination endAsked(main, [&ended] { ended = true; });
        QPointer<ftpForm> manager;
        if (c.way == Way::Fetch) {
            manager = openFileManager(main, drive.root());
            ASSERT_TRUE(manager);
            fixtures::clickCell(*manager->vaSpread1, 2, rowOf(*manager->vaSpread1, QStringLiteral("big.qvf")));
        }

        // The drive stops once the transfer has written a part of the file into its temporary file
        // beside the target (the drive tells the file's size only once it is closed: what this
        // process wrote tells it), looked at by a thread of the test every millisecond, and the
        // system asks the program to end at once.
        std::atomic<bool> made{false};
        const fixtures::ScopedHook<&platform::setTemporaryCreatedHook> watchMade([&](const QString& name) {
            if (name.startsWith(drive.root()))
                made = true;
        });
        std::atomic<bool> stopped{false};
        std::atomic<bool> done{false};
        std::thread stopper([&] {
            const qint64 writtenAtStart = bytesWrittenByThisProcess();
            while (!done) {
                if (made && bytesWrittenByThisProcess() - writtenAtStart >= (qint64(512) << 10)) {
                    stopped = drive.stop();
                    ::kill(::getpid(), SIGTERM);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto stopperEnds = qScopeGuard([&] {
            done = true;
            stopper.join();
        });
        bool endedEarly = false; // the program ended while the transfer ran
        bool windowWent = false;
        bool running = true;     // the copy or move called
        const auto transferRuns = [&] { return c.way == Way::Fetch ? manager && manager->working() : running; };
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!stopped)
                return;
            endedEarly = endedEarly || (transferRuns() && ended);
            windowWent = windowWent || (transferRuns() && !main.isVisible());
        });
        look.start(2);
        clsLibrary lib;
        int32_t result = 0;
        switch (c.way) {
        case Way::Copy: result = lib.win32CopyFile(nullptr, source, target, 0); break;
        case Way::Move: result = lib.win32MoveFile(nullptr, source, target, 0); break;
        case Way::Fetch: QTest::mouseClick(manager->CGet, Qt::LeftButton); break;
        }
        running = false;
        const platform::WriteFailure failure = platform::lastWriteFailure();
        done = true;
        ASSERT_TRUE(stopped) << "the drive was not stopped in the middle of the file";
        EXPECT_FALSE(endedEarly) << "the program ended while the transfer ran";
        EXPECT_FALSE(windowWent) << "the main window went while the transfer ran";
        if (c.way != Way::Fetch) {
            EXPECT_EQ(result, 121);
            EXPECT_EQ(failure.path.toStdString(), target.toStdString());
            EXPECT_TRUE(failure.notAnswering);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended && !main.isVisible(); }, 10000)) << "the program did not end after the transfer";
        look.stop();
        EXPECT_TRUE(messages.shown().empty());

        const qint64 writtenBefore = bytesWrittenByThisProcess();
        drive.answer();
        ASSERT_TRUE(fixtures::DriveWorkersEnd());
        EXPECT_LT(bytesWrittenByThisProcess() - writtenBefore, qint64(128) << 10) << "the transfer went on writing";
        EXPECT_TRUE(entriesOf(drive.root()).isEmpty()) << entriesOf(drive.root()).join(u' ').toStdString();
        EXPECT_EQ(QFileInfo(source).size(), kBytes) << "the source is whole";
    }
}

// A fetch of the file manager that ends with its message ("completed"), the system asking the
// program to end while the box is open: the box closes as if answered and the program ends at
// once.
TEST_F(TransferEndTest, TheSystemsEndClosesAnOpenMessageBoxAndTheProgramEnds)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/small.qvf"), "small");
    frmMain main;
    main.show();
    bool ended = false;
    const CloseOnTermination endAsked(main, [&ended] { ended = true; });
    QPointer<ftpForm> manager = openFileManager(main, local.path());
    ASSERT_TRUE(manager);
    fixtures::clickCell(*manager->vaSpread1, 2, rowOf(*manager->vaSpread1, QStringLiteral("small.qvf")));
    // Real boxes from here on.
    const fixtures::ScopedMessageBoxHook boxes{MessageBoxHook()};
    QString shown;
    bool asked = false;
    bool answeredByTheTest = false;
    QElapsedTimer since;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<frmMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!asked) {
            asked = true;
            shown = box->lblMessage->text();
            since.start();
            ::kill(::getpid(), SIGTERM);
        } else if (since.elapsed() > 3000) {
            answeredByTheTest = true;
            box->reject();
        }
    });
    look.start(10);
    QTest::mouseClick(manager->CGet, Qt::LeftButton);
    look.stop();
    ASSERT_TRUE(asked) << "no box was shown";
    EXPECT_EQ(shown, QStringLiteral("en:571"));
    EXPECT_FALSE(answeredByTheTest) << "the box held the program's end";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended && !main.isVisible(); }, 10000)) << "the program did not end";
    EXPECT_EQ(QFile(local.filePath(QStringLiteral("small.qvf"))).size(), 5);
}
