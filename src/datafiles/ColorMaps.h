#pragma once
// The default pen colours of the channels per recorder family, and the 16-colour palette of the
// recorders for pen strokes drawn on the device. Colours are RGB values: red + 256 x green +
// 65536 x blue. An index outside a table gives 0 (black). The maps never change once made.

#include <cstdint>
#include <span>

constexpr int32_t RgbColor(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

class ColorMap {
public:
    int32_t GetColor(int32_t index) const;

protected:
    explicit ColorMap(std::span<const int32_t> colors) : m_colors(colors) {}

private:
    std::span<const int32_t> m_colors;
};

// The maps that also answer the recorder palette.
class ColorMapWithPalette : public ColorMap {
public:
    // Colour of palette index 0 to 15.
    int32_t GetColorHW(int32_t index) const;

protected:
    using ColorMap::ColorMap;
};

// QV family, 48 colours.
class ColorMapOfQVSeries : public ColorMapWithPalette {
public:
    ColorMapOfQVSeries();
};

// QVS models (model codes beginning "Q2S" or "Q3S"): the QV table with indices 5 to 11 reordered.
class ColorMapOfQVSSeries : public ColorMapWithPalette {
public:
    ColorMapOfQVSSeries();
};

// No part of the program makes this map; it keeps the tables of one more recorder line.
class ColorMapOfVORNA : public ColorMapWithPalette {
public:
    ColorMapOfVORNA();
};

// ZP family, 12 colours.
class ColorMapOfZPSeries : public ColorMap {
public:
    ColorMapOfZPSeries();
};

// YQ family, 9 colours.
class ColorMapOfYQSeries : public ColorMap {
public:
    ColorMapOfYQSeries();
};

// Operation mode 34, 7 colours.
class ColorMapOfJXSeries : public ColorMap {
public:
    ColorMapOfJXSeries();
};
