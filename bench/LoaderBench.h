#pragma once
// What the loader timing programs need around a trend window: the application on the offscreen
// platform, message boxes printed and closed, a program folder with a language table, the
// services under a locale, work folders and a folder for the generated files.

#include "workspace/WindowSlots.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Sets the peak resident memory of the process back to its current resident memory.
inline bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

inline int& offscreen(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// Message boxes are printed and closed instead of waiting for a click.
inline void printMessageBoxes()
{
    setMessageBoxHook([](frmMessageBox& box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.lblMessage->text()));
        box.reject();
    });
}

// A QVF file of `channels` channels and `samples` samples, one a second, with values that
// change from sample to sample and channel to channel.
inline fixtures::QvfFile qvfFile(int channels, int samples)
{
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < channels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1)});
    for (int s = 0; s < samples; ++s) {
        auto& row = file.samples.emplace_back();
        for (int c = 0; c < channels; ++c)
            row.push_back({.code = int16_t((s * 7 + c * 13) % 20000 - 10000)});
    }
    return file;
}

// Loads a file into the window as the open command does: a CSV file with LoadFileDataCsv, a
// recorder file as the window's set of one with LoadFileData.
inline LoadResult loadInto(frmScrollTime& window, const QString& path, bool csv)
{
    if (csv)
        return window.LoadFileDataCsv(path);
    window.fileSet().mFileNames = {path};
    window.fileSet().mFileCount = 1;
    return window.LoadFileData(window.fileSet());
}

struct LoaderBench {
    LoaderBench(int& argc, char** argv, const char* locale) : app(offscreen(argc), argv), services(locale)
    {
        printMessageBoxes();
    }

    // Peak resident memory of the process so far, in MB.
    static double peakMb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024.0;
    }

    QApplication app;
    fixtures::ScopedProgramFolder program;
    bool languageTable = (program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)), true);
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
};

// Registers the window for its slot as the program does with its own windows, gives it a
// working size, loads the recorder file at `path` into it and prints how long that took.
inline LoadResult timedLoad(frmScrollTime& window, const QString& path, const char* what)
{
    gTrendWin[size_t(window.slotNumber() - 1)] = &window;
    window.resize(1200, 700);
    QElapsedTimer timer;
    timer.start();
    const LoadResult result = loadInto(window, path, false);
    std::printf("%s: %s in %lld ms\n", what, result == LoadResult::Loaded ? "loaded" : "NOT loaded",
                static_cast<long long>(timer.elapsed()));
    return result;
}

// Shows the window at its working size first, as the program shows its windows before it loads
// them (the first show sets the window up empty), then loads `path` into it as timedLoad does.
inline LoadResult shownTimedLoad(frmScrollTime& window, const QString& path, const char* what)
{
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    return timedLoad(window, path, what);
}

// A QVF file of 36 channels x 100,000 samples (3,600,000 channel-points), one sine wave of its
// own frequency a channel.
inline QByteArray bigWaveQvf()
{
    constexpr int kChannels = 36;
    constexpr int kSamples = 100000;
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1), .scaleHigh = 20000});
    for (int s = 0; s < kSamples; ++s) {
        auto& row = file.samples.emplace_back();
        for (int c = 0; c < kChannels; ++c)
            row.push_back({.code = int16_t(10000 + 8000 * std::sin(s * 0.001 * (c + 1)))});
    }
    return file.build();
}

// A Y7F file of 36 channels x 100,000 records of float samples (layout version 3, a second
// apart), one wave of its own frequency a channel between 10 and 90; with `wide` the same samples
// a hundredth of that (0.1 .. 0.9), whose seven digits ("0.5234567") are longer than a cell of
// the data table: every value of that file is kept beside its cell.
inline QByteArray floatY7f(bool wide)
{
    constexpr int kChannels = 36;
    constexpr uint32_t kRecords = 100000;
    fixtures::YqFile f;
    f.version = 3;
    f.entrySize = 64;
    f.dataType = 2;
    f.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        f.channels.push_back({.channelNo = uint16_t(c + 1), .tag = "F" + QByteArray::number(c + 1), .scaleDecimals32 = 2});
    f.records.reserve(kRecords);
    for (uint32_t s = 0; s < kRecords; ++s) {
        fixtures::YqRecord& r = f.records.emplace_back();
        r.stamp = 1400000000 + s;
        for (int c = 0; c < kChannels; ++c) {
            const double v = 50 + 40 * std::sin(s * 0.001 * (c + 1) + c);
            r.columns.push_back({.value = float(wide ? v / 100 : v)});
        }
    }
    return f.build();
}

} // namespace bench
