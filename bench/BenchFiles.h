#pragma once
// Inputs shared by the timing programs.

#include <QByteArray>
#include <QString>
#include <QElapsedTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <functional>
#include <cstdio>
#include <ctime>

namespace bench {

// Processor time of the whole process so far, in ms.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Best of `runs` timings of f, in ms.
inline double best(int runs, const std::function<void()>& f)
{
    double b = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, double(t.nsecsElapsed()) / 1e6);
    }
    return b;
}

// The values of recorder channel c (from 0) over `points` samples: a slow wave with noise,
// 20 x c + 15 sin(i / (3000 + 500 c)) + a noise of -1 .. 1.
inline std::vector<double> waveValues(int c, int points)
{
    std::vector<double> values(size_t(std::max(points, 0)));
    unsigned seed = 12345u + unsigned(c);
    for (int i = 0; i < points; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        values[size_t(i)] = 20.0 * c + 15.0 * std::sin(i / (3000.0 + 500.0 * c)) + 2.0 * noise;
    }
    return values;
}

// A Japanese comment text of `length` characters: its number, then words of kanji, kana and
// punctuation (a script change every two characters or so).
inline QString japaneseText(int i, int length)
{
    QString text = QStringLiteral("コメント%1 ").arg(i + 1);
    static const QString words = QStringLiteral("温度上昇を確認、タンク十二番の弁を開放し圧力を点検済み。担当は夜勤の班長、記録は日報へ。");
    while (text.size() < length)
        text += words;
    return text.left(std::max(length, 0));
}

// A CSV data file of `channels` value columns ("CHk [degC]") and `rows` rows ten per second from
// 2024/01/01 00:00:00.0 (year/month/day order), the value of channel k at row r written by
// value(r, k, text) into text (room for 60 bytes), which yields its length.
template <typename Value>
QByteArray csvFileWith(int channels, int rows, int rowBytes, Value value)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(rows) * rowBytes + 64);
    bytes += "Date,Time";
    for (int k = 1; k <= channels; ++k)
        bytes += ",CH" + QByteArray::number(k) + " [degC]";
    bytes += "\r\n";
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        const int s = r / 10;
        bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, "2024/01/%02d,%02d:%02d:%02d.%d", 1 + s / 86400,
                                                              s / 3600 % 24, s / 60 % 60, s % 60, r % 10));
        for (int k = 1; k <= channels; ++k) {
            buf[0] = ',';
            bytes += QByteArray::fromRawData(buf, 1 + value(r, k, buf + 1));
        }
        bytes += "\r\n";
    }
    return bytes;
}

// csvFileWith of values of two decimals, about 87 bytes a row for 10 channels.
inline QByteArray csvFile(int channels, int rows)
{
    return csvFileWith(channels, rows, 20 + 9 * channels, [](int r, int k, char* text) {
        return std::snprintf(text, 60, "%.2f", ((r * 7 + k * 13) % 20000) / 100.0 - 50.0);
    });
}

// How the values of a CSV file are written: two decimals (csvFile's values); the values of a
// smooth signal at full precision, as many programs write a double (the shortest text that reads
// back as it, mostly 16 or 17 digits: "45.237955396219824"); or the same values at 6 significant
// digits ("45.238"); or random doubles from 0 to 1 at full precision, as a script writes them
// (Python's repr of random.random(): "0.8444218515250481", "0.25891675029296335").
enum class CsvNumbers { TwoDecimals, Full, Six, Random };

// Names a form on the command line: "full", "six", "random"; anything else is the two decimals.
inline CsvNumbers csvNumbersNamed(const char* name)
{
    if (name && std::strcmp(name, "full") == 0)
        return CsvNumbers::Full;
    if (name && std::strcmp(name, "six") == 0)
        return CsvNumbers::Six;
    if (name && std::strcmp(name, "random") == 0)
        return CsvNumbers::Random;
    return CsvNumbers::TwoDecimals;
}

inline const char* csvNumbersName(CsvNumbers numbers)
{
    switch (numbers) {
    case CsvNumbers::Full:
        return "full precision";
    case CsvNumbers::Six:
        return "6 digits";
    case CsvNumbers::Random:
        return "random doubles at full precision";
    case CsvNumbers::TwoDecimals:
        break;
    }
    return "two decimals";
}

// The random double from 0 to 1 of channel k at row r (53 random binary digits, the same on
// every run), whose shortest text a full-precision file holds.
inline double randomValue(int r, int k)
{
    uint64_t x = uint64_t(r) * 0x9E3779B97F4A7C15ULL + uint64_t(k) * 0xD1B54A32D192ED03ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return double(x >> 11) * 0x1p-53;
}

// csvFileWith of values written in `numbers`: the full and six-digit forms write the same signal
// (channel k at row r: 50 sin(r / 1000 (k + 1) + k) + k).
inline QByteArray csvFileOf(int channels, int rows, CsvNumbers numbers)
{
    if (numbers == CsvNumbers::TwoDecimals)
        return csvFile(channels, rows);
    if (numbers == CsvNumbers::Random) {
        return csvFileWith(channels, rows, 20 + 20 * channels, [](int r, int k, char* text) {
            return int(std::to_chars(text, text + 60, randomValue(r, k)).ptr - text);
        });
    }
    return csvFileWith(channels, rows, 20 + 20 * channels, [numbers](int r, int k, char* text) {
        const double v = 50 * std::sin(r / 1000.0 * (k + 1) + k) + k;
        return numbers == CsvNumbers::Full ? int(std::to_chars(text, text + 60, v).ptr - text)
                                           : std::snprintf(text, 60, "%.6g", v);
    });
}

// The numbers of csvFile(channels, rows) as a plain table for a general plotting program: a
// header line, then per row its time in seconds from the first row and the same value texts,
// separated by blanks (the form such programs read without being told a delimiter).
inline QByteArray plainTable(int channels, int rows)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(rows) * (10 + 8 * channels) + 64);
    bytes += "Time";
    for (int k = 1; k <= channels; ++k)
        bytes += " CH" + QByteArray::number(k);
    bytes += "\n";
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, "%d.%d", r / 10, r % 10));
        for (int k = 1; k <= channels; ++k)
            bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, " %.2f", ((r * 7 + k * 13) % 20000) / 100.0 - 50.0));
        bytes += "\n";
    }
    return bytes;
}

} // namespace bench
