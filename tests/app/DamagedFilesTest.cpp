// Damaged and unreadable files dropped on the main window, dropped on a trend window and added in
// the selection dialog: each gives one message that names the file and says why it could not be
// read, and nothing opens.
#include "AppTestSupport.h"
#include "app/frmMain.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DropFiles.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/dlgSelect.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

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
