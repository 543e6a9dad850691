/*
 * Reads start time, sampling interval, record count and channel count from the few bytes that hold
 * them, without loading the whole recorder file. ReadFileHeaderInfo chooses a layout by file
 * extension; ReadWzmHeaderInfo covers WZM files. Both write straight into the caller's variables
 * in the order start, milliseconds, interval, count, and the first missing or unusable field ends
 * the reading: values already written stay and later ones keep what the caller put there. The
 * count is filled in only when it comes in as -1.
 */
#include "datafiles/DataFileHeader.h"

#include "datafiles/ByteReader.h"
#include "datafiles/FileKind.h"
#include "datafiles/HeaderFields.h"
#include "datafiles/Sec2000.h"
#include "datafiles/YqLayoutFile.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace datafiles {

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();

// A value of the file that fits a signed 32-bit result.
std::optional<int32_t> fitting(std::optional<int64_t> v)
{
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > kInt32Max)
        return std::nullopt;
    return int32_t(*v);
}

// An interval field in units of 100 ms, in milliseconds.
std::optional<int32_t> tenthsToMs(std::optional<uint32_t> v)
{
    if (!v)
        return std::nullopt;
    // Multiplying in 64 bits lets an overflow be seen: 21474836 gives 2147483600 ms, while
    // 21474837 would pass the 32-bit limit and gives no value.
    return fitting(int64_t(*v) * 100);
}

// Whole records of recordSize bytes from dataStart to the end of the file (a last partial record
// does not count).
int32_t wholeRecords(int64_t fileLength, int64_t dataStart, int64_t recordSize)
{
    if (recordSize <= 0 || fileLength <= dataStart)
        return 0;
    // A file of 1000 bytes with data from 208 and records of 100 bytes holds 792 / 100 = 7.
    return int32_t(std::min<int64_t>((fileLength - dataStart) / recordSize, kInt32Max));
}

// The results as the reader gets them; each step returns false at a failure.
struct Results {
    // References to the caller's variables, so a Results passed by value still writes through to
    // them.
    int64_t& start;
    int16_t& startMsec;
    int32_t& interval;
    int32_t& count;
    bool countWanted() const { return count == -1; }
};

void readQvf(const FileFields& file, Results r)
{
    const ByteReader h = file.section(0, 44);
    const auto start = h.u32le(32);
    if (!start)
        return;
    r.start = *start;
    const auto tenths = h.u8(36);
    if (!tenths)
        return;
    r.startMsec = int16_t(*tenths * 100);
    const auto interval = tenthsToMs(h.u32le(40));
    if (!interval)
        return;
    r.interval = *interval;
    if (r.countWanted()) {
        const auto count = fitting(h.u32le(20));
        if (count)
            r.count = *count;
    }
}

void readDnf(const FileFields& file, Results r)
{
    // The records begin at 208; the start is the time field of the first record.
    constexpr int64_t firstRecord = 208;
    const ByteReader h = file.section(0, 216);
    const auto start = h.u32be(212);
    if (!start)
        return;
    r.start = *start;
    r.startMsec = 0;
    const auto interval = fitting(h.u32be(32));
    if (!interval)
        return;
    r.interval = *interval;
    if (r.countWanted()) {
        // The field leaves out 8 bytes of the record: 24 means records of 32 bytes. The limit
        // 32759 keeps the full size within 32767.
        const auto lengthLess8 = h.u16be(30);
        if (!lengthLess8 || *lengthLess8 > 32759)
            return;
        r.count = wholeRecords(file.length(), firstRecord, int64_t(*lengthLess8) + 8);
    }
}

void readZp(const FileFields& file, Results r)
{
    const ByteReader h = file.section(0, 118);
    const auto p = ZpStartDigits(h);
    if (!p || (*p)[3] > 23 || (*p)[4] > 59 || (*p)[5] > 59)
        return;
    vb::Date day;
    try {
        day = vb::DateSerial((*p)[0], (*p)[1], (*p)[2]);
    } catch (const vb::Error&) {
        return;
    }
    r.start = DateToSec2000(day) + (*p)[3] * 3600 + (*p)[4] * 60 + (*p)[5];
    r.startMsec = 0;
    const QString intervalText = h.latin1(42, 5).value_or(QString());
    if (!vb::IsNumeric(intervalText))
        return;
    std::optional<int32_t> interval;
    // Text that passes IsNumeric can still be too large for CLng; the error leaves interval empty,
    // which ends the reading below.
    try {
        interval = fitting(int64_t(vb::CLng(intervalText)) * 100);
    } catch (const vb::Error&) {
    }
    if (!interval)
        return;
    r.interval = *interval;
    if (r.countWanted()) {
        const QString code = h.latin1(0, 4).value_or(QString());
        const int64_t dataStart = (code == u"ZP00" || code == u"ZP01") ? 4000
            : (code == u"ZP10" || code == u"ZP11")                     ? 4360
                                                                       : 0;
        // Bytes per channel value; a missing or other character counts as 1. Six channels with '1'
        // make records of 24 bytes.
        const auto widthChar = h.u8(48);
        const int width = widthChar == '0' ? 2 : widthChar == '1' ? 4 : 1;
        const int16_t channels = CountNumericPairs(h, 58);
        // Returning here leaves the count at -1 instead of reporting 0 records.
        if (channels == 0)
            return;
        r.count = wholeRecords(file.length(), dataStart, int64_t(channels) * width);
    }
}

void readY7f(const FileFields& file, Results r)
{
    const ByteReader h = file.section(0, 2240);
    const auto version = h.u16be(2226);
    if (!version || *version > kInt16Max)
        return;
    const auto first = YqFirstRecordOffset(h);
    const auto correction = h.u32be(2232);
    if (!first || !correction)
        return;
    // The stamp is little-endian although the header fields around it are big-endian.
    const auto stamp = file.section(*first, 4).u32le(*first);
    if (!stamp)
        return;
    r.start = int64_t(*stamp) + int64_t(*correction) - kSeconds1970To2000;
    const auto channelBytes = h.u32be(16);
    if (!channelBytes || *channelBytes > kInt16Max)
        return;
    // Read before the milliseconds are worked out, because YqStampMsec needs it; without a usable
    // interval only the start is set.
    const auto interval = tenthsToMs(h.u32be(40));
    if (!interval)
        return;
    const int64_t recordSize = int64_t(*channelBytes) + 4;
    // Records after the first that carry its stamp (at most 15) lie within the first second.
    r.startMsec = YqStampMsec(file.section(*first, recordSize * 16), *first, recordSize, *interval);
    r.interval = *interval;
    if (r.countWanted()) {
        // From version 3 the header gives the count; for older files it is worked out from the
        // file length.
        if (*version >= 3) {
            const auto count = fitting(h.u32be(20));
            if (count)
                r.count = *count;
        } else {
            r.count = wholeRecords(file.length(), *first, recordSize);
        }
    }
}

} // namespace

void ReadFileHeaderInfo(const QString& path, int64_t& start, int16_t& startMsec, int32_t& interval, int32_t& count)
{
    const QString ext = FileExtension(path);
    if (ext == u"QVB")
        return;
    const FileFields file(path);
    if (!file.isOpen())
        return;
    const Results r{start, startMsec, interval, count};
    if (ext == u"DNF")
        readDnf(file, r);
    else if (ext == u"QVF")
        readQvf(file, r);
    else if (ext == u"Y7F" || ext == u"P8F")
        readY7f(file, r);
    else
        readZp(file, r);
}

void ReadWzmHeaderInfo(const QString& path, int64_t& start, int16_t& startMsec, int32_t& interval, int32_t& count)
{
    if (FileExtension(path) != u"WZM")
        return;
    const FileFields file(path);
    // A file that did not open yields an empty section, so the test below covers that case too.
    const auto n = file.section(0, 4).f32le(0);
    if (!n)
        return;
    int64_t channels;
    try {
        channels = vb::CLng(double(*n));
    } catch (const vb::Error&) {
        return;
    }
    if (channels < 0)
        return;
    // Both sizes grow with the channel count: 3 channels give a header of 160 bytes and records of
    // 20.
    const int64_t header = 64 + 32 * channels;
    const int64_t recordSize = 8 + 4 * channels;
    const auto first = WzmStampDate(file.section(header, 6), header);
    if (!first)
        return;
    start = DateToSec2000(*first);
    startMsec = 0;
    // The interval is the time between the first two records, in whole seconds, so a file with a
    // single record sets the start but neither interval nor count.
    const auto second = WzmStampDate(file.section(header + recordSize, 6), header + recordSize);
    if (!second)
        return;
    const auto ms = fitting(vb::DateDiff(QStringLiteral("s"), *first, *second) * 1000);
    if (!ms)
        return;
    interval = *ms;
    if (count == -1)
        count = wholeRecords(file.length(), header, recordSize);
}

int16_t GetChannelCount(const QString& path)
{
    const QString ext = FileExtension(path);
    if (ext == u"QVB")
        return 0;
    const FileFields file(path);
    const ByteReader h = file.section(0, 118);
    if (ext == u"QVF") {
        const auto a = h.u32le(8);
        const auto b = h.u32le(12);
        if (!a || !b || *a > kInt16Max || *b > kInt16Max)
            return 0;
        // A second field of 4 doubles the channels: 20 become 40, while 16384 become 32768, which
        // no longer fits and gives 0.
        const int64_t count = *b == 4 ? 2 * int64_t(*a) : *a;
        return count > kInt16Max ? 0 : int16_t(count);
    }
    if (ext == u"DNF") {
        int16_t count = 0;
        for (int g = 0; g < 5; ++g) {
            const auto mask = h.u16be(36 + 2 * g);
            // A file that ends among the masks still reports the channels counted so far.
            if (!mask)
                break;
            for (int bit = 0; bit < 12; ++bit)
                count += (*mask >> bit) & 1;
        }
        return count;
    }
    if (ext == u"Y7F" || ext == u"P8F") {
        const auto bytes = h.u32be(16);
        // A channel takes 4 bytes: 80 bytes are 20 channels.
        if (!bytes || *bytes / 4 > kInt16Max)
            return 0;
        return int16_t(*bytes / 4);
    }
    if (ext == u"WZM") {
        const auto n = h.f32le(0);
        if (!n)
            return 0;
        try {
            return std::max<int16_t>(0, vb::CInt(double(*n)));
        } catch (const vb::Error&) {
            return 0;
        }
    }
    const int16_t fields = CountNumericPairs(h, 58);
    // The same character that sets four bytes per channel in readZp doubles the count here: 6
    // listed channels give 12.
    return h.u8(48) == '1' ? int16_t(2 * fields) : fields;
}

} // namespace datafiles
