#pragma once
// Names and colours the channels of a recorder data file: the tags, units and default pen colours
// of the window's channel information (`gFileHeader`), the span texts of ZP channels
// (`gCodeSpan`), and the channel list of DN files (`gDnHeader`). Called by the binary loader once
// per file, right before ReadScaleInfo.
//
// Failures that end the load (a ZP colour digit that is not a number, a ZP channel position above
// 30 or a channel number outside 1..30, a YQ entry above 372, a DN position above 80) raise
// vb::Error; the entries written before stay.

#include "datafiles/FileKind.h"
#include "datafiles/HeaderFields.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace datafiles {

// The default channel colours of the recorder families: GetColor of a 0-based table index, 0 for
// an index outside the table (ColorMapOfQVSeries, ColorMapOfQVSSeries, ColorMapOfZPSeries,
// ColorMapOfYQSeries, ColorMapOfJXSeries). A map left empty gives 0.
struct PenColorMaps {
    std::function<int32_t(int)> QV, QVS, ZP, YQ, JX;
};

// The window a file's channels go to, and how it reads them.
struct ChannelTarget {
    int slot = 1;
    int32_t operationMode = 0;
    PenColorMaps colors;
};

// Default pen colours: the QVS map for the model codes "Q2S" and "Q3S" (the first three
// characters of the header code), else the QV map; the ZP, YQ and JX maps.
int32_t GetPenColorQV(const PenColorMaps& maps, const QString& headerCode, int number);
int32_t GetPenColorZP(const PenColorMaps& maps, int number);
int32_t GetPenColorYQ(const PenColorMaps& maps, int number);
int32_t GetPenColorJX(const PenColorMaps& maps, int number);

// Offsets of the tag table, unit table and channel-record table of a QV-series file, by model.
struct QvTableBases {
    int32_t tag;
    int32_t unit;
    int32_t color;
};
QvTableBases QvTableBasesOf(const QString& headerCode);

// The channel table of a YQ-layout file: records from position, recordLength bytes each (80 in
// operation mode 34, 52 below header version 3, else the length the file gives).
struct YqChannelTable {
    int64_t position;
    int64_t recordLength;
    int64_t record(int32_t channel) const { return position + recordLength * (int64_t(channel) - 1); }
};
YqChannelTable YqChannelTableOf(const HeaderFields& file, int32_t operationMode);

// Where the settings of the i-th listed channel of a ZP file lie.
struct ZpChannelRecord {
    int16_t number; // the channel number n (1..30)
    QString kind;   // kind character of its display-channel record: "0" measured input,
                    // "6" mantissa-exponent codes, other characters own settings
    int64_t span;   // the span texts: the value at +25000 here, the value at -25000 at span + 6
    int64_t tag;    // tag (10 characters), unit (6) and colour digit (1)
    int64_t unit;
    int64_t colour;
    bool exponentForm() const { return kind == u"6"; }
};
// Raises vb::Error 9 for a position above 30 or a channel number outside 1..30.
ZpChannelRecord ZpChannelRecordOf(const HeaderFields& file, int16_t headerKind, int32_t position);

// Tag (field 0) or unit (other field) of QV-series channel c, trimmed; "" when it cannot be read.
QString ReadChannelLabel(const HeaderFields& file, int16_t channel, int16_t field, int32_t tagBase, int32_t unitBase);

// Writes the tags, units and colours of the file's channels into the window's entries from
// channelOffset + 1 (QV and YQ layouts; DN and ZP files fill from entry 1).
void SetupChannelsFromHeader(const HeaderFields& file, const ChannelTarget& target, int32_t channelCount,
                             int32_t dataKind, int16_t headerKind, int32_t channelOffset, int32_t tagBase,
                             int32_t unitBase, int32_t colorBase);

// The DN channel list.
void DnHeaderRecordClear();
void DnChannelMapSet(const HeaderFields& file);
int16_t DnChannelGroupRead(const HeaderFields& file, int16_t channel);

} // namespace datafiles
