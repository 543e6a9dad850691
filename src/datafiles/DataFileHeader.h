#pragma once
// The facts of a recorder data file that the file selection needs without loading its samples:
// start, sub-second part of the start, recording interval and sample count (header reader), and
// the channel count (for the size estimate of a selection). Each reads only a few header fields;
// the family is chosen by the file's extension.

#include <QString>

#include <cstdint>

namespace datafiles {

// Start (whole seconds from 2000-01-01 00:00:00, local calendar time), sub-second part (ms),
// interval (ms) and sample count of a QVF, DNF, ZP-series, Y7F or P8F file. The count is computed
// only when it is passed in as -1. Nothing is set for a ".QVB" path. At the first failure (the
// file does not open, a field lies outside it, a value does not fit) the reader stops quietly:
// results are written in the order start, sub-second part, interval, count, so those written
// before the failure keep their new values and the others their values as passed.
void ReadFileHeaderInfo(const QString& path, int64_t& start, int16_t& startMsec, int32_t& interval, int32_t& count);

// The same results for a WZM record file (nothing set for any other extension).
void ReadWzmHeaderInfo(const QString& path, int64_t& start, int16_t& startMsec, int32_t& interval, int32_t& count);

// The number of channels of a data file, by extension; 0 for ".QVB" (the file is not opened),
// a file that does not open, and a count that does not fit. Rules that count up (DNF masks, ZP
// channel fields) keep what they counted up to a field that lies outside the file.
int16_t GetChannelCount(const QString& path);

} // namespace datafiles
