#pragma once
// Start times of recorder data files: whole seconds from 2000-01-01 00:00:00, taken as local
// calendar time (no time-zone or daylight-saving adjustment). File sets keep them in this
// form; the readers turn them into dates and back. Shared with the trend window's time
// conversions.

#include "platform/vbrt/Vbrt.h"

#include <cstdint>

namespace datafiles {

// Seconds from 1970-01-01 00:00:00 to 2000-01-01 00:00:00.
constexpr int64_t kSeconds1970To2000 = 946684800;

// 2000-01-01 00:00:00 plus the seconds (negative counts back).
vb::Date Sec2000ToDate(int64_t seconds);
// The whole seconds from 2000-01-01 00:00:00 to the date (negative before it).
int64_t DateToSec2000(vb::Date date);

} // namespace datafiles
