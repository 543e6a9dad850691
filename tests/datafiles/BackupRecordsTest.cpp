/*
 * Checks the small per-slot record files kept in the work folder: window placement (WindBak),
 * trend display (TrndBak) and multi-scale ranges (MultiScaleBak). Each test writes or saves a file
 * named by stem and slot number, loads it and compares both the record and the bytes left on disk,
 * since a load may itself create, repair or empty the file. WindBak reports through its return
 * value, while the other two loads set a status: 0 for a record, 1 for none yet and 2 for a file
 * of the wrong length. Records out of range are repaired field by field, except a window
 * placement, which is refused as a whole.
 */
#include "datafiles/BackupRecords.h"

#include "DataFilesTestSupport.h"

#include <QFileInfo>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

using namespace datafiles_test;

TEST(BackupRecords, WindowRecordBytesAndFirstStart)
{
    ScopedFolders folders;
    // -5 is no valid window state, so it can only still be there if the load left the record
    // alone.
    WindBakRecord record{-5, 1, 2, 3, 4};
    // At the very first start there is no record, the record is left as passed and an empty file
    // stands in the work folder.
    EXPECT_FALSE(LoadWindBak(0, record));
    EXPECT_EQ(record.WindowState, -5);
    EXPECT_TRUE(QFileInfo::exists(folders.work("WindBak0.sys")));
    EXPECT_EQ(QFileInfo(folders.work("WindBak0.sys")).size(), 0);

    ASSERT_TRUE(SaveWindBak(0, WindBakRecord{0, 1200, 2400, 6000, 9000}));
    // A 16-bit state and four 32-bit numbers, little-endian and without padding, 18 bytes in all:
    // 1200 is 0x04B0 and is stored as b0 04 00 00.
    EXPECT_EQ(readAll(folders.work("WindBak0.sys")),
              QByteArray::fromHex("0000" "b0040000" "60090000" "70170000" "28230000"));
    ASSERT_TRUE(LoadWindBak(0, record));
    EXPECT_EQ(record.Top, 1200);
    EXPECT_EQ(record.Width, 9000);

    // Slot 10 names its file with both digits.
    ASSERT_TRUE(SaveWindBak(10, WindBakRecord{2, 1, 2, 3, 4}));
    EXPECT_TRUE(QFileInfo::exists(folders.work("WindBak10.sys")));
}

namespace {

// Pattern bytes made a sound record of the kind: every field keeps its pattern where it lies in
// its range, the others take their defaults.
QByteArray soundPattern(const QString& stem, const QByteArray& bytes)
{
    if (stem == kWindBak) {
        WindBakRecord r;
        records::decodeRecord(bytes, r);
        // The remainder lies between -2 and 2, so the state becomes 0, 1 or 2.
        r.WindowState = int16_t(std::abs(r.WindowState % 3));
        // The remainder is taken before std::abs, because the absolute value of INT32_MIN does not
        // fit into the type. The results lie between 0 and 399,999.
        for (int32_t* v : {&r.Top, &r.Left, &r.Height, &r.Width})
            *v = std::abs(*v % 400000);
        // Window placements have no repair function, so the pattern is brought into range by hand;
        // this confirms that the load will accept it.
        EXPECT_FALSE(WindBakUnusable(r));
        return records::encodeRecord(r);
    }
    if (stem == kTrndBak) {
        TrndBakRecord r;
        records::decodeRecord(bytes, r);
        // Runs the same repair that a load applies, so the load finds nothing left to change and
        // the bytes can be compared exactly.
        RepairTrndBak(r);
        return records::encodeRecord(r);
    }
    MultiScaleBakRecord r;
    records::decodeRecord(bytes, r);
    RepairMultiScaleBak(r);
    return records::encodeRecord(r);
}

} // namespace

TEST(BackupRecords, EveryRecordRoundTripsByteForByte)
{
    ScopedFolders folders;
    struct Case {
        const char* file;
        qsizetype size;
        std::function<bool(int16_t)> loadAndSave; // load the slot's file, save it to slot 9
    };
    // The lambdas turn the different ways of reporting into one bool. The status starts at -1, so
    // a load that does not set it counts as a failure, and the save runs only after a good load.
    const std::vector<Case> cases{
        {"WindBak", WindBakRecord::RecordBytes,
         [](int16_t slot) {
             WindBakRecord r;
             return LoadWindBak(slot, r) && SaveWindBak(9, r);
         }},
        {"TrndBak", TrndBakRecord::RecordBytes,
         [](int16_t slot) {
             TrndBakRecord r;
             int16_t status = -1;
             LoadTrndBak(slot, r, status);
             return status == 0 && SaveTrndBak(9, r);
         }},
        {"MultiScaleBak", MultiScaleBakRecord::RecordBytes,
         [](int16_t slot) {
             MultiScaleBakRecord r;
             int16_t notFound = -1;
             LoadMultiScaleBak(slot, r, notFound);
             return notFound == 0 && SaveMultiScaleBak(9, r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString stem = QString::fromLatin1(c.file);
        const QByteArray bytes = soundPattern(stem, patternBytes(c.size));
        ASSERT_TRUE(writeAll(folders.work(stem + "1.sys"), bytes));
        writeAll(folders.work(stem + "9.sys"), QByteArray()); // present: no default replaces the record
        // Slot 1 is read and slot 9 written, so the comparison cannot be satisfied by the input
        // file itself.
        ASSERT_TRUE(c.loadAndSave(1));
        EXPECT_EQ(readAll(folders.work(stem + "9.sys")), bytes);

        // A short or oversized file is refused and changes nothing.
        for (const QByteArray& wrong : {bytes.left(c.size - 1), bytes + 'x'}) {
            ASSERT_TRUE(writeAll(folders.work(stem + "2.sys"), wrong));
            EXPECT_FALSE(c.loadAndSave(2));
            // The refused load stops the chain before the save, so slot 9 still holds the bytes of
            // the good round.
            EXPECT_EQ(readAll(folders.work(stem + "9.sys")), bytes);
        }
    }
}

TEST(BackupRecords, TrendRecordFieldsSitAtTheirOffsets)
{
    TrndBakRecord r;
    r.SidePanelPos = 3;
    r.ChartAreaColor = {0x112233, 0x445566};
    r.ListBackColor = 0x00FF00;
    r.LegendShown = -1;
    r.LegendBackColor = 0xFFFFFF;
    r.LegendBorderWidth = 2;
    r.Y2AxisChannel = 7;
    r.Y2AxisColor = 0x0000FF;
    const QByteArray b = records::encodeRecord(r);
    // The last field, a 32-bit colour at 86, ends the record at 90. Like the archive records it is
    // packed: 86 is not a multiple of 4.
    ASSERT_EQ(b.size(), 90);
    EXPECT_EQ(valueAt<int16_t>(b, 6), 3);
    EXPECT_EQ(valueAt<int32_t>(b, 20), 0x112233);
    EXPECT_EQ(valueAt<int32_t>(b, 24), 0x445566);
    EXPECT_EQ(valueAt<int32_t>(b, 52), 0x00FF00);
    EXPECT_EQ(valueAt<int16_t>(b, 64), -1);
    EXPECT_EQ(valueAt<int32_t>(b, 72), 0xFFFFFF);
    EXPECT_EQ(valueAt<int16_t>(b, 80), 2);
    EXPECT_EQ(valueAt<int16_t>(b, 84), 7);
    EXPECT_EQ(valueAt<int32_t>(b, 86), 0x0000FF);
}

TEST(BackupRecords, TrendRecordStatusOfEmptyAndUnreadableFiles)
{
    ScopedFolders folders;
    TrndBakRecord r;
    // A marker value: neither a missing nor an unreadable file may change the caller's record.
    r.ChartType = 9;
    int16_t status = -1;
    LoadTrndBak(4, r, status); // created empty
    EXPECT_EQ(status, 1);
    LoadTrndBak(4, r, status); // empty
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r.ChartType, 9);
    // Half of the 90 bytes: a file with content that is no whole record gives status 2, unlike an
    // empty one.
    writeAll(folders.work("TrndBak4.sys"), QByteArray(45, 'x'));
    LoadTrndBak(4, r, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(r.ChartType, 9);
}

TEST(BackupRecords, MultiScaleDefaultRecordAndFirstSave)
{
    ScopedFolders folders;
    MultiScaleBakRecord passed;
    passed.ScaleMode = 2;
    passed.Entries[0].Low = 5;

    // No file yet: the default record is written and the caller's record becomes it.
    ASSERT_TRUE(SaveMultiScaleBak(3, passed));
    // The record is passed by reference, so the caller's own ScaleMode of 2 is lost along with the
    // rest.
    EXPECT_EQ(passed.ScaleMode, 0);
    const QByteArray b = readAll(folders.work("MultiScaleBak3.sys"));
    // A four-byte head and 128 entries of 16 bytes: 4 + 16 * 128 = 2052.
    ASSERT_EQ(b.size(), 2052);
    EXPECT_EQ(valueAt<int16_t>(b, 0), 0);
    EXPECT_EQ(valueAt<int16_t>(b, 2), 0);
    for (int k = 1; k <= 128; ++k) {
        SCOPED_TRACE(k);
        // k counts entries from 1, so entry 1 starts at 4 and entry 128 at 2036. Within an entry
        // come the low and high values as floats, then four 16-bit numbers: decimals, divisions,
        // subdivisions and a flag, set for the first four entries only.
        const qsizetype at = 4 + 16 * (k - 1);
        EXPECT_EQ(valueAt<float>(b, at), -10.0f);
        EXPECT_EQ(valueAt<float>(b, at + 4), 10.0f);
        EXPECT_EQ(valueAt<int16_t>(b, at + 8), 1);
        EXPECT_EQ(valueAt<int16_t>(b, at + 10), 4);
        EXPECT_EQ(valueAt<int16_t>(b, at + 12), 5);
        EXPECT_EQ(valueAt<int16_t>(b, at + 14), k <= 4 ? -1 : 0);
    }

    // A load of a slot without a file creates it, so the next save keeps the passed record.
    MultiScaleBakRecord r;
    int16_t notFound = -1;
    LoadMultiScaleBak(5, r, notFound);
    EXPECT_EQ(notFound, 1);
    r.ScaleMode = 2;
    r.Entries[127].High = 250.5f;
    ASSERT_TRUE(SaveMultiScaleBak(5, r));
    MultiScaleBakRecord back;
    LoadMultiScaleBak(5, back, notFound);
    // notFound was still 1 from the first load, so 0 here comes from this one.
    ASSERT_EQ(notFound, 0);
    EXPECT_EQ(back.ScaleMode, 2);
    EXPECT_EQ(back.Entries[127].High, 250.5f);
}

TEST(BackupRecords, SaveIntoAMissingFolderReportsFailure)
{
    ScopedFolders folders;
    // Points the work folder at a directory that does not exist. The save does not create it, and
    // the load cannot put its empty file there.
    gPath[3] = gPath[3] + QStringLiteral("missing/");
    EXPECT_FALSE(SaveWindBak(1, WindBakRecord{}));
    WindBakRecord r;
    EXPECT_FALSE(LoadWindBak(1, r));
}

// The ranges are kept with "." or in the user's mark: decimals count after either.
TEST(BackupRecords, MultiScaleDecimalsCountAfterTheSeparator)
{
    struct Case {
        const char* text;
        const char* separator;
        int16_t decimals;
    };
    // A point counts even when the user's mark is a comma: "1.5" with "," has one decimal. A
    // separator with nothing behind it, as in "7.", gives 0.
    for (const Case& c : {Case{"0.25", ".", 2}, Case{"100", ".", 0}, Case{"12.5", ".", 1}, Case{"-3,125", ",", 3},
                          Case{"1.5", ",", 1}, Case{"", ".", 0}, Case{"7.", ".", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MultiScaleDecimals(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)), c.decimals);
    }
}

// Damaged records, field by field: the field takes its default, the fields around it keep their
// values, and the file is written again as the repaired record. A placement that no screen can
// hold is no record, and its file is emptied.
TEST(BackupRecords, DamagedFieldsTakeTheirDefaultsAndTheFileIsRewritten)
{
    ScopedFolders folders;
    MultiScaleBakRecord defaults;
    DefaultMultiScaleRecord(defaults);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct MultiCase {
        const char* name;
        std::function<void(MultiScaleBakRecord&)> damage;
        std::function<bool(const MultiScaleBakRecord&)> repaired;
    };
    // Each case damages one field and names the default expected in its place. 1E+31 is finite and
    // still refused, so the range check is narrower than a test for NaN and infinity.
    const MultiCase multi[] = {
        {"low NaN", [&](auto& r) { r.Entries[0].Low = nan; }, [&](const auto& r) { return r.Entries[0].Low == -10.0f; }},
        {"low infinite", [&](auto& r) { r.Entries[5].Low = inf; }, [&](const auto& r) { return r.Entries[5].Low == -10.0f; }},
        {"high minus infinite", [&](auto& r) { r.Entries[127].High = -inf; },
         [&](const auto& r) { return r.Entries[127].High == 10.0f; }},
        {"high 1E+31", [&](auto& r) { r.Entries[3].High = 1.0e31f; }, [&](const auto& r) { return r.Entries[3].High == 10.0f; }},
        {"decimals 16", [&](auto& r) { r.Entries[2].Decimals = 16; }, [&](const auto& r) { return r.Entries[2].Decimals == 1; }},
        {"divisions 11", [&](auto& r) { r.Entries[2].Style1 = 11; }, [&](const auto& r) { return r.Entries[2].Style1 == 4; }},
        {"subdivisions -1", [&](auto& r) { r.Entries[2].Style2 = -1; }, [&](const auto& r) { return r.Entries[2].Style2 == 5; }},
        {"scale mode 3", [&](auto& r) { r.ScaleMode = 3; }, [&](const auto& r) { return r.ScaleMode == 0; }},
    };
    for (const MultiCase& c : multi) {
        SCOPED_TRACE(c.name);
        MultiScaleBakRecord r = defaults;
        // The flag and entry 1 are set to sound values other than the defaults, and no case
        // damages them. A repair that reset the whole record would lose them and fail the checks
        // below.
        r.ScaleFlag = -1;
        r.Entries[1] = MultiScaleEntry{1.5f, 99.5f, 2, 6, 3, -1};
        c.damage(r);
        ASSERT_TRUE(writeAll(folders.work("MultiScaleBak2.sys"), records::encodeRecord(r)));
        MultiScaleBakRecord read;
        int16_t notFound = -1;
        LoadMultiScaleBak(2, read, notFound);
        ASSERT_EQ(notFound, 0);
        EXPECT_TRUE(c.repaired(read));
        EXPECT_EQ(read.ScaleFlag, -1);
        EXPECT_EQ(read.Entries[1].Low, 1.5f);
        EXPECT_EQ(read.Entries[1].Style1, 6);
        // The file must already hold the repaired record, so the load itself writes it back and a
        // second load has nothing to mend.
        EXPECT_EQ(readAll(folders.work("MultiScaleBak2.sys")), records::encodeRecord(read));
    }

    struct TrendCase {
        const char* name;
        std::function<void(TrndBakRecord&)> damage;
        std::function<bool(const TrndBakRecord&)> repaired;
    };
    // The defaults differ by field: 1 for the Y axis channel but 2 for the second axis, so a
    // repair that used one common value would fail.
    const TrendCase trend[] = {
        {"side panel 5", [](auto& r) { r.SidePanelPos = 5; }, [](const auto& r) { return r.SidePanelPos == 0; }},
        {"legend border -3", [](auto& r) { r.LegendBorderWidth = -3; }, [](const auto& r) { return r.LegendBorderWidth == 2; }},
        {"axis channel 400", [](auto& r) { r.YAxisChannel = 400; }, [](const auto& r) { return r.YAxisChannel == 1; }},
        {"Y2 channel -2", [](auto& r) { r.Y2AxisChannel = -2; }, [](const auto& r) { return r.Y2AxisChannel == 2; }},
    };
    for (const TrendCase& c : trend) {
        SCOPED_TRACE(c.name);
        TrndBakRecord r;
        // An undamaged colour that must survive the repair of its neighbours.
        r.ListBackColor = 0x123456;
        c.damage(r);
        ASSERT_TRUE(writeAll(folders.work("TrndBak2.sys"), records::encodeRecord(r)));
        TrndBakRecord read;
        int16_t status = -1;
        LoadTrndBak(2, read, status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(c.repaired(read));
        EXPECT_EQ(read.ListBackColor, 0x123456);
        EXPECT_EQ(readAll(folders.work("TrndBak2.sys")), records::encodeRecord(read));
    }

    // One bad value in each: state 7, a top of INT32_MIN, a height of -15 and a width of
    // INT32_MAX. Unlike the records above, these get no defaults.
    for (const WindBakRecord& damaged : {WindBakRecord{7, 0, 0, 100, 100}, WindBakRecord{0, INT32_MIN, 0, 100, 100},
                                         WindBakRecord{2, 0, 0, -15, 100}, WindBakRecord{1, 0, 0, 100, INT32_MAX}}) {
        SCOPED_TRACE(damaged.WindowState);
        ASSERT_TRUE(writeAll(folders.work("WindBak2.sys"), records::encodeRecord(damaged)));
        // Sound values that differ from the damaged ones, so the check of Top shows that nothing
        // was copied out of the refused record.
        WindBakRecord read{0, 1, 2, 3, 4};
        EXPECT_FALSE(LoadWindBak(2, read));
        EXPECT_EQ(read.Top, 1);
        EXPECT_EQ(readAll(folders.work("WindBak2.sys")), QByteArray());
    }

    // A file of the wrong length is no record: emptied.
    ASSERT_TRUE(writeAll(folders.work("MultiScaleBak3.sys"), QByteArray(100, 'x')));
    MultiScaleBakRecord r;
    int16_t notFound = -1;
    LoadMultiScaleBak(3, r, notFound);
    // The status still tells of the wrong length, although the file is already empty when the load
    // returns.
    EXPECT_EQ(notFound, 2);
    EXPECT_EQ(readAll(folders.work("MultiScaleBak3.sys")), QByteArray());
}
