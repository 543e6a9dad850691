#pragma once
// The files of the comment benchmarks: recorder (QVF) and CSV files of 10 channels whose comments
// are spread over their samples, and the counts of a chart's label drawing that a build may lack.

#include "LoaderBench.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/RecorderFiles.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>

namespace bench::comments {

constexpr int kChannels = 10;
constexpr int kSamples = 36000; // ten hours at one sample a second
constexpr int kComments = 65535; // a recorder file's most

// A comment text of about `length` characters: its number, then words.
inline QByteArray commentText(int i, int length)
{
    QByteArray text = "Comment " + QByteArray::number(i + 1) + " batch A";
    static const QByteArray words = " lot 7 tank 12 valve open pressure 0.82 MPa checked by shift B;";
    while (text.size() < length)
        text += words;
    return text.left(std::max<qsizetype>(length, 0));
}

// A QVF file of `samples` samples from `start` (seconds since 2000), one a second, with
// `comments` comments of `length` characters spread over them a few a second apart by tenths,
// all at the middle of the Y axis (display position 7 of 14).
inline QByteArray qvfFile(uint32_t start, int samples, int comments, int length)
{
    fixtures::QvfFile file = bench::qvfFile(kChannels, samples);
    file.start = start;
    file.commentBlockSize = uint32_t(std::max(44, length + 12));
    for (int i = 0; i < comments; ++i) {
        const int64_t tenth = int64_t(i) * samples * 10 / std::max(comments, 1);
        file.commentBlocks.push_back(fixtures::qvfCommentBlock(file.commentBlockSize, start + uint32_t(tenth / 10),
                                                               uint32_t(tenth % 10), commentText(i, length), 7));
    }
    return file.build();
}

// The program's CSV form of `samples` samples and `comments` comments of the texts `textOf`
// gives, spread over them a few a second apart by tenths (UTF-8).
template <class TextOf>
QByteArray csvFile(int samples, int comments, TextOf&& textOf)
{
    fixtures::CsvFile file = fixtures::numericCsv(kChannels, samples);
    file.intervalMs = 1000;
    file.utf8 = true;
    for (int i = 0; i < comments; ++i) {
        const int64_t tenth = int64_t(i) * samples * 10 / std::max(comments, 1);
        file.comments.push_back({vb::Date(file.start.serial + double(tenth / 10) / 86400.0), int(tenth % 10), textOf(i)});
    }
    return file.build();
}

// The label texts the chart has laid out (none counted by a build that keeps no laid-out texts).
template <class C>
std::int64_t textsLaidOut(const C& chart)
{
    if constexpr (requires { chart.labelTextLayoutCount(); })
        return chart.labelTextLayoutCount();
    else
        return 0;
}

} // namespace bench::comments
