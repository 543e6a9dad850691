// Damaged and unreadable files dropped on the main window, dropped on a trend window and added in
// the selection dialog: each gives one message that names the file and says why it could not be
// read, and nothing opens. Damaged files of every family, opened by every way a file opens (the
// command line, a second start, a drop on the main window or a trend window, the selection
// dialog), are each named in the one message they give.
#include "AppTestSupport.h"
#include "app/MainSUB.h"
#include "app/frmMain.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "foundation/clsLibrary.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/dlgSelect.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

class DamagedFilesTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
    }
    // Every row: the unreadable files (holding a good QVF file) and the damaged ones.
    std::vector<fixtures::DamagedFile> rows()
    {
        fixtures::QvfFile good;
        good.start = 100;
        good.channels.resize(1);
        std::vector<fixtures::DamagedFile> all = damaged.unreadable(QStringLiteral(".qvf"), good.build());
        for (const auto& row : damaged.damagedContent())
            all.push_back(row);
        return all;
    }
    // Whether the row is to be skipped; says so in the test's output.
    static bool skipped(const fixtures::DamagedFile& row)
    {
        if (row.skipped.isEmpty())
            return false;
        std::printf("[ ROW SKIP ] %s: %s\n", row.name.c_str(), qPrintable(row.skipped));
        return true;
    }
    // The texts of the messages shown once the events that open and load windows have run.
    static QStringList shownAfterEvents(const fixtures::MessageRecorder& rec)
    {
        (void)QTest::qWaitFor([&] { return !rec.shown().empty(); }, 2000);
        QApplication::processEvents();
        QStringList texts;
        for (const auto& m : rec.shown())
            texts << m.text;
        return texts;
    }

    fixtures::DamagedFiles damaged;
};

} // namespace

TEST_F(DamagedFilesTest, DroppedOnTheMainWindowEachIsNamedWithItsReason)
{
    frmMain main;
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        if (skipped(row))
            continue;
        fixtures::MessageRecorder rec;
        fixtures::DropFiles(main, {row.path});
        EXPECT_EQ(shownAfterEvents(rec), QStringList{fixtures::UnreadableText({row})});
        for (auto& w : gTrendWin)
            delete w.data();
        fixtures::ResetAllSlots();
    }
}

TEST_F(DamagedFilesTest, DroppedOnATrendWindowEachIsNamedWithItsReason)
{
    constexpr int16_t kSlot = 3;
    frmScrollTime window(kSlot);
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        if (skipped(row))
            continue;
        fixtures::MessageRecorder rec;
        fixtures::DropFiles(window, {row.path});
        EXPECT_EQ(shownAfterEvents(rec), QStringList{fixtures::UnreadableText({row})});
        EXPECT_EQ(Slot(kSlot).gDataCount, 0);
    }
}

// A scale end in a file's header that is no number: the file is damaged, named as such, and the
// window it was dropped on stays empty; dropped on the main window, no window opens.
TEST_F(DamagedFilesTest, ScaleEndsThatAreNoNumbersDamageTheFile)
{
    constexpr int16_t kSlot = 3;
    frmScrollTime window(kSlot);
    frmMain main;
    for (const auto& row : damaged.junkScales()) {
        SCOPED_TRACE(row.name);
        {
            fixtures::MessageRecorder rec;
            fixtures::DropFiles(window, {row.path});
            EXPECT_EQ(shownAfterEvents(rec), QStringList{fixtures::UnreadableText({row})});
            EXPECT_EQ(Slot(kSlot).gDataCount, 0);
        }
        fixtures::MessageRecorder rec;
        fixtures::DropFiles(main, {row.path});
        EXPECT_EQ(shownAfterEvents(rec), QStringList{fixtures::UnreadableText({row})});
        for (auto& w : gTrendWin) {
            if (w && w.data() != &window)
                delete w.data();
        }
    }
}

// Several at once: one message names them all.
TEST_F(DamagedFilesTest, SeveralDroppedTogetherShareOneMessage)
{
    frmMain main;
    std::vector<fixtures::DamagedFile> named;
    QStringList paths;
    for (const auto& row : damaged.unreadable(QStringLiteral(".dnf"), fixtures::DnfFile{}.build())) {
        if (!skipped(row)) {
            named.push_back(row);
            paths << row.path;
        }
    }
    fixtures::MessageRecorder rec;
    fixtures::DropFiles(main, paths);
    EXPECT_EQ(shownAfterEvents(rec), QStringList{fixtures::UnreadableText(named)});
}

// The folder list shows the plain files among them; Add names the one that cannot be read.
TEST_F(DamagedFilesTest, AddedInTheSelectionDialogEachIsNamedWithItsReason)
{
    const std::vector<fixtures::DamagedFile> all = rows();
    SaveDataFolder(QFileInfo(all.front().path).absolutePath());
    dlgSelect dialog(1, {}, DataFileType::None);
    dialog.optionClick(0);
    int added = 0;
    for (const auto& row : all) {
        if (!fixtures::DamagedFiles::listed(row))
            continue;
        SCOPED_TRACE(row.name);
        if (skipped(row))
            continue;
        dialog.highlightRows(0, {QFileInfo(row.path).fileName()});
        fixtures::MessageRecorder rec;
        dialog.btnSelectClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, fixtures::UnreadableText({row}));
        EXPECT_EQ(dialog.ListView1[1]->topLevelItemCount(), 0);
        ++added;
    }
    EXPECT_GE(added, 1);
}

namespace {

// Operation mode 34 with its settings file, for the life of the object.
class ScopedJxMode {
public:
    explicit ScopedJxMode(fixtures::ScopedProgramFolder& folder)
        : m_iniFile(gIniFile), m_iniFolder(gIniFolder)
    {
        folder.writeFile(QStringLiteral("JXmode.ini"), "[dlgSelect]\r\nOption1(34)=P8F-ja#P8F-en\r\n");
        gIniFolder = folder.path();
        gIniFile = QStringLiteral("JXmode.ini");
        gCommon->setOperationMode(34);
    }
    ~ScopedJxMode()
    {
        gCommon->setOperationMode(0);
        gIniFile = m_iniFile;
        gIniFolder = m_iniFolder;
    }
    ScopedJxMode(const ScopedJxMode&) = delete;
    ScopedJxMode& operator=(const ScopedJxMode&) = delete;

private:
    QString m_iniFile;
    QString m_iniFolder;
};

// Runs the events until the condition holds (at most two seconds): the windows open and load
// from the event loop; no pause between the passes.
bool eventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    return done();
}

// Whether a line of the message names the file: the path alone, or the path and its reason.
bool namesFile(const QString& message, const QString& path)
{
    const QStringList lines = message.split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(), [&path](const QString& line) {
        return line == path || line.startsWith(path + QStringLiteral(": "));
    });
}

} // namespace

TEST_F(DamagedFilesTest, EveryFamilyIsNamedByEveryWayItOpens)
{
    const std::vector<fixtures::DamagedFile> rows = damaged.everyFamily();
    SaveDataFolder(QFileInfo(rows.front().path).absolutePath());
    constexpr int16_t kWindowSlot = 3;
    // The program's windows, as a user's session keeps them: the main window, and a trend window
    // to drop on; the windows a way opens go after each file.
    frmMain running;
    frmScrollTime dropTarget(kWindowSlot);
    std::unique_ptr<frmMain> started;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal(nullptr); // the selection dialog's user
    using Open = std::function<void(const fixtures::DamagedFile&, const QStringList&)>;
    struct Way {
        const char* name;
        // Every row, or the rows marked for every way: the ways that show a new window load as
        // the others do, and the drop on a trend window reads every file as they would.
        bool everyRow;
        Open open;
    };
    const std::vector<Way> ways = {
        {"command line", false,
         [&](const auto&, const QStringList& paths) {
             // As at start-up: the main window opens the command line's set when it first shows.
             started = std::make_unique<frmMain>(TakeCommandLine(paths));
             started->show();
         }},
        {"second start", false,
         [&](const auto&, const QStringList& paths) {
             // The second start names what it leaves out and hands over the rest.
             const FileSet set = TakeCommandLine(paths);
             if (!set.files.isEmpty() && WriteDClick(set))
                 running.timDoubleClickTick();
         }},
        {"drop on the main window", false,
         [&](const auto&, const QStringList& paths) { fixtures::DropFiles(running, paths); }},
        {"drop on a trend window", true,
         [&](const auto&, const QStringList& paths) { fixtures::DropFiles(dropTarget, paths); }},
        {"selection dialog", false,
         [&](const fixtures::DamagedFile& row, const QStringList& paths) {
             modal.set([&](ShellDialog& d) {
                 auto* select = qobject_cast<dlgSelect*>(&d);
                 ASSERT_NE(select, nullptr);
                 select->optionClick(row.jx ? TypeCode(DataFileType::P8F) : TypeCode(row.type));
                 QStringList names;
                 for (const QString& path : paths)
                     names << QFileInfo(path).fileName();
                 select->highlightRows(0, names);
                 select->btnSelectClick();
                 // What Add took is opened; a selection left empty is cancelled.
                 if (select->ListView1[1]->topLevelItemCount() > 0)
                     select->btnRegisterClick();
                 else
                     select->btnCancelClick();
             });
             running.buttons[0]->trigger();
         }},
    };
    int opened = 0;
    int expected = 0;
    for (const Way& way : ways)
        expected += int(std::count_if(rows.cbegin(), rows.cend(), [&way](const auto& row) { return way.everyRow || row.everyWay; }));
    for (const bool jx : {false, true}) {
        std::optional<ScopedJxMode> mode;
        if (jx)
            mode.emplace(folder);
        for (const fixtures::DamagedFile& row : rows) {
            if (row.jx != jx)
                continue;
            QStringList paths;
            if (!row.dataFile.isEmpty())
                paths << row.dataFile;
            paths << row.path;
            for (const Way& way : ways) {
                if (!way.everyRow && !row.everyWay)
                    continue;
                SCOPED_TRACE(row.name + ", " + way.name);
                fixtures::MessageRecorder rec;
                way.open(row, paths);
                eventsUntil([&] { return !rec.shown().empty(); });
                QStringList shown;
                for (const auto& m : rec.shown())
                    shown << m.text;
                ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
                EXPECT_TRUE(namesFile(shown.front(), row.path)) << shown.front().toStdString();
                if (row.reason != 0) {
                    EXPECT_TRUE(shown.front().contains(GetLangText(row.reason))) << shown.front().toStdString();
                }
                // Nothing of a damaged file opens; the sound data file beside a message file does.
                const auto data = [] { return Slot(1).gDataCount + Slot(kWindowSlot).gDataCount; };
                if (row.dataFile.isEmpty()) {
                    EXPECT_EQ(data(), 0);
                } else {
                    EXPECT_TRUE(eventsUntil([&] { return data() > 0; }));
                }
                ++opened;
                modal.reset();
                started.reset();
                for (auto& w : gTrendWin) {
                    if (w.data() != &dropTarget)
                        delete w.data();
                }
                fixtures::ResetAllSlots();
            }
        }
    }
    EXPECT_EQ(opened, expected);
    EXPECT_GE(expected, int(rows.size()) + 4 * 10);
}

// A file is named whole in the message that refuses it, even where the message's own text holds
// its name inside a word: a ZP series file may have any name, and this start names it without
// its folder (typed in the folder it is in).
TEST_F(DamagedFilesTest, AFileWhoseNameTheTextHoldsIsStillNamed)
{
    // No channels: refused with the loader's own text ("en:587" in the tests' language).
    const QString path = files.write(QStringLiteral("en"), fixtures::ZpFile{}.build());
    const QString saved = QDir::currentPath();
    struct Back {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{saved};
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    fixtures::MessageRecorder rec;
    frmMain started(TakeCommandLine({QStringLiteral("en")}));
    started.show();
    EXPECT_EQ(shownAfterEvents(rec), QStringList{QStringLiteral("en:587\nen: CHCount = 0")});
}

// The messages of damaged files as the user sees them, in the session's language: each file's
// whole path on a line of its own.
TEST_F(DamagedFilesTest, PicturesOfTheMessages)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(folder);
    frmScrollTime window(3);
    int taken = 0;
    for (const fixtures::DamagedFile& row : damaged.everyFamily()) {
        if (!row.everyWay || row.jx)
            continue;
        const QString name = QStringLiteral("refused_%1").arg(QFileInfo(row.path).fileName().replace(u'.', u'_'));
        const fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(box, name));
            ++taken;
            box.reject();
        });
        QStringList paths;
        if (!row.dataFile.isEmpty())
            paths << row.dataFile;
        fixtures::DropFiles(window, paths << row.path);
    }
    EXPECT_GE(taken, 5);
}

