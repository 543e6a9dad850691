#pragma once
// Inputs shared by the timing programs.

#include <QByteArray>
#include <QString>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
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
// 2024/01/01 00:00:00.0 (year/month/day order), about 87 bytes a row for 10 channels.
inline QByteArray csvFile(int channels, int rows)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(rows) * (20 + 9 * channels) + 64);
    bytes += "Date,Time";
    for (int k = 1; k <= channels; ++k)
        bytes += ",CH" + QByteArray::number(k) + " [degC]";
    bytes += "\r\n";
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        const int s = r / 10;
        bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, "2024/01/%02d,%02d:%02d:%02d.%d", 1 + s / 86400,
                                                              s / 3600 % 24, s / 60 % 60, s % 60, r % 10));
        for (int k = 1; k <= channels; ++k)
            bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, ",%.2f", ((r * 7 + k * 13) % 20000) / 100.0 - 50.0));
        bytes += "\r\n";
    }
    return bytes;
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
