#pragma once
// DN-series data files (DNF, header codes "DN30", "DN31", "DN10"): big-endian header with five
// groups of twelve channels, records from offset 208 that carry, group by group, the values of
// the group's recorded channels and one alarm word per monitored alarm level.

#include "datafiles/RecorderFamilies.h"

namespace datafiles {

// Where the records of a DN file begin.
constexpr int64_t kDnFirstRecord = 208;

// The header of a DN file (see ReadFamilyHeader). Fills the DN channel list (`gDnHeader`) from the
// group masks; the caller clears it when it reads the header code.
std::optional<FamilyHeader> ReadDnHeader(const HeaderFields& file);

} // namespace datafiles
