/*
 * Compares the colour maps of the recorder families with tables written out by hand. Each map is
 * wrapped in a function from index to colour, so one helper can check all of them, including
 * indexes outside the table. The QVS and VORNA tables are built from the QV and ZP ones by
 * changing the entries that differ, so a change to a base table reaches both.
 */
#include "datafiles/ColorMaps.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// 48 colours, so 47 is the last valid index and 48 must already give 0.
const std::vector<Rgb> kQvTable{
    {205, 50, 75},   {100, 65, 205},  {50, 150, 105},  {160, 105, 45},  {155, 0, 205},   {225, 145, 80},
    {130, 130, 165}, {45, 175, 170},  {135, 170, 80},  {220, 185, 110}, {215, 130, 140}, {65, 85, 155},
    {195, 195, 195}, {130, 130, 130}, {88, 88, 88},    {44, 76, 40},    {0, 230, 125},   {105, 135, 140},
    {185, 200, 200}, {100, 100, 100}, {255, 210, 0},   {255, 50, 0},    {102, 153, 102}, {217, 255, 255},
    {0, 102, 43},    {51, 66, 23},    {102, 102, 254}, {153, 102, 111}, {204, 56, 215},  {255, 102, 23},
    {0, 153, 185},   {51, 233, 75},   {102, 66, 99},   {153, 153, 234}, {204, 153, 204}, {255, 90, 122},
    {0, 204, 170},   {51, 204, 3},    {102, 65, 21},   {153, 204, 55},  {204, 204, 51},  {255, 76, 204},
    {0, 255, 243},   {51, 255, 197},  {102, 111, 28},  {153, 180, 94},  {204, 54, 67},   {255, 28, 204}};

// The same colours as QV with six of them in another order: index 5 takes the colour QV has at 11,
// and index 6 the one from 5. Index 8 stays where it is.
std::vector<Rgb> qvsTable()
{
    std::vector<Rgb> t = kQvTable;
    t[5] = {65, 85, 155};
    t[6] = {225, 145, 80};
    t[7] = {130, 130, 165};
    t[9] = {215, 130, 140};
    t[10] = {45, 175, 170};
    t[11] = {220, 185, 110};
    return t;
}

const std::vector<Rgb> kZpTable{{255, 0, 0},     {0, 0, 255},   {0, 191, 0},   {153, 102, 0},
                                {153, 0, 204},   {255, 153, 51}, {192, 192, 192}, {0, 255, 255},
                                {153, 255, 0},   {255, 255, 0},  {255, 153, 204}, {0, 0, 204}};

std::vector<Rgb> vornaTable()
{
    std::vector<Rgb> t = kZpTable;
    // The one difference from ZP is a darker yellow at index 9.
    t[9] = {191, 191, 0};
    return t;
}

const std::vector<Rgb> kYqTable{{0, 128, 0},   {0, 255, 0},    {255, 128, 0}, {255, 0, 0},  {180, 16, 77},
                                {165, 79, 18}, {58, 159, 175}, {59, 52, 146}, {50, 96, 178}};
// Red stands at both ends, so index 6 is a real entry and not a wrap back to 0.
const std::vector<Rgb> kJxTable{{255, 0, 0}, {0, 0, 0}, {0, 0, 255}, {0, 128, 0}, {165, 79, 18}, {59, 52, 146}, {255, 0, 0}};
// A second table, read through GetColorHW, which QV, QVS and VORNA share.
const std::vector<Rgb> kPalette{{0, 0, 0},       {255, 51, 0},    {0, 191, 0},   {160, 105, 45},
                                {0, 0, 191},     {191, 0, 191},   {0, 191, 191}, {192, 192, 192},
                                {225, 145, 80},  {217, 255, 255}, {0, 255, 0},   {255, 255, 0},
                                {105, 135, 140}, {255, 210, 0},   {0, 255, 255}, {255, 255, 255}};

// A colour holds red in the lowest byte, then green, then blue, and the top byte is 0. {205, 50,
// 75} is therefore 0x4B32CD.
void expectTable(const std::function<int32_t(int32_t)>& lookup, const std::vector<Rgb>& table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        const int32_t c = lookup(int32_t(i));
        EXPECT_EQ(c & 0xFF, table[i].r);
        EXPECT_EQ((c >> 8) & 0xFF, table[i].g);
        EXPECT_EQ((c >> 16) & 0xFF, table[i].b);
        EXPECT_EQ(c >> 24, 0);
    }
    // Tries both neighbours of the valid range and both ends of the type. The 0 returned there is
    // also plain black, which some tables contain, so a caller cannot tell the two apart by the
    // value.
    for (int32_t outside : {-1, int32_t(table.size()), INT32_MIN, INT32_MAX})
        EXPECT_EQ(lookup(outside), 0) << outside;
}

} // namespace

TEST(ColorMaps, EveryFamilyGivesItsTable)
{
    struct Case {
        const char* family;
        std::function<int32_t(int32_t)> lookup;
        std::vector<Rgb> table;
    };
    // The functions below capture these objects by reference, so the maps have to live as long as
    // the cases.
    const ColorMapOfQVSeries qv;
    const ColorMapOfQVSSeries qvs;
    const ColorMapOfVORNA vorna;
    const ColorMapOfZPSeries zp;
    const ColorMapOfYQSeries yq;
    const ColorMapOfJXSeries jx;
    const std::vector<Case> cases{
        {"QV", [&](int32_t i) { return qv.GetColor(i); }, kQvTable},
        {"QVS", [&](int32_t i) { return qvs.GetColor(i); }, qvsTable()},
        {"VORNA", [&](int32_t i) { return vorna.GetColor(i); }, vornaTable()},
        {"ZP", [&](int32_t i) { return zp.GetColor(i); }, kZpTable},
        {"YQ", [&](int32_t i) { return yq.GetColor(i); }, kYqTable},
        {"JX", [&](int32_t i) { return jx.GetColor(i); }, kJxTable},
        {"QV palette", [&](int32_t i) { return qv.GetColorHW(i); }, kPalette},
        {"QVS palette", [&](int32_t i) { return qvs.GetColorHW(i); }, kPalette},
        {"VORNA palette", [&](int32_t i) { return vorna.GetColorHW(i); }, kPalette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        expectTable(c.lookup, c.table);
    }
    EXPECT_EQ(jx.GetColor(6), RgbColor(255, 0, 0));
    EXPECT_EQ(qv.GetColorHW(15), 0xFFFFFF);
}
