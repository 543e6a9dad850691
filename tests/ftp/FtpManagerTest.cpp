// The FTP file manager as a user works it: the remembered address and local folder, connecting
// through the address box, browsing and sorting the recorder's folders, fetching and sending
// files, and the grid's menu (delete, rename, new and removed folders), against a real FTP
// server on the loopback interface.

#include "app/AppTestSupport.h"
#include "app/frmMain.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/GridActions.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/ScopedHook.h"
#include "ftp/AddressEntry.h"
#include "ftp/FtpDialogs.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpManager.h"
#include "fixtures/FatDrive.h"
#include "fixtures/StuckDrive.h"
#include "ftp/FolderOfOtherRules.h"
#include "ftp/FtpSettings.h"
#include "ftp/LoopbackFtpServer.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/grid/Grid.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using platform::Grid;

using fixtures::cellCentre;
using fixtures::clickCell;
using fixtures::doubleClickCell;

namespace {

QString T(int n)
{
    return QStringLiteral("en:%1").arg(n);
}

int rowOf(const Grid& g, const QString& name)
{
    for (int r = 1; r <= g.maxRows(); ++r)
        if (g.text(2, r) == name)
            return r;
    return 0;
}

QStringList names(const Grid& g)
{
    QStringList list;
    for (int r = 2; r <= g.maxRows(); ++r)
        list << g.text(2, r);
    return list;
}

void clickButton(QToolBar* bar, QAction* action)
{
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    QApplication::processEvents();
}

void clickItem(QListWidget* list, const QString& text, Qt::KeyboardModifiers mods = {})
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(found[0]).center());
}

QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class FtpManagerTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(999));
        TrMdiForm::unload();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook(nullptr);
        ShellTestBase::TearDown();
    }
    void writeSettings(const QByteArray& content)
    {
        QFile file(ftpForm::SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A window whose settings point at the server and the local temporary folder.
    std::unique_ptr<ftpForm> openWindow(const QString& address = QStringLiteral("127.0.0.1"), QString folder = QString())
    {
        if (folder.isEmpty())
            folder = local.path();
        writeSettings(QStringLiteral("IPaddress=%1\r\nPASSNAME=%2\r\nPORT=%3\r\n")
                          .arg(address, folder)
                          .arg(server.port())
                          .toUtf8());
        auto window = std::make_unique<ftpForm>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }
    // Connects as the server's writing user (typed into the account rows, which are always
    // shown) with Enter in the address box.
    void connectAsWriter(ftpForm& w)
    {
        EXPECT_TRUE(w.TUserID->isVisible());
        EXPECT_TRUE(w.TPassword->isVisible());
        w.TUserID->selectAll();
        QTest::keyClicks(w.TUserID, QStringLiteral("writer"));
        QTest::keyClicks(w.TPassword, QStringLiteral("secret7"));
        // A click on the connection bar hides nothing.
        QTest::mousePress(w.Pic, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(w.TUserID->isVisible());
        QTest::keyClick(w.TAddress, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(w.connected());
    }

    // Clicks a transfer button and gives the texts the transfer panel showed meanwhile, sorted.
    static QStringList panelTexts(ftpForm& w, QToolButton* button)
    {
        QStringList panel;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &w, [&] {
            if (w.Frame1->isVisible() && !panel.contains(w.Label5->text()))
                panel << w.Label5->text();
        });
        watch.start();
        QTest::mouseClick(button, Qt::LeftButton);
        watch.stop();
        EXPECT_FALSE(w.Frame1->isVisible());
        panel.sort();
        return panel;
    }

    // Fetches the three files of the remote root, whose names hold characters a PC drive refuses
    // (and a plain one after them), into `folder`: all arrive, in a folder that takes those
    // characters under their own names, else under the names with each of them replaced by "_"
    // and a mark before the extension; the local list shows them.
    void expectRefusedNamesFetched(const QString& folder, bool refuses)
    {
        const std::pair<QString, QByteArray> remotes[] = {
            {QStringLiteral("a:b.dnf"), "colon"},
            {QStringLiteral("<h1>BIG?.QVF"), "markup"},
            {QStringLiteral("plain.qvf"), "plain"},
        };
        for (const auto& [name, content] : remotes)
            server.addFile(name, content);
        auto w = openWindow(QStringLiteral("127.0.0.1"), folder);
        QTest::keyClick(w->TAddress, Qt::Key_Return);
        ASSERT_TRUE(w->connected());
        Grid& g = *w->vaSpread1;
        for (const auto& [name, content] : remotes) {
            ASSERT_NE(rowOf(g, name), 0) << name.toStdString();
            clickCell(g, 2, rowOf(g, name), Qt::ControlModifier);
        }
        const size_t shown = messages.shown().size();
        QTest::mouseClick(w->CGet, Qt::LeftButton);
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().text, T(571));
        for (const auto& [name, content] : remotes) {
            QString expected = name;
            if (refuses) {
                for (const QChar c : kPcRefusedCharacters)
                    expected.replace(c, u'_');
            }
            QString found;
            for (const QString& local : QDir(folder).entryList(QDir::Files)) {
                if (fileText(folder + u'/' + local) == content)
                    found = local;
            }
            if (expected == name) {
                EXPECT_EQ(found.toStdString(), name.toStdString());
            } else {
                const qsizetype dot = expected.lastIndexOf(u'.');
                EXPECT_TRUE(found.startsWith(expected.left(dot) + u'~') && found.endsWith(expected.mid(dot)))
                    << name.toStdString() << " fetched as " << found.toStdString();
            }
            EXPECT_FALSE(found.isEmpty() || w->File->findItems(found, Qt::MatchExactly).isEmpty()) << found.toStdString();
        }
    }

    LoopbackFtpServer server{QStringLiteral("writer"), QStringLiteral("secret7")};
    QTemporaryDir local;
    fixtures::MessageRecorder messages;
};

TEST_F(FtpManagerTest, SettingsFileIsCreatedReadAndRewritten)
{
    const QString sub = local.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    struct Case {
        std::optional<QByteArray> content; // none: no file
        QString address;
        QString folder; // empty: the drive that holds the missing folder
        QByteArray portLine;
    } cases[] = {
        {std::nullopt, QString(), QDir::currentPath(), {}},
        {"ipaddress = 10.0.0.7=x \r\nnoise\r\nOther=1\r\n  PassName=" + sub.toUtf8() + "\r\n", QStringLiteral("10.0.0.7=x"), sub, {}},
        {"IPaddress=10.1.1.1\nPASSNAME=" + sub.toUtf8() + "/gone\n port = 2121\n", QStringLiteral("10.1.1.1"), QString(),
         "PORT=2121\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content->toStdString() : "no file");
        QFile::remove(ftpForm::SettingsPath());
        if (c.content)
            writeSettings(*c.content);
        auto* w = new ftpForm;
        w->show();
        EXPECT_EQ(w->TAddress->text(), c.address);
        if (!c.folder.isEmpty())
            EXPECT_EQ(w->localFolder(), QDir::cleanPath(c.folder));
        else
            EXPECT_EQ(w->localFolder(), w->Drive->currentData().toString());
        if (!c.content) {
            EXPECT_TRUE(QFile::exists(ftpForm::SettingsPath()));
            EXPECT_EQ(QFileInfo(ftpForm::SettingsPath()).size(), 0);
        }
        const QString folderShown = w->localFolder();
        clickButton(w->Toolbar1, w->buttons[1]);
        QApplication::processEvents();
        EXPECT_EQ(fileText(ftpForm::SettingsPath()),
                  (QStringLiteral("IPaddress=") + c.address + QStringLiteral("\r\nPASSNAME=") + folderShown + "\r\n").toUtf8() +
                      c.portLine);
    }
}

TEST_F(FtpManagerTest, MainWindowButtonOpensOneWindow)
{
    frmMain main;
    main.show();
    QAction* button = main.buttons[3];
    EXPECT_TRUE(button->isEnabled());
    clickButton(main.Toolbar1, button);
    QPointer<ftpForm> first = main.ftpManager();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), T(244));
    EXPECT_FALSE(first->parentWidget());
    clickButton(main.Toolbar1, button);
    EXPECT_EQ(main.ftpManager(), first.data());
    first->close();
    QApplication::processEvents();
    EXPECT_FALSE(first);
}

// A drive that does not answer (a network share whose server is gone): the window that the main
// window's FTP button opens appears in the folder it kept, which holds that drive, with the drive
// listed as not answering; choosing the drive in the drive list, or its folder in the folder
// list, says so and leaves the folder open; a window whose kept folder lies on the drive opens in
// the current folder instead - all while the drive is still stopped.
TEST_F(FtpManagerTest, ADriveThatDoesNotAnswerHoldsNothing)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    const QString parent = QDir::cleanPath(drive.folder());
    writeSettings(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1\r\n").arg(parent).toUtf8());
    frmMain main;
    main.show();
    clickButton(main.Toolbar1, main.buttons[3]);
    QPointer<ftpForm> w = main.ftpManager();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
    EXPECT_EQ(w->localFolder(), parent);
    fixtures::ExpectTheDriveToldOfInTheList(*w->Drive, drive, messages);
    EXPECT_EQ(w->localFolder(), parent);
    EXPECT_EQ(w->Drive->currentData().toString(), DriveOfFolder(*w->Drive, parent));

    const QList<QListWidgetItem*> folders = w->Dir->findItems(QStringLiteral(" drive"), Qt::MatchEndsWith);
    ASSERT_EQ(folders.size(), 1);
    const QPoint at = w->Dir->visualItemRect(folders[0]).center();
    QTest::mouseClick(w->Dir->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->Dir->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(drive.stopped()) << "opening the drive's folder waited on it";
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("en:994\n") + drive.root());
    EXPECT_EQ(w->localFolder(), parent);
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(w);

    writeSettings(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1/data\r\n").arg(drive.root()).toUtf8());
    clickButton(main.Toolbar1, main.buttons[3]);
    QPointer<ftpForm> again = main.ftpManager();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->localFolder(), QDir::cleanPath(QDir::currentPath()));
    again->close();
    QApplication::processEvents();
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
}

// Opened and closed again and again in the folder that holds a drive that does not answer, the
// window leaves nothing behind: no more threads after the fortieth opening than after the first.
TEST_F(FtpManagerTest, OpeningsBesideADriveThatDoesNotAnswerLeaveNothingBehind)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    const QString parent = QDir::cleanPath(drive.folder());
    writeSettings(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1\r\n").arg(parent).toUtf8());
    frmMain main;
    main.show();
    int threads = 0;
    for (int opening = 1; opening <= 40; ++opening) {
        clickButton(main.Toolbar1, main.buttons[3]);
        QPointer<ftpForm> w = main.ftpManager();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->localFolder(), parent);
        w->close();
        QApplication::processEvents();
        ASSERT_FALSE(w);
        if (opening == 1)
            threads = fixtures::threadCount();
    }
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threads)) << "as many as after the first opening";
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
}

TEST_F(FtpManagerTest, ConnectRefusesBlankAddressAndUnreachableRecorder)
{
    REQUIRE_FTP_SERVER(server);
    auto w = openWindow(QStringLiteral("   "));
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(568));
    // The address through its dialog; the server is gone.
    ShellDialog::setModalHook(
        [](ShellDialog& d) { enterAddress(static_cast<frmIpInput&>(d), QStringLiteral("127.0.0.1")); });
    QTest::mouseClick(w->TAddress, Qt::LeftButton);
    EXPECT_EQ(w->TAddress->text(), QStringLiteral("127.0.0.1"));
    server.stop();
    clickButton(w->Toolbar1, w->buttons[3]);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, T(569));
    EXPECT_FALSE(w->connected());
    EXPECT_TRUE(w->buttons[3]->isEnabled());
    EXPECT_FALSE(w->buttons[4]->isEnabled());
    EXPECT_FALSE(w->CGet->isEnabled());
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_EQ(w->vaSpread1->maxCols(), 0);
}

TEST_F(FtpManagerTest, ListsBrowsesSortsAndDisconnects)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("a.Prm"), QByteArray(1023, 'a'));
    server.addFile(QStringLiteral("b.qvs"), QByteArray(1024, 'b'));
    server.addFile(QStringLiteral("c.txt"), QByteArray(5000, 'c'));
    server.addFolder(QStringLiteral("DATA/LOG"));
    auto w = openWindow();
    EXPECT_EQ(w->vaSpread1->maxCols(), 0);
    EXPECT_FALSE(w->CPut->isEnabled());
    // An emptied user box logs in as the anonymous user.
    QTest::mousePress(w->Pic, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_EQ(w->TUserID->text(), QStringLiteral("anonymous"));
    w->TUserID->selectAll();
    QTest::keyClick(w->TUserID, Qt::Key_Backspace);
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    ASSERT_TRUE(w->connected());
    EXPECT_TRUE(messages.shown().empty());
    Grid& g = *w->vaSpread1;
    EXPECT_EQ(g.maxCols(), 4);
    EXPECT_EQ(g.text(1, 1), QStringLiteral(". "));
    EXPECT_EQ(g.text(2, 0), T(218));
    const int a = rowOf(g, QStringLiteral("a.Prm"));
    const int b = rowOf(g, QStringLiteral("b.qvs"));
    const int c = rowOf(g, QStringLiteral("c.txt"));
    const int data = rowOf(g, QStringLiteral("DATA"));
    ASSERT_TRUE(a && b && c && data);
    EXPECT_EQ(remotePictureOfRow(g, a), RemotePicture::RecorderFile);
    EXPECT_EQ(remotePictureOfRow(g, b), RemotePicture::QvFile);
    EXPECT_EQ(remotePictureOfRow(g, c), RemotePicture::File);
    EXPECT_EQ(remotePictureOfRow(g, data), RemotePicture::Folder);
    EXPECT_EQ(g.text(3, a), QStringLiteral("1,023B"));
    EXPECT_EQ(g.text(3, b), QStringLiteral("1KB"));
    EXPECT_EQ(g.text(3, c), QStringLiteral("4KB"));
    EXPECT_FALSE(w->buttons[3]->isEnabled());
    EXPECT_TRUE(w->buttons[4]->isEnabled());
    EXPECT_TRUE(w->CPut->isEnabled() && w->CGet->isEnabled());
    EXPECT_TRUE(w->TUserID->isReadOnly());
    EXPECT_TRUE(g.selectedRows().isEmpty());

    // Sorting by the size texts, as texts; the first row stays first.
    clickCell(g, 3, 0);
    EXPECT_EQ(g.text(1, 1), QStringLiteral(". "));
    QStringList sizes;
    for (int r = 2; r <= g.maxRows(); ++r)
        sizes << g.text(3, r);
    EXPECT_EQ(sizes, (QStringList{QString(), QStringLiteral("1,023B"), QStringLiteral("1KB"), QStringLiteral("4KB")}));
    clickCell(g, 2, 0);
    EXPECT_EQ(names(g), (QStringList{"DATA", "a.Prm", "b.qvs", "c.txt"}));

    // The root marker and files do not open; a folder does, and the up-entry goes back.
    doubleClickCell(g, 2, 1);
    doubleClickCell(g, 2, rowOf(g, QStringLiteral("c.txt")));
    EXPECT_EQ(g.text(1, 1), QStringLiteral(". "));
    doubleClickCell(g, 2, rowOf(g, QStringLiteral("DATA")));
    EXPECT_EQ(remotePictureOfRow(g, 1), RemotePicture::Up);
    EXPECT_EQ(names(g), QStringList{"LOG"});
    EXPECT_EQ(g.maxCols(), 2); // no file: no size and date columns
    // Enter on the active row opens it too.
    g.setActiveCell(2, 1);
    QTest::keyClick(g.view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.text(1, 1), QStringLiteral(". "));
    EXPECT_EQ(g.maxCols(), 4);

    // While connected Enter in the address box does nothing; disconnect empties the grid.
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    EXPECT_TRUE(messages.shown().empty());
    clickButton(w->Toolbar1, w->buttons[4]);
    EXPECT_FALSE(w->connected());
    EXPECT_EQ(g.maxCols(), 0);
    EXPECT_TRUE(w->buttons[3]->isEnabled());
    EXPECT_FALSE(w->buttons[4]->isEnabled());
    EXPECT_FALSE(w->CGet->isEnabled());
    EXPECT_FALSE(w->TUserID->isReadOnly());
}

TEST_F(FtpManagerTest, FetchesSelectedFilesWithTheirListedTimes)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("one.dnf"), "first");
    server.addFile(QStringLiteral("two.qvf"), "second");
    server.addFile(QStringLiteral("three.txt"), "third");
    server.addFolder(QStringLiteral("DATA"));
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3 * 3600);
    const QDateTime when(stamp.date(), QTime(stamp.time().hour(), stamp.time().minute(), 27));
    {
        QFile f(server.root() + QStringLiteral("/one.dnf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QFile old(local.filePath(QStringLiteral("two.qvf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer");
    old.close();
    auto w = openWindow();
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;

    // Nothing selected, or only a folder: nothing happens.
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    clickCell(g, 2, rowOf(g, QStringLiteral("DATA")));
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("one.dnf"))));

    // Two files and the folder: the files arrive, the old local file is replaced.
    clickCell(g, 2, rowOf(g, QStringLiteral("one.dnf")), Qt::ControlModifier);
    clickCell(g, 2, rowOf(g, QStringLiteral("two.qvf")), Qt::ControlModifier);
    // The transfer panel names each file as it comes in.
    EXPECT_EQ(panelTexts(*w, w->CGet), (QStringList{QStringLiteral("one.dnf\n<----"), QStringLiteral("two.qvf\n<----")}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(571));
    EXPECT_EQ(fileText(local.filePath(QStringLiteral("one.dnf"))), QByteArray("first"));
    EXPECT_EQ(fileText(local.filePath(QStringLiteral("two.qvf"))), QByteArray("second"));
    EXPECT_EQ(QFileInfo(local.filePath(QStringLiteral("one.dnf"))).lastModified(),
              QDateTime(when.date(), QTime(when.time().hour(), when.time().minute())));
    EXPECT_FALSE(w->File->findItems(QStringLiteral("one.dnf"), Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(w->Frame1->isVisible());

    // The second of three fails: the message names it, the third is not tried.
    QFile::remove(local.filePath(QStringLiteral("one.dnf")));
    g.clearSelection();
    clickCell(g, 2, rowOf(g, QStringLiteral("one.dnf")), Qt::ControlModifier);
    clickCell(g, 2, rowOf(g, QStringLiteral("three.txt")), Qt::ControlModifier);
    clickCell(g, 2, rowOf(g, QStringLiteral("two.qvf")), Qt::ControlModifier);
    const QList<int> order = g.selectedRows();
    ASSERT_EQ(order.size(), 3);
    const QString second = g.text(2, order[1]);
    const QString third = g.text(2, order[2]);
    QFile::remove(local.filePath(third));
    QFile::remove(server.root() + u'/' + second);
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, second + QStringLiteral("\n") + T(570));
    EXPECT_TRUE(QFile::exists(local.filePath(g.text(2, order[0]))));
    EXPECT_FALSE(QFile::exists(local.filePath(third)));
}

// While two selected files are fetched, the user clicks Disconnect and Fetch as each file's
// transfer is announced (from one file to the next too): the window takes neither click, both
// files arrive once and it stays connected.
TEST_F(FtpManagerTest, ClicksWhileFilesAreFetchedAreHeldBack)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("one.dnf"), "first");
    server.addFile(QStringLiteral("two.qvf"), "second");
    auto w = openWindow();
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;
    clickCell(g, 2, rowOf(g, QStringLiteral("one.dnf")), Qt::ControlModifier);
    clickCell(g, 2, rowOf(g, QStringLiteral("two.qvf")), Qt::ControlModifier);
    QStringList announced;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, w.get(), [&] {
        if (!w->Frame1->isVisible() || announced.contains(w->Label5->text()))
            return;
        announced << w->Label5->text();
        QTest::mouseClick(w->Toolbar1->widgetForAction(w->buttons[4]), Qt::LeftButton);
        QTest::mouseClick(w->CGet, Qt::LeftButton);
    });
    user.start();
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    user.stop();
    EXPECT_EQ(announced.size(), 2);
    EXPECT_TRUE(w->connected());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(571));
    EXPECT_EQ(fileText(local.filePath(QStringLiteral("one.dnf"))), QByteArray("first"));
    EXPECT_EQ(fileText(local.filePath(QStringLiteral("two.qvf"))), QByteArray("second"));
}

TEST_F(FtpManagerTest, SendsSelectedFilesIntoTheRemoteFolder)
{
    REQUIRE_FTP_SERVER(server);
    server.addFolder(QStringLiteral("DATA"));
    for (const char* name : {"x.csv", "y.csv", "z.csv"}) {
        QFile f(local.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    auto w = openWindow();
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;
    clickItem(w->File, QStringLiteral("x.csv"));
    clickItem(w->File, QStringLiteral("z.csv"), Qt::ControlModifier);
    // Into the root: refused without a word.
    QTest::mouseClick(w->CPut, Qt::LeftButton);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/x.csv")));

    doubleClickCell(g, 2, rowOf(g, QStringLiteral("DATA")));
    EXPECT_EQ(panelTexts(*w, w->CPut), (QStringList{QStringLiteral("x.csv\n---->"), QStringLiteral("z.csv\n---->")}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(571));
    EXPECT_EQ(fileText(server.root() + QStringLiteral("/DATA/x.csv")), QByteArray("x.csv"));
    EXPECT_EQ(fileText(server.root() + QStringLiteral("/DATA/z.csv")), QByteArray("z.csv"));
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/DATA/y.csv")));
    EXPECT_EQ(names(g), (QStringList{"x.csv", "z.csv"}));

    // A local file that cannot be read stops the send with its name.
    QFile::remove(local.filePath(QStringLiteral("z.csv")));
    QTest::mouseClick(w->CPut, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("z.csv\n") + T(570));
}

TEST_F(FtpManagerTest, MenuDeletesRenamesAndMakesAndRemovesFolders)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("keep.txt"), "k");
    server.addFile(QStringLiteral("old.txt"), "o");
    server.addFolder(QStringLiteral("EMPTY"));
    auto w = openWindow();
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;
    const auto menuCommand = [&](int row, QAction* action) {
        g.showCell(2, row);
        const QPoint at = cellCentre(g, 2, row);
        QTest::mouseClick(g.view()->viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        ASSERT_TRUE(w->PM->isVisible());
        QTest::mouseClick(w->PM, Qt::LeftButton, {}, w->PM->actionGeometry(action).center());
        QApplication::processEvents();
    };
    fixtures::ScopedHook<&ShellDialog::setModalHook> naming(nullptr);
    const auto typeName = [&naming](const QString& name, bool ok) {
        naming.set([name, ok](ShellDialog& d) {
            auto& input = static_cast<frmNameInput&>(d);
            input.txtName->selectAll();
            QTest::keyClicks(input.txtName, name);
            QTest::mouseClick(ok ? input.cmdOK : input.cmdCancel, Qt::LeftButton);
        });
    };

    // Delete key: the question first; its Cancel keeps the file, OK deletes it.
    clickCell(g, 2, rowOf(g, QStringLiteral("old.txt")));
    QTest::keyClick(g.view(), Qt::Key_Delete);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(572));
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/old.txt")));
    messages.press(0);
    clickCell(g, 2, rowOf(g, QStringLiteral("old.txt")));
    menuCommand(rowOf(g, QStringLiteral("old.txt")), w->mnuDelete);
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/old.txt")));
    EXPECT_EQ(rowOf(g, QStringLiteral("old.txt")), 0);

    // Rename; a name with folder parts is refused by the recorder side with a message.
    clickCell(g, 2, rowOf(g, QStringLiteral("keep.txt")));
    typeName(QStringLiteral("kept.txt"), true);
    menuCommand(rowOf(g, QStringLiteral("keep.txt")), w->mnuRename);
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/kept.txt")));
    EXPECT_NE(rowOf(g, QStringLiteral("kept.txt")), 0);
    clickCell(g, 2, rowOf(g, QStringLiteral("kept.txt")));
    typeName(QStringLiteral("../../escaped.txt"), true);
    menuCommand(rowOf(g, QStringLiteral("kept.txt")), w->mnuRename);
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[2].text, QStringLiteral("../../escaped.txt\n") + T(986));
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/kept.txt")));

    // New folder (Cancel makes none), then remove it and the empty one.
    typeName(QStringLiteral("IGNORED"), false);
    menuCommand(rowOf(g, QStringLiteral("kept.txt")), w->mnuNewFolder);
    EXPECT_FALSE(QFileInfo::exists(server.root() + QStringLiteral("/IGNORED")));
    typeName(QStringLiteral("NEW"), true);
    menuCommand(rowOf(g, QStringLiteral("kept.txt")), w->mnuNewFolder);
    EXPECT_TRUE(QFileInfo(server.root() + QStringLiteral("/NEW")).isDir());
    ASSERT_NE(rowOf(g, QStringLiteral("NEW")), 0);
    naming.reset();
    clickCell(g, 2, rowOf(g, QStringLiteral("NEW")));
    clickCell(g, 2, rowOf(g, QStringLiteral("EMPTY")), Qt::ControlModifier);
    messages.press(0);
    menuCommand(rowOf(g, QStringLiteral("EMPTY")), w->mnuRemoveFolder);
    EXPECT_EQ(messages.shown().back().text, T(985));
    EXPECT_FALSE(QFileInfo::exists(server.root() + QStringLiteral("/NEW")));
    EXPECT_FALSE(QFileInfo::exists(server.root() + QStringLiteral("/EMPTY")));
    EXPECT_EQ(names(g), QStringList{"kept.txt"});
}

TEST_F(FtpManagerTest, LocalListsFollowFolderAndDriveAndShowHints)
{
    QDir().mkpath(local.filePath(QStringLiteral("inner")));
    QFile f(local.filePath(QStringLiteral("inner/file.qvf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto w = openWindow();
    EXPECT_EQ(w->localFolder(), QDir::cleanPath(local.path()));
    // A double click on a sub-folder opens it; the file list follows.
    const QList<QListWidgetItem*> items = w->Dir->findItems(QStringLiteral("inner"), Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1);
    const QPoint at = w->Dir->visualItemRect(items[0]).center();
    QTest::mouseClick(w->Dir->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->Dir->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->localFolder(), QDir::cleanPath(local.filePath(QStringLiteral("inner"))));
    ASSERT_EQ(w->File->count(), 1);
    EXPECT_EQ(w->File->item(0)->text(), QStringLiteral("file.qvf"));
    // Choosing another drive opens it. The drives chosen are the test's own, put in the list as it
    // holds drives (the root as text and as data), so this machine's drives decide nothing.
    const QString other = local.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    w->Drive->addItem(other, other);
    w->Drive->setFocus();
    QTest::keyClick(w->Drive, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(w->Drive->currentData().toString(), other);
    EXPECT_EQ(w->localFolder(), other);
    EXPECT_EQ(w->File->count(), 0);
    // A drive that cannot be opened: message 576, the folder stays open and the list shows its
    // drive again.
    const size_t shownBefore = messages.shown().size();
    const QString open = w->localFolder();
    const QString gone = local.filePath(QStringLiteral("gone"));
    w->Drive->addItem(gone, gone);
    w->Drive->setFocus();
    QTest::keyClick(w->Drive, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), shownBefore + 1);
    EXPECT_EQ(messages.shown().back().text, T(576));
    EXPECT_EQ(w->localFolder(), open);
    EXPECT_EQ(w->Drive->currentData().toString(), DriveOfFolder(*w->Drive, open));
    // Hints in the status bar when the pointer comes over a button.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w->CGet, &enter);
    EXPECT_EQ(w->StatusBar1->currentMessage(), T(438));
    EXPECT_EQ(w->buttons[3]->statusTip(), T(432));
}

TEST_F(FtpManagerTest, AccountRowsShownAndSizesAndDatesSortAsNumbersAndTimes)
{
    REQUIRE_FTP_SERVER(server);
    const struct {
        const char* name;
        qint64 size;
        QDate date;
    } files[] = {
        {"a.qvf", 1263616, QDate(2026, 1, 5)}, // 1,234KB
        {"b.qvf", 512, QDate(2025, 12, 1)},    // 512B
        {"c.qvf", 2048, QDate(2024, 3, 9)},    // 2KB
    };
    for (const auto& f : files) {
        server.addFile(QString::fromLatin1(f.name), QByteArray(f.size, 'x'));
        QFile file(server.root() + u'/' + QString::fromLatin1(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(f.date, QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    server.addFolder(QStringLiteral("DATA"));
    auto w = openWindow();
    // The user and password rows are there from the start, the password empty.
    EXPECT_TRUE(w->TUserID->isVisible());
    EXPECT_TRUE(w->TPassword->isVisible());
    EXPECT_TRUE(w->TPassword->text().isEmpty());
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    ASSERT_TRUE(w->connected());
    Grid& g = *w->vaSpread1;
    clickCell(g, 3, 0);
    EXPECT_EQ(names(g), (QStringList{"DATA", "b.qvf", "c.qvf", "a.qvf"}));
    clickCell(g, 4, 0);
    EXPECT_EQ(names(g), (QStringList{"DATA", "c.qvf", "b.qvf", "a.qvf"}));
    clickCell(g, 2, 0);
    EXPECT_EQ(names(g), (QStringList{"DATA", "a.qvf", "b.qvf", "c.qvf"}));
    // The rows keep their files after sorting: the one fetched is the one selected.
    clickCell(g, 4, 0);
    clickCell(g, 2, rowOf(g, QStringLiteral("b.qvf")));
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    EXPECT_EQ(QFileInfo(local.filePath(QStringLiteral("b.qvf"))).size(), 512);
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("c.qvf"))));
}

TEST_F(FtpManagerTest, RemoteNamesAreShownAsPlainTextAndFetchedByTheirListedBytes)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("<h1>BIG.QVF"), "markup");
    const QByteArray shiftJis("\x95\x5C\x83\x66\x81\x5B\x83\x5E.QVF"); // "表データ.QVF"
    server.addFileBytes(shiftJis, "shift-jis name");
    auto w = openWindow();
    // A Japanese user: names that are not UTF-8 are shown in code page 932.
    std::optional<fixtures::ScopedAnsiCodePage> codePage932(std::in_place, 932);
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    ASSERT_TRUE(w->connected());
    Grid& g = *w->vaSpread1;
    const QString japanese = QStringLiteral("\u8868\u30c7\u30fc\u30bf.QVF");
    ASSERT_NE(rowOf(g, japanese), 0) << names(g).join(u'|').toStdString();
    clickCell(g, 2, rowOf(g, QStringLiteral("<h1>BIG.QVF")));
    clickCell(g, 2, rowOf(g, japanese), Qt::ControlModifier);
    const QStringList panel = panelTexts(*w, w->CGet);
    codePage932.reset();
    EXPECT_EQ(panel, (QStringList{QStringLiteral("<h1>BIG.QVF\n<----"), japanese + QStringLiteral("\n<----")}));
    // The panel shows the name as it is, never as markup.
    EXPECT_EQ(w->Label5->textFormat(), Qt::PlainText);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(571));
    EXPECT_EQ(fileText(local.filePath(QStringLiteral("<h1>BIG.QVF"))), QByteArray("markup"));
    EXPECT_EQ(fileText(local.filePath(japanese)), QByteArray("shift-jis name"));
}

TEST_F(FtpManagerTest, SettingsFileKeepsLinesAfterAMissingFolderABackupAndReportsAFailedSave)
{
    const QByteArray content = "PASSNAME=" + local.filePath(QStringLiteral("gone")).toUtf8() + "\r\nIPaddress=10.0.0.9\r\nPORT=2121\r\n";
    writeSettings(content);
    {
        auto w = std::make_unique<ftpForm>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // The line after the folder that is gone is still read.
        EXPECT_EQ(w->TAddress->text(), QStringLiteral("10.0.0.9"));
        w->close();
    }
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(fileText(FtpSettingsBackupPath(ftpForm::SettingsPath())), content);
    EXPECT_TRUE(fileText(ftpForm::SettingsPath()).startsWith("IPaddress=10.0.0.9\r\n"));
    EXPECT_TRUE(fileText(ftpForm::SettingsPath()).endsWith("PORT=2121\r\n"));

    // A save that fails: one message naming the file, which keeps its content.
    const QByteArray before = fileText(ftpForm::SettingsPath());
    {
        auto w = std::make_unique<ftpForm>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        platform::injectWriteFailure(platform::WriteStep::Rename);
        w->close();
        platform::clearWriteFailure();
    }
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T(593) + QStringLiteral("\n") + ftpForm::SettingsPath());
    EXPECT_EQ(fileText(ftpForm::SettingsPath()), before);
}

TEST_F(FtpManagerTest, ClosingTheWindowEndsATransferAndWaitsForIt)
{
    LoopbackFtpServer slow(QString(), QString(), tricklingServer(64));
    REQUIRE_FTP_SERVER(slow);
    slow.addFile(QStringLiteral("slow.qvf"), QByteArray(4000, 's'));
    writeSettings(QStringLiteral("IPaddress=127.0.0.1\r\nPASSNAME=%1\r\nPORT=%2\r\n").arg(local.path()).arg(slow.port()).toUtf8());
    QPointer<ftpForm> w = new ftpForm;
    w->show();
    QTest::keyClick(w->TAddress, Qt::Key_Return);
    ASSERT_TRUE(w->connected());
    clickCell(*w->vaSpread1, 2, rowOf(*w->vaSpread1, QStringLiteral("slow.qvf")));
    const auto localFiles = [this] { return QDir(local.path()).entryList(QDir::Files | QDir::Hidden); };
    // The window is closed by its frame while the file trickles in (it would take a minute).
    QElapsedTimer closing;
    bool closedAt = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (closedAt || localFiles().isEmpty())
            return;
        closedAt = true;
        closing.start();
        w->close();
    });
    watch.start(20);
    QTest::mouseClick(w->CGet, Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(closedAt);
    EXPECT_LT(closing.elapsed(), 5000);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    // No partial file, no message, and the window's settings were written.
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u',').toStdString();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(fileText(ftpForm::SettingsPath()).startsWith("IPaddress=127.0.0.1\r\n"));
}

// The local folder on a drive that stops answering (a network drive whose server went away): a
// fetch into it and a send from it each fail within seconds with the file's name, message 570 and
// that the drive does not answer, while the window's event loop goes on; nothing is sent.
TEST_F(FtpManagerTest, TransfersWithALocalDriveThatStopsAnsweringSayWhy)
{
    REQUIRE_FTP_SERVER(server);
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    server.addFile(QStringLiteral("DATA/down.qvf"), "down");
    {
        QFile up(drive.root() + QStringLiteral("/up.csv"));
        ASSERT_TRUE(up.open(QIODevice::WriteOnly));
        up.write("up");
    }
    auto w = openWindow(QStringLiteral("127.0.0.1"), drive.root());
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;
    doubleClickCell(g, 2, rowOf(g, QStringLiteral("DATA")));
    clickCell(g, 2, rowOf(g, QStringLiteral("down.qvf")));
    clickItem(w->File, QStringLiteral("up.csv"));
    ASSERT_TRUE(drive.stop());
    const fixtures::EventLoopTurns turns;
    for (QToolButton* button : {w->CGet, w->CPut}) {
        const int before = turns.count();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_GT(turns.count(), before) << "the event loop stood still while the transfer waited";
    }
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("down.qvf\n") + T(570) + u'\n' + T(994));
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("up.csv\n") + T(570) + u'\n' + T(994));
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/DATA/up.csv")));
}

// A fetch whose local drive stops answering in the middle of its file fails with the cause; the
// same connection then fetches into a folder of another drive while that drive is still silent
// (the fetch left waiting there holds no later one), and into the drive's folder again once it
// answers, leaving nothing beside the file there.
TEST_F(FtpManagerTest, FetchesAfterOneOntoADriveThatStoppedAnsweringArrive)
{
    REQUIRE_FTP_SERVER(server);
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    server.addFile(QStringLiteral("DATA/down.qvf"), "down");
    const QString other = local.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    auto w = openWindow(QStringLiteral("127.0.0.1"), drive.root());
    connectAsWriter(*w);
    Grid& g = *w->vaSpread1;
    doubleClickCell(g, 2, rowOf(g, QStringLiteral("DATA")));
    const auto openFolder = [&w](const QString& folder) {
        w->Drive->addItem(folder, folder);
        w->Drive->setFocus();
        QTest::keyClick(w->Drive, Qt::Key_End);
        QApplication::processEvents();
        return w->localFolder() == folder;
    };
    const auto fetch = [&] {
        g.clearSelection();
        clickCell(g, 2, rowOf(g, QStringLiteral("down.qvf")));
        QTest::mouseClick(w->CGet, Qt::LeftButton);
    };
    {
        // The drive stops once the file's temporary file is made on it.
        const fixtures::ScopedHook<&platform::setTemporaryCreatedHook> stop([&drive](const QString& temporary) {
            if (QFileInfo(temporary).fileName().startsWith(platform::temporaryPrefix(QStringLiteral("down.qvf"))))
                drive.stop();
        });
        fetch();
    }
    ASSERT_TRUE(drive.stopped());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("down.qvf\n") + T(570) + u'\n' + T(994));

    ASSERT_TRUE(openFolder(other));
    fetch();
    EXPECT_TRUE(drive.stopped()) << "the fetch waited on the drive";
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, T(571));
    EXPECT_EQ(fileText(other + QStringLiteral("/down.qvf")), QByteArray("down"));

    drive.answer();
    ASSERT_TRUE(fixtures::DriveWorkersEnd());
    ASSERT_TRUE(openFolder(drive.root()));
    fetch();
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[2].text, T(571));
    EXPECT_EQ(fileText(drive.root() + QStringLiteral("/down.qvf")), QByteArray("down"));
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("down.qvf")});
}

// The local folder on a FAT, exFAT or NTFS drive or an SMB share refuses ":", "?" and the like in
// names, which a plain Linux folder takes (each asked of the folder itself): a selected remote
// file whose name holds them arrives all the same, and so do the files selected after it.
TEST_F(FtpManagerTest, FetchedNamesTheLocalFolderRefusesArriveUnderNamesItTakes)
{
    REQUIRE_FTP_SERVER(server);
    {
        SCOPED_TRACE("a plain folder");
        QDir().mkpath(local.filePath(QStringLiteral("plain")));
        expectRefusedNamesFetched(local.filePath(QStringLiteral("plain")), false);
    }
    {
        SCOPED_TRACE("a folder of a PC drive's rules");
        QDir().mkpath(local.filePath(QStringLiteral("drive")));
        const FolderOfOtherRules drive(local.filePath(QStringLiteral("drive")), pcDriveRules());
        expectRefusedNamesFetched(local.filePath(QStringLiteral("drive")), true);
    }
}

TEST_F(FtpManagerTest, OnAFatDriveFetchedNamesItRefusesArriveUnderNamesItTakes)
{
    REQUIRE_FTP_SERVER(server);
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    expectRefusedNamesFetched(drive.root(), true);
}
