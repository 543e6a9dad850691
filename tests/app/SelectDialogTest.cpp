#include "AppTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "app/OpenWindows.h"
#include "app/frmMain.h"
#include "fixtures/StuckDrive.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/dlgSelect.h"
#include "datafiles/WindowTables.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/ScopedHook.h"
#include "platform/files/AtomicFile.h"
#include "trendwindow/frmScrollTime.h"
#include "platform/locale/LocaleInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QDir>
#include <QThread>
#include <QTreeView>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

class SelectDialogTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        SaveDataFolder(dataFolder());
        dlgSelect::forgetSplitter();
    }
    void TearDown() override
    {
        dlgSelect::forgetSplitter();
        ShellTestBase::TearDown();
    }
    QString dataFolder() const { return QDir::cleanPath(files.path(QStringLiteral("x")) + QStringLiteral("/..")); }

    // While the returned object lives, each selection dialog is shown and counted in `shown`,
    // found to have come without waiting on the stopped drive, checked by `check`, and cancelled.
    [[nodiscard]] static fixtures::ScopedHook<&ShellDialog::setModalHook>
    cancelEachSelection(const fixtures::StuckDrive& drive, int& shown, std::function<void(dlgSelect&)> check)
    {
        return fixtures::ScopedHook<&ShellDialog::setModalHook>([&drive, &shown, check](ShellDialog& d) {
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr) << d.metaObject()->className();
            ++shown;
            select->show();
            QApplication::processEvents();
            EXPECT_TRUE(drive.stopped()) << "the dialog waited on the drive";
            check(*select);
            fixtures::ClickButton(select->btnCancel);
        });
    }
    // A refusal's text as the dialog shows it: the text, then the file of the folder it names.
    QString refused(const char* text, const QString& name) const { return QLatin1String(text) + u'\n' + files.path(name); }
    // Highlights one file of the folder list (after showing its type) and presses Add; returns the
    // texts of the messages shown.
    static QStringList add(dlgSelect& d, int16_t type, const QStringList& names)
    {
        if (d.shownType() != type)
            d.optionClick(type);
        d.highlightRows(0, names);
        fixtures::MessageRecorder rec;
        d.btnSelectClick();
        QStringList texts;
        for (const auto& m : rec.shown())
            texts << m.text;
        return texts;
    }

    QString qvf(const QString& name, uint32_t start, uint32_t intervalTenths = 10, int channels = 1,
                uint32_t samples = 0, uint8_t tenths = 0)
    {
        fixtures::QvfFile f;
        f.start = start;
        f.startTenths = tenths;
        f.interval = intervalTenths;
        f.channels.resize(size_t(channels));
        f.sampleCountField = samples;
        return roomFor(files.write(name, f.build()), int64_t(channels) * samples);
    }
    // The file grown (sparse, no disk taken) to two bytes a channel-point: its header's count no
    // longer marks it damaged before it is opened, though it still holds too little to load.
    static QString roomFor(const QString& path, int64_t points)
    {
        QFile f(path);
        if (f.size() < 2 * points) {
            EXPECT_TRUE(f.resize(2 * points));
        }
        return path;
    }
};

} // namespace

TEST_F(SelectDialogTest, ListsTheFilesOfTheShownType)
{
    files.write(QStringLiteral("s0.qvf"), QByteArray());
    files.write(QStringLiteral("s560.qvf"), QByteArray(560, 'x'));
    files.write(QStringLiteral("s1023.qvf"), QByteArray(1023, 'x'));
    files.write(QStringLiteral("s1024.qvf"), QByteArray(1024, 'x'));
    files.write(QStringLiteral("s2047.qvf"), QByteArray(2047, 'x'));
    files.write(QStringLiteral("big.dnf"), QByteArray(10000, 'x'));
    files.write(QStringLiteral("small.dnf"), QByteArray(900, 'x'));
    files.write(QStringLiteral("m.msg"), "ZP0M");
    QDir(dataFolder()).mkdir(QStringLiteral("sub"));

    dlgSelect d(1, {}, DataFileType::None);
    EXPECT_EQ(d.shownType(), 0);
    EXPECT_EQ(d.dirPath(), dataFolder());
    EXPECT_EQ(d.listingFolder(), dataFolder() + QLatin1Char('/'));
    EXPECT_EQ(d.rowNames(0), (QStringList{"s0.qvf", "s1023.qvf", "s1024.qvf", "s2047.qvf", "s560.qvf"}));
    QStringList sizes;
    for (int r = 0; r < 5; ++r)
        sizes << d.ListView1[0]->topLevelItem(r)->text(1);
    // Rounded up: only an empty file shows "0 KB".
    EXPECT_EQ(sizes, (QStringList{"0 KB", "1 KB", "1 KB", "2 KB", "1 KB"}));
    EXPECT_TRUE(d.Frame3->isHidden());

    d.optionClick(3); // every file of the folder, message files too; folders are not files
    EXPECT_EQ(d.ListView1[0]->topLevelItemCount(), 8);
    EXPECT_FALSE(d.Frame3->isHidden());

    // The size header sorts by size, not by the shown text; every click reverses.
    d.optionClick(2);
    d.headerClicked(0, 2);
    const QStringList first = d.rowNames(0);
    d.headerClicked(0, 2);
    const QStringList second = d.rowNames(0);
    EXPECT_EQ(second, (QStringList{first[1], first[0]}));
    const QStringList ascending{"small.dnf", "big.dnf"};
    EXPECT_TRUE(first == ascending || second == ascending);

    // An empty folder still becomes the open folder.
    ASSERT_TRUE(d.setDirPath(dataFolder() + QStringLiteral("/sub")));
    EXPECT_EQ(d.ListView1[0]->topLevelItemCount(), 0);
    EXPECT_EQ(d.listingFolder(), dataFolder() + QStringLiteral("/sub/"));
    // The root gets no second slash.
    ASSERT_TRUE(d.setDirPath(QStringLiteral("/")));
    EXPECT_EQ(d.listingFolder(), QStringLiteral("/"));

    // A drive that cannot be read: message 576, the folder stays.
    fixtures::MessageRecorder rec;
    d.driveChange(dataFolder() + QStringLiteral("/gone"));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:576"));
    EXPECT_EQ(d.dirPath(), QStringLiteral("/"));

    // The splitter keeps its limits; a refused move changes nothing.
    const int left = d.splitLeft();
    EXPECT_FALSE(d.moveSplitter(794));
    EXPECT_FALSE(d.moveSplitter(8520 - 1499));
    EXPECT_EQ(d.splitLeft(), left);
    EXPECT_TRUE(d.moveSplitter(795));
    EXPECT_TRUE(d.moveSplitter(8520 - 1500));
    d.btnCancelClick();
    EXPECT_EQ(LoadDataFolder(), QStringLiteral("/"));
}

TEST_F(SelectDialogTest, ChecksOfAddedFiles)
{
    qvf(QStringLiteral("a.qvf"), 1000);
    qvf(QStringLiteral("b.qvf"), 2000);
    qvf(QStringLiteral("c.qvf"), 3000, 5); // another interval
    fixtures::writeSmallDnf(files, QStringLiteral("d.dnf"), 1000);
    files.write(QStringLiteral("x.qvf"), fixtures::DnfFile{}.build()); // a DN header under a QV name
    fixtures::ZpFile zp;
    zp.channelFields = {" 1"};
    files.write(QStringLiteral("z.dat"), zp.build());
    fixtures::ZpMessageFile message;
    files.write(QStringLiteral("m1.MSG"), message.build());
    files.write(QStringLiteral("m2.MSG"), message.build());
    fixtures::ZpFile zpAsMessage;
    files.write(QStringLiteral("bad.MSG"), zpAsMessage.build());
    files.write(QStringLiteral("one.csv"), "a,b\n");
    files.write(QStringLiteral("two.csv"), "a,b\n");

    struct Step {
        const char* name;
        int16_t type;
        QStringList files;
        QStringList messages;
        QStringList selected; // rows of the selected-files list afterwards
        int16_t selectedType;
    };
    const Step steps[] = {
        {"a header of another family", 0, {"x.qvf"}, {refused("en:553", "x.qvf")}, {}, -1},
        {"the first QVF file", 0, {"a.qvf"}, {}, {"a.qvf"}, 0},
        {"a second one with the same interval", 0, {"b.qvf"}, {}, {"a.qvf", "b.qvf"}, 0},
        {"another interval", 0, {"c.qvf"}, {refused("en:556", "c.qvf")}, {"a.qvf", "b.qvf"}, 0},
        {"already in the list", 0, {"a.qvf"}, {refused("en:554", "a.qvf")}, {"a.qvf", "b.qvf"}, 0},
        {"another type starts a new selection", 2, {"d.dnf"}, {}, {"d.dnf"}, 2},
    };
    dlgSelect d(1, {}, DataFileType::None);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(add(d, s.type, s.files), s.messages);
        EXPECT_EQ(d.rowNames(1), s.selected);
        EXPECT_EQ(d.selectedType(), s.selectedType);
    }
    EXPECT_EQ(d.ListView1[1]->headerItem()->text(2), QStringLiteral("en:186"));
    EXPECT_EQ(d.selectedCount(), 1);

    // Removing every row: no type, and the start column is headed as a date.
    d.listFocused(1);
    d.highlightRows(1, {"d.dnf"});
    d.btnUnSelectClick();
    EXPECT_EQ(d.rowNames(1), QStringList());
    EXPECT_EQ(d.selectedType(), -1);
    EXPECT_EQ(d.ListView1[1]->headerItem()->text(2), QStringLiteral("en:220"));

    // ZP message files: the first one whatever the list holds, no duplicates, only message codes.
    EXPECT_EQ(add(d, 3, {"m1.MSG"}), QStringList());
    EXPECT_EQ(add(d, 3, {"m1.MSG"}), QStringList{refused("en:554", "m1.MSG")});
    EXPECT_EQ(add(d, 3, {"bad.MSG"}), QStringList{refused("en:553", "bad.MSG")});
    EXPECT_EQ(add(d, 3, {"z.dat", "m2.MSG"}), QStringList());
    EXPECT_EQ(d.rowNames(1), QStringList{"z.dat"});
    EXPECT_EQ(d.rowNames(2), (QStringList{"m1.MSG", "m2.MSG"}));
    EXPECT_EQ(d.messageFiles().count, 2);
}

TEST_F(SelectDialogTest, OneCsvFilePerSelection)
{
    files.write(QStringLiteral("one.csv"), "a,b\n");
    files.write(QStringLiteral("two.csv"), "a,b\n");
    dlgSelect d(1, {}, DataFileType::None);
    EXPECT_EQ(add(d, 5, {"one.csv"}), QStringList());
    EXPECT_FALSE(d.btnSelect->isEnabled());
    d.listFocused(0);
    EXPECT_FALSE(d.btnSelect->isEnabled());
    EXPECT_EQ(add(d, 5, {"two.csv"}), QStringList{refused("en:552", "two.csv")});
    EXPECT_EQ(d.ListView1[1]->headerItem()->text(2), QStringLiteral("en:220"));
}

// Clicking another file type leaves none of the files of the type before (message files too).
TEST_F(SelectDialogTest, AnotherFileTypeClearsTheSelection)
{
    qvf(QStringLiteral("a.qvf"), 1000);
    qvf(QStringLiteral("b.qvf"), 2000);
    fixtures::writeSmallDnf(files, QStringLiteral("d.dnf"), 1000);
    fixtures::ZpFile zp;
    zp.channelFields = {" 1"};
    files.write(QStringLiteral("z.dat"), zp.build());
    files.write(QStringLiteral("m1.MSG"), fixtures::ZpMessageFile{}.build());
    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    EXPECT_EQ(add(d, 0, {"a.qvf", "b.qvf"}), QStringList());
    ASSERT_EQ(d.rowNames(1), (QStringList{"a.qvf", "b.qvf"}));
    d.Option1[2]->click();
    EXPECT_EQ(d.shownType(), 2);
    EXPECT_TRUE(d.rowNames(1).isEmpty());
    EXPECT_EQ(d.selectedType(), -1);
    EXPECT_EQ(add(d, 2, {"d.dnf"}), QStringList()) << "no refusal for a type the selection no longer holds";
    EXPECT_EQ(d.rowNames(1), QStringList{"d.dnf"});

    d.Option1[3]->click();
    EXPECT_EQ(add(d, 3, {"z.dat", "m1.MSG"}), QStringList());
    EXPECT_EQ(d.rowNames(1), QStringList{"z.dat"});
    d.Option1[0]->click();
    EXPECT_TRUE(d.rowNames(1).isEmpty());
    EXPECT_TRUE(d.rowNames(2).isEmpty());
    EXPECT_EQ(d.messageFiles().count, 0);
    // Clicking the type shown keeps the selection.
    EXPECT_EQ(add(d, 0, {"a.qvf"}), QStringList());
    d.Option1[0]->click();
    EXPECT_EQ(d.rowNames(1), QStringList{"a.qvf"});
    d.btnRegisterClick();
    EXPECT_EQ(d.fileSet().type, DataFileType::QVF);
    EXPECT_EQ(d.fileSet().files.size(), 1);
}

// Add says what it does, and why it is off when it is.
TEST_F(SelectDialogTest, AddExplainsWhyItIsOff)
{
    files.write(QStringLiteral("one.csv"), "a,b\n");
    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    d.listFocused(0);
    EXPECT_TRUE(d.btnSelect->isEnabled());
    EXPECT_EQ(d.btnSelect->toolTip(), QStringLiteral("en:585"));
    d.foldersFocused();
    EXPECT_FALSE(d.btnSelect->isEnabled());
    EXPECT_EQ(d.btnSelect->toolTip(), QStringLiteral("en:583"));
    EXPECT_EQ(add(d, 5, {"one.csv"}), QStringList());
    d.listFocused(0);
    EXPECT_FALSE(d.btnSelect->isEnabled());
    EXPECT_EQ(d.btnSelect->toolTip(), QStringLiteral("en:584"));
}

// The dialog opens at its laid-out size and grows: the lists and the folder tree take the room,
// the buttons keep their size. It opens in the folder used last, shown alike in tree and list.
TEST_F(SelectDialogTest, ResizesAndStartsInTheLastFolder)
{
    QDir(dataFolder()).mkdir(QStringLiteral("last"));
    const QString last = dataFolder() + QStringLiteral("/last");
    QSize first;
    {
        dlgSelect d(1, {}, DataFileType::None);
        d.show();
        first = d.size();
        EXPECT_EQ(d.minimumSize(), first);
        const QSize list0 = d.ListView1[0]->size();
        const QSize list1 = d.ListView1[1]->size();
        const QSize tree = d.Dir1->size();
        const QSize button = d.btnSelect->size();
        d.resize(first + QSize(400, 300));
        QApplication::processEvents();
        EXPECT_GT(d.ListView1[0]->width(), list0.width());
        EXPECT_GT(d.ListView1[0]->height(), list0.height());
        EXPECT_GT(d.ListView1[1]->width(), list1.width());
        EXPECT_GT(d.ListView1[1]->height(), list1.height());
        EXPECT_GT(d.Dir1->width(), tree.width());
        EXPECT_EQ(d.btnSelect->size(), button);
        // Nothing leaves the dialog or overlaps the file types.
        for (QWidget* w : {static_cast<QWidget*>(d.Frame1), static_cast<QWidget*>(d.Frame2),
                           static_cast<QWidget*>(d.btnRegister), static_cast<QWidget*>(d.ListView1[0])})
            EXPECT_TRUE(d.rect().contains(w->geometry())) << w->metaObject()->className();
        EXPECT_LE(d.ListView1[0]->geometry().right(), d.Frame2->geometry().left());
        ASSERT_TRUE(d.setDirPath(last));
        d.btnCancelClick();
    }
    dlgSelect again(1, {}, DataFileType::None);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.size(), first) << "each dialog opens at its laid-out size";
    EXPECT_EQ(again.dirPath(), last);
    EXPECT_EQ(again.listingFolder(), last + QLatin1Char('/'));
    // The tree's current folder is the listed one (once the tree has read it).
    for (int i = 0; i < 50 && again.Dir1->currentIndex().data(platform::FolderModel::FilePathRole).toString() != last; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(again.Dir1->currentIndex().data(platform::FolderModel::FilePathRole).toString(), last);
    again.btnCancelClick();
}

TEST_F(SelectDialogTest, RemovingMessageFilesKeepsTheOthersInOrder)
{
    fixtures::ZpMessageFile message;
    const QString m1 = files.write(QStringLiteral("m1.MSG"), message.build());
    const QString m2 = files.write(QStringLiteral("m2.MSG"), QByteArray(message.build()).leftJustified(1025, ' '));
    const QString m3 = files.write(QStringLiteral("m3.MSG"), QByteArray(message.build()).leftJustified(1024, ' '));
    fixtures::ZpFile zp;
    zp.channelFields = {" 1"};
    files.write(QStringLiteral("z.dat"), zp.build());
    dlgSelect d(1, {}, DataFileType::None);
    EXPECT_EQ(add(d, 3, {"z.dat", "m1.MSG", "m2.MSG", "m3.MSG"}), QStringList());
    EXPECT_EQ(d.ListView1[2]->topLevelItem(1)->text(1), QStringLiteral("2 KB")); // 1025 bytes, rounded up
    EXPECT_EQ(d.ListView1[2]->topLevelItem(2)->text(1), QStringLiteral("1024 B"));
    d.listFocused(2);
    EXPECT_EQ(d.activeList(), 2);
    d.highlightRows(2, {"m2.MSG"});
    d.btnUnSelectClick();
    EXPECT_EQ(d.rowNames(2), (QStringList{"m1.MSG", "m3.MSG"}));
    EXPECT_EQ(d.rowNames(1), QStringList{"z.dat"});
    d.btnRegisterClick();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(Slot(1).gMsgFiles.names, (QStringList{m1, m3}));
    EXPECT_EQ(Slot(1).gMsgFiles.count, 2);
    EXPECT_EQ(d.fileSet().type, DataFileType::ZP);
}

TEST_F(SelectDialogTest, RegistrationSortsAndAsksAboveTheSizeLimit)
{
    // 10 channels x 400,000 samples asks; 9 x 400,000 = 3,600,000 does not.
    const QString late = qvf(QStringLiteral("late.qvf"), 100000000, 10, 5, 400000);
    const QString early = qvf(QStringLiteral("early.qvf"), 99999999, 10, 5, 400000);
    struct Case {
        const char* name;
        QStringList names;
        std::vector<int> answers; // buttons pressed in the question
        bool registered;
        int questions;
        const char* question = "en:230 : 4000000";
    };
    qvf(QStringLiteral("nine.qvf"), 5, 10, 9, 400000);
    // 1000 channels x 3,000,000 samples: a total beyond 32 bits still asks.
    fixtures::QvfFile wide;
    wide.channels.resize(1);
    wide.channelCountField = 1000;
    wide.sampleCountField = 3000000;
    roomFor(files.write(QStringLiteral("wide.qvf"), wide.build()), 3000000000LL);
    const Case cases[] = {
        {"4,000,000 and No", {"late.qvf", "early.qvf"}, {1}, false, 1},
        {"4,000,000 and Yes", {"late.qvf", "early.qvf"}, {0}, true, 1},
        {"3,600,000 exactly", {"nine.qvf"}, {}, true, 0},
        {"beyond 32 bits", {"wide.qvf"}, {1}, false, 1, "en:230 : 3000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlgSelect d(1, {}, DataFileType::None);
        add(d, 0, c.names);
        fixtures::MessageRecorder rec;
        for (int a : c.answers)
            rec.press(a);
        d.btnRegisterClick();
        EXPECT_EQ(int(rec.shown().size()), c.questions);
        if (c.questions) {
            EXPECT_EQ(rec.shown()[0].text.section(QLatin1Char('\n'), 0, 0).trimmed(),
                      QString::fromLatin1(c.question));
        }
        EXPECT_EQ(d.unloaded(), c.registered);
        if (c.registered && c.names.size() == 2) {
            const FileSet& set = d.fileSet();
            ASSERT_EQ(set.files.size(), 2);
            EXPECT_EQ(set.files[0].path, early); // by start
            EXPECT_EQ(set.files[1].path, late);
            EXPECT_EQ(set.files[0].start, 99999999);
            EXPECT_EQ(Slot(1).gWindowTitle, QStringLiteral("early.qvf"));
            EXPECT_EQ(set.type, DataFileType::QVF);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        } else if (!c.registered) {
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(Slot(1).gWindowTitle, QString(c.names.size() == 2 ? "early.qvf" : "wide.qvf"));
        }
        if (!d.unloaded())
            d.btnCancelClick();
    }
}

TEST_F(SelectDialogTest, EqualStartsRegisterBySubSecondPart)
{
    // 100 ms and 20 ms parts at one interval of 100 ms; the start column shows the part.
    const QString a = qvf(QStringLiteral("a.qvf"), 500, 1, 1, 1, 1);
    const QString b = qvf(QStringLiteral("b.qvf"), 500, 1, 1, 1, 0);
    const QString c = qvf(QStringLiteral("c.qvf"), 400, 10);
    dlgSelect d(1, {}, DataFileType::None);
    add(d, 0, {"a.qvf", "b.qvf"});
    ASSERT_EQ(d.rowNames(1), (QStringList{"a.qvf", "b.qvf"}));
    EXPECT_TRUE(d.ListView1[1]->topLevelItem(0)->text(2).endsWith(QStringLiteral(".1")));
    EXPECT_TRUE(d.ListView1[1]->topLevelItem(1)->text(2).endsWith(QStringLiteral(".0")));
    d.btnRegisterClick();
    ASSERT_TRUE(d.unloaded());
    ASSERT_EQ(d.fileSet().files.size(), 2);
    EXPECT_EQ(d.fileSet().files[0].path, b);
    EXPECT_EQ(d.fileSet().files[1].path, a);
    EXPECT_EQ(d.fileSet().files[1].interval, 100);
    (void)c;
}

TEST_F(SelectDialogTest, OkCancelAndCloseBox)
{
    const QString a = qvf(QStringLiteral("a.qvf"), 1000);
    const QString archive = files.write(QStringLiteral("set.qvb"), "PK");
    {
        // OK with nothing selected: the default message, the dialog stays.
        dlgSelect d(1, {}, DataFileType::None);
        fixtures::MessageRecorder rec;
        d.btnRegisterClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:561"));
        EXPECT_FALSE(d.unloaded());
        d.reject();
    }
    // The slot's open command: the dialog starts from the window's files and leaves the choice.
    struct Case {
        const char* name;
        std::function<void(dlgSelect&)> user;
        bool confirmed;
        int32_t count;
    };
    const Case cases[] = {
        {"OK",
         [](dlgSelect& d) {
             EXPECT_EQ(d.rowNames(1), QStringList{"a.qvf"});
             d.listFocused(1);
             d.highlightRows(1, {"a.qvf"});
             d.btnUnSelectClick();
             add(d, 1, {"set.qvb"});
             d.btnRegisterClick();
         },
         true, 1},
        {"Cancel", [](dlgSelect& d) { d.btnCancelClick(); }, false, 0},
        {"close box", [](dlgSelect& d) { d.reject(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellDialog::setModalHook([&c](ShellDialog& d) {
            EXPECT_TRUE(gDialogBusy);
            c.user(static_cast<dlgSelect&>(d));
        });
        TrendWindow(1)->fileSet().mFileNames = QStringList{a};
        TrendWindow(1)->fileSet().mFileType = DataFileType::QVF;
        const std::optional<FileSet> chosen = RunSelectDialog(1);
        EXPECT_EQ(chosen.has_value(), c.confirmed);
        EXPECT_FALSE(gDialogBusy);
        EXPECT_EQ(chosen ? chosen->files.size() : 0, c.count);
        if (c.confirmed) {
            EXPECT_EQ(chosen->files.value(0).path, archive);
            EXPECT_EQ(chosen->type, DataFileType::QVB);
        }
    }
}

TEST_F(SelectDialogTest, JxModeShowsOnlyArchivesAndP8F)
{
    gCommon->setOperationMode(34);
    const QString iniFile = gIniFile;
    const QString iniFolder = gIniFolder;
    gIniFolder = folder.path();
    gIniFile = QStringLiteral("JXmode.ini");
    folder.writeFile(QStringLiteral("JXmode.ini"), "[dlgSelect]\r\nOption1(34)=P8F-ja#P8F-en\r\n");
    files.write(QStringLiteral("a.qvf"), "QV2 ");
    // P8F files at 3 s: one starting on the first file's grid, one a second off it.
    const auto p8f = [this](const QString& name, uint32_t stamp) {
        fixtures::YqFile f;
        f.code = "RT4 ";
        f.jxEntries = true;
        f.interval = 30;
        f.channels.resize(1);
        f.records.push_back({stamp, {fixtures::YqValue{}}});
        files.write(name, f.build());
    };
    p8f(QStringLiteral("b.p8f"), 1000000000);
    p8f(QStringLiteral("c.p8f"), 1000000006);
    p8f(QStringLiteral("d.p8f"), 1000000007);
    dlgSelect d(1, {}, DataFileType::None);
    gIniFile = iniFile;
    gIniFolder = iniFolder;
    // The caption of the JX type comes from "JXmode.ini", and that type is shown at once.
    EXPECT_EQ(d.Option1[34]->text(), QStringLiteral("P8F-en"));
    EXPECT_EQ(d.shownType(), 34);
    EXPECT_TRUE(d.Option1[0]->isHidden());
    EXPECT_TRUE(d.Option1[5]->isHidden());
    EXPECT_FALSE(d.Option1[1]->isHidden());
    EXPECT_FALSE(d.Option1[34]->isHidden());
    d.optionClick(0);
    EXPECT_EQ(d.ListView1[0]->topLevelItemCount(), 0);
    d.optionClick(34);
    EXPECT_EQ(d.rowNames(0), (QStringList{"b.p8f", "c.p8f", "d.p8f"}));
    EXPECT_EQ(add(d, 34, {"b.p8f"}), QStringList());
    EXPECT_EQ(add(d, 34, {"c.p8f"}), QStringList());
    EXPECT_EQ(add(d, 34, {"d.p8f"}), QStringList{refused("en:586", "d.p8f")});
    EXPECT_EQ(d.rowNames(1), (QStringList{"b.p8f", "c.p8f"}));
}

TEST_F(SelectDialogTest, RendersWithFixtureFiles)
{
    qvf(QStringLiteral("line1.qvf"), 1000);
    qvf(QStringLiteral("line2.qvf"), 2000);
    qvf(QStringLiteral("line3.qvf"), 3000);
    dlgSelect d(1, {}, DataFileType::None);
    add(d, 0, {"line1.qvf", "line2.qvf"});
    d.highlightRows(0, {"line3.qvf"});
    const QImage image = d.grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString out = fixtures::picturesFolder();
    if (!out.isEmpty())
        image.save(out + QStringLiteral("/dlgSelect.png"));
    d.reject();
}

namespace {

// Handles events until `done` holds (at most about two seconds: the folder tree reads its
// folders in the background).
template <typename Done>
bool waitFor(Done done)
{
    for (int i = 0; i < 100 && !done(); ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return done();
}

// The pixels of the tree's viewport as they stand on the dialog's window (what the user sees)
// and as the viewport draws them afresh.
QImage shownTree(const dlgSelect& d)
{
    const QWidget* viewport = d.Dir1->viewport();
    const QPoint at = viewport->mapTo(d.window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(d.window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage freshTree(const dlgSelect& d)
{
    return d.Dir1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of an image that hold the highlight colour (a highlighted folder's row, or at least
// the highlighted name).
int highlightedRows(const QImage& image, const QColor& highlight)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int hits = 0;
        for (int x = 0; x < image.width(); ++x)
            hits += image.pixelColor(x, y) == highlight;
        rows += hits > 12; // more than a few pixels of text
    }
    return rows;
}

} // namespace

// The dialog opens in the remembered folder far down a long folder list: the tree shows that
// folder, highlighted, in its view; a later folder scrolls the tree without leaving the old
// highlight behind on the screen.
TEST_F(SelectDialogTest, TreeShowsAndSelectsTheRememberedFolder)
{
    QDir data(dataFolder());
    for (int i = 0; i < 80; ++i)
        data.mkdir(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0')));
    data.mkpath(QStringLiteral("z/deep/last"));
    const QString last = dataFolder() + QStringLiteral("/z/deep/last");
    SaveDataFolder(last);

    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* model = static_cast<platform::FolderModel*>(d.Dir1->model());
    const auto shown = [&](const QString& folder) {
        const QModelIndex index = model->index(folder);
        const QRect row = d.Dir1->visualRect(index);
        return index.isValid() && d.Dir1->selectionModel()->isSelected(index) && d.Dir1->currentIndex() == index &&
               d.Dir1->viewport()->rect().contains(QRect(0, row.top(), 1, row.height()));
    };
    EXPECT_TRUE(waitFor([&] { return shown(last); })) << "the remembered folder in view and highlighted";
    EXPECT_EQ(d.listingFolder(), last + QLatin1Char('/'));

    const struct {
        const char* name;
        QString folder;
    } steps[] = {
        {"up the list", dataFolder() + QStringLiteral("/a03")},
        {"down again", last},
        {"into a sibling", dataFolder() + QStringLiteral("/a79")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(d.setDirPath(step.folder));
        EXPECT_TRUE(waitFor([&] { return shown(step.folder); }));
        const QColor highlight = d.Dir1->palette().color(
            d.Dir1->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        EXPECT_GT(highlightedRows(freshTree(d), highlight), 0);
        // What the window holds is read back exactly on the offscreen platform (the tests' own);
        // a display server's grab may show other windows or scale the pixels. The window repaints
        // what changed when the event loop gets to it (later on a busy machine); a highlight left
        // behind stays for good.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            const auto same = [&] {
                return highlightedRows(shownTree(d), highlight) == highlightedRows(freshTree(d), highlight);
            };
            EXPECT_TRUE(waitFor(same)) << "a highlight block stays on the screen: "
                                       << highlightedRows(shownTree(d), highlight) << " rows shown, "
                                       << highlightedRows(freshTree(d), highlight) << " drawn afresh";
        }
    }
    if (const QString out = fixtures::picturesFolder(); !out.isEmpty())
        d.grab().save(out + QStringLiteral("/dlgSelect_tree.png"));
    d.btnCancelClick();
}

// The start column of the selected files: a header's start of a sub-second recording shows its
// tenths; a CSV file shows its date as the folder's list does.
TEST_F(SelectDialogTest, StartColumnOfTheSelectedFiles)
{
    qvf(QStringLiteral("fast.qvf"), 1000, 1);
    qvf(QStringLiteral("slow.qvf"), 1000, 10);
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("T1"), QStringLiteral("C")}};
    csv.intervalMs = 100;
    csv.rows = {{QStringLiteral("1.5")}, {QStringLiteral("2.5")}};
    files.write(QStringLiteral("data.csv"), csv.build());

    const struct {
        int16_t type;
        const char* name;
        bool tenths;
    } cases[] = {
        {0, "fast.qvf", true},
        {0, "slow.qvf", false},
        {5, "data.csv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlgSelect d(1, {}, DataFileType::None);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        fixtures::ClickOnMark(*d.Option1[c.type]);
        ASSERT_EQ(d.shownType(), c.type);
        QTreeWidget* folderList = d.ListView1[0];
        const QList<QTreeWidgetItem*> rows = folderList->findItems(QString::fromLatin1(c.name), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(folderList->viewport(), Qt::LeftButton, {}, folderList->visualItemRect(rows[0]).center());
        QApplication::processEvents();
        fixtures::ClickButton(d.btnSelect);
        ASSERT_EQ(d.ListView1[1]->topLevelItemCount(), 1);
        const QString start = d.ListView1[1]->topLevelItem(0)->text(2);
        if (c.tenths) {
            EXPECT_TRUE(start.endsWith(QStringLiteral(".0"))) << start.toStdString();
        } else {
            EXPECT_FALSE(start.contains(QRegularExpression(QStringLiteral(":\\d\\d[.,]\\d$")))) << start.toStdString();
        }
        if (c.type == 5) {
            EXPECT_EQ(start.toStdString(), rows[0]->text(2).toStdString()) << "the date as in the folder's list";
        }
        d.btnCancelClick();
    }
}

// The last folder cannot be kept when the dialog closes (a full disk): a message names DPASS.ini,
// whose old content stays.
TEST_F(SelectDialogTest, LastFolderThatCannotBeSavedIsNamedAndKept)
{
    const QString file = gPath[3] + QStringLiteral("DPASS.ini");
    const auto content = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = content();
    ASSERT_FALSE(before.isEmpty());
    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    fixtures::MessageRecorder rec;
    platform::injectWriteFailure(platform::WriteStep::Write);
    fixtures::ClickButton(d.btnCancel);
    platform::clearWriteFailure();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_TRUE(rec.shown()[0].text.contains(file)) << rec.shown()[0].text.toStdString();
    EXPECT_EQ(content(), before);
    EXPECT_FALSE(d.isVisible());
}

// The folder tree opens wide enough to read folder names; where the user drags the splitter, it
// stays for the dialogs opened later in the run.
TEST_F(SelectDialogTest, FolderTreeWidthAndTheSplitterTheUserChose)
{
    int dragged = 0;
    {
        dlgSelect d(1, {}, DataFileType::None);
        d.show();
        QApplication::processEvents();
        const int tree = d.Dir1->width();
        EXPECT_GE(double(tree) / (tree + d.ListView1[0]->width()), 0.4) << tree;
        // A drag of the splitter 40 pixels to the left.
        QWidget* split = d.picSplit;
        const QPoint grip(split->width() / 2, split->height() / 2);
        QTest::mousePress(split, Qt::LeftButton, {}, grip);
        QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(40, 0)), split->mapToGlobal(QPointF(grip - QPoint(40, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(split, &move);
        QTest::mouseRelease(split, Qt::LeftButton, {}, grip - QPoint(40, 0));
        EXPECT_LT(d.Dir1->width(), tree - 30);
        dragged = d.Dir1->width();
        fixtures::ClickButton(d.btnCancel);
    }
    dlgSelect again(1, {}, DataFileType::None);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.Dir1->width(), dragged) << "the place the user chose";
    fixtures::ClickButton(again.btnCancel);
}

// A picture of the dialog over a folder with long folder names, as it opens.
TEST_F(SelectDialogTest, Pictures)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(folder);
    for (const char* name : {"line_3_measurements_2024", "boiler_house_recorder"})
        QDir(dataFolder()).mkdir(QString::fromLatin1(name));
    qvf(QStringLiteral("a.qvf"), 1000);
    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    QApplication::processEvents();
    QTest::qWait(300);
    fixtures::SessionLanguage::save(d, QStringLiteral("select_dialog"));
}

// A drive that does not answer (a network share whose server is gone): the dialog that the main
// window's first button opens appears in the folder used last, which lies beside that drive, with
// the drive listed as not answering; choosing it says so and leaves the folder open; the dialog
// closes although its folder tree met the drive; a folder used last on the drive is passed over
// (the dialog opens in the program's folder) - all while the drive is still stopped.
TEST_F(SelectDialogTest, ADriveThatDoesNotAnswerHoldsNothing)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(999));
    TrMdiForm::unload();
    // The tree lists the folders beside the open one, the drive among them.
    const QString beside = QDir::cleanPath(drive.folder() + QStringLiteral("/data"));
    ASSERT_TRUE(QDir().mkpath(beside));
    SaveDataFolder(beside);
    frmMain main;
    main.show();
    fixtures::MessageRecorder messages;
    int shown = 0;
    auto selections = cancelEachSelection(drive, shown, [&](dlgSelect& select) {
        if (shown == 1) {
            EXPECT_EQ(select.dirPath(), beside);
            fixtures::ExpectTheDriveToldOfInTheList(*select.Drive1, drive, messages);
            EXPECT_EQ(select.dirPath(), beside);
            EXPECT_NE(select.Drive1->currentData().toString(), drive.root());
        } else {
            EXPECT_EQ(select.dirPath(), QDir::cleanPath(gPath[0]));
        }
    });
    const auto open = [&main] {
        QTest::mouseClick(main.Toolbar1->widgetForAction(main.buttons[0]), Qt::LeftButton);
        QApplication::processEvents();
    };
    open();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(drive.stopped()) << "closing the dialog waited on the drive";
    SaveDataFolder(drive.root() + QStringLiteral("/data"));
    // No window open: the button opens the selection again, for a window in slot 1.
    for (auto& w : gTrendWin)
        delete w.data();
    open();
    selections.reset();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(drive.stopped()) << "the dialog waited on the drive";
}

// Opened and cancelled again and again beside a drive that does not answer, the drive's folder
// opened in the tree each time (its folders are read, which waits on the drive), the selection
// dialog leaves nothing behind: after the fortieth opening there is no folder model left, and no
// more threads than after the first: the one reading of the drive's folder is shared by every
// tree that asks for it.
TEST_F(SelectDialogTest, OpeningsBesideADriveThatDoesNotAnswerHoldOneReadingOfIt)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    const QString beside = QDir::cleanPath(drive.folder() + QStringLiteral("/data"));
    ASSERT_TRUE(QDir().mkpath(beside));
    SaveDataFolder(beside);
    frmMain main;
    main.show();
    fixtures::MessageRecorder messages;
    int shown = 0;
    auto selections = cancelEachSelection(drive, shown, [&](dlgSelect& select) {
        // The tree reads the folder that holds the drive; the user opens the drive's folder.
        EXPECT_TRUE(QTest::qWaitFor([&] { return select.Dir1->currentIndex().data(platform::FolderModel::FilePathRole) == beside; }, 20000));
        EXPECT_EQ(platform::FolderModel::count(), 1);
        const QModelIndex driveFolder = static_cast<platform::FolderModel*>(select.Dir1->model())->index(drive.root());
        fixtures::ClickBranchMark(*select.Dir1, driveFolder);
        EXPECT_TRUE(select.Dir1->isExpanded(driveFolder));
    });
    // With no window open, the main window's first button opens the selection for a window in
    // slot 1.
    const auto open = [&main] {
        for (auto& w : gTrendWin)
            delete w.data();
        QTest::mouseClick(main.Toolbar1->widgetForAction(main.buttons[0]), Qt::LeftButton);
        QApplication::processEvents();
    };
    open();
    ASSERT_EQ(shown, 1);
    const int threads = fixtures::threadCount();
    for (int again = 2; again <= 40; ++again)
        open();
    selections.reset();
    EXPECT_EQ(shown, 40);
    EXPECT_EQ(platform::FolderModel::count(), 0);
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threads)) << "as many as after the first opening";
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(drive.stopped()) << "a dialog waited on the drive";
}

// A window whose files lie on a drive that has stopped answering: its Open shows the selection
// dialog without those files and says which folder did not answer; cancelled, the window keeps
// its files - all while the drive is still stopped.
TEST_F(SelectDialogTest, TheWindowsFilesOnADriveThatStoppedAnsweringAreLeftOut)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(999));
    TrMdiForm::unload();
    fixtures::QvfFile recorder;
    recorder.start = 100000;
    recorder.channels.resize(1);
    recorder.samples = {{{10}}, {{20}}, {{30}}};
    const QString path = drive.root() + QStringLiteral("/a.qvf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(recorder.build()), recorder.build().size());
    file.close();
    frmMain main;
    frmScrollTime* opened = TrendWindow(1);
    ASSERT_NE(opened, nullptr);
    opened->show();
    ASSERT_TRUE(fixtures::DropFiles(*opened, {path}));
    // The window loads its files after the drop's events.
    ASSERT_TRUE(QTest::qWaitFor([] { return gTrendWin[0] && gTrendWin[0]->isVisible() && Slot(1).gDataCount == 3; }, 60000))
        << Slot(1).gDataCount;
    const QPointer<frmScrollTime> window = gTrendWin[0];
    ASSERT_EQ(window->fileSet().mFileNames, QStringList{path});
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();

    fixtures::MessageRecorder messages;
    int shown = 0;
    auto selections = cancelEachSelection(drive, shown, [](dlgSelect& select) {
        EXPECT_EQ(select.rowNames(1), QStringList());
        EXPECT_EQ(select.selectedType(), -1);
    });
    window->widgets().Trndsaveload[1]->trigger();
    selections.reset();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("en:994\n") + drive.root());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->fileSet().mFileNames, QStringList{path});
    EXPECT_TRUE(drive.stopped()) << "the window waited on the drive";
}

// Pictures of the dialog with a drive that does not answer: its drive list open, and the message
// that choosing the drive gives.
TEST_F(SelectDialogTest, PicturesOfADriveThatDoesNotAnswer)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    fixtures::SessionLanguage session(folder);
    dlgSelect d(1, {}, DataFileType::None);
    d.show();
    QApplication::processEvents();
    const int item = d.Drive1->findData(drive.root());
    ASSERT_GE(item, 0);
    fixtures::SessionLanguage::save(d, QStringLiteral("select_dialog_stuck_drive"));
    d.Drive1->showPopup();
    QApplication::processEvents();
    d.Drive1->view()->setCurrentIndex(d.Drive1->model()->index(item, 0));
    fixtures::SessionLanguage::save(*d.Drive1->view()->window(), QStringLiteral("select_dialog_stuck_drive_list"));
    d.Drive1->hidePopup();
    int taken = 0;
    fixtures::ScopedMessageBoxHook boxes([&taken](frmMessageBox& box) {
        EXPECT_TRUE(fixtures::SessionLanguage::save(box, QStringLiteral("select_dialog_stuck_drive_message")));
        ++taken;
        box.reject();
    });
    d.driveChange(drive.root());
    boxes.reset();
    EXPECT_EQ(taken, 1);
    fixtures::ClickButton(d.btnCancel);
}
