#include "datafiles/WzmRecordFile.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/CodeCells.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/ScaleText.h"
#include "datafiles/RecorderText.h"
#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "platform/locale/LocaleInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace datafiles {

namespace {

constexpr int32_t kCodeMin = std::numeric_limits<int16_t>::min();
constexpr int32_t kCodeMax = std::numeric_limits<int16_t>::max();
constexpr int32_t kMaxDecimals = 4;

// Offset of the j-th entry (from 0) of header array a (0..7); the arrays begin at 6.
int64_t headerEntry(const WzmLayout& layout, int a, int64_t j)
{
    return 6 + a * layout.recordSize() + 4 * j;
}

enum HeaderArray { TagHead = 0, TagTail = 1, UnitHead = 2, UnitTail = 3, ScaleLow = 5, ScaleHigh = 6, Decimals = 7 };

// The sample code of a value (value x 10^decimals rounded half to even) when it lies in the
// 16-bit range of the recorders' codes.
std::optional<int32_t> sixteenBitCode(float value, int32_t decimals)
{
    const double code = std::nearbyint(double(value) * Pow10(decimals));
    if (!(code >= kCodeMin && code <= kCodeMax))
        return std::nullopt;
    return int32_t(code);
}

// Seconds since 2000 of record k; no value as RecordTimeStampText.
std::optional<int64_t> recordSeconds(const HeaderFields& file, const WzmLayout& layout, int64_t k)
{
    const auto date = RecordTimeStampText(file, layout, k);
    return date ? std::optional<int64_t>(DateToSec2000(*date)) : std::nullopt;
}

} // namespace

std::optional<WzmLayout> ReadWzmLayout(const HeaderFields& file)
{
    const ByteReader& b = file.mFileBytes;
    const auto count = b.f32le(0);
    if (!count || !std::isfinite(*count))
        return std::nullopt;
    const double rounded = std::nearbyint(double(*count));
    if (rounded < 1 || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    WzmLayout layout;
    layout.channelCount = int32_t(rounded);
    if (b.end() < layout.headerSize())
        return std::nullopt;
    layout.recordCount =
        int32_t(std::min<int64_t>((b.end() - layout.headerSize()) / layout.recordSize(), std::numeric_limits<int32_t>::max()));
    return layout;
}

std::optional<vb::Date> RecordTimeStampText(const HeaderFields& file, const WzmLayout& layout, int64_t k)
{
    if (k < 1 || k > layout.recordCount)
        return std::nullopt;
    return WzmStampDate(file.mFileBytes, layout.recordAt(k));
}

std::optional<int32_t> WzmRecordInterval(const HeaderFields& file, const WzmLayout& layout)
{
    const auto second = recordSeconds(file, layout, 2);
    const auto third = recordSeconds(file, layout, 3);
    if (!second || !third)
        return std::nullopt;
    const int64_t ms = (*third - *second) * 1000;
    if (ms <= 0 || ms > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(ms);
}

std::optional<std::vector<int32_t>> WzmChannelDecimals(const HeaderFields& file, const WzmLayout& layout)
{
    std::vector<int32_t> decimals;
    for (int32_t j = 0; j < layout.readChannels(); ++j) {
        const auto d = file.mFileBytes.f32le(headerEntry(layout, Decimals, j));
        if (!d || !std::isfinite(*d))
            return std::nullopt;
        const double rounded = std::nearbyint(double(*d));
        if (rounded < 0 || rounded > kMaxDecimals)
            return std::nullopt;
        decimals.push_back(int32_t(rounded));
    }
    return decimals;
}

void ReadRecordChannels(const HeaderFields& file, const WzmLayout& layout, int slot,
                        const std::function<int32_t(int)>& colour)
{
    FileHeader& header = Slot(slot).gFileHeader;
    for (int32_t i = 1; i <= layout.readChannels(); ++i) {
        const int64_t j = i - 1;
        FileHeaderEntry& entry = header[i];
        // A tag of zero bytes keeps the channel's reset name ("CH" and its number).
        entry.setTag(FieldText(file.ReadHeaderId(headerEntry(layout, TagHead, j)) +
                                   file.ReadHeaderId(headerEntry(layout, TagTail, j)),
                               QStringLiteral("CH") + QString::number(i)));
        entry.setUnit(file.ReadAnsiText(headerEntry(layout, UnitHead, j), 4) +
                      file.ReadAnsiText(headerEntry(layout, UnitTail, j), 2));
        entry.Color = colour ? colour(i % 12) : 0;
        entry.FormatKind = 0;
    }
}

namespace {

// A scale end of the header as its whole count; a value that is no number (NaN, an infinity)
// means the file is damaged (vb::Error 13), as a scale text that is none does (ScaleText.h).
int32_t scaleCount(const HeaderFields& file, int64_t pos)
{
    if (!std::isfinite(file.ReadSingleCopy(pos)))
        throw vb::Error(13);
    return file.ReadSingle(pos);
}

} // namespace

void ReadRecordScaleValues(const HeaderFields& file, const WzmLayout& layout, const std::vector<int32_t>& decimals,
                           int slot)
{
    ChannelSetting& table = Slot(slot).gChannelTable;
    const int32_t count = std::min<int32_t>(layout.readChannels(), int32_t(decimals.size()));
    for (int32_t i = 1; i <= count; ++i) {
        const int64_t j = i - 1;
        const int32_t d = decimals[size_t(j)];
        const double low = scaleCount(file, headerEntry(layout, ScaleLow, j)) / Pow10(d);
        const double high = scaleCount(file, headerEntry(layout, ScaleHigh, j)) / Pow10(d);
        ChannelSettingEntry& entry = table[i];
        LowerScaleEnd(entry.ScaleLow, low, vb::CStr(low));
        RaiseScaleEnd(entry.ScaleHigh, high, vb::CStr(high));
        if (entry.Decimals < d)
            entry.Decimals = int16_t(d);
    }
}

QString WzmValueText(float value, int32_t decimals)
{
    if (const auto code = sixteenBitCode(value, decimals))
        return ValueCodeToText(*code, decimals);
    const double code = std::nearbyint(double(value) * Pow10(decimals));
    if (!std::isfinite(code))
        return status::Blank;
    return vb::Format(code / Pow10(decimals), FixedFormat(decimals));
}

WzmRecordsEnd WzmRecordsToTable(const HeaderFields& file, const WzmLayout& layout,
                                const std::vector<int32_t>& decimals, int32_t intervalMs, clsStorage& table,
                                int32_t firstRow, const std::function<bool(int32_t)>& poll)
{
    using Cell = clsStorage::Cell;
    // The cells of the 16-bit codes are made once per decimals and then copied.
    std::array<CodeCells, kMaxDecimals + 1> codeCells;
    // A value's cell, and what the cell reads as; a value whose text is longer than its cell
    // keeps that text's number beside it (`wide`, with its form).
    const auto valueCell = [&](float value, int32_t d, double& number, uint8_t& form, bool& wide) -> Cell {
        wide = false;
        const auto code = sixteenBitCode(value, d);
        if (!code) {
            const clsStorage::ValueCell made = clsStorage::MakeValueCell(WzmValueText(value, d));
            number = made.number;
            form = made.form;
            wide = made.wide;
            return made.cell;
        }
        CodeCells& cache = codeCells[size_t(d)];
        const uint16_t word = uint16_t(*code);
        if (cache.need(word))
            cache.make([d](uint16_t c) { return ValueCodeToText(int16_t(c), d); });
        number = cache.number(word);
        return cache.at(word);
    };
    const Cell alarm = clsStorage::MakeCell(QStringLiteral("0000"));
    const ByteReader& b = file.mFileBytes;
    const int32_t channels = std::min<int32_t>(layout.readChannels(), int32_t(decimals.size()));
    // Record files carry no alarms: every alarm cell is the column's common cell.
    for (int32_t c = 1; c <= channels; ++c)
        table.SetCommonCell(2 * c - 1, alarm, firstRow + 1, firstRow + layout.recordCount);
    // A file that fills the whole table hands the numbers of its cells over with them.
    LoadedNumbers numbers = table.NumbersToLoad(firstRow, 0, layout.recordCount, channels, std::max(layout.recordCount, 1));
    const bool whole = !numbers.empty();
    std::vector<LoadedNumbers::Run> runs = numbers.runs(channels, 1);
    // Numbers longer than their cells, which the table takes in one step however the records end.
    std::vector<std::vector<clsStorage::WideCell>> wideCells(1);
    const auto ended = [&](WzmRecordsEnd end) {
        table.TakeWideCells(wideCells);
        return end;
    };
    int64_t previous = 0;
    for (int32_t k = 1; k <= layout.recordCount; ++k) {
        if (k >= 2) {
            const auto seconds = recordSeconds(file, layout, k);
            if (!seconds)
                return ended(WzmRecordsEnd::BadStamp);
            if (k >= 3 && (*seconds - previous) * 1000 != intervalMs)
                return ended(WzmRecordsEnd::IntervalBreak);
            previous = *seconds;
        }
        const int32_t row = firstRow + k;
        const int64_t values = layout.recordAt(k) + 6;
        for (int32_t c = 1; c <= channels; ++c) {
            // Whole records lie inside the file: the value is always there.
            const float v = b.f32le(values + 4 * int64_t(c - 1)).value_or(0.0f);
            double number = 0.0;
            uint8_t form = 0;
            bool wide = false;
            table.SetCell(2 * c - 1, row, alarm);
            table.SetCell(2 * c, row, valueCell(v, decimals[size_t(c - 1)], number, form, wide));
            if (wide)
                wideCells[0].push_back({2 * c, row, number, form});
            if (whole)
                runs[size_t(c - 1)].add(number);
        }
        if (poll && poll(k))
            return ended(WzmRecordsEnd::Stopped);
    }
    ended(WzmRecordsEnd::Done);
    if (whole) {
        runs.clear();
        table.AdoptLoadedNumbers(std::move(numbers));
    }
    return WzmRecordsEnd::Done;
}

} // namespace datafiles
