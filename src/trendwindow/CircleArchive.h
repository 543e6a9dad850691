#pragma once
// "crlData.sys": the values of the circular display in an analysis archive. A grid file (format
// in platform/grid/GridFile.h) of one column per displayed channel and one row per data point:
// the cell of channel c at data index r (from 1) holds the value at position (r - 1) mod 360 + 1
// of page (r - 1) div 360 + 1 of the window's page array, "NoData" for a hole (1.0E308), any
// other value as a plain number with "." for the decimal point and up to 15 significant digits,
// whatever the regional settings, so an archive reads the same on every computer.

#include "platform/zip/Zip.h"
#include "trendwindow/CirclePages.h"

#include <QString>
#include <cstdint>

inline const QString kCrlDataMember = QStringLiteral("crlData.sys");

// The most cells the staging grid takes (channels x data points; a staged cell costs a few
// hundred bytes). A window with more writes no member: its load builds the pages from the data,
// which gives the same values.
inline constexpr int64_t kCrlDataMaxCells = 4'000'000;

// Hands the page array of window w (gChCount(w) channels, gDataCount(w) points) to `out` as a
// member. True when written or left out (no pages, or more than kCrlDataMaxCells cells); false
// when the member cannot be written.
bool SaveCrlData(int16_t w, const CirclePageArray& pages, const platform::zip::MemberSink& out);

// The most bytes the member of a window of these counts takes (0 when it writes none).
int64_t CrlDataMostBytes(int32_t channels, int32_t points);

enum class CrlDataLoad {
    Read,       // `pages` holds the member's values
    Unreadable, // damaged, of another shape than the window's, or a cell that is not a number;
                // nothing changed
};
// Reads the member from where `member` stands (a member of an archive read in place, straight
// from the zip) into a page array of gChCount(w) channels and gPageCount(w) pages, cell by cell as
// it is read, each length checked: the first bytes that cannot be of a sound member end the read,
// and nothing of it is kept. Positions past the member's rows are holes. A page count that is not
// the one of gDataCount(w) points, or a member larger than such a window's can be, is refused
// before anything is allocated.
CrlDataLoad LoadCrlData(int16_t w, QIODevice& member, CirclePageArray& pages);
