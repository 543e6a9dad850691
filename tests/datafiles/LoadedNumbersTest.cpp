// The numbers a loader hands over with the data table: kept bit for bit in the chart's compact
// form or as doubles, served for the columns whose cells they came from until those change.
#include "datafiles/LoadedNumbers.h"
#include "datafiles/NumberText.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/DecimalCodes.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/memory/PageMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using datafiles::LoadedNumbers;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// One column of `runs` runs of the given numbers each, written run by run.
LoadedNumbers loaded(const std::vector<std::vector<double>>& runs, int32_t runRows)
{
    int32_t rows = 0;
    for (const auto& run : runs)
        rows += int32_t(run.size());
    LoadedNumbers numbers(1, rows, runRows, QStringLiteral("."));
    int32_t first = 1;
    for (const auto& run : runs) {
        LoadedNumbers::Run writer = numbers.run(2, first);
        for (const double v : run)
            writer.add(v);
        first += int32_t(run.size());
    }
    return numbers;
}

std::vector<double> readAll(const LoadedNumbers& numbers)
{
    std::vector<double> out(size_t(numbers.rows()));
    numbers.read(2, 1, numbers.rows(), out.data());
    return out;
}

} // namespace

TEST(LoadedNumbers, EveryNumberReadsBackBitForBit)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        bool codes; // all of them have a code
    };
    const Case cases[] = {
        {"whole numbers", {1, -2, 30000, 0, -32768}, true},
        {"decimals growing run by run", {1, 1.5, -1.25, 1.125, 2, 0.0001}, true},
        {"rows without a number", {kNaN, 3.5, kNaN}, true},
        {"the largest codes of a scale", {214748.3647, -214748.3647}, true},
        {"seven decimals", {0.1234567, 123.4567891}, true},
        {"eight decimals", {0.5, 0.12345678}, false},
        {"negative zero", {1.5, -0.0, 2}, false},
        {"the status value", {12, 1.0E308}, false},
        {"beyond 32 bits", {3.0E9, 1}, false},
        {"tiny", {1.0E-9}, false},
        {"a third", {1.0 / 3.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedNumbers numbers = loaded({c.values}, int32_t(c.values.size()));
        ASSERT_TRUE(numbers.covers(2));
        const std::vector<double> back = readAll(numbers);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_TRUE(sameBits(back[i], c.values[i])) << i << ": " << back[i] << " for " << c.values[i];
        platform::LargeVector<int32_t> codes;
        double scale = 0.0;
        ASSERT_EQ(numbers.takeCodes(2, codes, scale), c.codes);
        if (!c.codes)
            continue;
        ASSERT_EQ(codes.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (std::isnan(c.values[i]))
                EXPECT_EQ(codes[i], platform::chart::kHoleCode);
            else
                EXPECT_TRUE(sameBits(double(codes[i]) / scale, c.values[i])) << i;
        }
        EXPECT_FALSE(numbers.covers(2)) << "given away";
    }
}

TEST(LoadedNumbers, RunsOfDifferentScalesMeetUnderTheLargest)
{
    LoadedNumbers numbers = loaded({{1, 2, 3}, {0.5, kNaN, -0.25}}, 3);
    platform::LargeVector<int32_t> codes;
    double scale = 0.0;
    ASSERT_TRUE(numbers.takeCodes(2, codes, scale));
    EXPECT_EQ(scale, 100.0);
    EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.end()),
              (std::vector<int32_t>{100, 200, 300, 50, platform::chart::kHoleCode, -25}));

    // A run whose codes would leave 32 bits under the larger scale keeps the column as it is.
    LoadedNumbers wide = loaded({{2.0E9, -2.0E9}, {0.5, 1}}, 2);
    EXPECT_FALSE(wide.takeCodes(2, codes, scale));
    ASSERT_TRUE(wide.covers(2));
    const std::vector<double> back = readAll(wide);
    EXPECT_EQ(back, (std::vector<double>{2.0E9, -2.0E9, 0.5, 1}));
}

TEST(LoadedNumbers, AColumnCountsOnlyWithEveryRunWrittenWhole)
{
    LoadedNumbers numbers(2, 5, 2, QStringLiteral("."));
    EXPECT_FALSE(numbers.covers(2)) << "nothing written";
    for (const int32_t first : {1, 3, 5}) {
        LoadedNumbers::Run run = numbers.run(2, first);
        for (int32_t row = first; row <= std::min(first + 1, 5); ++row)
            run.add(row);
    }
    EXPECT_TRUE(numbers.covers(2));
    EXPECT_FALSE(numbers.covers(4)) << "the other channel";
    {
        LoadedNumbers::Run run = numbers.run(2, 3);
        run.add(7); // one of its two rows: the run is left unfinished
    }
    EXPECT_FALSE(numbers.covers(2));
    {
        LoadedNumbers::Run run = numbers.run(2, 3);
        run.add(7);
        run.add(8);
        run.add(9); // beyond the run: not taken
    }
    ASSERT_TRUE(numbers.covers(2));
    EXPECT_EQ(readAll(numbers), (std::vector<double>{1, 2, 7, 8, 5}));
    double outside[2] = {0, 0};
    numbers.read(2, 0, 0, outside);
    numbers.read(2, 6, 6, outside + 1);
    EXPECT_TRUE(std::isnan(outside[0]) && std::isnan(outside[1]));

    // Runs that do not start a run of the column, or lie outside it, write nothing.
    for (const auto& [col, first] : {std::pair(2, 2), std::pair(2, 7), std::pair(3, 1), std::pair(6, 1), std::pair(0, 1)}) {
        LoadedNumbers::Run run = numbers.run(col, first);
        run.add(99);
        run.add(99);
    }
    EXPECT_EQ(readAll(numbers), (std::vector<double>{1, 2, 7, 8, 5}));
    numbers.drop(2);
    EXPECT_FALSE(numbers.covers(2));
}

// A recorder file of many channels of a million samples: columns whose every number has a code
// take the memory of their codes alone, the room for doubles beside them none; a column with a
// run of doubles among runs written on several threads at once reads back as written.
TEST(LoadedNumbers, ColumnsOfCodesTakeNoMemoryForDoubles)
{
    constexpr int32_t kChannels = 12;
    constexpr int32_t kRows = 1000000;
    constexpr int32_t kRunRows = 1024;
    constexpr int kThreads = 4;
    const auto value = [](int32_t k, int32_t row) {
        // Channel 12 has one run of numbers without a code.
        return k == kChannels && (row - 1) / kRunRows == 500 ? row + 0.123456789012 : double(row % 20000 - k) / 10;
    };
    LoadedNumbers numbers(kChannels, kRows, kRunRows, QStringLiteral("."));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int32_t first = 1 + t * kRunRows; first <= kRows; first += kThreads * kRunRows) {
                std::vector<LoadedNumbers::Run> runs = numbers.runs(kChannels, first);
                for (int32_t row = first; row < first + kRunRows && row <= kRows; ++row) {
                    for (int32_t k = 1; k <= kChannels; ++k)
                        runs[size_t(k - 1)].add(value(k, row));
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();

    // The codes, and at most the doubles of channel 12.
    EXPECT_LE(numbers.residentBytes(), platform::pages::rounded(kRows * sizeof(int32_t)) * kChannels + kRows * sizeof(double));
    std::vector<double> back(kRows);
    for (int32_t k = 1; k <= kChannels; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(numbers.covers(2 * k));
        numbers.read(2 * k, 1, kRows, back.data());
        int wrong = 0;
        for (int32_t row = 1; row <= kRows; ++row) {
            if (!sameBits(back[size_t(row - 1)], value(k, row)) && ++wrong <= 3)
                ADD_FAILURE() << "row " << row << ": " << back[size_t(row - 1)];
        }
    }
}

TEST(LoadedNumbers, CodesMovedToALargerScaleStandForTheSameDoubles)
{
    // What lets runs of different scales meet: code c under 10^s and c x 10^k under 10^(s + k)
    // are the same number, and each division rounds it correctly.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int32_t> anyCode(std::numeric_limits<int32_t>::min() + 1,
                                                   std::numeric_limits<int32_t>::max());
    std::uniform_int_distribution<int32_t> smallCode(-214748, 214748);
    int checked = 0;
    for (int i = 0; i < 2000000; ++i) {
        const int32_t code = i % 2 ? anyCode(random) : smallCode(random);
        const int s = int(random() % 7);
        const int steps = 1 + int(random() % uint64_t(platform::chart::kCodeScaleCount - 1 - s));
        int32_t moved = 0;
        if (!platform::chart::rescaledCode(code, steps, moved))
            continue;
        ++checked;
        const double before = double(code) / platform::chart::kCodeScales[s];
        const double after = double(moved) / platform::chart::kCodeScales[s + steps];
        ASSERT_TRUE(sameBits(before, after)) << code << " under 10^" << s << ", moved by " << steps;
    }
    EXPECT_GT(checked, 900000);
}

TEST(LoadedNumbers, APlainNumberReadsAsItsCellUnderEitherSeparator)
{
    // The CSV loader hands over the number it read from the file's text, and its cell holds that
    // text (with the user's separator): the two must read alike, bit for bit.
    std::mt19937_64 random(49);
    const auto digits = [&](int n) {
        QByteArray text;
        for (int k = 0; k < n; ++k)
            text += char('0' + random() % 10);
        return text;
    };
    for (const char* separator : {".", ","}) {
        SCOPED_TRACE(separator);
        platform::LocaleInfo info;
        info.decimalSeparator = QString::fromLatin1(separator);
        info.thousandSeparator = QStringLiteral(" ");
        const platform::ScopedUserLocale locale{info};
        int compared = 0;
        for (int i = 0; i < 400000; ++i) {
            QByteArray text = random() % 4 == 0 ? "-" : random() % 8 == 0 ? "+" : "";
            const int whole = 1 + int(random() % 6);
            text += digits(whole);
            if (random() % 3 != 0)
                text += "." + digits(int(random() % 7));
            if (random() % 6 == 0)
                text += (random() % 2 ? "E-" : "E+") + digits(1 + int(random() % 2));
            if (text.size() > 8)
                continue;
            double fromFile = 0.0;
            if (!datafiles::PlainNumber(text, '.', fromFile))
                continue;
            QByteArray stored = text;
            stored.replace('.', separator[0]);
            clsStorage::Cell cell;
            cell.fill(' ');
            std::memcpy(cell.data(), stored.constData(), size_t(stored.size()));
            ASSERT_TRUE(sameBits(clsStorage::NumberOfCell(cell), fromFile)) << text.constData();
            ++compared;
        }
        EXPECT_GT(compared, 200000);
    }
}

TEST(LoadedNumbers, TheTableServesThemUntilTheColumnChanges)
{
    clsStorage table;
    table.setMaxRows(3);
    table.setMaxCols(4);
    for (int32_t row = 1; row <= 3; ++row) {
        table.SetText(2, row, QString::number(row));
        table.SetText(4, row, QString::number(-row));
    }
    // Numbers that differ from the cells on purpose show which of the two a read takes.
    const auto adopt = [&](int32_t rows, const QString& separator) {
        LoadedNumbers numbers(2, rows, 2, separator);
        for (int32_t first = 1; first <= rows; first += 2) {
            LoadedNumbers::Run run = numbers.run(2, first);
            for (int32_t row = first; row <= std::min(rows, first + 1); ++row)
                run.add(row * 100.0);
        }
        table.AdoptLoadedNumbers(std::move(numbers));
    };
    const auto column = [&](int32_t col) {
        std::vector<double> out(3);
        table.ColumnNumbersInto(col, 1, 3, out.data());
        return out;
    };
    const QString separator = platform::userLocale().decimalSeparator;
    adopt(3, separator);
    EXPECT_EQ(column(2), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(column(4), (std::vector<double>{-1, -2, -3})) << "a column without loaded numbers";
    EXPECT_EQ(table.ColumnNumbers(2).at(2), 200);
    table.ReleaseNumbers();
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 3})) << "released";

    adopt(3, separator);
    const int32_t read[] = {2};
    table.ReleaseLoadedNumbers(read);
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 3})) << "given back after use";

    adopt(3, separator);
    table.SetText(2, 3, QStringLiteral("7"));
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 7})) << "a changed cell";
    adopt(2, separator);
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 7})) << "numbers of another row count";
    adopt(3, separator == u"," ? QStringLiteral(".") : QStringLiteral(","));
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 7})) << "read under another separator";
    adopt(3, separator);
    table.setMaxRows(4);
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 7})) << "the table's shape changed";

    table.setMaxRows(3);
    adopt(3, separator);
    platform::LargeVector<int32_t> codes;
    double scale = 0.0;
    EXPECT_FALSE(table.TakeLoadedCodes(4, codes, scale));
    ASSERT_TRUE(table.TakeLoadedCodes(2, codes, scale));
    EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.end()), (std::vector<int32_t>{100, 200, 300}));
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(column(2), (std::vector<double>{1, 2, 7})) << "given away: the cells serve again";
    EXPECT_FALSE(table.TakeLoadedCodes(2, codes, scale));
}
