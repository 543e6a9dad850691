/*
 * Holds the colour tables as compile-time arrays and answers lookups by index. The constructor of
 * a family's map hands its table to the base class as a span, and GetColor and GetColorHW share
 * one bounds-checked lookup, colorAt. The span does not own the colours; this works because the
 * arrays have static storage and outlive the maps.
 */
#include "datafiles/ColorMaps.h"

#include <array>

namespace {

constexpr std::array<int32_t, 48> kQV{
    RgbColor(205, 50, 75),   RgbColor(100, 65, 205),  RgbColor(50, 150, 105),  RgbColor(160, 105, 45),
    RgbColor(155, 0, 205),   RgbColor(225, 145, 80),  RgbColor(130, 130, 165), RgbColor(45, 175, 170),
    RgbColor(135, 170, 80),  RgbColor(220, 185, 110), RgbColor(215, 130, 140), RgbColor(65, 85, 155),
    RgbColor(195, 195, 195), RgbColor(130, 130, 130), RgbColor(88, 88, 88),    RgbColor(44, 76, 40),
    RgbColor(0, 230, 125),   RgbColor(105, 135, 140), RgbColor(185, 200, 200), RgbColor(100, 100, 100),
    RgbColor(255, 210, 0),   RgbColor(255, 50, 0),    RgbColor(102, 153, 102), RgbColor(217, 255, 255),
    RgbColor(0, 102, 43),    RgbColor(51, 66, 23),    RgbColor(102, 102, 254), RgbColor(153, 102, 111),
    RgbColor(204, 56, 215),  RgbColor(255, 102, 23),  RgbColor(0, 153, 185),   RgbColor(51, 233, 75),
    RgbColor(102, 66, 99),   RgbColor(153, 153, 234), RgbColor(204, 153, 204), RgbColor(255, 90, 122),
    RgbColor(0, 204, 170),   RgbColor(51, 204, 3),    RgbColor(102, 65, 21),   RgbColor(153, 204, 55),
    RgbColor(204, 204, 51),  RgbColor(255, 76, 204),  RgbColor(0, 255, 243),   RgbColor(51, 255, 197),
    RgbColor(102, 111, 28),  RgbColor(153, 180, 94),  RgbColor(204, 54, 67),   RgbColor(255, 28, 204),
};

// Takes the right-hand sides from kQV and not from t, so that an index already overwritten cannot
// feed the next one. Index 6 gets RgbColor(225, 145, 80), which is index 5 of kQV, and index 8
// keeps its colour.
constexpr std::array<int32_t, 48> kQVS = [] {
    std::array<int32_t, 48> t = kQV;
    t[5] = kQV[11];
    t[6] = kQV[5];
    t[7] = kQV[6];
    t[9] = kQV[10];
    t[10] = kQV[7];
    t[11] = kQV[9];
    return t;
}();

constexpr std::array<int32_t, 12> kZP{
    RgbColor(255, 0, 0),     RgbColor(0, 0, 255),     RgbColor(0, 191, 0),   RgbColor(153, 102, 0),
    RgbColor(153, 0, 204),   RgbColor(255, 153, 51),  RgbColor(192, 192, 192), RgbColor(0, 255, 255),
    RgbColor(153, 255, 0),   RgbColor(255, 255, 0),   RgbColor(255, 153, 204), RgbColor(0, 0, 204),
};

// The ZP table with the full yellow at index 9 darkened from 255 to 191 in red and green.
constexpr std::array<int32_t, 12> kVORNA = [] {
    std::array<int32_t, 12> t = kZP;
    t[9] = RgbColor(191, 191, 0);
    return t;
}();

constexpr std::array<int32_t, 9> kYQ{
    RgbColor(0, 128, 0),   RgbColor(0, 255, 0),    RgbColor(255, 128, 0), RgbColor(255, 0, 0), RgbColor(180, 16, 77),
    RgbColor(165, 79, 18), RgbColor(58, 159, 175), RgbColor(59, 52, 146), RgbColor(50, 96, 178),
};

// Indices 0 and 6 are the same red, so a colour does not lead back to one index.
constexpr std::array<int32_t, 7> kJX{
    RgbColor(255, 0, 0),   RgbColor(0, 0, 0),     RgbColor(0, 0, 255), RgbColor(0, 128, 0),
    RgbColor(165, 79, 18), RgbColor(59, 52, 146), RgbColor(255, 0, 0),
};

constexpr std::array<int32_t, 16> kRecorderPalette{
    RgbColor(0, 0, 0),       RgbColor(255, 51, 0),    RgbColor(0, 191, 0),     RgbColor(160, 105, 45),
    RgbColor(0, 0, 191),     RgbColor(191, 0, 191),   RgbColor(0, 191, 191),   RgbColor(192, 192, 192),
    RgbColor(225, 145, 80),  RgbColor(217, 255, 255), RgbColor(0, 255, 0),     RgbColor(255, 255, 0),
    RgbColor(105, 135, 140), RgbColor(255, 210, 0),   RgbColor(0, 255, 255),   RgbColor(255, 255, 255),
};

// The span brings its own length, so one function serves tables of 7 to 48 colours. In a 48-colour
// table index 47 is the last colour and 48 gives 0, which a caller cannot tell from a real black.
int32_t colorAt(std::span<const int32_t> table, int32_t index)
{
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : 0;
}

} // namespace

int32_t ColorMap::GetColor(int32_t index) const { return colorAt(m_colors, index); }
int32_t ColorMapWithPalette::GetColorHW(int32_t index) const { return colorAt(kRecorderPalette, index); }

ColorMapOfQVSeries::ColorMapOfQVSeries() : ColorMapWithPalette(kQV) {}
ColorMapOfQVSSeries::ColorMapOfQVSSeries() : ColorMapWithPalette(kQVS) {}
ColorMapOfVORNA::ColorMapOfVORNA() : ColorMapWithPalette(kVORNA) {}
ColorMapOfZPSeries::ColorMapOfZPSeries() : ColorMap(kZP) {}
ColorMapOfYQSeries::ColorMapOfYQSeries() : ColorMap(kYQ) {}
ColorMapOfJXSeries::ColorMapOfJXSeries() : ColorMap(kJX) {}
