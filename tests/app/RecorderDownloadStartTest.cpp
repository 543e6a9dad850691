// The main window's unattended recorder downloads: at start-up when the settings ask for it, and
// daily at the set minute through the main window's timer; the settings are written back when
// the main window closes. A second start's hand-off waits while the FTP settings window is open.

#include "app/AppTestSupport.h"
#include "app/frmMain.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpSettings.h"
#include "ftp/FtpWindows.h"
#include "ftp/LoopbackFtpServer.h"
#include "ftp/RecorderDownload.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/SharedState.h"
#include "workspace/WindowSlots.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/OpenFileSet.h"

#include <QAction>
#include <QPushButton>

#include <QSignalSpy>
#include <QTest>

class RecorderDownloadStartTest : public ShellTestBase {
protected:
    // A settings file with one recorder on the loopback server.
    void writeSettings(int autoRead, int daily, const QTime& at)
    {
        FtpSettings settings;
        settings.AutoReadFlg = autoRead;
        settings.FileReadFlg = daily;
        settings.RegularH = at.hour();
        settings.RegularM = at.minute();
        settings.Port = server.port();
        settings.entry(1).Tag = QStringLiteral("REC1");
        settings.entry(1).IPAddress = QStringLiteral("127.0.0.1");
        settings.entry(1).QVDir = QStringLiteral("DATA");
        settings.entry(1).PCDir = pc.path();
        ASSERT_TRUE(FTPDataFo(settings, FtpSettingsPath()));
    }
    LoopbackFtpServer server;
    QTemporaryDir pc;
};

TEST_F(RecorderDownloadStartTest, DownloadsAtStartWhenAskedAndKeepsTheTimeOfSuccess)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    writeSettings(1, 0, QTime(3, 0));
    {
        frmMain main;
        main.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pc.filePath(QStringLiteral("a.qvf"))); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(main.ftp().settings().entry(1).Status, RecorderDownload::kStatusDone, 5000);
        main.close();
    }
    FtpSettings saved;
    ASSERT_TRUE(FTPDataFi(saved, FtpSettingsPath()));
    EXPECT_FALSE(saved.entry(1).Time.isEmpty());
    EXPECT_EQ(saved.Port, server.port());
}

TEST_F(RecorderDownloadStartTest, DailyRunAtItsMinuteOnlyWhenSwitchedOn)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    // Away from a minute's end, so the set minute is still the current one at the next tick.
    if (QTime::currentTime().second() >= 55)
        QTest::qWait((61 - QTime::currentTime().second()) * 1000);
    const QTime now = QTime::currentTime();
    for (int daily : {0, 1}) {
        SCOPED_TRACE(daily);
        writeSettings(0, daily, now);
        frmMain main;
        QSignalSpy runs(&main.recorderDownload(), &RecorderDownload::runFinished);
        main.show();
        if (daily == 1) {
            ASSERT_TRUE(runs.wait(5000));
            EXPECT_TRUE(QFile::exists(pc.filePath(QStringLiteral("a.qvf"))));
        } else {
            QTest::qWait(2500);
            EXPECT_EQ(runs.count(), 0);
            EXPECT_FALSE(QFile::exists(pc.filePath(QStringLiteral("a.qvf"))));
        }
        main.close();
    }
}

TEST_F(RecorderDownloadStartTest, HandOffWaitsWhileTheFtpSettingsWindowIsOpen)
{
    // A second start hands a readable file over while the settings window is open: the hand-off
    // waits, and its file opens once the settings window is closed.
    const QString q1 = fixtures::writeSmallQvf(files, QStringLiteral("1.qvf"), 100);
    frmMain main;
    main.buttons[4]->trigger();
    ASSERT_NE(main.downloadWindow(), nullptr);
    QTest::mouseClick(main.downloadWindow()->cmdSet, Qt::LeftButton);
    ASSERT_NE(main.downloadWindow()->settingsDialog, nullptr);

    FileSet set;
    set.type = DataFileType::QVF;
    set.files.push_back({q1, 0, 0, 1000});
    ASSERT_TRUE(WriteDClick(set));
    main.timDoubleClickTick();
    EXPECT_TRUE(QFile::exists(DClickPath()));
    for (const auto& window : gTrendWin)
        EXPECT_EQ(window, nullptr);

    main.downloadWindow()->settingsDialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.downloadWindow()->settingsDialog; }, 5000));
    main.timDoubleClickTick();
    EXPECT_FALSE(QFile::exists(DClickPath()));
    ASSERT_NE(gTrendWin[0], nullptr);
    EXPECT_EQ(gTrendWin[0]->session().fileSet().mFileNames, QStringList{q1});
    main.close();
}
