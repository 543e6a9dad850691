// Values of every size as a user reads them: CSV files of tiny, plain, large and 16-digit values
// opened in an English and a German session. The data list, its CSV, text and Excel exports, the
// hits of a value search and the marker view (in kind 0 and in an exponent kind) show each value
// as the file holds it: a nonzero value never reads 0, and no value loses digits of its file.
#include "SampleListSupport.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "platform/grid/Grid.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/SearchEngine.h"
#include "views/frmMarkerView.h"
#include "views/frmSearch.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
    void loadFive()
    {
        fixtures::CsvFile f;
        f.columns = {{S("Pico"), S("u")}, {S("One"), S("u")}, {S("Mega"), S("u")}, {S("Peta"), S("u")},
                     {S("NegPico"), S("u")}};
        for (const auto& row : kFiveTexts)
            f.rows.push_back({S(row[0]), S(row[1]), S(row[2]), S(row[3]), S(row[4])});
        loadCsv(f, S("five.csv"));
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
        click(window->widgets().Toolbar1, 7);
        QApplication::processEvents();
        QPointer<frmSearch> search = qobject_cast<frmSearch*>(window->satellites().search.data());
        ASSERT_TRUE(search);
        fixtures::pickEntry(*search->SpreadConditions, 1, 1, search::ItemValue);
        fixtures::ClickOnMark(*search->Option1[1]); // at least
        search->Text1->clear();
        QTest::keyClicks(search->Text1, shown("7.5E-12"));
        QTest::mouseClick(search->cmdSearch, Qt::LeftButton);
        QApplication::processEvents();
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
            EXPECT_EQ(joined(cells(sheet, 2, 4, 8)), joined(whole + session({"5.3125E-12", "2.0453835214942E-12", "5E-12"})));
            EXPECT_EQ(joined(cells(sheet, 2, 9, 13)), joined(range + session({"5.5E-12", "1.70782512765993E-12", "5E-12"})));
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
