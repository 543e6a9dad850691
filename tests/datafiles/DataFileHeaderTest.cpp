/*
 * Checks what ReadFileHeaderInfo and ReadWzmHeaderInfo find in recorder files: start,
 * milliseconds, interval and record count. The results are written in that order to variables of
 * the caller, and a reader that meets a field it cannot use leaves the remaining ones alone. The
 * tests therefore start from values no reader gives and compare all four, so that a result written
 * too early or too late shows. Most cases take a typical file, change one field or cut its length,
 * and read it back through readHeader.
 */
#include "TypicalFiles.h"
#include "datafiles/DataFileHeader.h"
#include "datafiles/Sec2000.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

// The four results, starting from values no reader gives.
struct Facts {
    int64_t start = -7;
    int16_t msec = -7;
    int32_t interval = -7;
    // Goes in as well as out: passed as 0 it stays 0, passed as -1 it is replaced by the count
    // once that is found.
    int32_t count = -1;
    bool operator==(const Facts&) const = default;
};

// Lets a failed comparison print the four values in readable form.
std::ostream& operator<<(std::ostream& os, const Facts& f)
{
    return os << "{" << f.start << ", " << f.msec << ", " << f.interval << ", " << f.count << "}";
}

// The WZM family has its own function, so the name's ending picks the call; for the others
// ReadFileHeaderInfo looks at the extension itself.
Facts readHeader(const QString& path, int32_t countIn = -1)
{
    Facts f;
    f.count = countIn;
    if (path.endsWith(QLatin1String("WZM"), Qt::CaseInsensitive))
        ReadWzmHeaderInfo(path, f.start, f.msec, f.interval, f.count);
    else
        ReadFileHeaderInfo(path, f.start, f.msec, f.interval, f.count);
    return f;
}

// The first `written` results of `all` (start, msec, interval, count) and the untouched rest.
Facts firstOf(Facts all, int written)
{
    // The tests below cascade, so a low number resets several fields: with 2 written, {start, 700,
    // 1000, 5} becomes {start, 700, -7, -1}.
    const Facts untouched;
    if (written < 4)
        all.count = untouched.count;
    if (written < 3)
        all.interval = untouched.interval;
    if (written < 2)
        all.msec = untouched.msec;
    if (written < 1)
        all.start = untouched.start;
    return all;
}

struct FamilyCase {
    const char* name;
    QByteArray bytes;
    Facts full; // what the whole file gives
};

// The order is relied on: the cuts below name a family by its index in this list.
std::vector<FamilyCase> families()
{
    return {
        {"typical.QVF", typical::qvf().build(), {typical::kStart, 700, 1000, 5}},
        {"typical.DNF", typical::dnf().build(), {typical::kStart, 0, 500, 4}},
        {"typical.ZP0", typical::zp().build(), {typical::kStart, 0, 1000, 6}},
        {"typical.Y7F", typical::y7f().build(), {typical::kStart, 0, 1000, 4}},
        {"typical.WZM", typical::wzm().build(), {typical::kStart, 0, 1000, 4}},
    };
}

} // namespace

TEST(ReadFileHeaderInfo, ReadsEveryFamilyAndStopsAtTheFirstFieldOutsideTheFile)
{
    fixtures::RecorderFolder dir;
    for (const FamilyCase& c : families()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readHeader(dir.write(c.name, c.bytes)), c.full);
        Facts notCounted = c.full;
        notCounted.count = 0;
        EXPECT_EQ(readHeader(dir.write(c.name, c.bytes), 0), notCounted) << "a count of 0 stays 0";
        // An empty file gives none of the four results.
        EXPECT_EQ(readHeader(dir.write(c.name, ""), -1), Facts{});
    }

    // Each file cut short: how many results (start, msec, interval, count) it still gives.
    struct Cut {
        int family;
        int64_t length;
        int written;
        int32_t count; // the count when written
    };
    const int64_t y7fData = typical::y7f().dataOffset();
    const int64_t wzmHeader = typical::wzm().headerSize();
    // The lengths sit on either side of the end of a field. For QVF, 36 bytes give the start, 40
    // the milliseconds, and 44 both interval and count. DNF has a 208-byte header and 16-byte
    // records, so 208 + 16 + 15 bytes hold one whole record. WZM needs the six stamp bytes of the
    // second record for its interval, and that record, being cut, is not counted.
    const Cut cuts[] = {
        {0, 35, 0, 0},    {0, 36, 1, 0},  {0, 40, 2, 0},   {0, 44, 4, 5}, // count from the header
        {1, 215, 0, 0},   {1, 216, 4, 0}, {1, 208 + 16 + 15, 4, 1},       // whole records only
        {2, 29, 0, 0},    {2, 30, 2, 0},  {2, 47, 3, 0},   {2, 118, 4, 0},
        {3, 2239, 0, 0},  {3, y7fData + 3, 0, 0}, {3, y7fData + 4, 4, 0}, {3, y7fData + 12 + 11, 4, 1},
        {4, 3, 0, 0},     {4, wzmHeader + 5, 0, 0}, {4, wzmHeader + 6, 2, 0}, {4, wzmHeader + 20 + 6, 4, 1},
    };
    const auto all = families();
    for (const Cut& cut : cuts) {
        const FamilyCase& f = all[size_t(cut.family)];
        SCOPED_TRACE(std::string(f.name) + " cut to " + std::to_string(cut.length));
        Facts expected = f.full;
        // Set before firstOf, which puts back the untouched count where fewer than four results
        // are written.
        expected.count = cut.count;
        EXPECT_EQ(readHeader(dir.write(f.name, f.bytes.left(cut.length))), firstOf(expected, cut.written));
    }
}

TEST(ReadFileHeaderInfo, ChoosesTheFamilyByTheExtension)
{
    fixtures::RecorderFolder dir;
    const QByteArray qvf = typical::qvf().build();
    // The same bytes give nothing under QVB and everything under QVF, so the name decides and not
    // the content.
    EXPECT_EQ(readHeader(dir.write("a.QVB", qvf)), Facts{});
    EXPECT_EQ(readHeader(dir.write("a.qvb", qvf)), Facts{});
    EXPECT_EQ(readHeader(dir.write("a.qvf", qvf)), (Facts{typical::kStart, 700, 1000, 5}));
    EXPECT_EQ(readHeader(dir.write("zp.TXT", typical::zp().build())), (Facts{typical::kStart, 0, 1000, 6}));
    auto p8f = typical::y7f();
    p8f.code = "RT4 ";
    EXPECT_EQ(readHeader(dir.write("a.p8f", p8f.build())), (Facts{typical::kStart, 0, 1000, 4}));
    EXPECT_EQ(readHeader(dir.path("missing.QVF")), Facts{});
    // Trying to read must not create the file.
    EXPECT_FALSE(QFileInfo::exists(dir.path("missing.QVF")));
    Facts wzmAsOther;
    // Called directly, because readHeader would send this name to the other function. WZM bytes
    // under another extension give nothing.
    ReadWzmHeaderInfo(dir.write("a.QVF", typical::wzm().build()), wzmAsOther.start, wzmAsOther.msec,
                      wzmAsOther.interval, wzmAsOther.count);
    EXPECT_EQ(wzmAsOther, Facts{});
}

TEST(ReadFileHeaderInfo, DnfCountsWholeRecords)
{
    fixtures::RecorderFolder dir;
    auto f = typical::dnf();
    f.records.resize(10);
    const int64_t r = f.recordLength();
    const QByteArray ten = f.build();
    ASSERT_EQ(ten.size(), 208 + 10 * r);
    EXPECT_EQ(readHeader(dir.write("a.DNF", ten)).count, 10);
    // A last record short of one byte is not a record (its values would lie outside the file).
    EXPECT_EQ(readHeader(dir.write("a.DNF", ten + QByteArray(r - 1, '\0'))).count, 10);
    // With this record length the first three results are still given, but no count.
    f.recordLengthField = 32760;
    EXPECT_EQ(readHeader(dir.write("a.DNF", f.build())), (Facts{typical::kStart, 0, 500, -1}));
}

TEST(ReadFileHeaderInfo, ZpStartIntervalAndCount)
{
    fixtures::RecorderFolder dir;
    struct Case {
        const char* digits;
        std::optional<int64_t> start; // no value: nothing read
    };
    // A blank digit, hour 24 or minute 60 rejects the start and with it everything after. Month
    // and day roll over instead: 31 February 2014 becomes 3 March. The 37230 is 10:20:30 in
    // seconds, 36000 + 1200 + 30.
    const Case cases[] = {
        {"20140305102030", typical::kStart},
        {"2014030510203 ", std::nullopt},
        {"201403051 2030", std::nullopt},
        {"20140305242030", std::nullopt}, // hour 24
        {"20140305106030", std::nullopt}, // minute 60
        {"20141305102030", DateToSec2000(vb::DateSerial(2015, 1, 5)) + 37230}, // month 13 rolls over
        {"20140231000000", DateToSec2000(vb::DateSerial(2014, 3, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        auto f = typical::zp();
        f.startDigits = c.digits;
        const Facts got = readHeader(dir.write("a.ZP", f.build()));
        EXPECT_EQ(got, (c.start ? Facts{*c.start, 0, 1000, 6} : Facts{}));
    }

    // Twelve channels of two values each from 4360: records of 48 bytes, whole records only.
    auto wide = typical::zp();
    wide.code = "ZP10";
    wide.width = '1';
    wide.channelFields = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    wide.samples.clear();
    // 191 bytes: three records of 48 and one that lacks its last byte, which is not counted.
    wide.tail = QByteArray(3 * 48 + 47, '\0');
    EXPECT_EQ(readHeader(dir.write("a.ZP", wide.build())).count, 3);

    auto noChannels = typical::zp();
    // Without a channel number there is no record size to divide by, so the count stays untouched
    // while the interval is still given.
    noChannels.channelFields = {"AB"};
    EXPECT_EQ(readHeader(dir.write("a.ZP", noChannels.build())), (Facts{typical::kStart, 0, 1000, -1}));
    auto badInterval = typical::zp();
    // The milliseconds are already written when the interval digits are rejected.
    badInterval.intervalDigits = "0x010";
    EXPECT_EQ(readHeader(dir.write("a.ZP", badInterval.build())), (Facts{typical::kStart, 0, -7, -1}));
}

TEST(ReadFileHeaderInfo, Y7fFirstRecordAndSubSecondStart)
{
    fixtures::RecorderFolder dir;
    // The first record's stamp and the count of the following records with the same stamp.
    auto withStamps = [](uint32_t interval, int sameStamps, int records) {
        auto f = typical::y7f();
        f.interval = interval;
        f.records.clear();
        // The first record is number 0, so sameStamps more records share its second before the
        // stamp moves on by one.
        for (int s = 0; s < records; ++s)
            f.records.push_back({typical::kStart1970 + (s <= sameStamps ? 0 : 1), {{}, {}}});
        return f;
    };
    struct Case {
        const char* name;
        fixtures::YqFile file;
        int16_t msec;
        int32_t interval;
        int32_t count;
    };
    // The records in the first second fill it up to its end: with k = 2 at 100 ms, three records
    // take 300 ms and the start is at 700. The two-record file has just two to count, hence 800.
    // Where the records would take more than a second, the result is 0. The interval field is in
    // tenths of a second, so 600 is 60000 ms.
    const Case cases[] = {
        {"100 ms, k = 2", withStamps(1, 2, 5), 700, 100, 5},
        {"100 ms, k = 15", withStamps(1, 15, 17), 0, 100, 17},
        {"200 ms, k = 3", withStamps(2, 3, 20), 200, 200, 20},
        {"100 ms, only 2 records", withStamps(1, 5, 2), 800, 100, 2},
        {"60 s", withStamps(600, 15, 17), 0, 60000, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readHeader(dir.write("a.Y7F", c.file.build())), (Facts{typical::kStart, c.msec, c.interval, c.count}));
    }

    auto v1 = typical::y7f();
    v1.version = 1;
    v1.dataOffsetField = 12345; // not used by version 1
    EXPECT_EQ(v1.dataOffset(), 6000);
    EXPECT_EQ(readHeader(dir.write("a.Y7F", v1.build())), (Facts{typical::kStart, 0, 1000, 4}));

    // Version 3: first record at 2240 plus the value at 2236, sample count from offset 20.
    auto v3 = typical::y7f();
    v3.version = 3;
    v3.entrySize = 60;
    // Three more records' worth of zero bytes must not raise the count, which here comes from the
    // header.
    v3.tail = QByteArray(3 * v3.recordSize(), '\0');
    EXPECT_EQ(v3.dataOffset(), 2240 + (2300 + 16 + 120 - 2240));
    EXPECT_EQ(readHeader(dir.write("a.Y7F", v3.build())), (Facts{typical::kStart, 0, 1000, 4}));

    auto corrected = typical::y7f();
    corrected.correction = 3600;
    EXPECT_EQ(readHeader(dir.write("a.Y7F", corrected.build())).start, typical::kStart + 3600);

    auto wideRecords = typical::y7f();
    // The start is given before the record width is looked at, so only the other three stay
    // untouched; the version below is looked at earlier and stops everything.
    wideRecords.channelBytesField = 32768;
    EXPECT_EQ(readHeader(dir.write("a.Y7F", wideRecords.build())), (Facts{typical::kStart, -7, -7, -1}));
    auto badVersion = typical::y7f();
    badVersion.version = 32768;
    badVersion.dataOffsetField = 2420;
    EXPECT_EQ(readHeader(dir.write("a.Y7F", badVersion.build())), Facts{});
}

TEST(ReadWzmHeaderInfo, StampsIntervalAndCount)
{
    fixtures::RecorderFolder dir;
    auto twoSeconds = typical::wzm();
    // Two seconds after the first stamp, 10:20:30, so the interval is 2000 ms.
    twoSeconds.records[1].stamp = fixtures::wzmStamp(2014, 3, 5, 10, 20, 32);
    EXPECT_EQ(readHeader(dir.write("a.WZM", twoSeconds.build())), (Facts{typical::kStart, 0, 2000, 4}));

    auto badFirst = typical::wzm();
    // Month 13 is rejected here, unlike in the ZP digits, where it rolls over. In the second
    // record a bad date costs only the interval and the count.
    badFirst.records[0].stamp = fixtures::wzmStamp(2014, 13, 5, 10, 20, 30);
    EXPECT_EQ(readHeader(dir.write("a.WZM", badFirst.build())), Facts{});
    auto badSecond = typical::wzm();
    badSecond.records[1].stamp = fixtures::wzmStamp(2014, 2, 30, 10, 20, 30);
    EXPECT_EQ(readHeader(dir.write("a.WZM", badSecond.build())), (Facts{typical::kStart, 0, -7, -1}));

    // Each stamp byte is taken as its last two decimal digits: 114 is the year 2014.
    auto centuries = typical::wzm();
    centuries.records[0].stamp[0] = 114;
    EXPECT_EQ(readHeader(dir.write("a.WZM", centuries.build())).start, typical::kStart);

    auto partial = typical::wzm();
    partial.tail = QByteArray(partial.recordSize() - 1, '\0');
    EXPECT_EQ(readHeader(dir.write("a.WZM", partial.build())).count, 4);
    auto negative = typical::wzm();
    // A negative channel count stops the reading before the start is written.
    negative.channelCountField = -2.0f;
    EXPECT_EQ(readHeader(dir.write("a.WZM", negative.build())), Facts{});
}
