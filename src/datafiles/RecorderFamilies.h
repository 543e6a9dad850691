#pragma once
// The DN, ZP and YQ recorder families as the binary loader takes them into a trend window: the
// window values and the layout of one file (ReadFamilyHeader), the value format of its columns
// (FamilyColumnFormsSet) and its samples as value and alarm texts of the data table
// (FamilySamplesToTable). The layouts themselves are in DnSeriesFile, ZpSeriesFile and
// YqLayoutFile.
//
// Every field is read bounds-checked from the whole file. A header whose records could not hold
// their own columns is refused, and the sample count is the whole records inside the file, so
// the sample loop never reads outside it.

#include "datafiles/FileKind.h"
#include "datafiles/HeaderFields.h"
#include "datafiles/QvSeriesFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class clsStorage;

namespace datafiles {

// One column of a file: where its value and its alarm bits lie in a record, and how the value
// becomes text.
struct FamilyColumn {
    int64_t value = 0;      // offset of the value in the record
    int32_t decimals = 0;   // DN and YQ 16-bit codes: decimals of the value text
    bool exponent = false;  // ZP: mantissa-exponent codes
    // DN: the alarm words of levels 1..4 (offsets in the record, -1 for a level not monitored)
    // and the bit of the channel in them.
    std::array<int64_t, 4> alarmWords{-1, -1, -1, -1};
    int alarmBit = 0;
    // YQ: offset of the two status bytes (the alarm bits of levels 1..4 are in the second).
    int64_t status = -1;
};

struct FamilyHeader {
    HeaderKind kind = HeaderKindDN;
    vb::Date start;
    int16_t startMsec = 0;
    int32_t intervalMs = 0;
    int32_t channelCount = 0;
    int32_t dataType = 0;    // the data kind the channel set-up gets (4: two columns per channel)
    bool floatSamples = false; // YQ data type 2: single-precision values
    int32_t sampleCount = 0; // whole records inside the file
    int64_t dataOffset = 0;
    int64_t recordSize = 0;  // from one record to the next
    std::vector<FamilyColumn> columns;

    int32_t columnCount() const { return int32_t(columns.size()); }
    int64_t recordAt(int32_t sample) const { return dataOffset + recordSize * (int64_t(sample) - 1); }
};

// Reads the header of a DN (kind 2), YQ (3) or ZP (6, 12) file. A file without channels gives the
// header with channelCount 0 and no columns; no value when the file ends inside its fixed header,
// a field the layout needs lies outside the file or does not fit, or the records cannot hold their
// columns. DN files fill the DN
// channel list (`gDnHeader`); ZP files set the file's ZP channel numbers (mZpChannelNo), and one
// of an unknown data width takes that of the file before (`dataTypeBefore`, its data type).
std::optional<FamilyHeader> ReadFamilyHeader(HeaderFields& file, HeaderKind kind,
                                             std::optional<int32_t> dataTypeBefore = std::nullopt);

// The header of a binary recorder file by its header kind: the QV series' own (`qv`) or a DN, YQ
// or ZP family's (`family`); neither when it cannot be read (as ReadQvHeader and ReadFamilyHeader
// say). A DN header starts from an empty DN header record. `before` is the header of the file
// read before in the same set (none for the first).
struct LayoutHeader {
    std::optional<QvHeader> qv;
    std::optional<FamilyHeader> family;
    bool valid() const { return qv.has_value() || family.has_value(); }
};
LayoutHeader ReadLayoutHeader(HeaderFields& file, HeaderKind kind, const LayoutHeader& before = {});

// Writes the value format kind of the columns' channel entries (3 for ZP columns in exponent
// form, else 0; entries beyond 372 are left alone) and returns true when any column is in
// exponent form. Raises vb::Error 9 for DN or YQ decimals outside 0..4.
bool FamilyColumnFormsSet(const FamilyHeader& header, int slot, int32_t channelOffset);

// Writes the samples into the data table from row firstRow + 1 and column pair channelOffset + 1
// (value text in column 2c, alarm text in column 2c - 1); the table must already be large
// enough. ZP values are scaled through the window's code spans (`gCodeSpan` of the slot).
// `progress` is called after each sample with the samples done (may be empty). Raises vb::Error
// for a ZP span text that is not a number.
void FamilySamplesToTable(const HeaderFields& file, const FamilyHeader& header, int slot, clsStorage& table,
                          int32_t firstRow, int32_t channelOffset, const std::function<void(int32_t)>& progress);

// The alarm text of four levels: "9" for a set bit 0..3 of `bits`, "0" for a clear one.
QString AlarmLevelsText(unsigned bits);

// Whole records of recordSize bytes from dataOffset inside a file of fileLength bytes, at most
// `limit`.
int32_t WholeRecords(int64_t fileLength, int64_t dataOffset, int64_t recordSize, int64_t limit = INT32_MAX);

} // namespace datafiles
