// The recorder download inside the running program: the settings dialog reaching a recorder
// while an unattended download runs, Stop and closing the program during a download, and the
// settings file read at start and written at close (lines it cannot read, backups, failures, and
// a file of passwords nobody else may read from the moment it is made).

#include "app/AppTestSupport.h"
#include "app/frmMain.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/ScopedHook.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpManager.h"
#include "ftp/FtpSettings.h"
#include "ftp/FtpWindows.h"
#include "ftp/LoopbackFtpServer.h"
#include "ftp/RecorderDownload.h"
#include "platform/files/AtomicFile.h"
#include "platform/grid/Grid.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

QString T(int n)
{
    return QStringLiteral("en:%1").arg(n);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Runs `step` once, from the event loop, as soon as `ready` holds (checked every 20 ms).
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> step) : m_ready(std::move(ready)), m_step(std::move(step))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_done || !m_ready())
                return;
            m_done = true;
            m_timer.stop();
            m_step();
        });
        m_timer.start(20);
    }
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    std::function<bool()> m_ready;
    std::function<void()> m_step;
    bool m_done = false;
};

} // namespace

class DownloadRacesTest : public ShellTestBase {
protected:
    // Recorder 1 on the trickling server: its 2,000-byte file takes half a minute.
    void writeSettings(int autoRead)
    {
        FtpSettings settings;
        settings.AutoReadFlg = autoRead;
        settings.Port = slow.port();
        settings.entry(1).Tag = QStringLiteral("REC1");
        settings.entry(1).IPAddress = QStringLiteral("127.0.0.1");
        settings.entry(1).QVDir = QStringLiteral("DATA");
        settings.entry(1).PCDir = pc.path();
        ASSERT_TRUE(FTPDataFo(settings, FtpSettingsPath()));
        QFile::remove(FtpSettingsBackupPath(FtpSettingsPath()));
    }
    // Whether a transfer is writing into the PC folder (its hidden temporary file is there).
    bool transferring() const { return !QDir(pc.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(); }
    QStringList pcFiles() const { return QDir(pc.path()).entryList(QDir::Files | QDir::Hidden); }
    int messagesNaming(const QString& path) const
    {
        int count = 0;
        for (const auto& shown : messages.shown())
            count += shown.text.contains(path) ? 1 : 0;
        return count;
    }

    LoopbackFtpServer slow{QString(), QString(), tricklingServer(64)};
    QTemporaryDir pc;
    fixtures::MessageRecorder messages;
};

TEST_F(DownloadRacesTest, SettingsDialogReachesARecorderWhileTheUnattendedDownloadRuns)
{
    REQUIRE_FTP_SERVER(slow);
    slow.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(2000, 's'));
    slow.addFolder(QStringLiteral("DATA/LOG"));
    writeSettings(0);
    frmMain main;
    main.show();
    main.buttons[4]->trigger();
    ASSERT_NE(main.downloadWindow(), nullptr);
    fixtures::ClickButton(main.downloadWindow()->cmdSet);
    QPointer<ftpSetForm> dialog = main.downloadWindow()->settingsDialog;
    ASSERT_TRUE(dialog);
    int browsedRows = 0;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        if (auto* browser = dynamic_cast<ftpDir*>(&d)) {
            browsedRows = browser->vaSpread1->maxRows();
            fixtures::ClickButton(browser->cmdCancel);
        }
    });
    // While the daily run fetches, the user clicks the remote-folder mark of recorder 1, looks at
    // the recorder's folders, cancels, and then stops the run in the status window.
    WhenReady browse([this] { return transferring(); },
                     [&] {
                         fixtures::clickCell(*dialog->vaSpread1, 4, 1);
                         fixtures::ClickButton(dialog->cmdCancel);
                         fixtures::ClickButton(main.downloadWindow()->cmdStop);
                     });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(main.recorderDownload().downloadAll(false));
    EXPECT_TRUE(browse.done());
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(browsedRows, 2); // the up-entry row and DATA
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(main.ftp().settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_TRUE(pcFiles().isEmpty()) << pcFiles().join(u',').toStdString();
    EXPECT_FALSE(main.ftp().working());
    EXPECT_FALSE(dialog);
    modal.reset();
    main.close();
}

TEST_F(DownloadRacesTest, StatusWindowStopEndsTheStartUpDownload)
{
    REQUIRE_FTP_SERVER(slow);
    slow.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(2000, 's'));
    writeSettings(1);
    frmMain main;
    QElapsedTimer stopped;
    bool stopEnabled = false;
    // The run at start has no window: the user opens the status window and presses Stop.
    WhenReady stop([this] { return transferring(); },
                   [&] {
                       main.buttons[4]->trigger();
                       stopEnabled = main.downloadWindow()->cmdStop->isEnabled();
                       stopped.start();
                       fixtures::ClickButton(main.downloadWindow()->cmdStop);
                   });
    QSignalSpy finished(&main.recorderDownload(), &RecorderDownload::runFinished);
    main.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 20000));
    EXPECT_TRUE(stopEnabled);
    EXPECT_LT(stopped.elapsed(), 3000);
    EXPECT_EQ(main.ftp().settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_TRUE(pcFiles().isEmpty()) << pcFiles().join(u',').toStdString();
    main.close();
}

TEST_F(DownloadRacesTest, ClosingTheProgramStopsTheDownloadAndWaitsForIt)
{
    REQUIRE_FTP_SERVER(slow);
    slow.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(2000, 's'));
    writeSettings(1);
    auto main = std::make_unique<frmMain>();
    QElapsedTimer closing;
    bool workerEnded = false;
    WhenReady close([this] { return transferring(); },
                    [&] {
                        closing.start();
                        main->close();
                        // Nothing the worker uses goes before it has ended.
                        workerEnded = !main->ftp().working();
                    });
    QSignalSpy finished(&main->recorderDownload(), &RecorderDownload::runFinished);
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 20000));
    EXPECT_TRUE(close.done());
    EXPECT_TRUE(workerEnded);
    EXPECT_LT(closing.elapsed(), 5000);
    main.reset();
    EXPECT_TRUE(pcFiles().isEmpty()) << pcFiles().join(u',').toStdString();
    // The settings were written at close.
    FtpSettings saved;
    ASSERT_TRUE(FTPDataFi(saved, FtpSettingsPath()));
    EXPECT_EQ(saved.entry(1).Tag, QStringLiteral("REC1"));
}

TEST_F(DownloadRacesTest, ClosingTheProgramWaitsForTheFileManagersListing)
{
    REQUIRE_FTP_SERVER(slow);
    // The root's listing trickles for about ten seconds.
    for (int i = 0; i < 12; ++i)
        slow.addFile(QStringLiteral("LISTED_%1.QVF").arg(i, 2, 10, QLatin1Char('0')), QByteArray(10, 'x'));
    writeSettings(0);
    {
        QFile file(ftpForm::SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1\r\nPORT=%2\r\n").arg(pc.path()).arg(slow.port()).toUtf8());
    }
    auto main = std::make_unique<frmMain>();
    main->show();
    main->buttons[3]->trigger();
    QPointer<ftpForm> manager = main->ftpManager();
    ASSERT_TRUE(manager);
    // Half a second into the file manager's connection and listing, the user closes the program.
    QElapsedTimer busyFor;
    qint64 closeMs = -1;
    bool workerEnded = false;
    WhenReady close(
        [&] {
            if (!manager || manager->Toolbar1->isEnabled()) {
                busyFor.invalidate();
                return false;
            }
            if (!busyFor.isValid())
                busyFor.start();
            return busyFor.elapsed() > 500;
        },
        [&] {
            QElapsedTimer closing;
            closing.start();
            main->close();
            closeMs = closing.elapsed();
            // Nothing the worker uses goes before it has ended.
            workerEnded = manager && !manager->working();
        });
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(manager->TAddress, Qt::Key_Return);
    EXPECT_LT(clock.elapsed(), 8000);
    ASSERT_TRUE(close.done());
    EXPECT_TRUE(workerEnded);
    EXPECT_GE(closeMs, 0);
    EXPECT_LT(closeMs, 5000);
    // The program ends: the main window goes, and the file manager with it.
    main.reset();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(manager);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DownloadRacesTest, UnreadableLinesKeepTheRestAndTheSaveKeepsABackup)
{
    // Recorders 2 and 3 come after a line that cannot be read.
    const QByteArray content =
        "FileReadFlg=0\r\nAutoReadFlg=0\r\n[FTPData]=1\r\nTag=ONE\r\nIPAddress=10.0.0.1\r\nPassword=p1\r\n"
        "Retry=3x\r\n"
        "[FTPData]=2\r\nTag=TWO\r\nIPAddress=10.0.0.2\r\nPassword=p2\r\nQVDir=DATA\r\nPCDir=/data/two\r\n"
        "[FTPData]=3\r\nTag=THREE\r\nIPAddress=10.0.0.3\r\nPassword=p3\r\nQVDir=DATA/LOG\r\nPCDir=/data/three\r\n";
    {
        QFile file(FtpSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    {
        frmMain main;
        main.show();
        EXPECT_EQ(main.ftp().settings().entry(3).Password, QStringLiteral("p3"));
        main.close();
    }
    EXPECT_TRUE(messages.shown().empty());
    FtpSettings saved;
    ASSERT_TRUE(FTPDataFi(saved, FtpSettingsPath()));
    const char* tags[] = {"ONE", "TWO", "THREE"};
    const char* passwords[] = {"p1", "p2", "p3"};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(saved.entry(k).Tag, QString::fromLatin1(tags[k - 1]));
        EXPECT_EQ(saved.entry(k).Password, QString::fromLatin1(passwords[k - 1]));
        EXPECT_EQ(saved.entry(k).IPAddress, QStringLiteral("10.0.0.%1").arg(k));
    }
    EXPECT_EQ(saved.entry(3).PCDir, QStringLiteral("/data/three"));
    EXPECT_EQ(saved.Retry, 3);
    // The file the save replaced is kept beside it, readable by its owner only.
    EXPECT_EQ(fileBytes(FtpSettingsBackupPath(FtpSettingsPath())), content);
    EXPECT_EQ(QFile::permissions(FtpSettingsBackupPath(FtpSettingsPath())) & 0x0077, 0);
}

// The settings file holds the recorders' passwords: on a plain folder, under the usual umask
// (a new file readable by all), the main window's close writes it and its backup through files
// that nobody but their owner may read from the moment each is made, before anything is written
// into it (each temporary file's mode looked at as it appears), and leaves both so.
TEST_F(DownloadRacesTest, ThePasswordFilesAreTheOwnersOnlyFromTheMomentTheyAreMade)
{
    const QByteArray content = "Retry=2\r\n[FTPData]=1\r\nTag=ONE\r\nIPAddress=10.0.0.1\r\nPassword=secret\r\n";
    {
        QFile file(FtpSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString settingsName = QFileInfo(FtpSettingsPath()).fileName();
    std::vector<std::pair<QString, unsigned>> made;
    {
        const fixtures::ScopedUmask umask(022);
        const fixtures::ScopedHook<&platform::setTemporaryCreatedHook> watch([&](const QString& temporary) {
            struct stat info {};
            if (QFileInfo(temporary).fileName().contains(settingsName) && ::stat(QFile::encodeName(temporary).constData(), &info) == 0)
                made.emplace_back(QFileInfo(temporary).fileName(), unsigned(info.st_mode & 0777));
        });
        frmMain main;
        main.show();
        main.close();
    }
    EXPECT_TRUE(messages.shown().empty());
    // The backup's and the file's own.
    ASSERT_EQ(made.size(), 2u);
    for (const auto& [name, mode] : made)
        EXPECT_EQ(mode & 077, 0u) << name.toStdString() << " made with mode " << std::oct << mode;
    for (const QString& path : {FtpSettingsPath(), FtpSettingsBackupPath(FtpSettingsPath())}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path.toStdString();
    }
    FtpSettings saved;
    ASSERT_TRUE(FTPDataFi(saved, FtpSettingsPath()));
    EXPECT_EQ(saved.entry(1).Password, QStringLiteral("secret"));
    EXPECT_EQ(fileBytes(FtpSettingsBackupPath(FtpSettingsPath())), content);
}

TEST_F(DownloadRacesTest, FailedOrRefusedSaveIsReportedOnceAndKeepsTheFile)
{
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<platform::WriteStep> failing;
        int error = 0;
    } cases[] = {
        {"the write fails", "Retry=2\r\n[FTPData]=1\r\nTag=KEPT\r\n", platform::WriteStep::Rename},
        // The drive keeps modes (the test's folder) but refuses the new file its own, as a failing
        // disk does, or as a FAT drive the system mounts refuses every mode: whether it keeps modes
        // is asked of the drive itself. No password goes into a file others may read.
        {"the file cannot be made the owner's only", "Retry=2\r\n[FTPData]=1\r\nTag=KEPT\r\n", platform::WriteStep::Mode, EIO},
        {"a drive that keeps modes refuses the owner's only as one that keeps none would",
         "Retry=2\r\n[FTPData]=1\r\nTag=KEPT\r\n", platform::WriteStep::Mode, EPERM},
        // Larger than any settings file: damaged, neither read nor replaced.
        {"the file cannot be read", "Retry=2\r\n[FTPData]=1\r\nTag=KEPT\r\n" + QByteArray(2 * 1024 * 1024, ' '), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(FtpSettingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
        }
        const size_t before = messages.shown().size();
        const int namedBefore = messagesNaming(FtpSettingsPath());
        {
            frmMain main;
            main.show();
            if (c.failing)
                platform::injectWriteFailure(*c.failing, c.error);
            main.close();
            platform::clearWriteFailure();
        }
        EXPECT_EQ(messagesNaming(FtpSettingsPath()) - namedBefore, 1);
        ASSERT_GT(messages.shown().size(), before);
        bool named = false;
        for (size_t i = before; i < messages.shown().size(); ++i)
            named = named || (messages.shown()[i].text.startsWith(T(593)) && messages.shown()[i].text.contains(FtpSettingsPath()));
        EXPECT_TRUE(named);
        EXPECT_EQ(fileBytes(FtpSettingsPath()), c.content);
    }
}
