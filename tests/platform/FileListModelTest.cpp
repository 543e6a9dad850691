// The list of a folder in the file dialogs: its folders first, then its files of the chosen
// type, as a person sorts them, with sizes and times; read in the background, one reading of a
// folder on a drive that does not answer however many lists ask for it, none of them waiting on it.
#include "platform/files/FileListModel.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/StuckDrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QStringList namesOf(const platform::FileListModel& list)
{
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.index(row, platform::FileListModel::NameColumn).data().toString();
    return names;
}

bool listed(const platform::FileListModel& list)
{
    return QTest::qWaitFor([&] { return !list.reading(); }, 20000);
}

void write(const QString& path, qsizetype bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
}

} // namespace

TEST(FileListModel, ListsFoldersThenTheFilesOfTheTypeAsAPersonSortsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("b folder")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("A folder")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("A folder")), dir.filePath(QStringLiteral("link"))));
    write(dir.filePath(QStringLiteral("run10.CSV")), 3000);
    write(dir.filePath(QStringLiteral("run9.csv")), 10);
    write(dir.filePath(QStringLiteral("notes.txt")), 1);
    write(dir.filePath(QStringLiteral(".hidden.csv")), 1);

    platform::FileListModel list;
    list.setSizeText([](qint64 bytes) { return QString::number(bytes); });
    list.setNameFilters({QStringLiteral("*.csv")});
    list.setFolder(folder.path());
    EXPECT_TRUE(list.reading());
    ASSERT_TRUE(listed(list));
    EXPECT_EQ(namesOf(list), (QStringList{"A folder", "b folder", "link", "run9.csv", "run10.CSV"}));
    const QModelIndex run10 = list.index(list.rowOf(QStringLiteral("run10.CSV")), platform::FileListModel::SizeColumn);
    EXPECT_EQ(run10.data().toString(), QStringLiteral("3000"));
    EXPECT_EQ(list.filePath(run10), dir.filePath(QStringLiteral("run10.CSV")));
    EXPECT_TRUE(list.isFolder(list.index(list.rowOf(QStringLiteral("link")), 0))) << "a link to a folder";
    EXPECT_TRUE(list.index(0, platform::FileListModel::SizeColumn).data().toString().isEmpty()) << "a folder has no size";
    EXPECT_FALSE(list.index(0, platform::FileListModel::ModifiedColumn).data().toString().isEmpty());

    list.sort(platform::FileListModel::SizeColumn, Qt::DescendingOrder);
    EXPECT_EQ(namesOf(list), (QStringList{"link", "b folder", "A folder", "run10.CSV", "run9.csv"})) << "folders first";
    list.sort(platform::FileListModel::NameColumn);
    list.setNameFilters({QStringLiteral("*.txt"), QStringLiteral("*.csv")});
    EXPECT_EQ(namesOf(list).mid(3), (QStringList{"notes.txt", "run9.csv", "run10.CSV"}));
    list.setFilesShown(false);
    EXPECT_EQ(namesOf(list), (QStringList{"A folder", "b folder", "link"}));
}

// Lists that show a folder on a drive that does not answer stay empty without waiting, and share
// one reading of it (one thread); they go without waiting. The folder that holds the drive lists
// it as a folder without asking it. Once the drive answers, the folder lists.
TEST(FileListModel, AFolderOnADriveThatDoesNotAnswerHoldsOneReadingAndNoList)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    write(drive.root() + QStringLiteral("/F1.CSV"), 100);
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();

    platform::FileListModel holding;
    holding.setFolder(drive.folder());
    ASSERT_TRUE(listed(holding));
    const int row = holding.rowOf(QDir(drive.root()).dirName());
    ASSERT_GE(row, 0);
    EXPECT_TRUE(holding.isFolder(holding.index(row, 0)));

    const int waiting = fixtures::StuckDrive::threadsWaiting();
    std::vector<std::unique_ptr<platform::FileListModel>> lists;
    lists.push_back(std::make_unique<platform::FileListModel>());
    lists.back()->setFolder(drive.root());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixtures::StuckDrive::threadsWaiting() > waiting; }, 20000))
        << "the reading did not reach the drive";
    const int threads = fixtures::threadCount();
    for (int more = 0; more < 20; ++more) {
        lists.push_back(std::make_unique<platform::FileListModel>());
        lists.back()->setFolder(drive.root());
    }
    // The folder's watch is in place (the first list's reading reached the drive), so each list
    // asks for its reading within setFolder: one that began a reading of its own holds a thread
    // by now (a thread is there once started), waiting on the drive.
    EXPECT_TRUE(fixtures::ThreadsComeBackTo(threads)) << "one reading for all of them";
    for (const auto& list : lists)
        EXPECT_TRUE(list->reading() && list->rowCount() == 0);
    lists.clear();
    EXPECT_TRUE(drive.stopped()) << "a list's end waited on the drive";

    drive.answer();
    platform::FileListModel again;
    again.setFolder(drive.root());
    ASSERT_TRUE(listed(again));
    EXPECT_EQ(namesOf(again), QStringList{"F1.CSV"});
}
