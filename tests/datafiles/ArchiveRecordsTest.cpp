/*
 * Checks the binary records stored as archive members, first as bytes and then as files. The
 * ArchiveRecords tests encode and decode in memory and pin the offset of fields in the current and
 * the old layouts. The ArchiveMembers tests fill a window's state through Slot(n), save it into
 * the staging folder, copy the file to the extraction folder and load it from there. Saving and
 * loading use different folders, so a load finds nothing until the test itself puts a file in the
 * extraction folder. The window state is reached by number and not created here, so a test sets
 * the values it later compares.
 */
#include "datafiles/ArchiveMembers.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ArchiveRecords.h"
#include "datafiles/WindowTables.h"
#include "platform/locale/LocaleInfo.h"

#include "DataFilesTestSupport.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace datafiles_test;

namespace {

// Decodes pattern bytes of the record's size and encodes them again.
template <class R>
void expectRoundTrip(const char* name)
{
    SCOPED_TRACE(name);
    const QByteArray bytes = patternBytes(R::RecordBytes);
    auto record = std::make_unique<R>();
    ASSERT_TRUE(records::decodeRecord(bytes, *record));
    // Equal bytes show that no part of the record is skipped, reordered or normalized: a byte that
    // belonged to no field would come back without its pattern.
    EXPECT_EQ(records::encodeRecord(*record), bytes);
    // The length must match RecordBytes exactly, so one byte less and one byte more are both
    // refused.
    EXPECT_FALSE(records::decodeRecord(bytes.left(R::RecordBytes - 1), *record));
    EXPECT_FALSE(records::decodeRecord(bytes + 'x', *record));
}

// Where a field lands: the record with one field set, and the little-endian value expected there.
struct Placement {
    const char* field;
    qsizetype offset;
    int64_t value;
    // Widths 2 and 4 are read as signed integers. Any other width is read as a double and cut to a
    // whole number, so a StartTime of 45000.5 is expected as 45000.
    int width; // bytes
};

// Encodes a default record changed only by `fill` and reads the bytes back at fixed offsets. A
// round trip alone would not notice two fields swapped in both directions; the literal offsets do.
template <class R>
void expectPlacements(const std::function<void(R&)>& fill, const std::vector<Placement>& places)
{
    auto record = std::make_unique<R>();
    fill(*record);
    const QByteArray b = records::encodeRecord(*record);
    // The size is asserted before the loop because the offsets below are read from the bytes
    // without a further check.
    ASSERT_EQ(b.size(), R::RecordBytes);
    for (const Placement& p : places) {
        SCOPED_TRACE(p.field);
        int64_t got = 0;
        if (p.width == 2)
            got = valueAt<int16_t>(b, p.offset);
        else if (p.width == 4)
            got = valueAt<int32_t>(b, p.offset);
        else
            got = int64_t(valueAt<double>(b, p.offset));
        EXPECT_EQ(got, p.value);
    }
}

// Pen data that covers the uneven shapes: a file place without strokes, a stroke with two points
// and a stroke without points. The texts differ in length and sign, so a wrong length field shifts
// whatever follows it.
PenData samplePen()
{
    PenData pen;
    // Place 0 is kept although FileCount is 1: the strokes of file 1 stand at index 1, so the
    // array has one place more than there are files.
    pen.Files.resize(2); // entry 0 stays empty
    PenPoint first{"2024/01/05 10:20:30", "500", "250", 1, 2, 3, 4, "-12"};
    PenPoint last{"-3", "0", "900", 0, 15, 1, 15, "7"};
    pen.Files[1].Strokes = {PenStroke{{first, last}}, PenStroke{}};
    pen.PenScaleHigh = 100.5f;
    pen.PenScaleLow = -20.0f;
    pen.PenRecordCount = 2;
    pen.FileCount = 1;
    pen.HasPenData = -1;
    return pen;
}

} // namespace

TEST(ArchiveRecords, EveryLayoutRoundTripsByteForByte)
{
    expectRoundTrip<TrndParaSet>("TrndParaSet");
    expectRoundTrip<TrndParaSetOld>("TrndParaSetOld");
    expectRoundTrip<FileHeaderSys>("FileHeader");
    expectRoundTrip<FileHeaderSysOld>("FileHeaderOld");
    expectRoundTrip<AlmStyle>("AlmStyle");
    expectRoundTrip<AlmStyleOld>("AlmStyleOld");
    expectRoundTrip<SaveParaData>("SaveParaData");
    expectRoundTrip<SaveParaDataOld>("SaveParaDataOld");
}

// Both layouts share Head, Channels and Tail, and so one generic `fill` serves both. The current
// record also has the Shown array between head and channels, which moves every channel array.
TEST(ArchiveRecords, TrendParametersAtTheirOffsets)
{
    const auto fill = [](auto& r) {
        // Each field gets a value of its own where it can, so a field written at another one's
        // place shows up as a wrong number.
        r.Head.DataCount = 720;
        r.Head.MarkerIndex = {11, 12};
        r.Head.Interval = 1000;
        r.Head.StartTime = 45000.5;
        r.Head.StartMsec = 250;
        r.Head.JumpRange = {3, 4};
        r.Channels.SourceCh[1] = 21;
        r.Channels.Operation[1] = 22;
        r.Channels.SecondCh[1] = 23;
        r.Channels.Constant[1] = 24;
        r.Channels.ScaleLow[1] = 25;
        r.Channels.ScaleHigh[1] = 26;
        r.Channels.Decimals[1] = 27;
        r.Tail.ScrollMax = 720;
        r.Tail.MultiScale = 2;
    };
    // The fields are packed without padding: Interval stands at 30 and the double StartTime at 34,
    // neither on its natural alignment. A plain struct copy would not give these offsets.
    const std::vector<Placement> head{{"DataCount", 0, 720, 4},   {"MarkerIndex B", 16, 12, 4},
                                      {"Interval", 30, 1000, 4},  {"StartTime", 34, 45000, 8},
                                      {"StartMsec", 42, 250, 2},  {"JumpRange second", 74, 4, 4}};
    // The channel arrays have 373 places, index 0 included. Shown takes 4 * 373 = 1492 bytes from
    // 78, so SourceCh starts at 1570; 2 * 373 = 746 more gives Operation at 2316, and each array
    // of doubles takes 2984.
    auto current = head;
    current.insert(current.end(), {{"Shown 1", 78 + 4, 1, 4},       {"SourceCh 1", 1570 + 2, 21, 2},
                                   {"Operation 1", 2316 + 2, 22, 2}, {"SecondCh 1", 3062 + 2, 23, 2},
                                   {"Constant 1", 3808 + 8, 24, 8},  {"ScaleLow 1", 6792 + 8, 25, 8},
                                   {"ScaleHigh 1", 9776 + 8, 26, 8}, {"Decimals 1", 12760 + 2, 27, 2},
                                   {"ScrollMax", 13506, 720, 2},     {"MultiScale", 13512, 2, 2}});
    expectPlacements<TrndParaSet>(
        [&](TrndParaSet& r) {
            fill(r);
            r.Shown[1] = 1;
        },
        current);
    // The old arrays have 129 places and there is no Shown. SourceCh follows the head at 78, its 2
    // * 129 = 258 bytes put Operation at 336, and 8 * 129 = 1032 separates the arrays of doubles.
    auto old = head;
    old.insert(old.end(), {{"SourceCh 1", 78 + 2, 21, 2},     {"Operation 1", 336 + 2, 22, 2},
                           {"SecondCh 1", 594 + 2, 23, 2},    {"Constant 1", 852 + 8, 24, 8},
                           {"ScaleLow 1", 1884 + 8, 25, 8},   {"ScaleHigh 1", 2916 + 8, 26, 8},
                           {"Decimals 1", 3948 + 2, 27, 2},   {"ScrollMax", 4206, 720, 2},
                           {"MultiScale", 4212, 2, 2}});
    expectPlacements<TrndParaSetOld>(fill, old);
}

TEST(ArchiveRecords, HeaderStyleAndViewStateAtTheirOffsets)
{
    // These arrays start with channel 1 at index 0, without an unused place. With 372 channels,
    // FormatKind takes 744 bytes, the 16-byte tags 5952 and the 8-byte units 2976, which puts the
    // colours at 9672. A tag read as two bytes gives just 'T' because the byte after it is zero.
    expectPlacements<FileHeaderSys>(
        [](FileHeaderSys& r) {
            r.FormatKind[1] = 3;
            r.Tag[0].bytes[0] = 'T';
            r.Unit[0].bytes[0] = 'U';
            r.Color[371] = 0x123456;
        },
        {{"FormatKind 2", 2, 3, 2}, {"Tag 1", 744, 'T', 2}, {"Unit 1", 6696, 'U', 2}, {"Color 372", 9672 + 4 * 371, 0x123456, 4}});
    // The same order with 128 channels: 2 * 128 = 256 for the tags, 256 + 16 * 128 = 2304 for the
    // units and 2304 + 8 * 128 = 3328 for the colours.
    expectPlacements<FileHeaderSysOld>(
        [](FileHeaderSysOld& r) {
            r.Tag[0].bytes[0] = 'T';
            r.Unit[0].bytes[0] = 'U';
            r.Color[0] = 0x123456;
        },
        {{"Tag 1", 256, 'T', 2}, {"Unit 1", 2304, 'U', 2}, {"Color 1", 3328, 0x123456, 4}});
    // Level 2, channel 1: shape 3, blue, size 5.
    const size_t i = AlmStyle::index(2, 1);
    // Index (2, 1) is 372, since the channels of a level lie together. Six levels make 2232
    // places, so the colours start at 4464 and this one is at 4464 + 4 * 372 = 5952; the sizes
    // start at 13392 and this one is at 13392 + 2 * 372 = 14136.
    expectPlacements<AlmStyle>(
        [i](AlmStyle& r) {
            r.SymbolShape[i] = 3;
            r.SymbolColor[i] = 0xFF0000;
            r.SymbolSize[i] = 5;
        },
        {{"shape", 744, 3, 2}, {"colour", 5952, 0xFF0000, 4}, {"size", 14136, 5, 2}});
    // The last place of the old layout: index (6, 128) is 5 * 128 + 127 = 767, behind 768 two-byte
    // shapes that end at 1536.
    expectPlacements<AlmStyleOld>([](AlmStyleOld& r) { r.SymbolColor[AlmStyleOld::index(6, 128)] = 7; },
                                  {{"colour 6/128", 1536 + 4 * 767, 7, 4}});

    // The zoom arrays run over 101 positions for each of three second indexes, so (100, 2) is 100
    // + 101 * 2 = 302, the last place, and (0, 1) is 101.
    const auto fill = [](auto& r) {
        r.ZoomRange[SaveParaData::zoomIndex(100, 2)] = 99;
        r.ZoomLevel = 5;
        r.RangeFactor = 1;
        r.Carried2 = 6;
        r.ChartModify = -1;
        r.ZoomValue[SaveParaData::zoomIndex(0, 1)] = 8;
        r.CirclePage = 3;
        r.TrendH.Min = -1;
        r.BarH.Max = 900;
        r.BarGraphType = 2;
        r.ChannelComboIndex = 4;
        r.ZoomReady = -1;
    };
    expectPlacements<SaveParaData>(fill, {{"zoom range 100/2", 2 + 4 * 302, 99, 4},
                                          {"zoom level", 1214, 5, 2},
                                          {"multiplier", 1218, 1, 4},
                                          {"carried 2", 1236, 6, 2},
                                          {"chart modify", 1242, -1, 2},
                                          {"zoom value 0/1", 1244 + 8 * 101, 8, 8},
                                          {"circle page", 3670, 3, 4},
                                          {"trend minimum", 3678, -1, 4},
                                          {"bar maximum", 3698, 900, 4},
                                          {"bar type", 3722, 2, 2},
                                          {"combo index", 3728, 4, 2},
                                          {"zoom ready", 3730, -1, 2}});
    // The old record holds some fields in four bytes that the current one holds in two, among them
    // the zoom level, the bar type and the combo index. The gap between the layouts therefore
    // grows along the record, from 2 bytes at the multiplier to 10 at the last flag.
    expectPlacements<SaveParaDataOld>(fill, {{"zoom level", 1214, 5, 4},
                                             {"multiplier", 1220, 1, 4},
                                             {"carried 2", 1238, 6, 4},
                                             {"chart modify", 1246, -1, 2},
                                             {"zoom value 0/1", 1248 + 8 * 101, 8, 8},
                                             {"circle page", 3676, 3, 4},
                                             {"bar maximum", 3704, 900, 4},
                                             {"bar type", 3728, 2, 4},
                                             {"combo index", 3736, 4, 4},
                                             {"zoom ready", 3740, -1, 2}});
}

// The pen data read as it is unpacked (from a device, an archive's member read in place) holds
// what the window's files make: a file of more strokes or points than its 65,535 pen records
// make, or more file places than the window has files, is refused, however many the bytes could
// hold; as many as that read whole, and the same as from the bytes.
TEST(ArchiveRecords, PenDataFromADeviceHoldsWhatTheWindowsFilesMake)
{
    // An array descriptor is ten bytes: a 16-bit 1, the 32-bit element count and a 32-bit lower
    // bound, which stays 0 here.
    const auto descriptor = [](int32_t count) {
        QByteArray d(10, '\0');
        qToLittleEndian(int16_t(1), d.data());
        qToLittleEndian(count, d.data() + 2);
        return d;
    };
    // The fixed numbers that follow the file array, 18 bytes, all zero here.
    const QByteArray end(18, '\0');
    // Two file places, the second of `n` strokes without points, or of one stroke of `n` empty
    // points.
    const auto strokes = [&](int32_t n) {
        QByteArray b = descriptor(2) + descriptor(0) + descriptor(n);
        for (int32_t i = 0; i < n; ++i)
            b += descriptor(0);
        return b + end;
    };
    const auto points = [&](int32_t n) {
        QByteArray b = descriptor(2) + descriptor(0) + descriptor(1) + descriptor(n);
        // An empty point is 24 bytes: four texts of length 0, each only its two-byte length, and
        // four 32-bit numbers.
        for (int32_t i = 0; i < n; ++i)
            b += QByteArray(4 * 2 + 4 * 4, '\0');
        return b + end;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int64_t files;
        bool read;
    };
    // The limit lies one above kMostPenRecords, so each kind is tried at the last accepted count
    // and at the first refused one. The byte strings are complete in all cases; only the count
    // decides.
    const Case cases[] = {
        {"65,536 strokes", strokes(kMostPenRecords + 1), 1, true},
        {"65,537 strokes", strokes(kMostPenRecords + 2), 1, false},
        {"65,536 points", points(kMostPenRecords + 1), 1, true},
        {"65,537 points", points(kMostPenRecords + 2), 1, false},
        {"a file place more than the window's files", strokes(1), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QBuffer needs a writable array and does not own it, so the copy is declared before the
        // device and outlives it.
        QByteArray copy = c.bytes;
        QBuffer device(&copy);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        PenData pen;
        // Two file places are right for one file, because place 0 counts as well. With c.files at
        // 0 the same two places are one too many.
        EXPECT_EQ(DecodePenData(device, pen, c.files), c.read);
        PenData fromBytes;
        // Decoding from bytes takes no number of files, so it accepts the last case, the one with
        // c.files == 0. The limit on strokes and points holds for it too.
        EXPECT_EQ(DecodePenData(c.bytes, fromBytes), c.read || c.files == 0);
        if (c.read) {
            EXPECT_EQ(pen, fromBytes);
        }
    }
}

TEST(ArchiveRecords, PenDataRoundTripsAndRefusesDamage)
{
    const PenData pen = samplePen();
    QByteArray bytes;
    ASSERT_TRUE(EncodePenData(pen, bytes));
    // Files: descriptor, file 0 with no strokes, file 1 with two strokes.
    EXPECT_EQ(valueAt<int16_t>(bytes, 0), 1);
    // The descriptors follow one another: the file array at 0, file 0 at 10, file 1 at 20 and its
    // first stroke at 30. The count lies two bytes into each, hence offsets 2, 12, 22 and 32.
    EXPECT_EQ(valueAt<int32_t>(bytes, 2), 2);
    EXPECT_EQ(valueAt<int32_t>(bytes, 6), 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, 12), 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, 22), 2);
    EXPECT_EQ(valueAt<int32_t>(bytes, 32), 2);
    EXPECT_EQ(valueAt<int16_t>(bytes, 40), 19); // length of the first point's time text
    EXPECT_EQ(bytes.mid(42, 19), QByteArray("2024/01/05 10:20:30"));
    // The 18 closing bytes start with PenScaleHigh and end with the 16-bit HasPenData.
    EXPECT_EQ(valueAt<int16_t>(bytes, bytes.size() - 2), -1);
    EXPECT_EQ(valueAt<float>(bytes, bytes.size() - 18), 100.5f);

    PenData back;
    ASSERT_TRUE(DecodePenData(bytes, back));
    EXPECT_EQ(back, pen);
    QByteArray again;
    ASSERT_TRUE(EncodePenData(back, again));
    EXPECT_EQ(again, bytes);

    // Every cut, a byte too many, a count that claims more than the file holds and an array that
    // does not start at 0 are refused and leave the pen data alone.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodePenData(bytes.left(n), back)) << n;
    EXPECT_FALSE(DecodePenData(bytes + 'x', back));
    QByteArray lying = bytes;
    // The count becomes 2,147,483,647 in little-endian order. It has to be refused against the
    // bytes at hand, not by trying to make room for it.
    std::memcpy(lying.data() + 2, "\xff\xff\xff\x7f", 4);
    EXPECT_FALSE(DecodePenData(lying, back));
    QByteArray shifted = bytes;
    // Byte 6 is the low byte of the file array's lower bound.
    shifted[6] = 1;
    EXPECT_FALSE(DecodePenData(shifted, back));
    // `back` was the target of every refused decode above, so this shows that a failed decode does
    // not leave it half filled.
    EXPECT_EQ(back, pen);

    QByteArray empty;
    ASSERT_TRUE(EncodePenData(PenData{}, empty));
    // One descriptor with count 0 and the closing numbers: there is no shorter encoding to expect
    // for pen data without files.
    EXPECT_EQ(empty.size(), 10 + 18);
}

TEST(ArchiveMembers, TrendParametersGoThroughTheArchiveFolders)
{
    // The scale texts of an English session.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    ScopedFolders folders;
    const int16_t w = 3;
    // The save takes just the window number, so the values reach it through the slot.
    Slot(w).gDataCount = 720;
    Slot(w).gMarkerIndex = {10, 700};
    Slot(w).gCalcOn = true;
    Slot(w).gInterval = 500;
    Slot(w).gStartTime = vb::Date(45000.25);
    Slot(w).gStartMsec = 250;
    Slot(w).gChCount = 4;
    Slot(w).gDataChCount = 4;
    Slot(w).gMarkerViewOpen = true;
    Slot(w).gItiranOpen = true;
    Slot(w).gYAxisCh = {1, 2};
    datafiles::ChannelSetting& t = Slot(w).gChannelTable;
    // An empty scale text is saved as 1E+308, as entry 5 shows below, so the other places first
    // get a plain "0". Index 0 is included because the record stores it too.
    for (int c = 0; c <= 372; ++c)
        t[c].ScaleLow = t[c].ScaleHigh = QStringLiteral("0");
    t[1].Shown = -1;
    t[2].SourceCh = 7;
    t[4].Constant = 1.5;
    t[4].ScaleLow = QStringLiteral("-12.5");
    t[4].ScaleHigh = QStringLiteral("1E+308");
    t[5].ScaleLow = QString();
    t[372].Decimals = 3;

    // A leftover file shows that the save empties the staging folder before it writes its own
    // member.
    writeAll(folders.staging("stale.sys"), "x");
    ASSERT_TRUE(SaveTrndParaSet(w));
    EXPECT_FALSE(QFile::exists(folders.staging("stale.sys")));
    // The replacement for the empty text is also written back into the window's table, not only
    // into the file.
    EXPECT_EQ(t[5].ScaleLow, QStringLiteral("1E+308"));
    const QByteArray b = readAll(folders.staging("TrndParaSet.sys"));
    ASSERT_EQ(b.size(), 13514);
    EXPECT_EQ(valueAt<double>(b, 6792 + 8 * 5), 1.0E308);
    EXPECT_EQ(valueAt<double>(b, 6792 + 8 * 4), -12.5);
    // Flags are stored as a 16-bit -1 for true.
    EXPECT_EQ(valueAt<int16_t>(b, 20), -1);
    EXPECT_EQ(valueAt<int16_t>(b, 60), -1); // the marker view flag is written

    // Restored into another window from the extraction folder.
    ASSERT_TRUE(QFile::copy(folders.staging("TrndParaSet.sys"), folders.extraction("TrndParaSet.sys")));
    const int16_t v = 7;
    // Set beforehand so that the check after the load proves the flag is cleared and was not
    // merely false already.
    Slot(v).gItiranOpen = true;
    ASSERT_TRUE(LoadTrndParaSet(v));
    EXPECT_EQ(Slot(v).gDataCount, 720);
    EXPECT_EQ(Slot(v).gMarkerIndex[1], 700);
    EXPECT_TRUE(Slot(v).gCalcOn);
    EXPECT_EQ(Slot(v).gStartTime.serial, 45000.25);
    EXPECT_EQ(Slot(v).gStartMsec, 250);
    EXPECT_EQ(Slot(v).gYAxisCh[1], 2);
    // Both view flags end up false, although the source window had them true and the file holds -1
    // for the marker view.
    EXPECT_FALSE(Slot(v).gMarkerViewOpen);
    EXPECT_FALSE(Slot(v).gItiranOpen);
    const datafiles::ChannelSetting& u = Slot(v).gChannelTable;
    EXPECT_EQ(u[1].Shown, -1);
    EXPECT_EQ(u[2].SourceCh, 7);
    EXPECT_EQ(u[4].Constant, 1.5);
    EXPECT_EQ(u[4].ScaleLow, QStringLiteral("-12.5"));
    EXPECT_EQ(u[4].ScaleHigh, QStringLiteral("1E+308"));
    EXPECT_EQ(u[5].ScaleLow, QStringLiteral("1E+308"));
    EXPECT_EQ(u[372].Decimals, 3);

    // A saved window's record file, written again from the restored window, is the same file.
    ASSERT_TRUE(SaveTrndParaSet(v));
    QByteArray resaved = readAll(folders.staging("TrndParaSet.sys"));
    // Only these two bytes may differ. The windows also differ in gItiranOpen by now, yet nothing
    // is masked for it, as the record does not carry that flag.
    resaved[60] = b[60]; // the marker view flag is not restored
    resaved[61] = b[61];
    EXPECT_EQ(resaved, b);

    // A scale text that is no number stops the save before the staging folder is touched.
    t[9].ScaleHigh = QStringLiteral("abc");
    EXPECT_FALSE(SaveTrndParaSet(w));
    EXPECT_TRUE(QFile::exists(folders.staging("TrndParaSet.sys")));
    // The slot is not local to this test, so the text that blocks saving is taken out again.
    t[9].ScaleHigh = QStringLiteral("0");
}

TEST(ArchiveMembers, DamagedTrendParametersAreRefused)
{
    ScopedFolders folders;
    const int16_t j = 6;
    // A value that no case contains, so a load that changes the window before it has checked the
    // whole record is noticed.
    Slot(j).gDataCount = 42;
    TrndParaSet r;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // One above the 372 channels of the table. The same record is changed step by step, and each
    // encodeRecord call takes a snapshot with a single damaged field.
    r.Head.ChCount = 373;
    QByteArray tooManyChannels = records::encodeRecord(r);
    r.Head.ChCount = 4;
    r.Head.DataCount = -1;
    QByteArray negativeCount = records::encodeRecord(r);
    r.Head.DataCount = 1;
    const QByteArray good = records::encodeRecord(r);
    for (const Case& c : {Case{"missing", {}}, Case{"short", good.left(13513)}, Case{"long", good + 'x'},
                          Case{"373 channels", tooManyChannels}, Case{"negative count", negativeCount}}) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file. The "missing" case has no bytes and writes nothing, so
        // without this it would find an older file.
        QFile::remove(folders.extraction("TrndParaSet.sys"));
        if (!c.bytes.isEmpty())
            writeAll(folders.extraction("TrndParaSet.sys"), c.bytes);
        EXPECT_FALSE(LoadTrndParaSet(j));
        EXPECT_EQ(Slot(j).gDataCount, 42);
    }
    // Window numbers are checked as well: 0 is refused by the load and 11 by the save.
    EXPECT_FALSE(LoadTrndParaSet(0));
    EXPECT_FALSE(SaveTrndParaSet(11));
}

TEST(ArchiveMembers, FileHeaderLoadDropsZeroBytes)
{
    ScopedFolders folders;
    datafiles::FileHeader& h = Slot(2).gFileHeader;
    h = datafiles::FileHeader{};
    h[1].setTag(QStringLiteral("TEMP"));
    h[1].setUnit(QStringLiteral("degC"));
    h[1].Color = 0x0000FF;
    h[372].FormatKind = 2;
    ASSERT_TRUE(SaveFileHeader(2));
    const QByteArray saved = readAll(folders.staging("FileHeader.sys"));
    FileHeaderSys expected;
    // Channels without texts are expected as setText leaves them for an empty text. The window's
    // table counts channels from 1 and the record from 0, so h[1] is compared with index 0 and
    // h[372] with 371.
    for (size_t c = 0; c < 372; ++c) {
        expected.Tag[c].setText(QString());
        expected.Unit[c].setText(QString());
    }
    expected.Tag[0].setText(QStringLiteral("TEMP"));
    expected.Unit[0].setText(QStringLiteral("degC"));
    expected.Color[0] = 0x0000FF;
    expected.FormatKind[371] = 2;
    ASSERT_EQ(saved, records::encodeRecord(expected));

    FileHeaderSys stored;
    // Written straight into the bytes, past setText, so that the zero bytes stay in the stored
    // record.
    std::memcpy(stored.Tag[4].bytes.data(), "ABC", 3); // three letters and 13 zero bytes
    stored.Unit[4].bytes = {'\0', 'm', '\0', 'V', '\0', '\0', '\0', '\0'};
    stored.Color[4] = 0x00FF00;
    stored.FormatKind[4] = 1;
    ASSERT_TRUE(writeAll(folders.extraction("FileHeader.sys"), records::encodeRecord(stored)));
    ASSERT_TRUE(LoadFileHeader(2));
    EXPECT_EQ(h[5].Tag, QStringLiteral("ABC             "));
    // Zero bytes are dropped wherever they stand, and the rest moves up and is filled with blanks
    // to the full width: the eight bytes 0 m 0 V 0 0 0 0 become "mV" and six blanks.
    EXPECT_EQ(h[5].Unit, QStringLiteral("mV      "));
    EXPECT_EQ(h[5].Color, 0x00FF00);
    EXPECT_EQ(h[5].FormatKind, 1);
    EXPECT_EQ(h[1].Tag, QString(16, u' ')); // zero bytes only

    // 3840 bytes is the length of the old header, 3328 + 4 * 128. Under the current member name it
    // counts as a file of the wrong length.
    writeAll(folders.extraction("FileHeader.sys"), saved.left(3840));
    EXPECT_FALSE(LoadFileHeader(2));
}

TEST(ArchiveMembers, PenDataThroughTheArchiveFolders)
{
    ScopedFolders folders;
    Slot(1).gPenData = samplePen();
    ASSERT_TRUE(SavePenData(1));
    ASSERT_TRUE(QFile::copy(folders.staging("PenData.sys"), folders.extraction("PenData.sys")));
    Slot(2).gPenData = PenData{};
    // The second argument bounds the member's size; here it is the most that the pen data of one
    // file can take.
    ASSERT_TRUE(LoadPenData(2, PenDataMostBytes(1)));
    EXPECT_EQ(Slot(2).gPenData, Slot(1).gPenData);

    // An archive without pen strokes leaves empty pen data; a damaged member too, and says so.
    QFile::remove(folders.extraction("PenData.sys"));
    EXPECT_TRUE(LoadPenData(2, PenDataMostBytes(1)));
    EXPECT_EQ(Slot(2).gPenData, PenData{});
    // The window is filled again before each load, so empty pen data afterwards can only come from
    // the load.
    Slot(2).gPenData = samplePen();
    writeAll(folders.extraction("PenData.sys"), QByteArray());
    EXPECT_TRUE(LoadPenData(2, PenDataMostBytes(1)));
    EXPECT_EQ(Slot(2).gPenData, PenData{});
    Slot(2).gPenData = samplePen();
    // A descriptor cut off after its count of 5. DecodePenData leaves its target alone on such
    // input, whereas LoadPenData empties the window's pen data and returns false. The explicit
    // length keeps the zero bytes.
    writeAll(folders.extraction("PenData.sys"), QByteArray("\x01\x00\x05\x00\x00\x00", 6));
    EXPECT_FALSE(LoadPenData(2, PenDataMostBytes(1)));
    EXPECT_EQ(Slot(2).gPenData, PenData{});
}

TEST(ArchiveMembers, ClearFolderDeletesFilesOnly)
{
    ScopedFolders folders;
    EXPECT_TRUE(ClearFolder(gPath[1]));
    writeAll(folders.staging("one.sys"), "1");
    EXPECT_TRUE(ClearFolder(gPath[1]));
    EXPECT_TRUE(QDir(gPath[1]).isEmpty());
    writeAll(folders.staging(".hidden"), "1");
    writeAll(folders.staging("two"), "2");
    QDir(gPath[1]).mkdir(QStringLiteral("sub"));
    writeAll(folders.staging("sub/kept"), "3");
    EXPECT_TRUE(ClearFolder(gPath[1]));
    // The Hidden filter matters: without it a surviving ".hidden" would not be listed and the
    // check would pass anyway.
    EXPECT_EQ(QDir(gPath[1]).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("sub")});
    EXPECT_TRUE(QFile::exists(folders.staging("sub/kept")));
    // A folder that does not exist counts as cleared.
    EXPECT_TRUE(ClearFolder(gPath[1] + QStringLiteral("missing/")));
}
