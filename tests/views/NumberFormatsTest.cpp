// The exponent number formats of the channel settings as a user meets them: a CSV file dropped on
// the trend window, a format chosen for every channel in the channel settings, the markers
// clicked on the chart. The marker view, its export, the value list beside the chart, the data
// list and its CSV and Excel exports write every value in the chosen form where that form reads
// as a number, and the value's own digits where its rounding would pass the largest double; A - B
// is the difference of the decimals the two values stand for, written in the chosen form with
// digits of its own only (the values' own form too).
#include "SampleListSupport.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/ExactStatistics.h"
#include "fixtures/Pictures.h"
#include "fixtures/TrendWindowActions.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/frmMarkerView.h"

#include <QDir>
#include <QPointer>

#include <cmath>

using namespace views_test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kRows = 60;
constexpr int kChange = 30; // the row from which each channel holds its second value
constexpr int kMarkerA = 10;
constexpr int kMarkerB = 50;
constexpr int kChannels = 6;

// Each channel's value before row 30 and from it, as the file writes them.
struct Channel {
    const char* tag;
    const char* before;
    const char* after;
};
const Channel kFile[kChannels] = {
    {"Peta", "999999999999999", "1203636163289062"},
    {"Largest", "1.7976931348623157E+308", "1.7976931348623157E+308"},
    {"Tenth", "1.1", "1.2"},
    {"Near", "1.6E+308", "1.79E+308"},
    // Doubles a bit apart whose decimals differ in their seventeenth digit: A - B is the
    // difference of the decimals, 4E-17 and 2E+292 (not the doubles' 5.55E-17, nor a fixed text
    // of 293 digits).
    {"Neighbours", "0.30000000000000004", "0.3"},
    {"Top", "1.7976931348623157E+308", "1.7976931348623155E+308"},
};

// What the sheets show of each channel in one format (C form): the value at A (the first value),
// at B (the second) and A - B.
struct Shown {
    const char* a;
    const char* b;
    const char* difference;
};
struct Format {
    int entry; // of the channel settings' list: 0 "---" (the values' own form), 1 "##E###" .. 4 "##.###E###"
    Shown channels[kChannels];
    bool lists = true; // the data list and its exports looked at too (the exponent forms)
};
const Format kFormats[] = {
    {0,
     {{"999999999999999", "1.203636163289062E+15", "-203636163289063"},
      {"1.7976931348623157E+308", "1.7976931348623157E+308", "0"},
      {"1.1", "1.2", "-0.1"},
      {"1.6E+308", "1.79E+308", "-1.9E+307"},
      {"0.30000000000000004", "0.3", "4E-17"},
      {"1.7976931348623157E+308", "1.7976931348623155E+308", "2E+292"}},
     false},
    {1,
     {{"1E+15", "1E+15", "-2E+14"},
      {"1.7976931348623157E+308", "1.7976931348623157E+308", "0E+00"},
      {"1E+00", "1E+00", "-1E-01"},
      {"1.6E+308", "1.79E+308", "-2E+307"},
      {"3E-01", "3E-01", "4E-17"},
      {"1.7976931348623157E+308", "1.7976931348623155E+308", "2E+292"}}},
    {2,
     {{"1.0E+15", "1.2E+15", "-2.0E+14"},
      {"1.7976931348623157E+308", "1.7976931348623157E+308", "0.0E+00"},
      {"1.1E+00", "1.2E+00", "-1.0E-01"},
      {"1.6E+308", "1.79E+308", "-1.9E+307"},
      {"3.0E-01", "3.0E-01", "4.0E-17"},
      {"1.7976931348623157E+308", "1.7976931348623155E+308", "2.0E+292"}}},
    {3,
     {{"1.00E+15", "1.20E+15", "-2.04E+14"},
      {"1.7976931348623157E+308", "1.7976931348623157E+308", "0.00E+00"},
      {"1.10E+00", "1.20E+00", "-1.00E-01"},
      {"1.60E+308", "1.79E+308", "-1.90E+307"},
      {"3.00E-01", "3.00E-01", "4.00E-17"},
      {"1.7976931348623157E+308", "1.7976931348623155E+308", "2.00E+292"}}},
    {4,
     {{"1.000E+15", "1.204E+15", "-2.036E+14"},
      {"1.7976931348623157E+308", "1.7976931348623157E+308", "0.000E+00"},
      {"1.100E+00", "1.200E+00", "-1.000E-01"},
      {"1.600E+308", "1.790E+308", "-1.900E+307"},
      {"3.000E-01", "3.000E-01", "4.000E-17"},
      {"1.7976931348623157E+308", "1.7976931348623155E+308", "2.000E+292"}},
     false},
};

// A C form number text in the session's decimal mark.
QString shown(const char* text)
{
    return S(text).replace(u'.', platform::userLocale().decimalSeparator);
}

class NumberFormats : public SampleListTest {
protected:
    void dropFile()
    {
        fixtures::CsvFile f;
        for (const Channel& c : kFile)
            f.columns.push_back({S(c.tag), S("u")});
        for (int r = 1; r <= kRows; ++r) {
            QStringList row;
            for (const Channel& c : kFile)
                row << S(r < kChange ? c.before : c.after);
            f.rows.push_back(row);
        }
        ASSERT_TRUE(fixtures::DropFiles(*window, {files.write(S("formats.csv"), f.build())}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, kRows);
        ASSERT_EQ(Slot(kSlot).gChCount, kChannels);
    }
    QPointer<frmMarkerView> openMarkerView()
    {
        click(window->widgets().Toolbar1, 6);
        QApplication::processEvents();
        return qobject_cast<frmMarkerView*>(window->satellites().markerView.data());
    }
    // The fields of an exported line after the date and time.
    static QStringList valueFields(const QByteArray& line, QChar separator)
    {
        return QString::fromLatin1(line).trimmed().split(separator).mid(2);
    }
};

// Whether a text reads as a number of the double range.
bool readsAsANumber(const QString& text)
{
    const std::optional<double> v = vb::NumericValue(text);
    return v && std::isfinite(*v);
}

} // namespace

TEST_F(NumberFormats, ExponentFormsWriteNoNumberBeyondTheLargestAndABIsTheDifferenceOfTheValues)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::PicturedSession user(program, name);
        const bool comma = platform::userLocale().decimalSeparator == QStringLiteral(",");
        for (const Format& format : kFormats) {
            SCOPED_TRACE(testing::Message() << "format entry " << format.entry);
            dropFile();
            if (HasFatalFailure())
                return;
            fixtures::ChooseNumberFormat(*window, kChannels, format.entry);
            // A on the first values, B on the second: clicked where the chart draws the tenths
            // (the largest values lie beyond its axis).
            fixtures::PlaceMarkerByClick(*window, 1, kMarkerA, 3);
            fixtures::PlaceMarkerByClick(*window, 2, kMarkerB, 3);
            if (HasFatalFailure())
                return;
            QPointer<frmMarkerView> view = openMarkerView();
            ASSERT_TRUE(view);
            const platform::Grid& sheet = *view->widgets().vaSpread1;
            const platform::Grid& values = *window->widgets().vaSpread2;
            for (int c = 0; c < kChannels; ++c) {
                SCOPED_TRACE(kFile[c].tag);
                const Shown& s = format.channels[c];
                const std::string a = shown(s.a).toStdString(), b = shown(s.b).toStdString(),
                                  difference = shown(s.difference).toStdString();
                // A, B and A - B, then the largest and the smallest value of the whole data.
                EXPECT_EQ(sheet.text(1, c + 2).toStdString(), a) << "marker view";
                EXPECT_EQ(sheet.text(2, c + 2).toStdString(), b) << "marker view";
                EXPECT_EQ(sheet.text(3, c + 2).toStdString(), difference) << "marker view";
                // Every digit of A - B is that of the exact difference of the two decimals.
                const fixtures::Decimal shownDifference = fixtures::decimalOf(sheet.text(3, c + 2));
                EXPECT_EQ(shownDifference.normal().text(),
                          fixtures::exactDifference(kFile[c].before, kFile[c].after, shownDifference.exponent).normal().text())
                    << "A - B against the exact difference";
                EXPECT_EQ(values.text(1, c + 3).toStdString(), a) << "value list";
                EXPECT_EQ(values.text(2, c + 3).toStdString(), b) << "value list";
                EXPECT_EQ(values.text(3, c + 3).toStdString(), difference) << "value list";
                const bool rising = vb::StoredNumber(S(kFile[c].after)) >= vb::StoredNumber(S(kFile[c].before));
                EXPECT_EQ(sheet.text(4, c + 2).toStdString(), rising ? b : a) << "marker view, maximum";
                EXPECT_EQ(sheet.text(5, c + 2).toStdString(), rising ? a : b) << "marker view, minimum";
                EXPECT_EQ(values.text(4, c + 3).toStdString(), rising ? b : a) << "value list, maximum";
                EXPECT_EQ(values.text(5, c + 3).toStdString(), rising ? a : b) << "value list, minimum";
            }
            // The view's export writes the sheet's texts.
            savePath = out.filePath(S("marker_view.txt"));
            click(view->widgets().Toolbar1, 13);
            const QList<QByteArray> exported = read(savePath).split('\n');
            ASSERT_GE(exported.size(), kChannels + 2);
            for (int c = 0; c < kChannels; ++c) {
                const QStringList fields = QString::fromLatin1(exported[c + 2]).trimmed().split(u'\t');
                const QStringList texts{sheet.text(1, c + 2), sheet.text(2, c + 2), sheet.text(3, c + 2)};
                EXPECT_EQ(fields.mid(1, 3).join(u' ').toStdString(), texts.join(u' ').toStdString()) << "export of " << kFile[c].tag;
            }
            if (!fixtures::picturesFolder().isEmpty()) {
                view->resize(1500, 300);
                QApplication::processEvents();
                EXPECT_TRUE(view->grab().save(QDir(fixtures::picturesFolder())
                                                  .filePath(S("marker_view_format%1_%2.png").arg(format.entry).arg(S(name)))));
                fixtures::ShowValueList(*window);
                window->resize(1400, 700);
                window->widgets().vaSpread2->showCell(3, 3); // A - B in sight
                QApplication::processEvents();
                EXPECT_TRUE(window->grab().save(QDir(fixtures::picturesFolder())
                                                    .filePath(S("value_list_format%1_%2.png").arg(format.entry).arg(S(name)))));
            }
            view->close();
            QApplication::processEvents();
            if (!format.lists)
                continue;

            // The data list, its CSV export and its workbook, every row.
            frmItiran* l = openList();
            ASSERT_NE(l, nullptr);
            const platform::Grid& list = *l->vaSpread1;
            ASSERT_EQ(list.maxRows(), kRows);
            const auto expected = [&](int row, int c) {
                const Shown& s = format.channels[c];
                return shown(row < kChange ? s.a : s.b).toStdString();
            };
            for (int r = 1; r <= kRows; ++r) {
                for (int c = 0; c < kChannels; ++c)
                    ASSERT_EQ(list.text(c + 2, r).toStdString(), expected(r, c)) << "data list row " << r << ", " << kFile[c].tag;
            }
            const QString csv = out.filePath(S("formats.csv"));
            exportTo(8, csv);
            EXPECT_EQ(messages.shown().back().text, GetLangText(563)) << "finished normally";
            const QList<QByteArray> lines = read(csv).split('\n');
            ASSERT_GE(lines.size(), kRows + 1);
            for (int r = 1; r <= kRows; ++r) {
                const QStringList fields = valueFields(lines[r], comma ? u';' : u',');
                ASSERT_EQ(fields.size(), kChannels) << lines[r].toStdString();
                for (int c = 0; c < kChannels; ++c) {
                    ASSERT_TRUE(readsAsANumber(fields[c])) << "CSV row " << r << ": " << fields[c].toStdString();
                    ASSERT_EQ(fields[c].toStdString(), expected(r, c)) << "CSV row " << r;
                }
            }
            // The workbook's cells are numbers, those of the file (the largest double's as a number).
            const QString book = out.filePath(S("formats.xlsx"));
            exportTo(9, book);
            EXPECT_EQ(messages.shown().back().text, GetLangText(563)) << "finished normally";
            const std::optional<QString> cells =
                python(S("import sys, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                         "for row in ws.iter_rows(min_row=2, max_row=61, min_col=3, max_col=8):\n"
                         "    print(' | '.join('%s %.17g' % (c.data_type, c.value) if c.data_type == 'n' else\n"
                         "                     '%s %r' % (c.data_type, c.value) for c in row))\n"),
                       {book}, S("openpyxl"));
            ASSERT_TRUE(cells) << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
            const QStringList rows = cells->trimmed().split(u'\n');
            ASSERT_EQ(rows.size(), kRows) << cells->toStdString();
            for (int r = 1; r <= kRows; ++r) {
                const QStringList line = rows[r - 1].split(S(" | "));
                ASSERT_EQ(line.size(), kChannels) << rows[r - 1].toStdString();
                for (int c = 0; c < kChannels; ++c) {
                    SCOPED_TRACE(testing::Message() << "workbook row " << r << ", " << kFile[c].tag << ": "
                                                    << line[c].toStdString());
                    ASSERT_TRUE(line[c].startsWith(S("n "))) << "a number cell";
                    if (c != 1) {
                        const double value = *vb::StoredNumber(S(r < kChange ? kFile[c].before : kFile[c].after));
                        EXPECT_EQ(line[c].mid(2).toStdString(), QString::asprintf("%.17g", value).toStdString());
                    }
                }
            }
            delete l;
        }
    }
}
