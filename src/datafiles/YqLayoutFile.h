#pragma once
// Data files of the YQ layout: Y7F files ("YQ5") and, in operation mode 34, P8F files ("RT4",
// "RV4", "WT4", "WV4"). A large big-endian header with a layout version, a channel table whose
// entry size depends on the version, and records of a little-endian time stamp (seconds since
// 1970) and one value with two status bytes per column.

#include "datafiles/RecorderFamilies.h"

namespace datafiles {

// The header of a YQ-layout file (see ReadFamilyHeader).
std::optional<FamilyHeader> ReadYqHeader(const HeaderFields& file);

// The sub-second part of the start from the records' time stamps: 0 for an interval of a second
// or more; otherwise, with k the records after the first (at most 15, recordSize bytes apart) that
// carry the first record's stamp, 1000 - (k + 1) x interval, and 0 when that is negative.
int16_t YqStampMsec(const ByteReader& bytes, int64_t firstRecord, int64_t recordSize, int32_t intervalMs);

// The start milliseconds the loader takes: the big-endian value at 37 when it lies within a
// second (0..999), else YqStampMsec with records of (value at 16) + 4 bytes.
int16_t YqStartMsec(const ByteReader& bytes, int64_t firstRecord, int32_t intervalMs);

// A Microsoft Binary Format single (the four bytes as a little-endian value) as an IEEE single.
float MsbinToSingle(uint32_t bits);

} // namespace datafiles
