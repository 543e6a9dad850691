#pragma once
// ZP-series data files (header codes "ZP00", "ZP01": six inputs; "ZP10", "ZP11": twelve inputs;
// any extension) and their message files ("ZP0M", "ZP1M"). The data header is ASCII: start,
// interval, the list of recorded channel numbers and the per-input and per-channel settings; the
// samples are 16-bit codes scaled through the channels' range texts.

#include "datafiles/RecorderFamilies.h"

class TextTable;

namespace datafiles {

// The header of a ZP data file of kind 6 or 12 (see ReadFamilyHeader). Sets the file's channel
// numbers (mZpChannelNo). No value also for a channel number outside 1..30. A data width other
// than "0" or "1" keeps the records of the file before in the set: pairs when `dataTypeBefore`
// is 4, else one value per channel.
std::optional<FamilyHeader> ReadZpHeader(HeaderFields& file, HeaderKind kind,
                                         std::optional<int32_t> dataTypeBefore = std::nullopt);

// The bytes of a message file that hold messages: the code and at most 200 records.
constexpr int64_t kZpMessageFileBytes = 4 + 200 * 44;

// Appends one row of the comment table per message of a ZP message file (the whole file's bytes),
// after the table's usedRows, raising its row count when needed: the date-time text, 0
// milliseconds, the text trimmed, display position 7. Messages are the 44-byte records from
// offset 4, at most 200 whole records; blank records and records whose date or time is not valid
// add nothing. Returns the new used rows.
int ZpMessagesToTable(const QByteArray& fileBytes, TextTable& table, int usedRows);

} // namespace datafiles
