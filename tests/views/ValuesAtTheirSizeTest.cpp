// Values of every size as a user reads them: CSV files of tiny, plain, large and 16-digit values
// opened in an English and a German session. The data list, its CSV, text and Excel exports, the
// hits of a value search and the marker view (in kind 0 and in an exponent kind) show each value
// as the file holds it: a nonzero value never reads 0, and no value loses digits of its file. On
// per-channel scales (the chart then plots percentages) every one of them reads as on one axis.
#include "SampleListSupport.h"

#include "trendwindow/ScaleModeChoice.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/GridActions.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "platform/grid/Grid.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/SearchEngine.h"
#include "views/frmMarkerView.h"
#include "views/frmSearch.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

using namespace views_test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The five channels of the file: texts of the file, cell by cell.
const char* const kFiveTexts[][5] = {
    {"3.000E-12", "1.20", "1200000", "1203636163289062", "-3.000E-12"},
    {"4.5E-13", "0.25", "12.3456", "1.5E+15", "-1E-05"},
    {"1E-05", "0.00012", "-0.5", "999999999999999", "0"},
};
// What the list, its text exports and its workbook's cells show of them (C form), and the number
// format of the workbook's cell. Values longer than a cell of the data table (16 and 15 digits)
// keep every digit.
const char* const kFiveShown[][5] = {
    {"3E-12", "1.2", "1200000", "1.203636163289062E+15", "-3E-12"},
    {"4.5E-13", "0.25", "12.3456", "1.5E+15", "-1E-05"},
    {"1E-05", "0.00012", "-0.5", "999999999999999", "0"},
};
const char* const kFiveFormats[][5] = {
    {"0E+00", "0.0", "0", "0.000000000000000E+00", "0E+00"},
    {"0.0E+00", "0.00", "0.0000", "0.0E+00", "0E+00"},
    {"0E+00", "0.00000", "0.0", "0", "0"},
};
constexpr int kFiveRows = 3;

// Rows of the five channels whose values the chart's percentages of per-channel scales would not
// give back at their digits (1.0123 is no value of three decimals, 1203636163289062 none of
// fifteen digits).
const char* const kScaledTexts[][5] = {
    {"3.000E-12", "1.20", "1200000", "1203636163289062", "-3.000E-12"},
    {"1.0123E-12", "1.0123", "1012300", "1012300000000000", "-4.9876E-12"},
    {"2.5E-12", "1.3987", "1398765.4", "1398765432109876", "-1.2345E-12"},
    {"7.25E-13", "0.0421", "12.3456", "1.5E+15", "-1E-05"},
};
constexpr int kScaledRows = 4;

// One channel of 2E-12 .. 8E-12 and 7.5E-12.
const char* const kTiny[] = {"2.000E-12", "3.000E-12", "4.000E-12", "5.000E-12",
                             "6.000E-12", "7.000E-12", "8.000E-12", "7.500E-12"};

// A C form number text in the session's decimal mark.
QString shown(const char* text)
{
    return S(text).replace(u'.', platform::userLocale().decimalSeparator);
}

class ValuesAtTheirSize : public SampleListTest {
protected:
    void loadCsv(const fixtures::CsvFile& file, const QString& name)
    {
        ASSERT_EQ(window->LoadFileDataCsv(files.write(name, file.build())), LoadResult::Loaded);
        window->Form_Resize();
        QApplication::processEvents();
    }
    // The five channels Pico, One, Mega, Peta and NegPico with these rows.
    template <size_t N>
    void loadFiveChannels(const char* const (&rows)[N][5], const QString& name)
    {
        fixtures::CsvFile f;
        f.columns = {{S("Pico"), S("u")}, {S("One"), S("u")}, {S("Mega"), S("u")}, {S("Peta"), S("u")},
                     {S("NegPico"), S("u")}};
        for (const auto& row : rows)
            f.rows.push_back({S(row[0]), S(row[1]), S(row[2]), S(row[3]), S(row[4])});
        loadCsv(f, name);
    }
    void loadFive() { loadFiveChannels(kFiveTexts, S("five.csv")); }
    void loadScaled() { loadFiveChannels(kScaledTexts, S("scaled.csv")); }
    // The search window of the trend window, opened with its toolbar button, set to search for a
    // typed value (option 0 equal, 1 at least, ...) in the channel of entry `channel` (the last
    // entry: all channels; -1: the entry the window shows).
    QPointer<frmSearch> openValueSearch(int option, int channel = -1)
    {
        click(window->widgets().Toolbar1, 7);
        QApplication::processEvents();
        QPointer<frmSearch> search = qobject_cast<frmSearch*>(window->satellites().search.data());
        if (!search)
            return search;
        fixtures::pickEntry(*search->SpreadConditions, 1, 1, search::ItemValue);
        if (channel >= 0)
            fixtures::pickEntry(*search->SpreadConditions, 2, 1, channel);
        fixtures::ClickOnMark(*search->Option1[option]);
        return search;
    }
    // Types the value (C form) in the session's form and searches.
    static void searchFor(frmSearch& search, const char* value)
    {
        search.Text1->clear();
        QTest::keyClicks(search.Text1, shown(value));
        QTest::mouseClick(search.cmdSearch, Qt::LeftButton);
        QApplication::processEvents();
    }
    void loadTiny()
    {
        fixtures::CsvFile f;
        f.columns = {{S("Pico"), S("u")}};
        for (const char* v : kTiny)
            f.rows.push_back({S(v)});
        loadCsv(f, S("tiny.csv"));
    }
    // The fields of an exported line after the date and time, quotes taken off.
    static QStringList valueFields(const QByteArray& line, QChar separator)
    {
        QStringList fields = QString::fromLatin1(line).trimmed().split(separator);
        for (QString& f : fields) {
            if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'))
                f = f.mid(1, f.size() - 2);
        }
        return fields.mid(2);
    }
    frmMarkerView* openMarkerView()
    {
        click(window->widgets().Toolbar1, 6);
        QApplication::processEvents();
        return qobject_cast<frmMarkerView*>(window->satellites().markerView.data());
    }
    static QStringList cells(const platform::Grid& g, int row, int first, int last)
    {
        QStringList out;
        for (int col = first; col <= last; ++col)
            out << g.text(col, row);
        return out;
    }
    // Every cell of a grid's rows and columns from 1 (the hidden ones marked), a line a row.
    static std::string sheetTexts(const platform::Grid& g, int firstCol = 0)
    {
        QStringList lines;
        for (int row = 1; row <= g.maxRows(); ++row) {
            QStringList line;
            for (int col = firstCol; col <= g.maxCols(); ++col)
                line << (g.isColHidden(col) ? S("(hidden) ") : QString()) + g.text(col, row);
            lines << line.join(S(" | "));
        }
        return lines.join(u'\n').toStdString();
    }
    // The values and number formats of a workbook's cells in rows 2..rows + 1, columns 3..7.
    std::optional<QString> workbookCells(const QString& book, int rows)
    {
        return python(S("import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "for row in ws.iter_rows(min_row=2, max_row=int(sys.argv[2]) + 1, min_col=3, max_col=7):\n"
                        "    print(' | '.join('%.17g %s' % (c.value, c.number_format) for c in row))\n"),
                      {book, QString::number(rows)}, S("openpyxl"));
    }
    static QStringList session(std::initializer_list<const char*> texts)
    {
        QStringList out;
        for (const char* t : texts)
            out << shown(t);
        return out;
    }
};

} // namespace

TEST_F(ValuesAtTheirSize, ListSearchMarkerViewAndExportsShowEveryValueWhole)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        const bool comma = platform::userLocale().decimalSeparator == QStringLiteral(",");

        // The data list.
        loadFive();
        frmItiran* l = openList();
        ASSERT_NE(l, nullptr);
        const platform::Grid& g = *l->vaSpread1;
        ASSERT_EQ(g.maxRows(), kFiveRows);
        // The value of the file, and what the list shows of it.
        const auto loaded = [](int r, int c) { return vb::StoredNumber(S(kFiveTexts[r][c])).value_or(-1); };
        const auto expectShown = [&](const QString& text, int r, int c) {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " channel " << c + 1 << ": " << text.toStdString());
            EXPECT_EQ(text.toStdString(), shown(kFiveShown[r][c]).toStdString());
            EXPECT_EQ(vb::CDbl(text), loaded(r, c));
        };
        for (int r = 0; r < kFiveRows; ++r) {
            for (int c = 0; c < 5; ++c)
                expectShown(g.text(c + 2, r + 1), r, c);
        }
        if (!fixtures::picturesFolder().isEmpty()) {
            l->resize(900, 260);
            QApplication::processEvents();
            EXPECT_TRUE(l->grab().save(QDir(fixtures::picturesFolder()).filePath(S("data_list_sizes_%1.png").arg(S(name)))));
        }

        // Its CSV and text exports: the list's texts, read back in the session as the values.
        struct Export {
            const char* file;
            QChar separator;
        };
        for (const Export& e : {Export{"five.csv", comma ? u';' : u','}, Export{"five.txt", u'\t'}}) {
            SCOPED_TRACE(e.file);
            const QString path = out.filePath(S(e.file));
            exportTo(8, path);
            const QList<QByteArray> lines = read(path).split('\n');
            ASSERT_GE(lines.size(), kFiveRows + 1);
            for (int r = 0; r < kFiveRows; ++r) {
                const QStringList fields = valueFields(lines[r + 1], e.separator);
                ASSERT_EQ(fields.size(), 5) << lines[r + 1].toStdString();
                for (int c = 0; c < 5; ++c)
                    expectShown(fields[c], r, c);
            }
        }

        // The workbook: number cells holding the values, in the form of the list's texts.
        const QString book = out.filePath(S("five.xlsx"));
        exportTo(9, book);
        ASSERT_TRUE(QFile::exists(book));
        EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
        const auto dump = python(S("import sys, openpyxl\n"
                                   "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                   "for row in ws.iter_rows(min_row=2, max_row=4, min_col=3, max_col=7):\n"
                                   "    print(' | '.join('%.17g %s' % (c.value, c.number_format) for c in row))\n"),
                                 {book}, S("openpyxl"));
        ASSERT_TRUE(dump) << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
        QStringList expected;
        for (int r = 0; r < kFiveRows; ++r) {
            QStringList line;
            for (int c = 0; c < 5; ++c) {
                line << QString::asprintf("%.17g %s", loaded(r, c), kFiveFormats[r][c]);
            }
            expected << line.join(S(" | "));
        }
        EXPECT_EQ(dump->trimmed().toStdString(), expected.join(u'\n').toStdString());
        delete l;

        // A value search on the tiny channel: the hits with their values.
        loadTiny();
        QPointer<frmSearch> search = openValueSearch(1); // at least
        ASSERT_TRUE(search);
        searchFor(*search, "7.5E-12");
        ASSERT_EQ(search->vaSpread1->maxRows(), 2);
        EXPECT_EQ(search->vaSpread1->text(1, 1), S("6"));
        EXPECT_EQ(search->vaSpread1->text(3, 1).toStdString(), "8E-12");
        EXPECT_EQ(search->vaSpread1->text(1, 2), S("7"));
        EXPECT_EQ(search->vaSpread1->text(3, 2).toStdString(), shown("7.5E-12").toStdString());
        delete search.data();

        // The marker view: A at 3E-12, B at 8E-12, the whole data and the data between them, with
        // the channel's value format kind 0 and then the exponent form of one decimal.
        window->session().placeMarker(1, 2);
        window->session().placeMarker(2, 7);
        struct Kind {
            int16_t kind;
            QStringList markers;
        };
        for (const Kind& k : {Kind{0, session({"3E-12", "8E-12", "-5E-12"})},
                              Kind{2, session({"3.0E-12", "8.0E-12", "-5.0E-12"})}}) {
            SCOPED_TRACE(k.kind);
            Slot(kSlot).gFileHeader[1].FormatKind = k.kind;
            QPointer<frmMarkerView> view = openMarkerView();
            ASSERT_TRUE(view);
            click(view->widgets().Toolbar1, 8); // the statistics between the markers
            const platform::Grid& sheet = *view->widgets().vaSpread1;
            const QStringList whole = k.kind == 0 ? session({"8E-12", "2E-12"}) : session({"8.0E-12", "2.0E-12"});
            const QStringList range = k.kind == 0 ? session({"8E-12", "3E-12"}) : session({"8.0E-12", "3.0E-12"});
            const auto joined = [](const QStringList& texts) { return texts.join(S(" | ")).toStdString(); };
            EXPECT_EQ(joined(cells(sheet, 2, 1, 3)), joined(k.markers));
            // The mean and the deviation in kind 0; the median, a value, as the values are written.
            const QStringList median = session({k.kind == 0 ? "5E-12" : "5.0E-12"});
            EXPECT_EQ(joined(cells(sheet, 2, 4, 8)), joined(whole + session({"5.3125E-12", "2.0453835214942E-12"}) + median));
            EXPECT_EQ(joined(cells(sheet, 2, 9, 13)), joined(range + session({"5.5E-12", "1.70782512765993E-12"}) + median));
            if (!fixtures::picturesFolder().isEmpty()) {
                view->resize(1100, 200);
                QApplication::processEvents();
                EXPECT_TRUE(view->grab().save(
                    QDir(fixtures::picturesFolder()).filePath(S("marker_view_tiny_kind%1_%2.png").arg(k.kind).arg(S(name)))));
            }
            view->close();
            QApplication::processEvents();
        }
        Slot(kSlot).gFileHeader[1].FormatKind = 0;
    }
}

// What the views of the window show and write: the data list and its CSV, text and Excel
// exports, the value list beside the chart and the marker view (values at the markers, the
// statistics of the whole data and between the markers).
namespace {

struct SeenValues {
    std::string list, csv, txt, workbook, valueList, markerView;
};

} // namespace

// The display of per-channel scales switched on in the channel settings, as a user does it: the
// chart plots percentages of the channels' scales, and the data list, its three exports, the
// value list, the marker view and the hits of a value search show and write every value as the
// file holds it, each text as on one Y axis (the deviation listed there too).
TEST_F(ValuesAtTheirSize, PerChannelScalesShowAndWriteTheValuesOfTheFile)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        const bool comma = platform::userLocale().decimalSeparator == QStringLiteral(",");
        loadScaled();
        if (Slot(kSlot).gScaleSetting.ScaleMode != 0)
            ChooseScaleMode(*window, 0);
        ASSERT_EQ(Slot(kSlot).gMultiScale, 0);
        window->session().placeMarker(1, 2);
        window->session().placeMarker(2, 3);
        const auto loaded = [](int r, int c) { return vb::StoredNumber(S(kScaledTexts[r][c])).value_or(-1); };

        const auto see = [&](SeenValues& seen, const QString& display) {
            SCOPED_TRACE(display.toStdString());
            frmItiran* l = openList();
            ASSERT_NE(l, nullptr);
            const platform::Grid& g = *l->vaSpread1;
            ASSERT_EQ(g.maxRows(), kScaledRows);
            seen.list = sheetTexts(g);
            for (int r = 0; r < kScaledRows; ++r) {
                for (int c = 0; c < 5; ++c)
                    EXPECT_EQ(vb::CDbl(g.text(c + 2, r + 1)), loaded(r, c)) << "list row " << r + 1 << " channel " << c + 1
                                                                          << ": " << g.text(c + 2, r + 1).toStdString();
            }
            if (!fixtures::picturesFolder().isEmpty()) {
                l->resize(900, 220);
                QApplication::processEvents();
                EXPECT_TRUE(l->grab().save(
                    QDir(fixtures::picturesFolder()).filePath(S("data_list_%1_%2.png").arg(display, S(name)))));
            }
            // The text exports: each field read back in the session is the file's value.
            for (const QString& kind : {S("csv"), S("txt")}) {
                const QString path = out.filePath(display + u'.' + kind);
                exportTo(8, path);
                EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
                const QByteArray bytes = read(path);
                (kind == u"csv" ? seen.csv : seen.txt) = bytes.toStdString();
                const QList<QByteArray> lines = bytes.split('\n');
                ASSERT_GE(lines.size(), kScaledRows + 1);
                for (int r = 0; r < kScaledRows; ++r) {
                    const QStringList fields = valueFields(lines[r + 1], kind == u"txt" ? u'\t' : comma ? u';' : u',');
                    ASSERT_EQ(fields.size(), 5) << lines[r + 1].toStdString();
                    for (int c = 0; c < 5; ++c)
                        EXPECT_EQ(vb::CDbl(fields[c]), loaded(r, c)) << kind.toStdString() << " row " << r + 1
                                                                     << " channel " << c + 1 << ": " << fields[c].toStdString();
                }
            }
            // The workbook's number cells hold the values of the file.
            const QString book = out.filePath(display + S(".xlsx"));
            exportTo(9, book);
            EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
            const std::optional<QString> cells = workbookCells(book, kScaledRows);
            ASSERT_TRUE(cells) << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
            seen.workbook = cells->trimmed().toStdString();
            const QStringList rows = cells->trimmed().split(u'\n');
            ASSERT_EQ(rows.size(), kScaledRows) << seen.workbook;
            for (int r = 0; r < kScaledRows; ++r) {
                const QStringList line = rows[r].split(S(" | "));
                ASSERT_EQ(line.size(), 5) << rows[r].toStdString();
                for (int c = 0; c < 5; ++c)
                    EXPECT_EQ(line[c].section(u' ', 0, 0).toStdString(), QString::asprintf("%.17g", loaded(r, c)).toStdString())
                        << "workbook row " << r + 1 << " channel " << c + 1;
            }
            delete l;

            // The value list beside the chart: the values at A (sample 2) and B (sample 3), and
            // the largest value of each channel.
            const platform::Grid& values = *window->widgets().vaSpread2;
            seen.valueList = sheetTexts(values, 1);
            for (int c = 0; c < 5; ++c) {
                SCOPED_TRACE(testing::Message() << "value list channel " << c + 1);
                EXPECT_EQ(vb::CDbl(values.text(1, c + 3)), loaded(1, c));
                EXPECT_EQ(vb::CDbl(values.text(2, c + 3)), loaded(2, c));
                double largest = loaded(0, c);
                for (int r = 1; r < kScaledRows; ++r)
                    largest = std::max(largest, loaded(r, c));
                EXPECT_EQ(vb::CDbl(values.text(4, c + 3)), largest);
            }

            // The marker view with the statistics between the markers.
            QPointer<frmMarkerView> view = openMarkerView();
            ASSERT_TRUE(view);
            click(view->widgets().Toolbar1, 8);
            const platform::Grid& sheet = *view->widgets().vaSpread1;
            seen.markerView = sheetTexts(sheet, 1);
            for (int c = 0; c < 5; ++c) {
                SCOPED_TRACE(testing::Message() << "marker view channel " << c + 1);
                EXPECT_EQ(vb::CDbl(sheet.text(1, c + 2)), loaded(1, c));
                EXPECT_EQ(vb::CDbl(sheet.text(2, c + 2)), loaded(2, c));
                EXPECT_EQ(vb::CDbl(sheet.text(9, c + 2)), std::max(loaded(1, c), loaded(2, c))) << "maximum between A and B";
            }
            if (!fixtures::picturesFolder().isEmpty()) {
                view->resize(1300, 240);
                QApplication::processEvents();
                EXPECT_TRUE(view->grab().save(
                    QDir(fixtures::picturesFolder()).filePath(S("marker_view_%1_%2.png").arg(display, S(name)))));
            }
            view->close();
            QApplication::processEvents();
        };

        SeenValues oneAxis;
        see(oneAxis, S("one_axis"));
        if (HasFatalFailure())
            return;
        ChooseScaleMode(*window, 2);
        ASSERT_NE(Slot(kSlot).gMultiScale, 0);
        // The chart holds percentages of the channels' scales, not the values.
        ASSERT_NE(window->trendChart().chartGroup().series(2).y(2), loaded(1, 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SeenValues scaled;
        see(scaled, S("per_channel_scales"));
        if (HasFatalFailure())
            return;
        EXPECT_EQ(scaled.list, oneAxis.list);
        EXPECT_EQ(scaled.csv, oneAxis.csv);
        EXPECT_EQ(scaled.txt, oneAxis.txt);
        EXPECT_EQ(scaled.workbook, oneAxis.workbook);
        EXPECT_EQ(scaled.valueList, oneAxis.valueList);
        EXPECT_EQ(scaled.markerView, oneAxis.markerView);

        // A value search: the hit shows the value of the file.
        QPointer<frmSearch> search = openValueSearch(0, 5); // equal, in all channels
        ASSERT_TRUE(search);
        struct Hit {
            const char* typed;
            const char* index;
            const char* shown;
        };
        for (const Hit& h : {Hit{"1.0123", "1", "1.0123"}, Hit{"1203636163289062", "0", "1.203636163289062E+15"},
                             Hit{"-1.2345E-12", "2", "-1.2345E-12"}}) {
            SCOPED_TRACE(h.typed);
            searchFor(*search, h.typed);
            ASSERT_EQ(search->vaSpread1->maxRows(), 1);
            EXPECT_EQ(search->vaSpread1->text(1, 1), S(h.index));
            EXPECT_EQ(search->vaSpread1->text(3, 1).toStdString(), shown(h.shown).toStdString());
        }
        delete search.data();
        ChooseScaleMode(*window, 0);
    }
}

// The circular form on per-channel scales: the list of the second page, the value list and the
// marker view (the statistics of the page and between the markers) read the samples of that page
// in the data table, as on one Y axis.
TEST_F(ValuesAtTheirSize, CircularFormOnPerChannelScalesReadsThePagesSamples)
{
    // 400 samples: the second page holds samples 361..400.
    constexpr int kSamples = 400;
    const auto one = [](int k) { return QString::asprintf("1.%04d", (k * 37) % 10000); };
    const auto peta = [](int k) { return QString::asprintf("1203636163%06d", (k * 7919) % 1000000); };
    fixtures::CsvFile f;
    f.columns = {{S("One"), S("u")}, {S("Peta"), S("u")}};
    for (int k = 0; k < kSamples; ++k)
        f.rows.push_back({one(k), peta(k)});
    // The largest values of samples first..last (from 1) as the file holds them.
    const auto largest = [&](int first, int last) {
        std::array<double, 2> top{-1, -1};
        for (int k = first - 1; k < last; ++k) {
            top[0] = std::max(top[0], vb::StoredNumber(one(k)).value_or(-1));
            top[1] = std::max(top[1], vb::StoredNumber(peta(k)).value_or(-1));
        }
        return top;
    };
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        loadCsv(f, S("pages.csv"));
        if (Slot(kSlot).gScaleSetting.ScaleMode != 0)
            ChooseScaleMode(*window, 0);

        const auto see = [&](SeenValues& seen) {
            // The circular form, its second page, the markers on it.
            window->widgets().formChange[2]->trigger();
            ASSERT_EQ(window->trendChart().chartGroup().chartType(), platform::chart::ChartType::Circle);
            click(window->widgets().Toolbar2, 4); // the next page
            ASSERT_EQ(Slot(kSlot).gCurPage, 2);
            window->session().placeMarker(1, 365);
            window->session().placeMarker(2, 390);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            frmItiran* l = openList();
            ASSERT_NE(l, nullptr);
            ASSERT_EQ(l->vaSpread1->maxRows(), kSamples - 360);
            seen.list = sheetTexts(*l->vaSpread1);
            EXPECT_EQ(vb::CDbl(l->vaSpread1->text(2, 1)), vb::StoredNumber(one(360)).value_or(-1)) << "sample 361";
            EXPECT_EQ(vb::CDbl(l->vaSpread1->text(3, 40)), vb::StoredNumber(peta(399)).value_or(-1)) << "sample 400";
            delete l;
            seen.valueList = sheetTexts(*window->widgets().vaSpread2, 1);
            QPointer<frmMarkerView> view = openMarkerView();
            ASSERT_TRUE(view);
            click(view->widgets().Toolbar1, 8);
            const platform::Grid& sheet = *view->widgets().vaSpread1;
            seen.markerView = sheetTexts(sheet, 1);
            const std::array<double, 2> page = largest(361, 400);
            const std::array<double, 2> range = largest(365, 390);
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "channel " << c + 1);
                EXPECT_EQ(vb::CDbl(sheet.text(4, c + 2)), page[size_t(c)]) << "the page's maximum";
                EXPECT_EQ(vb::CDbl(sheet.text(9, c + 2)), range[size_t(c)]) << "the maximum between the markers";
            }
            view->close();
            QApplication::processEvents();
            window->widgets().formChange[0]->trigger();
        };
        SeenValues oneAxis;
        {
            SCOPED_TRACE("one axis");
            see(oneAxis);
        }
        if (HasFatalFailure())
            return;
        ChooseScaleMode(*window, 2);
        ASSERT_NE(Slot(kSlot).gMultiScale, 0);
        SeenValues scaled;
        {
            SCOPED_TRACE("per-channel scales");
            see(scaled);
        }
        if (HasFatalFailure())
            return;
        EXPECT_EQ(scaled.list, oneAxis.list);
        EXPECT_EQ(scaled.valueList, oneAxis.valueList);
        EXPECT_EQ(scaled.markerView, oneAxis.markerView);
        ChooseScaleMode(*window, 0);
    }
}

// A CSV file whose cells hold numbers past the largest double, short ("1e309") and longer than a
// cell of the data table ("2.301E+370", "1.7667901430285483684E+383", "-2.301E+370", a 1 and 400
// zeros), dropped on the window in an English and a German session: each is a text with no value,
// as the short one is, never another number (2301, 1.76679). The data list shows it (a long one in
// its exponent form nearest it that a cell holds, past the largest double as well), the chart
// draws no point there, the list's CSV export writes the list's texts, and the channel's scale is
// that of a channel holding texts (0 .. 100); the numbers beside them stay as they are.
TEST_F(ValuesAtTheirSize, NumbersPastTheLargestDoubleAreTextsWithNoValue)
{
    const QString hundreds = S("1") + QString(400, u'0');
    const struct {
        QString text;
        const char* shown; // C form; nullptr: a number, shown as the file writes it
    } cells[] = {{S("1.5"), nullptr},
                 {S("2.301E+370"), "2.3E+370"},
                 {S("1.7667901430285483684E+383"), "1.8E+383"},
                 {S("1e309"), "1e309"},
                 {S("-2.301E+370"), "-2E+370"},
                 {hundreds, "1E+400"},
                 {S("2.5"), nullptr}};
    fixtures::CsvFile f;
    f.columns = {{S("Huge"), S("u")}, {S("Row"), S("u")}};
    for (size_t r = 0; r < std::size(cells); ++r)
        f.rows.push_back({cells[r].text, QString::number(r + 1)});
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        const bool comma = platform::userLocale().decimalSeparator == QStringLiteral(",");
        ASSERT_TRUE(fixtures::DropFiles(*window, {files.write(S("huge.csv"), f.build())}));
        window->Form_Resize();
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, int32_t(std::size(cells)));
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, S("0"));
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, S("100"));

        const platform::chart::Series drawn = window->trendChart().chartGroup().series(1);
        frmItiran* l = openList();
        ASSERT_NE(l, nullptr);
        const QString path = out.filePath(S("huge.csv"));
        exportTo(8, path);
        const QList<QByteArray> lines = read(path).split('\n');
        ASSERT_GE(lines.size(), qsizetype(std::size(cells)) + 1);
        for (size_t r = 0; r < std::size(cells); ++r) {
            const auto& c = cells[r];
            SCOPED_TRACE(c.text.left(30).toStdString());
            const QString expected = c.shown ? shown(c.shown) : shown(c.text.toLatin1().constData());
            const QString listed = l->vaSpread1->text(2, int(r) + 1);
            EXPECT_EQ(listed.toStdString(), expected.toStdString());
            EXPECT_EQ(valueFields(lines[qsizetype(r) + 1], comma ? u';' : u',').value(0).toStdString(), expected.toStdString());
            if (c.shown) {
                EXPECT_FALSE(vb::NumericValue(listed)) << "a text with no value";
                EXPECT_TRUE(platform::chart::isHole(drawn.y(int(r) + 1))) << drawn.y(int(r) + 1);
            } else {
                EXPECT_EQ(drawn.y(int(r) + 1), vb::StoredNumber(c.text));
            }
        }
        delete l;
    }
}

// Numbers of which the file writes fewer digits than the double's binary value shows (subnormal
// values: the least double, 1E-310) or more than a double holds (whole numbers of 19 and 20
// digits), in a file dropped on the window. The data list, its text exports, the value list and
// the marker view (the values at the markers, the extremes, the median and the mean of a constant
// channel) write each with the digits of its decimal, the shortest that reads back as it: never a
// digit of the binary value or of a whole number the double does not hold ("5E-324", not
// "4.94065645841247E-324"; "1.2345678901234568E+18", not "1234567890123456768"), alike in every
// place and in either form of number.
TEST_F(ValuesAtTheirSize, NoDigitTheValueDoesNotHoldIsShown)
{
    struct Channel {
        const char* tag;
        const char* cells[3];
        const char* shown[3];           // C form
        const char* extremesAndMedian[3]; // maximum, minimum, lower median
        const char* mean;               // of a constant channel: its value
    };
    const Channel channels[] = {
        {"Least", {"5E-324", "5E-324", "5E-324"}, {"5E-324", "5E-324", "5E-324"}, {"5E-324", "5E-324", "5E-324"}, "5E-324"},
        {"Tiny", {"1E-310", "3E-310", "1E-310"}, {"1E-310", "3E-310", "1E-310"}, {"3E-310", "1E-310", "1E-310"}, nullptr},
        {"Long",
         {"1234567890123456789", "1234567890123456789", "1234567890123456789"},
         {"1.2345678901234568E+18", "1.2345678901234568E+18", "1.2345678901234568E+18"},
         {"1.2345678901234568E+18", "1.2345678901234568E+18", "1.2345678901234568E+18"},
         "1.2345678901234568E+18"},
        {"Longer",
         {"-1234567890123456789", "12345678901234567890", "-1234567890123456789"},
         {"-1.2345678901234568E+18", "1.2345678901234567E+19", "-1.2345678901234568E+18"},
         {"1.2345678901234567E+19", "-1.2345678901234568E+18", "-1.2345678901234568E+18"},
         nullptr},
    };
    constexpr int kRows = 3;
    fixtures::CsvFile f;
    for (const Channel& c : channels)
        f.columns.push_back({S(c.tag), S("u")});
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        for (const Channel& c : channels)
            row << S(c.cells[r]);
        f.rows.push_back(row);
    }
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        const bool comma = platform::userLocale().decimalSeparator == QStringLiteral(",");
        ASSERT_TRUE(fixtures::DropFiles(*window, {files.write(S("digits.csv"), f.build())}));
        window->Form_Resize();
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, kRows);
        window->session().placeMarker(1, 1);
        window->session().placeMarker(2, 2);

        frmItiran* l = openList();
        ASSERT_NE(l, nullptr);
        const QString path = out.filePath(S("digits.csv"));
        exportTo(8, path);
        const QList<QByteArray> lines = read(path).split('\n');
        ASSERT_GE(lines.size(), kRows + 1);
        QPointer<frmMarkerView> view = openMarkerView();
        ASSERT_TRUE(view);
        const platform::Grid& sheet = *view->widgets().vaSpread1;
        const platform::Grid& values = *window->widgets().vaSpread2;
        for (size_t k = 0; k < std::size(channels); ++k) {
            const Channel& c = channels[k];
            SCOPED_TRACE(c.tag);
            const int col = int(k) + 2;
            for (int r = 0; r < kRows; ++r) {
                EXPECT_EQ(l->vaSpread1->text(col, r + 1).toStdString(), shown(c.shown[r]).toStdString()) << "data list row " << r + 1;
                EXPECT_EQ(valueFields(lines[r + 1], comma ? u';' : u',').value(int(k)).toStdString(), shown(c.shown[r]).toStdString())
                    << "CSV export row " << r + 1;
            }
            const int sheetRow = int(k) + 2, listRow = int(k) + 3;
            for (int m = 0; m < 2; ++m) {
                EXPECT_EQ(sheet.text(m + 1, sheetRow).toStdString(), shown(c.shown[m]).toStdString()) << "marker view, marker " << m + 1;
                EXPECT_EQ(values.text(m + 1, listRow).toStdString(), shown(c.shown[m]).toStdString()) << "value list, marker " << m + 1;
            }
            for (const int statistic : {kStatisticMaximum, kStatisticMinimum, kStatisticMedian}) {
                const char* expected = c.extremesAndMedian[statistic == kStatisticMedian ? 2 : statistic];
                EXPECT_EQ(sheet.text(4 + statistic, sheetRow).toStdString(), shown(expected).toStdString()) << "marker view " << statistic;
                EXPECT_EQ(values.text(4 + statistic, listRow).toStdString(), shown(expected).toStdString()) << "value list " << statistic;
            }
            if (c.mean) {
                EXPECT_EQ(sheet.text(4 + kStatisticMean, sheetRow).toStdString(), shown(c.mean).toStdString()) << "marker view mean";
                EXPECT_EQ(values.text(4 + kStatisticMean, listRow).toStdString(), shown(c.mean).toStdString()) << "value list mean";
            }
        }
        if (!fixtures::picturesFolder().isEmpty()) {
            const QDir pictures(fixtures::picturesFolder());
            view->resize(1500, 260);
            l->resize(900, 200);
            QApplication::processEvents();
            EXPECT_TRUE(view->grab().save(pictures.filePath(S("marker_view_digits_%1.png").arg(S(name)))));
            EXPECT_TRUE(l->grab().save(pictures.filePath(S("data_list_digits_%1.png").arg(S(name)))));
        }
        view->close();
        QApplication::processEvents();
        delete l;
    }
}
