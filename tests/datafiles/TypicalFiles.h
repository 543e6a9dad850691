#pragma once
// One typical small file of each recorder family, shared by the tests of this folder. Every
// family starts its recording at 2014-03-05 10:20:30 (447,330,030 seconds after 2000-01-01).

#include "fixtures/RecorderFiles.h"

namespace typical {

constexpr int64_t kStart = 447330030;
constexpr uint32_t kStart1970 = uint32_t(kStart + 946684800);

// QV2, plain values, three channels (the third in exponent form and without tag), 5 samples.
inline fixtures::QvfFile qvf()
{
    fixtures::QvfFile f;
    f.start = uint32_t(kStart);
    f.startTenths = 7;
    f.interval = 10;
    f.channels = {
        {.tag = "TEMP", .unit = "degC", .channelNo = 0, .scaleLow = -2000, .lowDecimals = 1, .scaleHigh = 5000,
         .highDecimals = 1, .colour = 1, .decimals = 1},
        {.tag = "PRESS", .unit = "kPa", .channelNo = 1, .scaleLow = 0, .scaleHigh = 1000, .colour = 2},
        {.tag = "", .unit = "", .channelNo = 2, .exponentForm = 1, .scaleLow = 3200, .lowDecimals = 2,
         .scaleHigh = 3956, .highDecimals = 2, .colour = 3},
    };
    for (int16_t s = 0; s < 5; ++s)
        f.samples.push_back({{.code = int16_t(100 + s)}, {.code = int16_t(200 + s)}, {.code = 3200}});
    return f;
}

// DN30: channels 1 and 2 (group 1, alarm level 1 monitored) and 13 (group 2), 4 records.
inline fixtures::DnfFile dnf()
{
    fixtures::DnfFile f;
    f.masks = {0x1003, 0x0001, 0, 0, 0};
    f.decimals[0][0] = 1;
    f.decimals[0][1] = 2;
    f.decimals[1][0] = 3;
    f.interval = 500;
    f.start = uint32_t(kStart);
    for (int16_t s = 0; s < 4; ++s)
        f.records.push_back({int16_t(10 + s), int16_t(20 + s), /*alarm word*/ 0x0002, int16_t(30 + s)});
    return f;
}

// ZP00: channel numbers 1, 2, 3; channel 1 a measured input, 2 with its own settings, 3 in
// exponent form; 6 samples.
inline fixtures::ZpFile zp()
{
    fixtures::ZpFile f;
    f.channelFields = {" 1", " 2", " 3"};
    f.inputs[1] = {.high = "100.0", .low = "0.0", .unit = "degC", .tag = "OVEN", .colour = '4'};
    f.displays[1] = {.kind = '0'};
    f.displays[2] = {.kind = '1', .high = " 5.00", .low = "-5.00", .unit = "mV", .tag = "SIGNAL", .colour = '5'};
    f.displays[3] = {.kind = '6', .high = "1000", .low = "0", .unit = "", .tag = "", .colour = '6'};
    for (int16_t s = 0; s < 6; ++s)
        f.samples.push_back({int16_t(s * 100), 0, 3202});
    return f;
}

// YQ5, layout version 2, two channels, 4 records one second apart.
inline fixtures::YqFile y7f()
{
    fixtures::YqFile f;
    f.interval = 10;
    f.channels = {
        {.channelNo = 1, .tag = "FLOW", .unit = "m3/h", .decimals = 1, .low16 = -100, .high16 = 900,
         .scaleDecimals = 1, .colour = 2},
        {.channelNo = 7, .tag = "", .unit = "", .decimals = 0, .low16 = 0, .high16 = 50, .colour = 4},
    };
    for (uint32_t s = 0; s < 4; ++s)
        f.records.push_back({kStart1970 + s, {{.code = 100}, {.code = 200}}});
    return f;
}

// Three channels, 4 records one second apart.
inline fixtures::WzmFile wzm()
{
    fixtures::WzmFile f;
    f.channels = {{"LEVEL1", "mm", 0, 500, 1}, {"LEVEL2", "mm", -10, 10, 2}, {"T", "degC", 0, 100, 0}};
    for (int s = 0; s < 4; ++s)
        f.records.push_back({fixtures::wzmStamp(2014, 3, 5, 10, 20, 30 + s), {1.5f, 2.5f, 3.5f}});
    return f;
}

} // namespace typical
