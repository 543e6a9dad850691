// The recorder download's windows as a user works them: the address and communication dialogs,
// the settings dialog with its folder pickers and remote browser, and the status window's
// downloads against a real FTP server on the loopback interface.

#include "app/AppTestSupport.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/StuckDrive.h"
#include "fixtures/Pictures.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/TextsWhole.h"
#include "foundation/Language.h"
#include "ftp/FTPFile.h"
#include "ftp/AddressEntry.h"
#include "ftp/DownloadLog.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpManager.h"
#include "ftp/FtpWindows.h"
#include "ftp/LoopbackFtpServer.h"
#include "ftp/RecorderDownload.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::Grid;

using fixtures::clickCell;
using fixtures::doubleClickCell;

namespace {

using fixtures::ClickButton;

QString T(int n)
{
    return QStringLiteral("en:%1").arg(n);
}

} // namespace

class FtpWindowsTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        engine.setTimeouts(3000, 3000, 3000);
        platform::shell::setOpenHook([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        platform::shell::setOpenHook(nullptr);
        ShellTestBase::TearDown();
    }
    void configure(int row, const QString& remote, const QString& pc)
    {
        engine.settings().Port = server.port();
        FtpRecorder& recorder = engine.settings().entry(row);
        recorder.Tag = QStringLiteral("REC%1").arg(row);
        recorder.IPAddress = QStringLiteral("127.0.0.1");
        recorder.QVDir = remote;
        recorder.PCDir = pc;
    }

    // Recorder 1 on `server` (remote folder DATA, PC folder `pc`, one attempt) and the status
    // window shown.
    struct StatusOfOneRecorder {
        StatusOfOneRecorder(FtpWindowsTest& test, const LoopbackFtpServer& server, const QString& pc)
            : download(test.engine), status(test.engine, download)
        {
            test.configure(1, QStringLiteral("DATA"), pc);
            test.engine.settings().Port = server.port();
            test.engine.settings().Retry = 0;
            status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack
            status.show();
        }
        RecorderDownload download;
        ftpDataForm status;
    };

    LoopbackFtpServer server;
    QTemporaryDir pc;
    FTPFile engine;
    QStringList opened;
    fixtures::MessageRecorder messages;
};

TEST_F(FtpWindowsTest, AddressDialogKeepsOctetsAsTyped)
{
    struct Case {
        const char* address;
        const char* typed[4]; // nullptr: the box is left alone
        bool registered;
        const char* result;
    } cases[] = {
        {"192.168.1.10", {}, true, "192.168.1.10"},
        {"192.168.1.10", {}, false, "192.168.1.10"},
        {" 10 . 0 . 0 . 1 ", {}, true, "10.0.0.1"},
        {"10.0.0", {}, false, "10.0.0.   "},
        {"", {}, false, "   .   .   .   "},
        {"1.2.3.4", {"999", nullptr, nullptr, nullptr}, true, "255.2.3.4"},
        {"1.2.3.4", {"a-7", nullptr, nullptr, nullptr}, true, "7.2.3.4"},
        {"1.2.-5.4", {}, true, "1.2.0.4"},
        {"1.2.-5.4", {}, false, "1.2.-5.4"},
        {"", {"10", "0", "0", "8"}, true, "10.0.0.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QWidget owner;
        frmIpInput dialog(&owner);
        QStringList focusAfterThreeDigits;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog&) {
            for (size_t i = 0; i < 4; ++i) {
                if (!c.typed[i])
                    continue;
                QLineEdit* box = dialog.txtAddress[i];
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QString::fromUtf8(c.typed[i]));
                if (QString::fromUtf8(c.typed[i]) == QLatin1String("999"))
                    focusAfterThreeDigits << (dialog.txtAddress[i + 1]->hasFocus() ? "next" : "stayed");
            }
            ClickButton(c.registered ? dialog.btnRegister : dialog.btnCancel);
        });
        const QString result = dialog.ShowModeress(1, &owner, QString::fromUtf8(c.address));
        modal.reset();
        EXPECT_EQ(result, QString::fromUtf8(c.result));
        if (!focusAfterThreeDigits.isEmpty() && dialog.isVisible()) {
            EXPECT_EQ(focusAfterThreeDigits, QStringList{"next"});
        }
    }
}

// Keys as the user types them: each goes to the box that has the focus.
static void typeIntoFocus(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, c.toLatin1());
    }
}

TEST_F(FtpWindowsTest, AddressTypedWithDotsMovesOnAndDropsLeadingZeros)
{
    struct Case {
        const char* address; // what the dialog opens with
        const char* typed;   // typed from the first box on
        const char* result;
    } cases[] = {
        {"   .   .   .   ", "127.0.0.1", "127.0.0.1"},
        {"   .   .   .   ", "10.20.30.40", "10.20.30.40"},
        {"192.168.1.10", "192.168.001.010", "192.168.1.10"}, // a dot after three digits is no second move
        {"1.2.3.4", "007.08.9.0", "7.8.9.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget owner;
        frmIpInput dialog(&owner);
        const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            d.show();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            dialog.txtAddress[0]->setFocus();
            QApplication::processEvents();
            typeIntoFocus(QString::fromLatin1(c.typed));
            ClickButton(dialog.btnRegister);
        });
        EXPECT_EQ(dialog.ShowModeress(1, &owner, QString::fromLatin1(c.address)), QString::fromLatin1(c.result));
    }
}

TEST_F(FtpWindowsTest, HourAndMinuteBoxesKeepTheirOwnLastValidValue)
{
    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false);
    status.show();
    ClickButton(status.cmdSet);
    QPointer<ftpSetForm> dialog = status.settingsDialog;
    ASSERT_TRUE(dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QLineEdit* hour = dialog->txt[0];
    QLineEdit* minute = dialog->txt[1];
    QTest::mouseClick(hour, Qt::LeftButton);
    hour->selectAll();
    typeIntoFocus(QStringLiteral("7"));
    QTest::mouseClick(minute, Qt::LeftButton);
    minute->selectAll();
    typeIntoFocus(QStringLiteral("45"));
    // Back to the hour box with the keyboard, no click, and a letter typed over its text.
    QTest::keyClick(minute, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(hour->hasFocus());
    typeIntoFocus(QStringLiteral("x"));
    EXPECT_EQ(hour->text(), QStringLiteral("7"));
    // And the other way: a bad minute goes back to the minute's own value.
    QTest::keyClick(hour, Qt::Key_Tab);
    ASSERT_TRUE(minute->hasFocus());
    typeIntoFocus(QStringLiteral("x"));
    EXPECT_EQ(minute->text(), QStringLiteral("45"));
    ClickButton(dialog->cmdOK);
    EXPECT_EQ(engine.settings().RegularH, 7);
    EXPECT_EQ(engine.settings().RegularM, 45);
}

TEST_F(FtpWindowsTest, CommunicationDialogWritesRetryAndWaitOnlyOnSet)
{
    FtpSettings settings;
    {
        frmEthernet dialog(settings);
        EXPECT_EQ(dialog.cmbRetry->count(), 21);
        EXPECT_EQ(dialog.cmbWait->count(), 11);
        EXPECT_EQ(dialog.cmbRetry->currentIndex(), 3);
        EXPECT_EQ(dialog.cmbWait->currentIndex(), 1);
        EXPECT_EQ(dialog.cmbWait->itemText(0), QStringLiteral("1") + T(195));
        EXPECT_EQ(dialog.cmbWait->itemText(10), QStringLiteral("100") + T(195));
        dialog.cmbRetry->setCurrentIndex(7);
        dialog.cmbWait->setCurrentIndex(4);
        ClickButton(dialog.cmdClose);
    }
    EXPECT_EQ(settings.Retry, 3);
    EXPECT_EQ(settings.Wait, 1);
    frmEthernet dialog(settings);
    dialog.cmbRetry->setCurrentIndex(7);
    dialog.cmbWait->setCurrentIndex(0);
    ClickButton(dialog.cmdSet);
    EXPECT_EQ(settings.Retry, 7);
    EXPECT_EQ(settings.Wait, 0);
    EXPECT_EQ(settings.waitMs(), 1000);
}

TEST_F(FtpWindowsTest, ListingRowsSizesAndPictures)
{
    struct Size {
        double bytes;
        const char* text;
    } sizes[] = {{0, "0B"}, {1023, "1,023B"}, {1024, "1KB"}, {2048000, "2,000KB"}, {5368709120.0, "5,242,880KB"}};
    for (const Size& s : sizes)
        EXPECT_EQ(remoteSizeText(s.bytes), QString::fromUtf8(s.text)) << s.bytes;
    const auto entry = [](const char* name, int type) {
        FtpDirEntry e;
        e.FileName = QString::fromUtf8(name);
        e.FileType = type;
        e.FileSize = 100;
        e.FileDate = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        return e;
    };
    Grid grid;
    MakeFileList(grid, {entry("LOG", 16), entry("a.prm", 0), entry("B.QVS", 0), entry("c.csv", 0)}, true);
    EXPECT_EQ(grid.maxRows(), 5);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral(". "));
    EXPECT_EQ(remotePictureOfRow(grid, 1), RemotePicture::None);
    EXPECT_EQ(remotePictureOfRow(grid, 2), RemotePicture::Folder);
    EXPECT_EQ(remotePictureOfRow(grid, 3), RemotePicture::RecorderFile);
    EXPECT_EQ(remotePictureOfRow(grid, 4), RemotePicture::QvFile);
    EXPECT_EQ(remotePictureOfRow(grid, 5), RemotePicture::File);
    EXPECT_TRUE(grid.text(3, 2).isEmpty()); // folders show no size or date
    EXPECT_EQ(grid.text(3, 3), QStringLiteral("100B"));
    EXPECT_FALSE(grid.text(4, 3).isEmpty());
    MakeFileList(grid, {}, false);
    EXPECT_EQ(remotePictureOfRow(grid, 1), RemotePicture::Up);
}

TEST_F(FtpWindowsTest, SettingsDialogEditsTheTableAndHandsItOverOnOk)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/LOG/a.qvf"), "abc");
    server.addFolder(QStringLiteral("OTHER"));
    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    status.show();
    ClickButton(status.cmdSet);
    ftpSetForm* dialog = status.settingsDialog;
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(status.isEnabled());
    Grid& g = *dialog->vaSpread1;
    // The defaults: unset addresses, both time boxes 0, the daily download off.
    EXPECT_EQ(g.text(2, 1), QStringLiteral("   .   .   .   "));
    EXPECT_EQ(dialog->txt[0]->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog->Check->isChecked());

    // The hour box: 2 is taken, 24 goes back to 2; a letter goes back too; empty stays empty.
    QLineEdit* hour = dialog->txt[0];
    QTest::mouseClick(hour, Qt::LeftButton);
    hour->selectAll();
    QTest::keyClicks(hour, QStringLiteral("24"));
    EXPECT_EQ(hour->text(), QStringLiteral("2"));
    QTest::keyClicks(hour, QStringLiteral("x"));
    EXPECT_EQ(hour->text(), QStringLiteral("2"));
    QLineEdit* minute = dialog->txt[1];
    QTest::mouseClick(minute, Qt::LeftButton);
    minute->selectAll();
    QTest::keyClicks(minute, QStringLiteral("59"));
    EXPECT_EQ(minute->text(), QStringLiteral("59"));
    hour->selectAll();
    QTest::keyClick(hour, Qt::Key_Backspace);
    EXPECT_TRUE(hour->text().isEmpty());

    // The address through its dialog (a double click on the locked cell).
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal(
        [](ShellDialog& d) { enterAddress(static_cast<frmIpInput&>(d), QStringLiteral("127.0.0.1")); });
    doubleClickCell(g, 2, 1);
    EXPECT_EQ(g.text(2, 1), QStringLiteral("127.0.0.1"));

    // The remote browse mark of a row whose recorder cannot be reached: message 569.
    clickCell(g, 4, 2);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(569));
    EXPECT_TRUE(g.text(5, 2).isEmpty());

    // The remote browser: only "DATA" is entered; OK names the active row below it.
    engine.settings().Port = server.port();
    QStringList listed;
    modal.set([&listed](ShellDialog& d) {
        auto& browser = static_cast<ftpDir&>(d);
        Grid& list = *browser.vaSpread1;
        const auto rowOf = [&list](const QString& name) {
            for (int r = 1; r <= list.maxRows(); ++r)
                if (list.text(2, r) == name)
                    return r;
            return 0;
        };
        doubleClickCell(list, 2, rowOf(QStringLiteral("OTHER")));
        EXPECT_NE(rowOf(QStringLiteral("DATA")), 0) << "not entered";
        doubleClickCell(list, 2, rowOf(QStringLiteral("DATA")));
        for (int r = 1; r <= list.maxRows(); ++r)
            listed << list.text(2, r);
        list.setActiveCell(2, rowOf(QStringLiteral("LOG")));
        ClickButton(browser.cmdOK);
    });
    clickCell(g, 4, 1);
    EXPECT_EQ(listed, (QStringList{QString(), QStringLiteral("LOG")}));
    EXPECT_EQ(g.text(5, 1), QStringLiteral("DATA/LOG"));

    // The PC folder picker; a cancelled picker keeps the cell.
    modal.set([this](ShellDialog& d) {
        auto& picker = static_cast<frmDirectory&>(d);
        EXPECT_TRUE(picker.openFolder(pc.path()));
        // A drive that cannot be opened: message 576, and the list shows the open folder's drive.
        const size_t shownBefore = messages.shown().size();
        const QString gone = pc.filePath(QStringLiteral("gone"));
        picker.Drive1->addItem(gone, gone);
        picker.Drive1->setFocus();
        QTest::keyClick(picker.Drive1, Qt::Key_End);
        EXPECT_EQ(messages.shown().size(), shownBefore + 1);
        if (messages.shown().size() > shownBefore) {
            EXPECT_EQ(messages.shown().back().text, T(576));
        }
        EXPECT_EQ(picker.currentFolder(), QDir::cleanPath(pc.path()));
        EXPECT_EQ(picker.Drive1->currentData().toString(), DriveOfFolder(*picker.Drive1, pc.path()));
        ClickButton(picker.cmdOK);
    });
    clickCell(g, 6, 1);
    EXPECT_EQ(g.text(7, 1), QDir::cleanPath(pc.path()));
    modal.set([](ShellDialog& d) { ClickButton(static_cast<frmDirectory&>(d).cmdCancel); });
    clickCell(g, 6, 1);
    EXPECT_EQ(g.text(7, 1), QDir::cleanPath(pc.path()));
    modal.reset();
    g.setText(7, 3, QStringLiteral("  /tmp/x  "));

    ClickButton(dialog->cmdOK);
    QApplication::processEvents();
    EXPECT_TRUE(status.isEnabled());
    const FtpSettings& s = engine.settings();
    EXPECT_EQ(s.RegularH, 0); // the empty hour box
    EXPECT_EQ(s.RegularM, 59);
    EXPECT_EQ(s.entry(1).IPAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.entry(1).QVDir, QStringLiteral("DATA/LOG"));
    EXPECT_EQ(s.entry(1).PCDir, QDir::cleanPath(pc.path()));
    EXPECT_EQ(s.entry(3).PCDir, QStringLiteral("/tmp/x"));
    // The status window shows the new recorders.
    EXPECT_EQ(status.vaSpread1->text(3, 1), QDir::cleanPath(pc.path()));
    EXPECT_EQ(status.vaSpread1->cellType(4, 1).kind, platform::CellKind::Picture);
}

// A drive that does not answer (a network share whose server is gone): the PC folder picker of the
// settings dialog opens although the row's folder lies on that drive (in the current folder
// instead), with the drive listed as not answering; choosing it says so and leaves the open
// folder; the row keeps its folder - all while the drive is still stopped.
TEST_F(FtpWindowsTest, FolderPickerPassesOverADriveThatDoesNotAnswer)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(999));
    TrMdiForm::unload();
    const QString onTheDrive = drive.root() + QStringLiteral("/data");
    StatusOfOneRecorder run(*this, server, onTheDrive);
    ClickButton(run.status.cmdSet);
    ftpSetForm* dialog = run.status.settingsDialog;
    ASSERT_TRUE(dialog);
    bool shown = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        auto* picker = qobject_cast<frmDirectory*>(&d);
        ASSERT_NE(picker, nullptr);
        shown = true;
        picker->show();
        QApplication::processEvents();
        EXPECT_TRUE(drive.stopped()) << "the picker waited on the drive";
        const QString open = QDir::cleanPath(QDir::currentPath());
        EXPECT_EQ(picker->currentFolder(), open);
        fixtures::ExpectTheDriveToldOfInTheList(*picker->Drive1, drive, messages);
        EXPECT_EQ(picker->currentFolder(), open);
        EXPECT_EQ(picker->Drive1->currentData().toString(), DriveOfFolder(*picker->Drive1, open));
        ClickButton(picker->cmdCancel);
    });
    clickCell(*dialog->vaSpread1, 6, 1);
    modal.reset();
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->vaSpread1->text(7, 1), onTheDrive);
    EXPECT_TRUE(drive.stopped()) << "closing the picker waited on the drive";
    dialog->close();
    QApplication::processEvents();
}

// Opened and cancelled again and again in the folder that holds a drive that does not answer, the
// drive's folder opened in the tree each time (its folders are read, which waits on the drive),
// the PC folder picker leaves nothing behind: after the fortieth opening there is no folder model
// left, and no more threads than after the first: the one reading of the drive's folder is shared
// by every tree that asks for it.
TEST_F(FtpWindowsTest, FolderPickerOpeningsBesideADriveThatDoesNotAnswerHoldOneReadingOfIt)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    const QString beside = QDir::cleanPath(drive.folder());
    StatusOfOneRecorder run(*this, server, beside);
    ClickButton(run.status.cmdSet);
    ftpSetForm* dialog = run.status.settingsDialog;
    ASSERT_TRUE(dialog);
    int shown = 0;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        auto* picker = qobject_cast<frmDirectory*>(&d);
        ASSERT_NE(picker, nullptr);
        ++shown;
        picker->show();
        // The tree reads the folder that holds the drive; the user opens the drive's folder.
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker->Dir1->currentIndex().data(platform::FolderModel::FilePathRole) == beside; }, 20000));
        EXPECT_EQ(platform::FolderModel::count(), 1);
        const QModelIndex driveFolder = static_cast<platform::FolderModel*>(picker->Dir1->model())->index(drive.root());
        fixtures::ClickBranchMark(*picker->Dir1, driveFolder);
        EXPECT_TRUE(picker->Dir1->isExpanded(driveFolder));
        EXPECT_TRUE(drive.stopped()) << "the picker waited on the drive";
        ClickButton(picker->cmdCancel);
    });
    clickCell(*dialog->vaSpread1, 6, 1);
    ASSERT_EQ(shown, 1);
    const int threads = fixtures::threadCount();
    for (int again = 2; again <= 40; ++again)
        clickCell(*dialog->vaSpread1, 6, 1);
    modal.reset();
    EXPECT_EQ(shown, 40);
    EXPECT_EQ(platform::FolderModel::count(), 0);
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threads)) << "as many as after the first opening";
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(drive.stopped()) << "closing the picker waited on the drive";
    dialog->close();
    QApplication::processEvents();
}

TEST_F(FtpWindowsTest, SettingsDialogWaitsForTheRecorderItIsReaching)
{
    // A "recorder" that takes the connection and never greets: the connection test waits.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    engine.settings().Port = ntohs(address.sin_port);
    engine.setTimeouts(1500, 1500, 1500);

    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    status.show();
    ClickButton(status.cmdSet);
    QPointer<ftpSetForm> dialog = status.settingsDialog;
    ASSERT_TRUE(dialog);
    dialog->vaSpread1->setText(2, 1, QStringLiteral("127.0.0.1"));
    // While the recorder is being reached: the commands are off and the frame does not close.
    bool checked = false;
    QTimer::singleShot(300, dialog, [&] {
        checked = true;
        EXPECT_FALSE(dialog->vaSpread1->isEnabled());
        EXPECT_FALSE(dialog->cmdOK->isEnabled());
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
    });
    clickCell(*dialog->vaSpread1, 4, 1);
    ::close(listener);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->vaSpread1->isEnabled());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(569));
    ClickButton(dialog->cmdCancel);
}

TEST_F(FtpWindowsTest, SettingsDialogCancelAndFrameKeepTheTable)
{
    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    status.show();
    for (bool byFrame : {false, true}) {
        ClickButton(status.cmdSet);
        ftpSetForm* dialog = status.settingsDialog;
        ASSERT_TRUE(dialog);
        dialog->vaSpread1->setText(1, 1, QStringLiteral("changed"));
        dialog->Check->setChecked(true);
        if (byFrame)
            dialog->close();
        else
            ClickButton(dialog->cmdCancel);
        QApplication::processEvents();
        EXPECT_TRUE(status.isEnabled());
        EXPECT_TRUE(engine.settings().entry(1).Tag.isEmpty());
        EXPECT_EQ(engine.settings().FileReadFlg, 0);
    }
}

TEST_F(FtpWindowsTest, StatusWindowDownloadsStopsAndOpensFolders)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    configure(1, QStringLiteral("DATA"), pc.filePath(QStringLiteral("one")));
    configure(3, QStringLiteral("DATA"), pc.filePath(QStringLiteral("three")));
    engine.settings().Retry = 0;
    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    status.show();
    Grid& g = *status.vaSpread1;
    EXPECT_EQ(g.cellType(4, 1).kind, platform::CellKind::Picture);
    EXPECT_NE(g.cellType(4, 2).kind, platform::CellKind::Picture);

    // While a recorder downloads its status is green and the commands are off.
    QStringList during;
    QMetaObject::Connection watch = QObject::connect(&download, &RecorderDownload::rowChanged, &status, [&](int row) {
        if (engine.settings().entry(row).Status == RecorderDownload::kStatusRunning)
            during << QStringLiteral("%1 %2 %3 %4")
                          .arg(row)
                          .arg(g.text(5, row))
                          .arg(g.backColor(5, row) == 0x00FF00 ? "green" : "white")
                          .arg(status.cmdGet->isEnabled() || status.cmdSet->isEnabled() ? "on" : "off");
    });
    ClickButton(status.cmdGet);
    EXPECT_EQ(during, (QStringList{QStringLiteral("1 en:495 green off"), QStringLiteral("3 en:495 green off")}));
    EXPECT_EQ(g.text(5, 1), T(13));
    EXPECT_EQ(g.text(5, 3), T(13));
    EXPECT_EQ(g.backColor(5, 1), 0xFFFFFFu);
    EXPECT_FALSE(g.text(6, 1).isEmpty());
    EXPECT_EQ(g.text(6, 1), RecorderDownload::shownTimeText(engine.settings().entry(1).Time)); // stored at once
    EXPECT_TRUE(QFile::exists(pc.filePath(QStringLiteral("one/a.qvf"))));
    EXPECT_TRUE(status.cmdGet->isEnabled());
    EXPECT_FALSE(status.cmdStop->isEnabled());

    // Stop while the first recorder starts: it is stopped, the run goes no further.
    QObject::disconnect(watch);
    QFile::remove(pc.filePath(QStringLiteral("one/a.qvf")));
    QFile::remove(pc.filePath(QStringLiteral("three/a.qvf")));
    QMetaObject::Connection stopper = QObject::connect(&download, &RecorderDownload::attemptStarted, &status, [&](int) {
        if (status.cmdStop->isEnabled())
            ClickButton(status.cmdStop);
    });
    ClickButton(status.cmdGet);
    EXPECT_EQ(g.text(5, 1), T(496) + u' ' + T(796));
    EXPECT_FALSE(QFile::exists(pc.filePath(QStringLiteral("three/a.qvf"))));
    QObject::disconnect(stopper);

    // One recorder by its download mark; its folder by the folder mark.
    clickCell(g, 4, 3);
    EXPECT_EQ(g.text(5, 3), T(13));
    EXPECT_TRUE(QFile::exists(pc.filePath(QStringLiteral("three/a.qvf"))));
    clickCell(g, 2, 3);
    EXPECT_EQ(opened, QStringList{pc.filePath(QStringLiteral("three"))});
    clickCell(g, 2, 2); // no PC folder: nothing opens
    EXPECT_EQ(opened.size(), 1);

    // OK keeps the start-up switch.
    ClickButton(status.Check);
    ClickButton(status.cmdOK);
    EXPECT_EQ(engine.settings().AutoReadFlg, 1);
}

namespace {

// A server whose folders list first a file of a name longer than a local file name can be.
LoopbackFtpOptions listingALongName()
{
    LoopbackFtpOptions options;
    options.listedOnly = QByteArray(300, 'L') + ".QVF";
    return options;
}

} // namespace

// A recorder folder that lists a name longer than a local file name can be, before its other
// files: that file is passed over, counted in the status and named in the status cell's tip; the
// other files are fetched (a name as long as a local one can be among them) and the recorder is
// done.
TEST_F(FtpWindowsTest, StatusWindowNamesTheFilesWhoseNamesCannotBeLocalFiles)
{
    // A table with the texts of the status window's note.
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
    TrMdiForm::unload();
    LoopbackFtpServer listing(QString(), QString(), listingALongName());
    REQUIRE_FTP_SERVER(listing);
    const QString longest = QString(251, u'M') + QStringLiteral(".QVF");
    listing.addFile(QStringLiteral("DATA/") + longest, "longest");
    listing.addFile(QStringLiteral("DATA/after.QVF"), "after");
    const QString folder = pc.filePath(QStringLiteral("one"));
    StatusOfOneRecorder run(*this, listing, folder);
    ftpDataForm& status = run.status;
    ClickButton(status.cmdGet);

    const Grid& g = *status.vaSpread1;
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    EXPECT_EQ(g.text(5, 1), T(13) + u' ' + T(987));
    const platform::TextTip tip = g.textTip(5, 1);
    EXPECT_TRUE(tip.show);
    // The name, too long for a line, by its start and end.
    EXPECT_EQ(tip.text, T(988) + u'\n' + QString(40, u'L') + QChar(0x2026) + QString(20, u'L') + QStringLiteral(".QVF"));
    const auto read = [&](const QString& name) {
        QFile file(folder + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(QStringLiteral("after.QVF")), "after");
    EXPECT_EQ(read(longest), "longest");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A run that cannot reach the recorder names no file: only that it was not reached.
    listing.stop();
    clickCell(*status.vaSpread1, 4, 1);
    EXPECT_EQ(g.text(5, 1), T(496) + u' ' + T(795));
    EXPECT_FALSE(g.textTip(5, 1).show);
}

// A recorder that fails shows its cause after its status: one whose time ran out (a recorder
// that trickles), one whose PC folder cannot be written (a file stands where a folder of its path
// should be), one that cannot be reached.
TEST_F(FtpWindowsTest, StatusWindowNamesWhyARecorderFailed)
{
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
    TrMdiForm::unload();
    LoopbackFtpServer trickle(QString(), QString(), tricklingServer(64));
    REQUIRE_FTP_SERVER(trickle);
    REQUIRE_FTP_SERVER(server);
    trickle.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(4000, 's'));
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    DownloadLimits limits;
    limits.fileFloorMs = 20000;
    limits.recorderFloorMs = 3000;
    limits.minBytesPerSecond = 1024 * 1024;
    engine.setDownloadLimits(limits);
    StatusOfOneRecorder run(*this, trickle, pc.filePath(QStringLiteral("one")));
    const Grid& g = *run.status.vaSpread1;

    clickCell(*run.status.vaSpread1, 4, 1);
    EXPECT_EQ(g.text(5, 1), T(496) + u' ' + T(995));

    engine.settings().Port = server.port();
    QFile blocker(pc.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    engine.settings().entry(1).PCDir = blocker.fileName() + QStringLiteral("/REC1");
    clickCell(*run.status.vaSpread1, 4, 1);
    EXPECT_EQ(g.text(5, 1), T(496) + u' ' + T(997));

    server.stop();
    clickCell(*run.status.vaSpread1, 4, 1);
    EXPECT_EQ(g.text(5, 1), T(496) + u' ' + T(795));
}

// The status window after a recorder failed for its PC folder, in the session's language: the
// status and its cause show whole in their column. With PLOTWISE_SHOTS set, it is saved as a
// picture too.
TEST_F(FtpWindowsTest, PicturesOfAStatusNamingWhyARecorderFailed)
{
    fixtures::SessionLanguage session(folder);
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    QFile blocker(pc.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const int32_t cause : {RecorderDownload::kCauseTimeRanOut, RecorderDownload::kCauseDriveFull,
                                RecorderDownload::kCauseFolderNotWritable, RecorderDownload::kCauseDriveNotAnswering})
        EXPECT_FALSE(GetLangText(cause).isEmpty()) << "no text " << cause << " in the session's language";
    StatusOfOneRecorder run(*this, server, blocker.fileName() + QStringLiteral("/REC1"));
    clickCell(*run.status.vaSpread1, 4, 1);
    QApplication::processEvents();
    const Grid& g = *run.status.vaSpread1;
    ASSERT_EQ(g.text(5, 1), GetLangText(496) + u' ' + GetLangText(RecorderDownload::kCauseFolderNotWritable));
    EXPECT_LE(g.maxTextColWidth(5), g.colWidth(5)) << "the status whole in its column: " << g.text(5, 1).toStdString();
    fixtures::ExpectTextsWhole(run.status, QStringLiteral("download status"));
    if (!fixtures::picturesFolder().isEmpty())
        fixtures::SessionLanguage::save(run.status, QStringLiteral("download_status_failed_cause"));
}

namespace {

// The lines of the download log (empty when there is none).
QStringList downloadLogLines()
{
    QFile file(DownloadLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Recorders that fail in every way a download can, each downloaded by its download mark in the
// session's language: each shows "failed" with its cause in the status window, and the download
// log (in the analysis folder) has a line for it that names that cause and the step that failed,
// taken from the error that ended it (never a message the transfer library left from an earlier
// step, never the password a server quoted back). Stop pressed before the connection is made
// shows and logs the recorder as stopped. With PLOTWISE_SHOTS set, the window is saved as a
// picture.
TEST_F(FtpWindowsTest, StatusWindowAndLogNameWhyEachRecorderFailed)
{
    fixtures::SessionLanguage session(folder);
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    const int port = server.port();
    LoopbackFtpOptions stalling;
    stalling.stallAfter = 1000;
    LoopbackFtpOptions dropping;
    dropping.dropAfter = 1000;
    LoopbackFtpOptions refusing;
    refusing.refuseLogin = true;
    LoopbackFtpServer slow(QString(), QString(), serverAt(QStringLiteral("127.0.0.2"), port, tricklingServer(64)));
    LoopbackFtpServer stall(QString(), QString(), serverAt(QStringLiteral("127.0.0.3"), port, stalling));
    LoopbackFtpServer drop(QString(), QString(), serverAt(QStringLiteral("127.0.0.4"), port, dropping));
    LoopbackFtpServer refuse(QString(), QString(), serverAt(QStringLiteral("127.0.0.5"), port, refusing));
    for (LoopbackFtpServer* other : {&slow, &stall, &drop, &refuse}) {
        REQUIRE_FTP_SERVER(*other);
        other->addFile(QStringLiteral("DATA/file.qvf"), QByteArray(4000, 'f'));
    }
    const QString password = QStringLiteral("hunter2zz");
    struct Case {
        const char* what;
        const char* address;
        const char* remote;
        int32_t cause;
        QStringList logged; // what the log line holds
    } cases[] = {
        {"a recorder that sends each file too slowly", "127.0.0.2", "DATA", RecorderDownload::kCauseTooSlow,
         {"the download failed: the recorder answers too slowly; 0 of 1 files fetched; fetch of file.qvf (4000 bytes"}},
        {"a recorder that stops sending in the middle of a file", "127.0.0.3", "DATA", RecorderDownload::kCauseTooSlow,
         {"the download failed: the recorder answers too slowly; 0 of 1 files fetched; fetch of file.qvf (4000 bytes"}},
        {"a connection that breaks off in the middle of a file", "127.0.0.4", "DATA", RecorderDownload::kCauseConnectionLost,
         {"the download failed: the connection was lost; 0 of 1 files fetched; fetch of file.qvf (4000 bytes"}},
        {"a recorder that refuses the login", "127.0.0.5", "DATA", RecorderDownload::kCauseLoginRefused,
         {"the download failed: the recorder refused the login; 0 of 0 files fetched; login: 12003 530 Login refused for password '********'"}},
        {"a recorder that cannot be reached", "127.0.0.6", "DATA", RecorderDownload::kCauseNotReached,
         {"the download failed: the recorder cannot be reached; 0 of 0 files fetched; login: 12029"}},
        {"a remote folder the recorder does not have", "127.0.0.1", "NOPE", RecorderDownload::kCauseRecorderAnswered,
         {"the download failed: the recorder refused a request; 0 of 0 files fetched; remote folder NOPE: 12003 550 "}},
        {"Stop pressed before the connection is made", "127.0.0.1", "DATA", RecorderDownload::kCauseStopped,
         {"attempt 1 of 1: stopped by the user; 0 of 0 files fetched"}},
    };
    DownloadLimits limits;
    limits.fileFloorMs = 2500;
    limits.recorderFloorMs = 60000;
    limits.minBytesPerSecond = 1024 * 1024;
    engine.setDownloadLimits(limits);
    engine.setTimeouts(3000, 3000, 1000);
    engine.settings().Retry = 0;
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        configure(row, QString::fromLatin1(c.remote), pc.filePath(QStringLiteral("pc%1").arg(row)));
        engine.settings().entry(row).IPAddress = QString::fromLatin1(c.address);
        engine.settings().entry(row).Password = password;
    }
    RecorderDownload download(engine);
    ftpDataForm status(engine, download);
    status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    status.show();
    const Grid& g = *status.vaSpread1;
    row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(c.what);
        const QStringList before = downloadLogLines();
        QMetaObject::Connection stopper;
        if (c.cause == RecorderDownload::kCauseStopped)
            stopper = QObject::connect(&download, &RecorderDownload::attemptStarted, &status, [&status] { ClickButton(status.cmdStop); });
        clickCell(*status.vaSpread1, 4, row);
        QObject::disconnect(stopper);
        EXPECT_FALSE(GetLangText(c.cause).isEmpty());
        QString cause = GetLangText(c.cause);
        if (c.cause == RecorderDownload::kCauseRecorderAnswered) {
            ASSERT_TRUE(cause.contains(QStringLiteral("%1")));
            ASSERT_TRUE(engine.settings().entry(row).CauseReply.startsWith(QStringLiteral("550 ")))
                << engine.settings().entry(row).CauseReply.toStdString();
            cause.replace(QStringLiteral("%1"), engine.settings().entry(row).CauseReply);
        }
        EXPECT_EQ(g.text(5, row), GetLangText(496) + u' ' + cause);
        const QStringList lines = downloadLogLines();
        ASSERT_EQ(lines.size(), before.size() + 1) << lines.join(u'\n').toStdString();
        const QString line = lines.back();
        EXPECT_TRUE(line.contains(QStringLiteral("recorder %1 (REC%1, %2 into ").arg(row).arg(QString::fromLatin1(c.address))))
            << line.toStdString();
        for (const QString& logged : c.logged)
            EXPECT_TRUE(line.contains(logged)) << line.toStdString();
        for (const char* never : {"inet_ntop", "Callback aborted"})
            EXPECT_FALSE(line.contains(QLatin1String(never))) << line.toStdString();
        if (c.cause == RecorderDownload::kCauseStopped) {
            EXPECT_FALSE(line.contains(QStringLiteral("failed"))) << line.toStdString();
        }
    }
    // The password a server quoted back is in neither the log nor the window.
    QFile log(DownloadLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains(password.toUtf8()));
    for (int r = 1; r <= row; ++r)
        EXPECT_FALSE(g.text(5, r).contains(password, Qt::CaseInsensitive)) << g.text(5, r).toStdString();
    QApplication::processEvents();
    EXPECT_LE(g.maxTextColWidth(5), g.colWidth(5)) << "each status whole in its column";
    fixtures::ExpectTextsWhole(status, QStringLiteral("download status"));
    if (!fixtures::picturesFolder().isEmpty())
        fixtures::SessionLanguage::save(status, QStringLiteral("download_status_causes"));
}

// A recorder whose PC folder is on a drive that stops answering (a network drive whose server
// went away) fails within seconds, shown and logged as such, while the status window's event loop
// goes on: the drive stops in the middle of a file (which the recorder trickles), then it is still
// stopped when the next download begins. The status shows whole in its column in the session's
// language. Once the drive answers again nothing of the file is left in the PC folder. With
// PLOTWISE_SHOTS set, the window is saved as a picture.
TEST_F(FtpWindowsTest, StatusWindowNamesAPcDriveThatStopsAnswering)
{
    fixtures::SessionLanguage session(folder);
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    LoopbackFtpServer trickle(QString(), QString(), tricklingServer(256));
    REQUIRE_FTP_SERVER(trickle);
    trickle.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(20000, 's'));
    const QString pcFolder = drive.root() + QStringLiteral("/pc");
    StatusOfOneRecorder run(*this, trickle, pcFolder);
    const Grid& g = *run.status.vaSpread1;
    // The drive stops once the file's temporary file is on it; the loop's turns are counted from
    // then on.
    std::optional<fixtures::EventLoopTurns> turns;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!turns && !QDir(pcFolder).entryList(QDir::Files | QDir::Hidden).isEmpty() && drive.stop())
            turns.emplace();
    });
    watch.start(20);
    clickCell(*run.status.vaSpread1, 4, 1);
    watch.stop();
    ASSERT_TRUE(turns) << "the file was not begun";
    EXPECT_GT(turns->count(), 0) << "the event loop stood still while the download waited";
    EXPECT_TRUE(drive.stopped()) << "the download waited on the drive";
    const QString notAnswering = GetLangText(496) + u' ' + GetLangText(RecorderDownload::kCauseDriveNotAnswering);
    EXPECT_EQ(g.text(5, 1), notAnswering);
    const QString fetch = QStringLiteral("the download failed: the PC drive does not answer; 0 of 1 files fetched; fetch of "
                                         "slow.qvf (20000 bytes, ");
    const QString write = QStringLiteral("cannot write %1/slow.qvf: the drive does not answer").arg(pcFolder);
    const QString line = downloadLogLines().value(downloadLogLines().size() - 1);
    EXPECT_TRUE(line.contains(fetch) && line.contains(write)) << line.toStdString();

    turns.emplace();
    clickCell(*run.status.vaSpread1, 4, 1);
    EXPECT_GT(turns->count(), 0) << "the event loop stood still while the download waited";
    EXPECT_TRUE(drive.stopped()) << "the download waited on the drive";
    EXPECT_EQ(g.text(5, 1), notAnswering);
    QApplication::processEvents();
    EXPECT_LE(g.maxTextColWidth(5), g.colWidth(5)) << "the status whole in its column: " << g.text(5, 1).toStdString();
    if (!fixtures::picturesFolder().isEmpty())
        fixtures::SessionLanguage::save(run.status, QStringLiteral("download_status_drive_not_answering"));
    const QString folderLine = downloadLogLines().value(downloadLogLines().size() - 1);
    EXPECT_TRUE(folderLine.contains(QStringLiteral("the PC drive does not answer; 0 of 0 files fetched; PC folder %1/: the drive does not answer")
                                        .arg(pcFolder)))
        << folderLine.toStdString();

    drive.answer();
    ASSERT_TRUE(fixtures::DriveWorkersEnd());
    EXPECT_TRUE(QDir(pcFolder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "a partial file was left";
}

// The status window after a download that passed a file over, and its tip, in the session's
// language: the status names the files passed over whole in its column, every label and button
// of the window shows whole, and the tip names the file by its start and end on a line of its
// own. With PLOTWISE_SHOTS set, each is saved as a picture too.
TEST_F(FtpWindowsTest, PicturesOfAStatusNamingFilesPassedOver)
{
    fixtures::SessionLanguage session(folder);
    LoopbackFtpServer listing(QString(), QString(), listingALongName());
    REQUIRE_FTP_SERVER(listing);
    listing.addFile(QStringLiteral("DATA/after.QVF"), "after");
    StatusOfOneRecorder run(*this, listing, pc.filePath(QStringLiteral("one")));
    ftpDataForm& status = run.status;
    clickCell(*status.vaSpread1, 4, 1);
    QApplication::processEvents();
    const Grid& g = *status.vaSpread1;
    const QString passedOver = GetLangText(987).replace(QStringLiteral("%1"), QStringLiteral("1"));
    ASSERT_EQ(g.text(5, 1), GetLangText(13) + u' ' + passedOver);
    EXPECT_LE(g.maxTextColWidth(5), g.colWidth(5)) << "the status whole in its column: " << g.text(5, 1).toStdString();
    fixtures::ExpectTextsWhole(status, QStringLiteral("download status"));
    const platform::TextTip tip = g.textTip(5, 1);
    ASSERT_TRUE(tip.show);
    const QStringList lines = tip.text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << tip.text.toStdString();
    EXPECT_EQ(lines[0], GetLangText(988));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("LLLL")) && lines[1].endsWith(QStringLiteral("L.QVF")) &&
                lines[1].contains(QChar(0x2026)))
        << "the name by its start and end: " << lines[1].toStdString();
    if (fixtures::picturesFolder().isEmpty())
        return;
    fixtures::SessionLanguage::save(status, QStringLiteral("download_status_passed_over"));
    QLabel shown(tip.text);
    shown.setStyleSheet(QStringLiteral("background: #ffffdc; border: 1px solid gray; padding: 2px"));
    shown.adjustSize();
    fixtures::SessionLanguage::save(shown, QStringLiteral("download_status_passed_over_tip"));
}

TEST_F(FtpWindowsTest, StatusWindowGoesWithItsSettingsDialogOpen)
{
    RecorderDownload download(engine);
    auto* status = new ftpDataForm(engine, download);
    status->show();
    ClickButton(status->cmdSet);
    QPointer<ftpSetForm> dialog = status->settingsDialog;
    ASSERT_TRUE(dialog);
    dialog->vaSpread1->setText(1, 1, QStringLiteral("unsaved"));
    delete status;
    QApplication::processEvents();
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(engine.settings().entry(1).Tag.isEmpty());
}

// The download's windows in English and German as the user opens them: the status window, its
// settings window and, from there, the communication settings, the address dialog and the local
// folder picker; and the FTP file manager. Each title shows whole in its title bar, every label and button whole and apart.
// With PLOTWISE_SHOTS set, each is saved as a picture too.
TEST_F(FtpWindowsTest, WindowsShowTheirTextsWholeInEnglishAndGerman)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        fixtures::SessionLanguage language(folder, platform::LocaleInfo::fromName(QString::fromLatin1(locale)));
        const QString lang = QString::fromLatin1(locale).left(2);
        auto look = [&](QWidget& window) {
            const QString name = QString::fromLatin1(window.metaObject()->className());
            fixtures::ExpectTextsWhole(window, name);
            if (!fixtures::picturesFolder().isEmpty())
                window.grab().save(QDir(fixtures::picturesFolder()).filePath(name + u'_' + lang + QStringLiteral(".png")));
        };
        RecorderDownload download(engine);
        ftpDataForm status(engine, download);
        status.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
        status.show();
        QApplication::processEvents();
        look(status);
        ClickButton(status.cmdSet);
        ftpSetForm* settings = status.settingsDialog;
        ASSERT_TRUE(settings);
        QApplication::processEvents();
        look(*settings);

        QStringList seen;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            seen << QString::fromLatin1(d.metaObject()->className());
            d.show();
            QApplication::processEvents();
            look(d);
            d.reject();
        });
        ClickButton(settings->cmd);
        doubleClickCell(*settings->vaSpread1, 2, 1);
        clickCell(*settings->vaSpread1, 6, 1);
        modal.reset();
        EXPECT_EQ(seen, (QStringList{"frmEthernet", "frmIpInput", "frmDirectory"}));
        settings->close();
        status.close();
        QApplication::processEvents();

        // The FTP file manager of the main window.
        ftpForm manager;
        manager.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
        manager.show();
        QApplication::processEvents();
        look(manager);
        manager.close();
        QApplication::processEvents();
    }
}

// Two remote names that cannot be local file names ("\" in them) and hold bytes the Japanese code
// page does not decode are shown alike ("x\?.QVF"): the status cell's tip tells them apart by
// their bytes, escaped; a name that decodes is named as shown.
TEST_F(FtpWindowsTest, StatusTipTellsApartNamesThatDoNotDecode)
{
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
    TrMdiForm::unload();
    REQUIRE_FTP_SERVER(server);
    server.addFileBytes("DATA/x\\\xff.QVF", "first");
    server.addFileBytes("DATA/x\\\xfe.QVF", "second");
    server.addFileBytes("DATA/\xe8\xa1\xa8\\1.QVF", "decodes"); // "表\1.QVF" in UTF-8
    server.addFile(QStringLiteral("DATA/after.QVF"), "after");
    const QString pcFolder = pc.filePath(QStringLiteral("one"));
    StatusOfOneRecorder run(*this, server, pcFolder);
    // A Japanese user's code page, once the window has loaded its texts.
    ASSERT_FALSE(T(988).isEmpty());
    const fixtures::ScopedAnsiCodePage japanese(932);
    ClickButton(run.status.cmdGet);
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    const platform::TextTip tip = run.status.vaSpread1->textTip(5, 1);
    EXPECT_TRUE(tip.show);
    QStringList named = tip.text.split(u'\n');
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(named.takeFirst(), T(988));
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("x\\x5C\\xFE.QVF"), QStringLiteral("x\\x5C\\xFF.QVF"),
                                  QStringLiteral("\u8868\\1.QVF")}));
    EXPECT_EQ(QDir(pcFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("after.QVF")});
}
