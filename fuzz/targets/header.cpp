// The file-kind check and the header readers: the input as a recorder file of the extension its
// first byte picks, read by ReadFileCode, CheckFileKind (every type), ReadFileHeaderInfo,
// ReadWzmHeaderInfo and GetChannelCount; and the same bytes through every HeaderFields reader
// at the position and length bytes 1 to 4 give.
#include "FuzzSupport.h"

#include "datafiles/DataFileHeader.h"
#include "datafiles/FileKind.h"
#include "datafiles/HeaderFields.h"
#include "platform/vbrt/Vbrt.h"

#include <array>

using namespace datafiles;

namespace {

void readFields(const QByteArray& file, int64_t pos, int64_t length)
{
    HeaderFields h(file);
    const auto guarded = [](auto call) {
        try {
            call();
        } catch (const vb::Error&) {
        }
    };
    h.ReadByte(pos);
    h.ReadInt16(pos);
    h.ReadInt16BigEndian(pos);
    h.ReadUInt16(pos);
    h.ReadUInt16BigEndian(pos);
    h.ReadUInt32(pos);
    h.ReadUInt32BigEndian(pos);
    h.ReadInt32BigEndian(pos);
    h.ReadSingleCopy(pos);
    h.ReadSingle(pos);
    h.ReadSingleBytes(pos);
    h.ReadHexText(pos);
    h.ReadStartMsecAt36();
    h.ReadNumberText5(pos);
    guarded([&] { h.ReadWordAt37(); });
    guarded([&] { h.ReadDateAt212(); });
    guarded([&] { h.ReadDateAt32(); });
    guarded([&] { h.ReadDateAt(pos); });
    guarded([&] { h.ReadStartTimeOffset(); });
    guarded([&] { h.ReadHeaderStartTime(); });
    guarded([&] { h.HeaderDateTimeText(); });
    guarded([&] { h.ReadUtf8Text(pos, length); });
    h.ReadHeaderId(pos);
    h.ReadFlagDigit(pos);
    h.ReadHeaderTextField(pos);
    h.ReadFixedText(pos, length);
    h.ReadMappedText(pos, length);
    h.ReadText16(pos);
    h.ReadAnsiText(pos, length);
    h.ReadLocalizedText(pos, length);
    for (int rules = 0; rules < 8; ++rules)
        h.RecorderText(pos, length, {bool(rules & 1), bool(rules & 2), bool(rules & 4)});
    std::array<int16_t, 31> numbers{};
    CountNumericPairs(h.mFileBytes, pos, &numbers);
    ZpStartDigits(h.mFileBytes);
    YqFirstRecordOffset(h.mFileBytes);
    WzmStampDate(h.mFileBytes, pos);
    PointRangeIndexPick(int32_t(pos), int32_t(length), int32_t(pos - length));
}

} // namespace

FUZZ_TARGET(header)
{
    if (size < 5)
        return 0;
    static const char* const kExtensions[] = {"QVF", "DNF", "ZPD", "Y7F", "P8F", "WZM", "QVB", "CSV"};
    const QString name = QStringLiteral("header.") + QLatin1String(kExtensions[data[0] % 8]);
    // Signed positions and lengths reach both ends of a field and around them.
    const int64_t pos = int16_t(data[1] | data[2] << 8);
    const int64_t length = int16_t(data[3] | data[4] << 8);
    const QByteArray file = fuzz::inputBytes(data + 5, size - 5);
    const QString path = fuzz::writeInput(name, file);

    if (const auto code = ReadFileCode(path)) {
        HeaderKindOf(*code, 0);
        HeaderKindOf(*code, kJxOperationMode);
    }
    for (const int16_t type : {0, 1, 2, 3, 4, 5, 6, 34, 99, -1})
        CheckFileKind(path, type);
    int64_t start = 0;
    int16_t msec = 0;
    int32_t interval = 0;
    int32_t count = -1;
    ReadFileHeaderInfo(path, start, msec, interval, count);
    count = -1;
    ReadWzmHeaderInfo(path, start, msec, interval, count);
    GetChannelCount(path);
    readFields(file, pos, length);
    return 0;
}
