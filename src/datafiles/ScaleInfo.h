#pragma once
// Reads the scale range and decimals of a data file's channels from its header and merges them
// into the window's channel settings (`gChannelTable`): over the files of one load an entry ends
// with the lowest scale low, the highest scale high and the largest decimals any file gave it.
// QV-series files also set the format kind and the scale of the window's pen strokes. Called by
// the binary loader right after SetupChannelsFromHeader, with the same arguments.
//
// A scale of more decimals than a value is shown with (4) keeps its ends as read and is shown
// with 4 decimals. Failures that end the load (packed decimals of 4 or more, an entry above 372
// for the DN, YQ and ZP layouts, a scale text of the file that is no number: the rule of
// ScaleText.h) raise vb::Error; the file is damaged.

#include "datafiles/ChannelSetup.h"

#include <QString>

#include <cstdint>

namespace datafiles {

// Takes the lowest bit off x: x (rounded half to even to 32 bits; vb::Error 6 outside) becomes
// x / 2 toward zero, and the bit comes back with the sign of x (-1, 0 or 1). Called 16 times on
// a non-negative 16-bit value it yields its bits lowest first.
double ShiftRightBit(double& x);

// The text of a packed mantissa-exponent scale value (format byte 1 of a QV channel record):
// mantissa / 10^decimals with the fixed format, "E+" or "E-", the exponent. Bit 15 plays no
// part. Raises vb::Error 9 for decimals outside 0..3.
QString PackedScaleText(int32_t raw, int32_t decimals);

// Answers how many of the file's channel scales were left out: ends that are no scale
// (ScaleEndsNumbered) leave the entries as they were (unset after the channel table's reset, or
// as the files before gave them).
int32_t ReadScaleInfo(const HeaderFields& file, const ChannelTarget& target, const QString& headerCode,
                      int32_t channelCount, int32_t dataKind, int16_t headerKind, int32_t channelOffset);

} // namespace datafiles
