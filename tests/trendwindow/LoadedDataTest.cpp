// What a load leaves in the window, pinned: the data table takes memory only for what the file
// holds (the alarm columns of a file without alarms are never touched), and the cells, series,
// statistics and alarm matrix of large files stay exactly what they were when these digests were
// taken (a change of the loaders' inner loops must not alter one bit of them). Taken again when
// the mean and the deviation came to be made from exact sums and rounded at the values' precision
// (everything else checked unchanged against the earlier digests).
#include "LoaderTestSupport.h"

#include "fixtures/CsvFiles.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/graph/AlarmMatrix.h"

#include <QCryptographicHash>
#include <QFile>
#include <zip.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t kSlot = 1;

class LoadedData : public LoaderWindowTest {
protected:
    LoadedData() : LoaderWindowTest(kSlot) {}
};

// 36 channels of sine waves (one frequency a channel), scale 0..20000; `alarmed` channels carry
// an alarm on levels 1 and 2 at every 997th sample.
fixtures::QvfFile waveFile(int samples, std::initializer_list<int> alarmed = {})
{
    constexpr int kChannels = 36;
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1), .scaleHigh = 20000});
    file.samples.resize(size_t(samples));
    for (int s = 0; s < samples; ++s) {
        auto& row = file.samples[size_t(s)];
        row.reserve(kChannels);
        for (int c = 0; c < kChannels; ++c)
            row.push_back({.code = int16_t(10000 + 8000 * std::sin(s * 0.001 * (c + 1)))});
        if (s % 997 == 5) {
            for (const int c : alarmed)
                row[size_t(c - 1)].alarm12 = uint8_t(0x13 | (s % 3 + 1) << 5);
        }
    }
    return file;
}

// A digest of everything a load makes: every cell of the data table, the X and Y values and the
// statistics of every series of the trend chart, and the alarm matrix.
std::string loadedDigest(frmScrollTime& window)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&](const auto& value) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    };
    const clsStorage& table = window.spreadReadData();
    add(table.MaxRows());
    add(table.MaxCols());
    for (int32_t col = 0; col <= table.MaxCols(); ++col)
        for (int32_t row = 0; row <= table.MaxRows(); ++row)
            hash.addData(QByteArrayView(table.CellBytes(col, row), 8));
    const platform::chart::ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    add(group.seriesCount());
    for (int s = 1; s <= group.seriesCount(); ++s) {
        const platform::chart::Series series = group.series(s);
        add(series.pointCount());
        for (int p = 1; p <= series.pointCount(); ++p) {
            add(series.x(p));
            add(series.y(p));
        }
        const platform::chart::Statistics st = series.statistics();
        for (const double v : {st.maximum, st.minimum, st.mean, st.standardDeviation, st.lowerMedian})
            add(v);
    }
    const AlarmMatrix& alarms = window.alarms();
    add(alarms.Channels());
    add(alarms.Points());
    for (int32_t c = 1; c <= alarms.Channels(); ++c)
        for (int32_t p = 1; p <= alarms.Points(); ++p)
            for (int k = 1; k <= AlarmMatrix::kLevels; ++k)
                add(alarms.At(c, p, k));
    return hash.result().toHex().toStdString();
}

// Where a series and its cells disagree: every point of every channel series holds the number the
// data table gives for its cell (its text's, or the whole number of a text longer than the cell;
// a cell without a number a hole), bit for bit, and each series' statistics are those of these
// values; "" when all agree.
std::string seriesAgainstCells(frmScrollTime& window)
{
    const clsStorage& table = window.spreadReadData();
    const platform::chart::ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const int channels = (table.MaxCols() + 1) / 2;
    if (group.seriesCount() < channels)
        return "series missing";
    for (int s = 1; s <= channels; ++s) {
        const platform::chart::Series series = group.series(s);
        if (series.pointCount() != table.MaxRows())
            return "series " + std::to_string(s) + " has " + std::to_string(series.pointCount()) + " points";
        std::vector<double> expected;
        for (int32_t p = 1; p <= table.MaxRows(); ++p) {
            double v = NAN;
            if (!table.GetNumber(2 * s, p, v))
                v = NAN;
            expected.push_back(std::isnan(v) || v == platform::chart::kHole ? platform::chart::kHole : v);
            if (!same(series.y(p), expected.back()))
                return "series " + std::to_string(s) + " point " + std::to_string(p) + ": " +
                       std::to_string(series.y(p)) + " for the cell's " + std::to_string(expected.back());
        }
        const platform::chart::Statistics got = series.statistics();
        const platform::chart::Statistics want = platform::chart::statisticsOf(expected);
        if (!same(got.maximum, want.maximum) || !same(got.minimum, want.minimum) || !same(got.mean, want.mean) ||
            !same(got.standardDeviation, want.standardDeviation) || !same(got.lowerMedian, want.lowerMedian))
            return "statistics of series " + std::to_string(s);
    }
    return {};
}

} // namespace

TEST_F(LoadedData, EverySeriesHoldsWhatItsCellsReadAs)
{
    // Each loader's numbers go to the chart without its cells being read again: they must be the
    // cells' numbers in every form the files hold, and so must those an archive of such a window
    // gives back. Files large enough to be read on several threads.
    constexpr int kSamples = 60000;
    const auto code = [](int s, int c) { return int16_t((s * 37 + c * 1013) % 65536 - 32768); };
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    {
        fixtures::QvfFile f;
        for (int c = 0; c < 6; ++c)
            f.channels.push_back({.tag = "Q" + QByteArray::number(c), .exponentForm = uint8_t(c == 5),
                                  .decimals = uint8_t(c % 5)});
        for (int s = 0; s < kSamples; ++s) {
            f.samples.emplace_back();
            for (int c = 0; c < 6; ++c)
                f.samples.back().push_back({.code = code(s, c)});
        }
        cases.push_back({"QVF: every 16-bit code, decimals 0..4, an exponent form", "F1.QVF", f.build()});
        f.dataType = 4;
        for (auto& row : f.samples) {
            row.resize(3);
            for (fixtures::QvfValue& v : row)
                v.maxCode = int16_t(v.code / 2 + 1);
        }
        f.channels.resize(3);
        cases.push_back({"QVF: minimum and maximum", "F1.QVF", f.build()});
    }
    {
        fixtures::DnfFile f;
        f.masks = {0x1003, 0x0001, 0, 0, 0};
        f.decimals[0][0] = 1;
        f.decimals[0][1] = 4;
        f.decimals[1][0] = 2;
        for (int s = 0; s < kSamples; ++s)
            f.records.push_back({code(s, 1), code(s, 2), 0x0002, code(s, 3)});
        cases.push_back({"DN", "A.DNF", f.build()});
    }
    {
        fixtures::ZpFile f;
        f.channelFields = {" 1", " 2", " 3"};
        f.inputs[1] = {.high = "100.0", .low = "-20.5"};
        f.displays[1] = {.kind = '0'};
        f.displays[2] = {.kind = '1', .high = "1000", .low = "0"};
        f.displays[3] = {.kind = '6'};
        for (int s = 0; s < kSamples; ++s)
            f.samples.push_back({code(s, 1), code(s, 2), int16_t(3202 + s % 400)});
        cases.push_back({"ZP: measured input, own settings, exponent codes", "Z1.ZP0", f.build()});
    }
    {
        fixtures::YqFile f;
        f.version = 3;
        f.channels = {{.channelNo = 1, .decimals = 1, .low16 = -100, .high16 = 900, .scaleDecimals = 1},
                      {.channelNo = 7, .decimals = 3}};
        for (int s = 0; s < kSamples; ++s)
            f.records.push_back({uint32_t(1394014830 + s), {{.code = code(s, 1)}, {.code = code(s, 2)}}});
        cases.push_back({"YQ: 16-bit codes", "Y1.Y7F", f.build()});
        f.dataType = 2;
        for (auto& record : f.records)
            for (fixtures::YqValue& v : record.columns)
                v.value = float(v.code) / 7.0f;
        cases.push_back({"YQ: floats", "Y1.Y7F", f.build()});
    }
    {
        fixtures::WzmFile f;
        for (int c = 0; c < 3; ++c)
            f.channels.push_back({"W" + QByteArray::number(c), "mm", -100, 1000, float(c)});
        f.addRecords(QDateTime(QDate(2014, 3, 5), QTime(10, 20, 30)), 1, kSamples, [&](int k, int c) {
            return c == 2 && k % 5 == 0 ? 1.0e6f + float(k) : float(code(k, c)) / 7.0f;
        });
        cases.push_back({"WZM: codes and values beyond them", "R1.WZM", f.build()});
    }
    // The analysis archive of a window that loaded the same file, loaded into another window by
    // its own command: the table read from the archive gives the numbers its cells read as. Once
    // as saved, once with its trend chart's state unreadable (the series are then all the table's).
    const auto archiveAgainstCells = [&](const std::function<LoadResult(frmScrollTime&)>& load) {
        const QString archive = folder.path(QStringLiteral("same.qvb"));
        {
            frmScrollTime source(3);
            if (load(source) != LoadResult::Loaded || !source.ArchiveSave(archive))
                return std::string("not saved");
        }
        for (const bool chartState : {true, false}) {
            if (!chartState) {
                static const char kDamaged[] = "damaged";
                zip_t* z = zip_open(QFile::encodeName(archive).constData(), 0, nullptr);
                const zip_int64_t member = z ? zip_name_locate(z, "chart2d1_0.oc2", 0) : -1;
                if (member < 0 || zip_file_replace(z, zip_uint64_t(member),
                                                   zip_source_buffer(z, kDamaged, sizeof kDamaged - 1, 0), 0) != 0 ||
                    zip_close(z) != 0)
                    return std::string("chart state not replaced");
            }
            frmScrollTime other(2);
            if (!other.ArchiveSaveLoad(1, archive))
                return std::string("not loaded");
            if (other.spreadReadData().MaxRows() != window.spreadReadData().MaxRows())
                return std::string("rows differ");
            if (const std::string wrong = seriesAgainstCells(other); !wrong.empty())
                return (chartState ? "archive: " : "archive without its chart state: ") + wrong;
        }
        return std::string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.fileSet().mFileNames = QStringList{folder.write(c.name, c.bytes)};
        window.fileSet().mFileCount = 1;
        ASSERT_EQ(window.LoadFileData(window.fileSet()), LoadResult::Loaded);
        ASSERT_EQ(window.spreadReadData().MaxRows(), kSamples);
        EXPECT_EQ(seriesAgainstCells(window), "");
        EXPECT_EQ(archiveAgainstCells([&](frmScrollTime& source) {
                      source.fileSet() = window.fileSet();
                      return source.LoadFileData(source.fileSet());
                  }),
                  "");
    }

    // CSV texts of every kind: exponents, blanks, "-", more decimals than a cell holds, signs,
    // under either decimal separator.
    const QStringList texts = {"12.5", "-0.25", "1.5E+03", "", "-", "123.456789", "-0", "+7", "0.000001",
                               "2.5e-3", "99999999", "-1234567", "OVER", " 4.5", "0.1", "-0.0", "7.", ".5"};
    for (const char* separator : {".", ","}) {
        SCOPED_TRACE(separator);
        platform::LocaleInfo info = platform::userLocale();
        info.decimalSeparator = QString::fromLatin1(separator);
        info.thousandSeparator = QStringLiteral(" ");
        const platform::ScopedUserLocale locale{info};
        fixtures::CsvFile f = fixtures::numericCsv(4, 40000);
        for (size_t r = 0; r < f.rows.size(); ++r)
            f.rows[r][int(r % 3)] = texts[int((r * 7 + r / 3) % size_t(texts.size()))];
        const QString path = folder.write(QStringLiteral("mixed.csv"), f.build());
        ASSERT_EQ(window.LoadFileDataCsv(path), LoadResult::Loaded);
        ASSERT_EQ(window.spreadReadData().MaxRows(), 40000);
        EXPECT_EQ(seriesAgainstCells(window), "");
        EXPECT_EQ(archiveAgainstCells([&](frmScrollTime& source) { return source.LoadFileDataCsv(path); }), "");
    }
}

TEST_F(LoadedData, AFileWithoutAlarmsTakesMemoryForItsValueColumnsOnly)
{
    // 36 channels x 40,000 samples (each column large enough to be mapped on its own); the alarm columns of the channels without alarms must stay
    // untouched, so the table holds (nearly) its value columns and the alarm columns written.
    struct Case {
        const char* what;
        std::initializer_list<int> alarmed;
    };
    for (const Case& c : {Case{"no alarms", {}}, Case{"alarms on channels 3 and 30", {3, 30}}}) {
        SCOPED_TRACE(c.what);
        constexpr int kSamples = 40000;
        ASSERT_EQ(load({waveFile(kSamples, c.alarmed)}), LoadResult::Loaded);
        const clsStorage& table = window.spreadReadData();
        ASSERT_EQ(table.MaxRows(), kSamples);
        ASSERT_EQ(table.MaxCols(), 72);
        const double column = double(kSamples + 1) * 8;
        const double allowed = column * (36 + double(c.alarmed.size())) * 1.03 + 256 * 1024;
        EXPECT_LE(double(table.ResidentBytes()), allowed)
            << "bytes per channel-point " << double(table.ResidentBytes()) / (36.0 * kSamples);
        // The alarms written still read back.
        for (const int ch : c.alarmed) {
            EXPECT_NE(cell(table, 2 * ch - 1, 6), cell(table, 2 * ch - 1, 7));
            EXPECT_TRUE(window.alarms().ChannelMayHaveAlarms(ch));
            EXPECT_NE(window.alarms().At(ch, 6, 1), 0);
        }
        EXPECT_FALSE(window.alarms().ChannelMayHaveAlarms(1));
        EXPECT_EQ(cell(table, 1, 6), cell(table, 1, 7));
    }
}

TEST_F(LoadedData, LargeFilesLoadToTheSameCellsSeriesAndStatistics)
{
    // 36 channels x 100,000 samples with alarms on two channels (3,600,000 channel-points, read
    // on several threads); a CSV file of 10 channels x 36,000 rows.
    ASSERT_EQ(load({waveFile(100000, {2, 17})}), LoadResult::Loaded);
    EXPECT_EQ(loadedDigest(window), std::string("5fd235601a8452b2cf3196a2cf7b8fdd69b25f27d0b49d2fb5dae5c2d6eefd43"));
    // Its analysis archive, loaded into another window.
    const QString archive = folder.path(QStringLiteral("wave.qvb"));
    ASSERT_TRUE(window.ArchiveSave(archive));
    {
        frmScrollTime other(2);
        ASSERT_TRUE(other.ArchiveSaveLoad(1, archive));
        EXPECT_EQ(loadedDigest(other), std::string("a5a7aab8240fa44ce22d22b75ce5be67878fa90fe48d23eec1f09e5372868fa6"));
    }

    const QString csv = folder.write(QStringLiteral("wave.csv"), fixtures::numericCsv(10, 36000).build());
    ASSERT_EQ(window.LoadFileDataCsv(csv), LoadResult::Loaded);
    EXPECT_EQ(loadedDigest(window), std::string("24db41d4db983ce664649b76d6cdd8d0fef5a5420057bc6806c124eaf99d6c37"));
}

// What the loaders read for the chart is given back once the graph is built, for every column
// (those of channels no series shows as well): the table keeps its cells only.
TEST_F(LoadedData, LoadedNumbersAreGivenBackOnceTheGraphIsBuilt)
{
    ASSERT_EQ(load({waveFile(20000, {4})}), LoadResult::Loaded);
    EXPECT_FALSE(window.spreadReadData().KeepsLoadedNumbers()) << "recorder file";
    const QString csv = folder.write(QStringLiteral("wave.csv"), fixtures::numericCsv(10, 20000).build());
    ASSERT_EQ(window.LoadFileDataCsv(csv), LoadResult::Loaded);
    EXPECT_FALSE(window.spreadReadData().KeepsLoadedNumbers()) << "CSV file";
    EXPECT_EQ(seriesAgainstCells(window), "");
}
