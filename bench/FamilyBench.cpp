// Timing of the loaders of the other recorder families, each on a file of about 3,600,000
// channel-points, in a fresh window: DN (36 channels x 100,000 records), ZP (30 channels x
// 120,000 samples), WZM record files and Y7F files of float samples (36 channels x 100,000
// records each). Run:
// build/release/bin/bench_families
#include "LoaderBench.h"
#include "fixtures/RecorderFiles.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>

namespace {

// Builds four recorder files in memory from sine waves, writes them to the bench folder and times
// the load of each in its own window. Each builder fills a fixture struct and returns the bytes of
// its build(). All four files are written before the first load, so making them is not part of a
// timed load. The factor c + 1 gives each channel its own frequency.
QByteArray dnFile()
{
    fixtures::DnfFile f;
    // Each 0x0FFF has 12 bits set, so three give 36, the number of words pushed for each record;
    // change the two together.
    f.masks = {0x0FFF, 0x0FFF, 0x0FFF, 0, 0};
    f.interval = 1000;
    f.start = 400000000;
    f.records.reserve(100000);
    for (int s = 0; s < 100000; ++s) {
        std::vector<int16_t>& words = f.records.emplace_back();
        for (int c = 0; c < 36; ++c)
            words.push_back(int16_t(1000 * std::sin(s * 0.001 * (c + 1))));
    }
    return f.build();
}

QByteArray zpFile()
{
    fixtures::ZpFile f;
    for (int c = 1; c <= 30; ++c) {
        // Padded to two characters: 1 becomes " 1", 10 stays "10".
        f.channelFields.push_back(QByteArray::number(c).rightJustified(2, ' '));
        // The keys run from 1 to 30, while the sample loop below counts its 30 columns from 0.
        f.displays[c] = {.kind = '1', .high = "1000", .low = "0", .unit = "mV", .tag = "CH" + QByteArray::number(c)};
    }
    f.samples.reserve(120000);
    for (int s = 0; s < 120000; ++s) {
        std::vector<int16_t>& row = f.samples.emplace_back();
        for (int c = 0; c < 30; ++c)
            row.push_back(int16_t(20000 * std::sin(s * 0.001 * (c + 1))));
    }
    return f.build();
}

QByteArray wzmFile()
{
    fixtures::WzmFile f;
    for (int c = 0; c < 36; ++c)
        f.channels.push_back({QByteArray("TAG") + QByteArray::number(c + 1), "mm", 0, 1000, 1});
    // The values stay between 100 and 900, inside the 0 and 1000 given to each channel.
    f.addRecords(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1, 100000,
                 [](int k, int c) { return float(500 + 400 * std::sin(k * 0.001 * (c + 1))); });
    return f.build();
}

// Y7F of six-byte float samples, layout version 3, records a second apart.
QByteArray yqFloatFile()
{
    fixtures::YqFile f;
    f.version = 3;
    f.entrySize = 64;
    f.dataType = 2;
    f.interval = 10;
    for (int c = 0; c < 36; ++c)
        f.channels.push_back({.channelNo = uint16_t(c + 1), .tag = "F" + QByteArray::number(c + 1), .scaleDecimals32 = 2});
    f.records.reserve(100000);
    for (uint32_t s = 0; s < 100000; ++s) {
        fixtures::YqRecord& r = f.records.emplace_back();
        r.stamp = 1400000000 + s;
        // Rounding before the division leaves two decimals, in step with scaleDecimals32 = 2: for
        // s = 1 and c = 0, 49.99999 rounds to 50 and gives 0.5.
        for (int c = 0; c < 36; ++c)
            r.columns.push_back({.value = float(std::round(50000 * std::sin(s * 0.001 * (c + 1))) / 100)});
    }
    return f.build();
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    struct Family {
        const char* name;
        QString file;
    } const families[] = {
        {"DN, 36 channels x 100,000 records", setting.folder.write(QStringLiteral("big.DNF"), dnFile())},
        {"ZP, 30 channels x 120,000 samples", setting.folder.write(QStringLiteral("big.ZPF"), zpFile())},
        {"WZM, 36 channels x 100,000 records", setting.folder.write(QStringLiteral("big.WZM"), wzmFile())},
        {"Y7F floats, 36 channels x 100,000 records", setting.folder.write(QStringLiteral("big.Y7F"), yqFloatFile())},
    };
    int slot = 1;
    for (const Family& family : families) {
        // The window lives for one pass of the loop, so it is destroyed before the next family's
        // is made.
        frmScrollTime window(int16_t(slot++));
        bench::timedLoad(window, family.file, family.name);
    }
    // This peak also covers building the files, so it cannot be put down to one family.
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
