// The main window's unattended recorder downloads: at start-up when the settings ask for it, and
// daily at the set minute through the main window's timer; the settings are written back when
// the main window closes, also with the data folder on a FAT drive. A second start's hand-off
// waits while the FTP settings window is open.

#include "app/AppTestSupport.h"
#include "app/MainSUB.h"
#include "app/frmMain.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/FatDrive.h"
#include "fixtures/GridActions.h"
#include "ftp/AddressEntry.h"
#include "ftp/DownloadLog.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpManager.h"
#include "ftp/FtpSettings.h"
#include "ftp/FtpWindows.h"
#include "ftp/LoopbackFtpServer.h"
#include "ftp/RecorderDownload.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "foundation/SharedState.h"
#include "workspace/WindowSlots.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/OpenFileSet.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The program's folders on `root`, made as a start makes them, for the scope.
class FoldersOn {
public:
    explicit FoldersOn(const QString& root) : m_previous(gPath) { m_failed = BuildFolderTable(root); }
    ~FoldersOn() { gPath = m_previous; }
    FoldersOn(const FoldersOn&) = delete;
    FoldersOn& operator=(const FoldersOn&) = delete;
    // The folder that could not be made; empty when all were.
    const QString& failed() const { return m_failed; }

private:
    decltype(gPath) m_previous;
    QString m_failed;
};

// The hidden files of `folder`: temporary files left behind.
QStringList hiddenIn(const QString& folder)
{
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(u'.'))
            hidden << name;
    return hidden;
}

} // namespace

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

// The data folder on a FAT drive (a memory card, a USB drive), which keeps no permissions: the
// settings files that hold passwords are written there as the drive allows, never refused. The
// first close writes the default settings where there were none, and the file manager keeps its
// last address; a recorder entered in the settings window (OK) and downloaded from the status
// window keeps its password and the time of its success at the next close, and the replaced file
// is kept as the backup; each failed attempt of a recorder whose folder is gone is logged there.
// No message, nothing left beside the files.
TEST_F(RecorderDownloadStartTest, OnAFatDriveTheSettingsAreWrittenWhereMissingAndAtClose)
{
    REQUIRE_FTP_SERVER(server);
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    const FoldersOn folders(drive.root());
    ASSERT_TRUE(folders.failed().isEmpty()) << folders.failed().toStdString();
    fixtures::MessageRecorder messages;
    // The recorder's address in its dialog; retry once at once in the communication dialog.
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& d) {
        if (auto* address = dynamic_cast<frmIpInput*>(&d))
            enterAddress(*address, QStringLiteral("127.0.0.1"));
        if (auto* communication = dynamic_cast<frmEthernet*>(&d)) {
            communication->cmbRetry->setCurrentIndex(1);
            communication->cmbWait->setCurrentIndex(0);
            fixtures::ClickButton(communication->cmdSet);
        }
    });
    {
        frmMain main;
        main.show();
        QTest::mouseClick(main.Toolbar1->widgetForAction(main.buttons[3]), Qt::LeftButton);
        QPointer<ftpForm> manager = main.ftpManager();
        ASSERT_TRUE(manager);
        QTest::mouseClick(manager->TAddress, Qt::LeftButton);
        QTest::mouseClick(manager->Toolbar1->widgetForAction(manager->buttons[1]), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(manager && manager->isVisible());
        main.close();
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text.toStdString();
    const QByteArray defaults = fileBytes(FtpSettingsPath());
    EXPECT_EQ(defaults.count("\r\n"), 216) << defaults.toStdString();
    EXPECT_TRUE(defaults.endsWith("[FTPData]=30\r\nTag=\r\nIPAddress=   .   .   .   \r\nPassword=\r\nQVDir=\r\nPCDir=\r\nTime=\r\n"))
        << defaults.toStdString();
    EXPECT_TRUE(fileBytes(ftpForm::SettingsPath()).startsWith("IPaddress=127.0.0.1\r\n")) << fileBytes(ftpForm::SettingsPath()).toStdString();

    // The recorders' server does not listen on port 21: the user adds its port to the file (as an
    // editor saves it: anew, for the drive refuses a write into what an earlier one left).
    const QByteArray withPort = defaults + "Port=" + QByteArray::number(server.port()) + "\r\n";
    {
        ASSERT_TRUE(QFile::remove(FtpSettingsPath()));
        QFile file(FtpSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::NewOnly));
        ASSERT_EQ(file.write(withPort), withPort.size());
        ASSERT_TRUE(file.flush());
    }
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    const QString pcFolder = drive.root() + QStringLiteral("/REC1");
    ASSERT_TRUE(QDir().mkpath(pcFolder));
    {
        frmMain main;
        main.show();
        QTest::mouseClick(main.Toolbar1->widgetForAction(main.buttons[4]), Qt::LeftButton);
        QPointer<ftpDataForm> status = main.downloadWindow();
        ASSERT_TRUE(status);
        fixtures::ClickButton(status->cmdSet);
        QPointer<ftpSetForm> settings = status->settingsDialog;
        ASSERT_TRUE(settings);
        platform::Grid& grid = *settings->vaSpread1;
        fixtures::typeInCell(grid, 1, 1, QStringLiteral("REC1"));
        fixtures::doubleClickCell(grid, 2, 1);
        fixtures::typeInCell(grid, 3, 1, QStringLiteral("pass word"));
        fixtures::typeInCell(grid, 5, 1, QStringLiteral("DATA"));
        fixtures::typeInCell(grid, 7, 1, pcFolder);
        // A second recorder whose remote folder is gone, tried twice.
        fixtures::typeInCell(grid, 1, 2, QStringLiteral("REC2"));
        fixtures::doubleClickCell(grid, 2, 2);
        fixtures::typeInCell(grid, 5, 2, QStringLiteral("GONE"));
        fixtures::typeInCell(grid, 7, 2, pcFolder);
        fixtures::ClickButton(settings->cmd);
        fixtures::ClickButton(settings->cmdOK);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !settings; }, 5000));
        // Each recorder's download mark.
        for (const int row : {1, 2}) {
            QSignalSpy finished(&main.recorderDownload(), &RecorderDownload::runFinished);
            fixtures::clickCell(*status->vaSpread1, 4, row);
            ASSERT_TRUE(finished.count() > 0 || finished.wait(10000)) << row;
        }
        EXPECT_EQ(main.ftp().settings().entry(1).Status, RecorderDownload::kStatusDone);
        EXPECT_EQ(main.ftp().settings().entry(2).Status, RecorderDownload::kStatusFailed);
        fixtures::ClickButton(status->cmdOK);
        main.close();
    }
    modal.reset();
    FtpSettings saved;
    ASSERT_TRUE(FTPDataFi(saved, FtpSettingsPath()));
    EXPECT_EQ(saved.entry(1).Tag, QStringLiteral("REC1"));
    EXPECT_EQ(saved.entry(1).IPAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(saved.entry(1).Password, QStringLiteral("pass word"));
    EXPECT_EQ(saved.entry(1).PCDir, pcFolder);
    EXPECT_FALSE(saved.entry(1).Time.isEmpty());
    EXPECT_EQ(saved.Port, server.port());
    EXPECT_EQ(fileBytes(FtpSettingsPath()).count("\r\n"), 217);
    EXPECT_EQ(fileBytes(FtpSettingsBackupPath(FtpSettingsPath())), withPort);
    const QList<QByteArray> logged = fileBytes(DownloadLogPath()).split('\n');
    ASSERT_EQ(logged.size(), 3) << fileBytes(DownloadLogPath()).toStdString();
    EXPECT_TRUE(logged[0].contains("recorder 2 (REC2, 127.0.0.1 into ") && logged[0].contains("attempt 1 of 2")) << logged[0].toStdString();
    EXPECT_TRUE(logged[1].contains("recorder 2 (REC2, 127.0.0.1 into ") && logged[1].contains("attempt 2 of 2")) << logged[1].toStdString();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text.toStdString();
    for (const QString& folder : {gPath[3], gPath[4], pcFolder})
        EXPECT_TRUE(hiddenIn(folder).isEmpty()) << hiddenIn(folder).join(u' ').toStdString();
}
