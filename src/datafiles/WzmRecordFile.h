#pragma once
// WZM record files: a header of eight per-channel arrays, then one record per sample. All numbers
// are little-endian; n is the channel count, j = 0 .. n - 1 a channel's place, and every
// per-channel entry is 4 bytes wide, so each header array and each record takes 4n + 8 bytes:
//
//   0                 channel count n (single precision, rounded)
//   6 + 4j            first 4 characters of the tag      14 + 4n + 4j   last 4 characters
//   22 + 8n + 4j      first 4 bytes of the unit          30 + 12n + 4j  last 2 bytes of the unit
//   46 + 20n + 4j     scale low as an integer count      54 + 24n + 4j  scale high, likewise
//   62 + 28n + 4j     decimals of the channel (all three single precision, rounded)
//   32n + 64 + (k - 1)(4n + 8)   record k: stamp bytes year - 2000, day, month, hour, minute,
//                                second; at 6 + 4j the value of channel j (single precision)
//
// Only the first 128 channels of a file are read; the header arrays are always located with the
// file's own n. Every read is bounds-checked: only whole records count, so a partial last record
// is never read, and no record outside the file is ever addressed.

#include "datafiles/ChannelSetup.h"
#include "datafiles/HeaderFields.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class clsStorage;

namespace datafiles {

// The channels of a file that are read.
constexpr int32_t kWzmReadChannels = 128;

struct WzmLayout {
    int32_t channelCount = 0; // n, as the file gives it
    int32_t recordCount = 0;  // the whole records inside the file

    int64_t headerSize() const { return 64 + 32 * int64_t(channelCount); }
    int64_t recordSize() const { return 8 + 4 * int64_t(channelCount); }
    // Offset of record k (1-based).
    int64_t recordAt(int64_t k) const { return headerSize() + (k - 1) * recordSize(); }
    int32_t readChannels() const { return std::min(channelCount, kWzmReadChannels); }
    // More channels than are read: the load tells the user once it has finished.
    bool channelsCapped() const { return channelCount > kWzmReadChannels; }
};

// The layout of a whole file. No value when the count field lies outside the file, is not a
// number or is below 1, or the header arrays do not lie wholly inside the file.
std::optional<WzmLayout> ReadWzmLayout(const HeaderFields& file);

// Date and time of record k; no value for a record that is not one of the file's whole records,
// or a stamp that names no valid date and time.
std::optional<vb::Date> RecordTimeStampText(const HeaderFields& file, const WzmLayout& layout, int64_t k);

// The recording interval of the first file of a set in ms: the whole seconds from record 2 to
// record 3, times 1000. No value when the file has fewer than 3 records, a stamp is not valid,
// or the interval is not positive.
std::optional<int32_t> WzmRecordInterval(const HeaderFields& file, const WzmLayout& layout);

// The decimals of the read channels (element 0 is channel 1). No value when any lies outside
// 0..4.
std::optional<std::vector<int32_t>> WzmChannelDecimals(const HeaderFields& file, const WzmLayout& layout);

// Tags (16 characters), units (8) and default colours of channels 1..readChannels() into the
// slot's channel information, value format kind 0 (fixed decimals). colour(i) is the default
// colour of table index i Mod 12.
void ReadRecordChannels(const HeaderFields& file, const WzmLayout& layout, int slot,
                        const std::function<int32_t(int)>& colour);

// Merges the scale ranges and decimals of channels 1..readChannels() into the slot's channel
// settings: an entry's low text goes down to the file's low, its high text up to the file's
// high, its decimals up to the file's (scale counts divided by 10^decimals). Decimals must be
// those of WzmChannelDecimals. Raises vb::Error when a scale of the file is no number (NaN, an
// infinity: ScaleText.h); the file is damaged.
void ReadRecordScaleValues(const HeaderFields& file, const WzmLayout& layout, const std::vector<int32_t>& decimals,
                           int slot);

// The data-table text of a value with the channel's decimals: the value times 10^decimals
// rounded half to even is a sample code; a code of the 16-bit range reads as ValueCodeToText
// gives it (status words for the reserved codes), a larger one as its value with the decimals.
// A value that is not finite gives eight blanks.
QString WzmValueText(float value, int32_t decimals);

enum class WzmRecordsEnd {
    Done,          // every record written
    IntervalBreak, // two records (from record 2 on) are not one interval apart
    BadStamp,      // record 2 or a later one names no valid date and time
    Stopped,       // the poll asked to stop
};

// Writes records 1..recordCount into the table from row firstRow + 1: "0000" in column 2c - 1
// and the value text in column 2c of read channel c. From record 3 on each stamp must lie
// intervalMs after the one before; the rows before a break stay written. poll(records done) is
// called after each record and stops the writing when it returns true. The table must already
// hold the rows and columns.
WzmRecordsEnd WzmRecordsToTable(const HeaderFields& file, const WzmLayout& layout,
                                const std::vector<int32_t>& decimals, int32_t intervalMs, clsStorage& table,
                                int32_t firstRow, const std::function<bool(int32_t)>& poll);

} // namespace datafiles
