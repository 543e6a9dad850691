/*
 * Builds small recorder files in memory, loads them into the trend window of slot 6 and checks
 * what arrives. The qvf helper gives each file value codes that tell file and sample apart; load()
 * takes a set of such files and returns Loaded, Refused or Cancelled. The outcome is then read
 * from the window's cell table, the slot's shared state and the recorded message boxes. Other
 * tests hand files over to a window before it is shown, or drop them on it, and a modal hook plays
 * the user where the selection dialog opens.
 */
#include "LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/BinaryLoader.h"
#include "LoaderTestSupport.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include "workspace/OpenFileSet.h"
#include "workspace/dlgSelect.h"
#include "app/OpenWindows.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DropFiles.h"
#include "workspace/UnreadableFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int16_t kSlot = 6;
constexpr size_t kIndex = kSlot - 1;
// Counted in seconds from the start of 2000: 5177 whole days and 37,230 seconds.
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// A QV2 file of `channels` channels whose value codes are 100 x file + sample.
fixtures::QvfFile qvf(int file, uint32_t start, int samples, const char* key = "DEVICE-1", int channels = 2)
{
    fixtures::QvfFile f;
    f.start = start;
    // Loads as gInterval 1000 with the samples one second apart, so a file starting n seconds
    // later begins n rows further down.
    f.interval = 10;
    // The key decides whose columns a file fills: files with the same key share them, another key
    // opens new ones.
    f.deviceKey = key;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1)});
    for (int s = 0; s < samples; ++s) {
        // The channels of a sample share one code, so a cell tells its file and sample but not its
        // channel: sample 1 of file 2 is 201 in each of them.
        auto& row = f.samples.emplace_back();
        for (int c = 0; c < channels; ++c)
            row.push_back({.code = int16_t(100 * file + s)});
    }
    return f;
}

using loader_test::cell;

// Binds the shared loader fixture to slot 6; the window, the folder of the written files and the
// record of message boxes come from the base.
class BinaryLoader : public LoaderWindowTest {
protected:
    BinaryLoader() : LoaderWindowTest(kSlot) {}
};

// The first file fills rows 1 to 3 and the second, starting 5 seconds later, rows 6 and 7, which
// makes 7 rows with two empty ones between. A channel takes two columns, its alarm before its
// value, so channel c has its values in column 2c and two channels need 4 columns.
TEST_F(BinaryLoader, FilesOfOneDeviceFollowEachOtherOnTheTimeAxis)
{
    ASSERT_EQ(load({qvf(1, kStart, 3), qvf(2, kStart + 5, 2)}), LoadResult::Loaded);
    const clsStorage& t = window.spreadReadData();
    EXPECT_EQ(t.MaxRows(), 7);
    EXPECT_EQ(t.MaxCols(), 4);
    EXPECT_EQ(cell(t, 2, 1), QStringLiteral("100"));
    EXPECT_EQ(cell(t, 4, 3), QStringLiteral("102"));
    EXPECT_EQ(cell(t, 2, 4), QString()); // the gap between the files
    EXPECT_EQ(cell(t, 2, 6), QStringLiteral("200"));
    // The alarm column of a sample without an alarm holds four zeros; it is not left empty.
    EXPECT_EQ(cell(t, 1, 6), QStringLiteral("0000"));
    EXPECT_EQ(Slot(kSlot).gDataCount, 7);
    EXPECT_EQ(Slot(kSlot).gShowPoints, 7);
    EXPECT_EQ(Slot(kSlot).gChCount, 2);
    EXPECT_EQ(Slot(kSlot).gInterval, 1000);
    EXPECT_EQ(Slot(kSlot).gFileHeader[2].Tag.trimmed(), QStringLiteral("T2"));
    EXPECT_TRUE(window.uiEnabled());
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_TRUE(window.dataFileProperty().has_value());
    // A set of several files goes by the name of its first.
    EXPECT_EQ(window.dataFileProperty()->FileName, QStringLiteral("F1.QVF"));
    EXPECT_EQ(Slot(kSlot).gWindowTitle, QStringLiteral("F1.QVF"));
}

// A three-sample file serves as the yardstick for one of 140,000 samples built by the same rule,
// so both ways of reading must produce the same texts.
TEST_F(BinaryLoader, ALargeFileGivesTheCellsASmallOneGives)
{
    // Channel 1 plain, channel 2 in exponent form with two decimals; one sample of channel 1
    // carries an alarm.
    const int16_t exponentCodes[] = {int16_t(123 << 5 | 2), int16_t(45 << 5 | 0x10 | 1), int16_t(1023 << 5)};
    const auto file = [&](int samples) {
        fixtures::QvfFile f = qvf(1, kStart, samples);
        f.channels[1].exponentForm = 1;
        f.channels[1].decimals = 2;
        for (int s = 0; s < samples; ++s) {
            // The three codes repeat, so sample s must read like row s % 3 + 1 of the small file:
            // sample 331 leaves 1 and is compared with row 2.
            f.samples[size_t(s)][1].code = exponentCodes[s % 3];
            if (s % 1000 == 1)
                f.samples[size_t(s)][0] = {.code = -1234, .alarm12 = 0x03};
        }
        return f;
    };
    // The cells of a file small enough to be read one cell at a time.
    ASSERT_EQ(load({file(3)}), LoadResult::Loaded);
    // Indexed by column less one, then by row; index 0 of the rows stays empty so that they keep
    // the table's numbering.
    QString small[4][4];
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 3; ++row)
            small[col - 1][row] = cell(window.spreadReadData(), col, row);
    // Guards the yardstick itself: if the alarm or the exponent form left no trace in the small
    // file, the comparison below could pass with both files read wrongly.
    ASSERT_NE(small[0][2], small[0][1]); // the alarm shows
    ASSERT_NE(small[3][1], QString::number(exponentCodes[0])); // the exponent form shows

    // 2 channels x 140,000 samples are read on several threads.
    constexpr int kSamples = 140000;
    ASSERT_EQ(load({file(kSamples)}), LoadResult::Loaded);
    const clsStorage& t = window.spreadReadData();
    ASSERT_EQ(t.MaxRows(), kSamples);
    // 331 leaves 1 when divided by 3, so successive steps go round all three exponent codes.
    for (int s = 0; s < kSamples; s += 331) {
        SCOPED_TRACE(s);
        const bool alarmed = s % 1000 == 1;
        EXPECT_EQ(cell(t, 1, s + 1), small[0][alarmed ? 2 : 1]);
        // The expected value wraps with the same cast that made the code: for sample 32,769,
        // 32,869 becomes -32,667.
        EXPECT_EQ(cell(t, 2, s + 1), alarmed ? small[1][2] : QString::number(int16_t(100 + s)));
        EXPECT_EQ(cell(t, 3, s + 1), small[2][1]);
        EXPECT_EQ(cell(t, 4, s + 1), small[3][s % 3 + 1]);
    }
    // Sample 1001 carries an alarm and stands in row 1002. The stride above passes it by (993,
    // then 1324), so it is compared on its own.
    EXPECT_EQ(cell(t, 1, 1002), small[0][2]);
    EXPECT_EQ(cell(t, 2, 1002), small[1][2]);
}

// Device 1 keeps channels 1 and 2 (columns 1 to 4) and device 2 gets channels 3 to 5 (columns 5 to
// 10). Their times overlap: device 2 starts one second in and fills rows 2 and 3 beside device 1's
// row 2, and the third file continues device 1 in row 4.
TEST_F(BinaryLoader, AnotherDeviceTakesTheChannelsAfterTheFirst)
{
    ASSERT_EQ(load({qvf(1, kStart, 2), qvf(2, kStart + 1, 2, "DEVICE-2", 3), qvf(3, kStart + 3, 1)}), LoadResult::Loaded);
    const clsStorage& t = window.spreadReadData();
    EXPECT_EQ(t.MaxCols(), 10);
    EXPECT_EQ(Slot(kSlot).gChCount, 5);
    EXPECT_EQ(cell(t, 10, 2), QStringLiteral("200")); // device 2, channel 3, in the rows of its time
    EXPECT_EQ(cell(t, 6, 3), QStringLiteral("201"));
    EXPECT_EQ(cell(t, 2, 4), QStringLiteral("300")); // device 1 again, its own columns
    EXPECT_EQ(Slot(kSlot).gFileHeader[3].Tag.trimmed(), QStringLiteral("T1"));
}

// The first file loads by itself, so an empty window afterwards shows that one bad file refuses
// the whole set and that nothing already read is kept.
TEST_F(BinaryLoader, RefusedFilesLeaveTheWindowEmptyWithTheirMessage)
{
    auto none = qvf(2, kStart, 2);
    none.channelCountField = 0;
    auto cut = qvf(2, kStart, 2);
    // Only the count in the header changes; the file still holds its two channels.
    cut.channelCountField = 100000;
    struct Case {
        const char* name;
        fixtures::QvfFile second;
        QString message;
    };
    // Each message names the file it refuses: the second, or both where the set is refused.
    const QString first = folder.path(QStringLiteral("F1.QVF"));
    const QString second = folder.path(QStringLiteral("F2.QVF"));
    const Case cases[] = {
        {"earlier start", qvf(2, kStart - 10, 2), GetLangText(560) + u'\n' + second},
        {"no channels", none, GetLangText(587) + u'\n' + second + QStringLiteral(": CHCount = 0")},
        {"channel count beyond the file", cut, fixtures::UnreadableText({{"", second, unreadable::kDamaged, {}}})},
        {"more points than a window shows", qvf(2, kStart + 3600000, 1),
         GetLangText(578) + u'\n' + first + u'\n' + second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of boxes grows from case to case, so each refusal is checked as exactly one
        // box more than before.
        const size_t before = messages.shown().size();
        EXPECT_EQ(load({qvf(1, kStart, 3), c.second}), LoadResult::Refused);
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, c.message);
        EXPECT_EQ(window.spreadReadData().MaxRows(), 0);
        EXPECT_EQ(Slot(kSlot).gDataCount, 0);
        EXPECT_EQ(window.fileSet().mFileCount, 0);
        // A refusal must also undo what the load did to the window while busy: controls usable
        // again and no wait pointer left counted.
        EXPECT_TRUE(window.uiEnabled());
        EXPECT_EQ(window.hourGlassCount(), 0);
    }
}

TEST_F(BinaryLoader, PointsPerChannelFromTheHeadersAreRefusedUnread)
{
    // Headers that declare samples the file does not hold: a file whose samples were read would
    // be refused as damaged, so the limit's message shows the refusal came from the header. The
    // file at the limit holds two bytes a channel-point (too few for its samples), so its size
    // alone does not mark it damaged before it is read.
    const auto declared = [](int channels, uint32_t samples, qsizetype padding = 0) {
        fixtures::QvfFile f = qvf(1, kStart, 0, "DEVICE-1", channels);
        f.sampleCountField = samples;
        f.tail = QByteArray(padding, '\0');
        return f;
    };
    const QString damaged =
        fixtures::UnreadableText({{"", folder.path(QStringLiteral("F1.QVF")), unreadable::kDamaged, {}}});
    struct Case {
        const char* name;
        fixtures::QvfFile file;
        QString message;
    };
    // The first two cases stand on either side of the limit: 3,600,000 samples are refused by the
    // header, while 3,599,999 pass it and fail only when read. The third declares 36 million
    // points in all and passes too, so the limit counts samples per channel and not their total.
    const Case cases[] = {
        {"3,600,000 samples of one channel", declared(1, 3600000, 2 * 3600000),
         GetLangText(578) + u'\n' + folder.path(QStringLiteral("F1.QVF"))},
        {"one sample fewer", declared(1, 3599999), damaged},
        {"36 channels of 1,000,000 samples", declared(36, 1000000), damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = messages.shown().size();
        EXPECT_EQ(load({c.file}), LoadResult::Refused);
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, c.message);
        EXPECT_EQ(Slot(kSlot).gDataCount, 0);
    }
}

TEST_F(BinaryLoader, CancelAsksAndStopsOnlyWhenConfirmed)
{
    // The request is raised before the load starts, and the answer is set before the box appears,
    // because load() returns only after the box has been answered.
    Slot(kSlot).gLoadCancel = true;
    messages.press(1); // Cancel: go on
    EXPECT_EQ(load({qvf(1, kStart, 3)}), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gDataCount, 3);
    // One box only: once the user chooses to go on, the load runs to its end without asking again.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(574));

    Slot(kSlot).gLoadCancel = true;
    messages.press(0); // OK: stop
    EXPECT_EQ(load({qvf(1, kStart, 3)}), LoadResult::Cancelled);
    // The three points of the load before are gone as well: a stopped load leaves an empty window,
    // not the earlier data.
    EXPECT_EQ(window.fileSet().mFileCount, 0);
    EXPECT_EQ(Slot(kSlot).gDataCount, 0);
    EXPECT_TRUE(window.uiEnabled());
}

// Five samples with a pen record come out as 300 points, whereas the first test's 7 rows without
// one stay 7. Both the data count and the points shown are raised.
TEST_F(BinaryLoader, PenDataShowsAtLeast300Points)
{
    auto f = qvf(1, kStart, 5);
    f.code = "VU3 ";
    fixtures::ByteWriter pen;
    pen.u32le(0, kStart);
    pen.u8(10, 0x40);
    pen.u8(13, 0);
    f.penRecords = {pen.bytes};
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gDataCount, 300);
    EXPECT_EQ(Slot(kSlot).gShowPoints, 300);
    EXPECT_EQ(window.penKind(), 1);
    EXPECT_EQ(Slot(kSlot).gPenData.HasPenData, -1);
}

TEST_F(BinaryLoader, TimingLogOnlyWhenItExists)
{
    const QString log = program.file(QStringLiteral("Debug.log"));
    ASSERT_EQ(load({qvf(1, kStart, 3)}), LoadResult::Loaded);
    EXPECT_FALSE(QFile::exists(log));
    // An empty file is enough: the loader goes by its existence, and the load before has shown
    // that it does not create one.
    program.writeFile(QStringLiteral("Debug.log"), QByteArray());
    ASSERT_EQ(load({qvf(1, kStart, 3), qvf(2, kStart + 3, 4)}), LoadResult::Loaded);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[FileReadLog]")));
    EXPECT_TRUE(text.contains(QStringLiteral("FileCount=2")));
    // 3 + 4 samples; the two channels are not multiplied in, which would give 14.
    EXPECT_TRUE(text.contains(QStringLiteral("TotalPoints=7")));
    EXPECT_TRUE(text.contains(QStringLiteral("ReadTime=")));
}

} // namespace

namespace {

// Runs the same hand-over twice, once registering the selection and once cancelling it, with a
// window of its own for each pass.
TEST_F(BinaryLoader, SeveralHandedOverFilesAreConfirmedInTheSelectionDialog)
{
    const QString a = folder.write(QStringLiteral("A.QVF"), qvf(1, kStart, 2).build());
    const QString b = folder.write(QStringLiteral("B.QVF"), qvf(2, kStart + 2, 2).build());
    struct Case {
        const char* what;
        bool confirm;
    };
    for (const Case& c : {Case{"confirmed", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.what);
        // Slot state outlives the window, so without this the cancelled pass would still find the
        // 4 points of the confirmed one.
        ResetSlot(kSlot);
        frmScrollTime shown(kSlot);
        FileSet set;
        set.type = DataFileType::QVF;
        set.files = {{a}, {b}};
        shown.handOver(HandOverFor(set, false));
        QStringList offered;
        // Stands in for the user at the modal dialog. The cast is unchecked, so the selection
        // dialog must be the only one that opens while the hook is in place.
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            auto& select = static_cast<dlgSelect&>(d);
            offered = select.rowNames(1);
            if (c.confirm)
                select.btnRegisterClick();
            else
                select.btnCancelClick();
        });
        shown.show();
        QApplication::processEvents();
        modal.reset();
        // The dialog opens with the handed-over files as the selection.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("A.QVF"), QStringLiteral("B.QVF")}));
        if (c.confirm) {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(shown.fileSet().mFileCount, 2);
            EXPECT_EQ(Slot(kSlot).gDataCount, 4);
            // The second file starts 2 seconds after the first, right behind its two samples, so
            // its first value is in row 3.
            EXPECT_EQ(cell(shown.spreadReadData(), 2, 3), QStringLiteral("200"));
        } else {
            // Cancel opens nothing, without a word; a window not opened for these files alone
            // stays.
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(shown.fileSet().mFileCount, 0);
            EXPECT_EQ(Slot(kSlot).gDataCount, 0);
        }
        shown.close();
    }
}

// Several files dropped on a window that shows data: the selection dialog confirms them; a cancel
// there leaves the window with the files it shows.
TEST_F(BinaryLoader, SelectionCancelledAfterADropKeepsTheWindowsFiles)
{
    ASSERT_EQ(load({qvf(1, kStart, 3)}), LoadResult::Loaded);
    const QStringList shownFiles = window.fileSet().mFileNames;
    const QString b = folder.write(QStringLiteral("B.QVF"), qvf(2, kStart, 2).build());
    const QString c = folder.write(QStringLiteral("C.QVF"), qvf(3, kStart + 2, 2).build());
    int dialogs = 0;
    // Counting the calls proves that the dialog really opened; files left unchanged would
    // otherwise also fit a drop that was ignored.
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        ++dialogs;
        static_cast<dlgSelect&>(d).btnCancelClick();
    });
    EXPECT_TRUE(fixtures::DropFiles(window, {b, c}));
    modal.reset();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(window.fileSet().mFileNames, shownFiles);
    EXPECT_EQ(window.fileSet().mFileCount, 1);
    EXPECT_EQ(Slot(kSlot).gDataCount, 3);
    ASSERT_FALSE(messages.shown().empty());
    // Unlike a cancelled hand-over, which stays silent, a cancelled drop ends with a message.
    EXPECT_EQ(messages.shown().back().text, GetLangText(561));
}

TEST_F(BinaryLoader, LoadedAgainTheWindowHasOneTitle)
{
    // The second pass loads into a window that already has its title label; a load that added one
    // without replacing the old would leave two.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(load({qvf(1, kStart, 3)}), LoadResult::Loaded);
    platform::chart::ChartLabels labels = window.trendChart().labels();
    int titles = 0;
    // Labels are numbered from 1 to count() inclusive.
    for (int i = 1; i <= labels.count(); ++i)
        titles += labels.item(i).name() == QStringLiteral("Title") ? 1 : 0;
    EXPECT_EQ(titles, 1);
}

// No answer to a dialog is arranged here: a single file goes straight in, without the selection
// dialog that several files pass through.
TEST_F(BinaryLoader, OneHandedOverFileLoadsWhenTheWindowShows)
{
    window.handOver(HandOverFor(
        SingleFileSet(folder.write(QStringLiteral("A.QVF"), qvf(1, kStart, 2).build()), DataFileType::QVF), false));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.fileSet().mFileCount, 1);
    EXPECT_EQ(Slot(kSlot).gDataCount, 2);
    window.close();
}

} // namespace
