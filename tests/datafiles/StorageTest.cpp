#include "datafiles/clsStorage.h"

#include "DataFilesTestSupport.h"
#include "datafiles/NumberText.h"
#include "fixtures/ArchiveLies.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "platform/zip/Zip.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace datafiles_test;

namespace {

QString textAt(const clsStorage& s, int32_t col, int32_t row, bool* ok = nullptr)
{
    QString t;
    const bool r = s.GetText(col, row, t);
    if (ok)
        *ok = r;
    return t;
}

#ifndef __SANITIZE_ADDRESS__ // the sanitizer keeps freed blocks mapped for a while
// Memory the process has mapped, in bytes (blocks as large as a table column are mapped on
// their own, so spare capacity shows here even while it is not touched).
qint64 mappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}
#endif

struct TempFile {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/sprd1.ss2");
};

// The table written to a file and read back as the archive writes and reads its member.
bool saveTable(const clsStorage& s, const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && s.SaveTo(f);
}

bool loadTable(clsStorage& s, const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && s.LoadFrom(f);
}

} // namespace

TEST(Storage, NewTableAndCellBounds)
{
    clsStorage s;
    EXPECT_EQ(s.MaxRows(), 0);
    EXPECT_EQ(s.MaxCols(), 0);
    bool ok = false;
    EXPECT_EQ(textAt(s, 0, 0, &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(textAt(s, 1, 1, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(s.SetText(1, 1, QStringLiteral("1")));
    EXPECT_FALSE(s.SetText(-1, 0, QStringLiteral("1")));

    s.setMaxRows(1);
    s.setMaxCols(2);
    EXPECT_TRUE(s.SetText(2, 1, QStringLiteral("ABCDEFGHI")));
    EXPECT_EQ(textAt(s, 2, 1), QStringLiteral("ABCDEFGH"));
    EXPECT_TRUE(s.SetText(1, 1, QStringLiteral(" 5 ")));
    EXPECT_EQ(textAt(s, 1, 1), QStringLiteral("5"));
    EXPECT_FALSE(s.SetText(3, 1, QStringLiteral("1")));
    EXPECT_FALSE(s.SetText(1, 2, QStringLiteral("1")));
    textAt(s, 2, -1, &ok); // a negative row is outside
    EXPECT_FALSE(ok);
    s.setReDraw(true);
    EXPECT_FALSE(s.ReDraw());
}

TEST(Storage, CountsGrowAndShrinkAsTheGridDid)
{
    clsStorage s;
    s.setMaxRows(10);
    s.setMaxCols(5);
    for (int32_t r = 1; r <= 10; ++r)
        s.SetText(5, r, QString::number(r));
    s.setMaxCols(3);
    EXPECT_EQ(s.MaxCols(), 5);
    EXPECT_EQ(s.DataColCnt(), 5);
    s.setMaxRows(2);
    s.setMaxRows(10);
    EXPECT_EQ(textAt(s, 5, 2), QStringLiteral("2"));
    for (int32_t r = 3; r <= 10; ++r)
        EXPECT_EQ(textAt(s, 5, r), QString()) << r;
    s.setDataRowCnt(-1);
    EXPECT_EQ(s.MaxRows(), 10);

    // A column added later has every row; existing columns keep their cells.
    s.setDataColCnt(7);
    bool ok = false;
    textAt(s, 7, 10, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(textAt(s, 5, 1), QStringLiteral("1"));

    s.Action(3);
    EXPECT_EQ(textAt(s, 5, 1), QStringLiteral("1"));
    s.Action(28);
    EXPECT_EQ(s.MaxRows(), 0);
    EXPECT_EQ(s.MaxCols(), 0);
    EXPECT_EQ(textAt(s, 5, 0, &ok), QString());
    EXPECT_TRUE(ok);
    textAt(s, 5, 1, &ok);
    EXPECT_FALSE(ok);
}

TEST(Storage, RowCountChangesKeepEveryColumnInPlace)
{
    // Every cell of seven columns holds its own text; the row count then shrinks and grows, past
    // the size at which the cells are held in mapped memory and back.
    clsStorage s;
    s.setMaxRows(10);
    s.setMaxCols(6);
    const auto text = [](int32_t c, int32_t r) { return QStringLiteral("%1:%2").arg(c).arg(r); };
    for (int32_t c = 0; c <= 6; ++c)
        for (int32_t r = 0; r <= 10; ++r)
            s.SetText(c, r, text(c, r));
    int32_t kept = 10; // rows that still hold their text
    for (const int32_t rows : {4, 12, 6000, 5000, 3, 20000, 7}) {
        SCOPED_TRACE(rows);
        s.setMaxRows(rows);
        kept = std::min(kept, rows);
        ASSERT_EQ(s.MaxRows(), rows);
        for (int32_t c = 0; c <= 6; ++c) {
            for (int32_t r = 0; r <= rows; ++r) {
                bool ok = false;
                ASSERT_EQ(textAt(s, c, r, &ok), r <= kept ? text(c, r) : QString()) << c << "," << r;
                ASSERT_TRUE(ok);
            }
            bool outside = true;
            textAt(s, c, rows + 1, &outside);
            ASSERT_FALSE(outside);
        }
    }
}

TEST(Storage, NumbersTooLongForACellKeepTheirValue)
{
    platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        const char* in;
        const char* stored;
    };
    for (const Case& c : {Case{"500000000", "5E+08"}, Case{"123456789", "1.23E+08"}, Case{"-123456789", "-1.2E+08"},
                          Case{"12.3456789", "12.34568"}, Case{"-0.000012345", "-1.2E-05"},
                          Case{"0.0000123456", "1.23E-05"}, Case{"  1234567 ", "1234567"},
                          Case{"1,234,567.89", "1234568"}, Case{"99999999.9", "1E+08"},
                          Case{"12345678", "12345678"}, Case{"1.797693E+308", "1.7E+308"},
                          Case{"-1.797693E+308", "-1E+308"}, Case{"4.9406564584E-324", "5E-324"}, Case{"OVERFLOWED", "OVERFLOW"}, Case{"1.2.3.4.5.6", "1.2.3.4."}}) {
        SCOPED_TRACE(c.in);
        clsStorage s;
        s.setMaxRows(1);
        s.setMaxCols(1);
        ASSERT_TRUE(s.SetText(1, 1, QString::fromLatin1(c.in)));
        EXPECT_EQ(textAt(s, 1, 1), QString::fromLatin1(c.stored));
    }

    platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    clsStorage s;
    s.setMaxRows(1);
    s.setMaxCols(1);
    s.SetText(1, 1, QStringLiteral("12,3456789"));
    EXPECT_EQ(textAt(s, 1, 1), QStringLiteral("12,34568"));
}

// A number past the largest double has no value, as a short one ("1e309") has none, whatever the
// length of its text: a value cell holds the text in its exponent form nearest it that the cell
// holds (past the largest double as well, so it reads as no number), never its first characters
// (2301 for "2.301E+370"). Numbers within the range (the largest double itself, tiny ones) and
// texts of other forms keep their cells as before. In both marks, in an English and a German session.
TEST(Storage, NumbersPastTheLargestDoubleAreTextsWithNoValueWhateverTheirLength)
{
    struct Case {
        const char* in; // with "." for the session's mark
        const char* stored; // likewise
        bool number;
        bool otherMark = false; // the text has the mark that is not the session's
    };
    const Case cases[] = {
        {"1e309", "1e309", false},
        {"2.301E+370", "2.3E+370", false},
        {"2.301E+370", "2.3E+370", false, true},
        {"1.7667901430285483684E+383", "1.8E+383", false},
        {"-2.301E+370", "-2E+370", false},
        {"  +2.301e370 ", "2.3E+370", false},
        {"9.99E+370", "1E+371", false},
        {"99.99E+998", "1E+1000", false},
        {"1234567890E+300", "1.2E+309", false},
        {"0.0000012E+315", "1.2E+309", false},
        {"1.7976931348623159E+308", "1.8E+308", false},
        {"-1.7976931348623159E+308", "-2E+308", false},
        {"1.5E+100000", "1E+10000", false},
        {"-1.5E+1000000", "-1E+1000", false},
        {"1.7976931348623157E+308", "1.7976931348623157E+308", true},
        {"1.797693E+308", "1.797693E+308", true},
        {"1.2345E-400", "0", true},
        {"0.000E+99999", "0", true},
        {"1.2.3E+400", "1.2.3E+4", false},
    };
    for (const char* session : {"en_US", "de_DE"}) {
        platform::ScopedUserLocale user(platform::LocaleInfo::fromName(QString::fromLatin1(session)));
        const QString mark = platform::userLocale().decimalSeparator;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(session) + " " + c.in);
            clsStorage s;
            s.setMaxRows(1);
            s.setMaxCols(2);
            const QString other = mark == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
            const QString in = QString::fromLatin1(c.in).replace(u'.', c.otherMark ? other : mark);
            ASSERT_TRUE(s.SetText(2, 1, in));
            EXPECT_EQ(textAt(s, 2, 1).toStdString(), QString::fromLatin1(c.stored).replace(u'.', mark).toStdString());
            double value = 0.0;
            EXPECT_EQ(s.GetNumber(2, 1, value), c.number) << value;
        }
        // A plain 1E309 the loaders read from bytes is none either.
        double value = 0.0;
        EXPECT_FALSE(datafiles::PlainNumber("1E309", '.', value));
    }
}

TEST(Storage, SavedFileLayoutAndRoundTrip)
{
    TempFile file;
    clsStorage s;
    ASSERT_TRUE(saveTable(s, file.path));
    EXPECT_EQ(readAll(file.path), QByteArray::fromHex("00000000" "00000000" "0100" "01000000" "00000000" "0000000000000000"));

    s.setMaxRows(2);
    s.setMaxCols(2);
    s.SetText(1, 1, QStringLiteral("0001"));
    s.SetText(2, 1, QStringLiteral("-12.5"));
    s.SetText(2, 2, QString());
    ASSERT_TRUE(saveTable(s, file.path));
    const QByteArray saved = readAll(file.path);
    ASSERT_EQ(saved.size(), 8 + 3 * (10 + 8 * 3));
    EXPECT_EQ(valueAt<int32_t>(saved, 0), 2);
    EXPECT_EQ(valueAt<int32_t>(saved, 4), 2);
    const qsizetype col2 = 8 + 2 * 34;
    EXPECT_EQ(valueAt<int16_t>(saved, col2), 1);
    EXPECT_EQ(valueAt<int32_t>(saved, col2 + 2), 3);
    EXPECT_EQ(saved.mid(col2 + 10, 8), QByteArray(8, '\0'));           // row 0: unset
    EXPECT_EQ(saved.mid(col2 + 18, 8), QByteArray("-12.5   "));        // row 1
    EXPECT_EQ(saved.mid(col2 + 26, 8), QByteArray("        "));        // row 2: the empty text

    clsStorage back;
    ASSERT_TRUE(loadTable(back, file.path));
    EXPECT_EQ(back.MaxRows(), 2);
    EXPECT_EQ(back.MaxCols(), 2);
    EXPECT_EQ(textAt(back, 1, 1), QStringLiteral("0001"));
    // The file keeps numbers with "."; the cells hold them in the user's mark, as they are shown.
    EXPECT_EQ(textAt(back, 2, 1), QStringLiteral("-12") + platform::userLocale().decimalSeparator + u'5');
    TempFile again;
    ASSERT_TRUE(saveTable(back, again.path));
    EXPECT_EQ(readAll(again.path), saved);

    // A cleared table still writes its emptied slots; reading takes only column 0.
    back.Action(28);
    ASSERT_TRUE(saveTable(back, again.path));
    EXPECT_EQ(readAll(again.path).size(), 8 + 3 * 18);
    ASSERT_TRUE(loadTable(s, again.path));
    EXPECT_EQ(s.MaxCols(), 0);
    EXPECT_EQ(s.MaxRows(), 0);
}

TEST(Storage, TruncatedOrLyingFilesAreRefused)
{
    TempFile file;
    clsStorage s;
    s.setMaxRows(3);
    s.setMaxCols(2);
    s.SetText(2, 3, QStringLiteral("7"));
    ASSERT_TRUE(saveTable(s, file.path));
    const QByteArray good = readAll(file.path);

    const auto with = [&good](qsizetype offset, int32_t value) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &value, sizeof value);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases{{"huge column count", with(4, 0x7FFFFFFF)},
                            {"huge row count", with(0, 0x7FFFFFFF)},
                            {"negative rows", with(0, -1)},
                            {"negative columns", with(4, -1)},
                            {"more rows than the blocks hold", with(0, 4)},
                            {"block with another cell count", with(8 + 2, 3)},
                            {"block not from cell 0", with(8 + 6, 1)},
                            {"two dimensions", with(8, 2)}};
    for (qsizetype n = 0; n < good.size(); n += 7)
        cases.push_back({"cut", good.left(n)});
    cases.push_back({"cut by one", good.left(good.size() - 1)});

    clsStorage target;
    target.setMaxRows(1);
    target.setMaxCols(1);
    target.SetText(1, 1, QStringLiteral("kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(file.path, c.bytes));
        EXPECT_FALSE(loadTable(target, file.path));
        EXPECT_EQ(target.MaxRows(), 1);
        EXPECT_EQ(textAt(target, 1, 1), QStringLiteral("kept"));
    }
    EXPECT_FALSE(loadTable(target, file.path + QStringLiteral(".missing")));

    // Bytes after the last block are not read.
    ASSERT_TRUE(writeAll(file.path, good + "trailing"));
    ASSERT_TRUE(loadTable(target, file.path));
    EXPECT_EQ(textAt(target, 2, 3), QStringLiteral("7"));
}

TEST(Storage, LargeTableTakesEightBytesPerCell)
{
    // 600,000 points of 4 channels (8 columns): 43 MB of cells, a sixth of the size limit.
    constexpr int32_t rows = 600000;
    constexpr int32_t cols = 8;
#ifndef __SANITIZE_ADDRESS__
    constexpr qint64 cellBytes = qint64(rows + 1) * (cols + 1) * 8;
    const qint64 before = mappedBytes();
#endif
    auto s = std::make_unique<clsStorage>();
    s->setMaxRows(rows * 2 / 3);
    s->setMaxCols(cols);
    s->setMaxRows(rows); // growing keeps no spare capacity
    for (int32_t r = 1; r <= rows; r += 997)
        s->SetText(cols, r, QString::number(r));
    s->SetText(1, rows, QStringLiteral("last"));
#ifndef __SANITIZE_ADDRESS__ // the sanitizer keeps freed blocks mapped for a while
    EXPECT_LT(mappedBytes() - before, cellBytes + cellBytes / 4);
#endif

    TempFile file;
    ASSERT_TRUE(saveTable(*s, file.path));
    EXPECT_EQ(QFileInfo(file.path).size(), 8 + (cols + 1) * (10 + qint64(rows + 1) * 8));
    s.reset();
    clsStorage back;
    ASSERT_TRUE(loadTable(back, file.path));
    EXPECT_EQ(back.MaxRows(), rows);
    EXPECT_EQ(textAt(back, 1, rows), QStringLiteral("last"));
    EXPECT_EQ(textAt(back, cols, 1 + 997 * 300), QString::number(1 + 997 * 300));
    EXPECT_EQ(textAt(back, cols, 2), QString());
}

TEST(Storage, CellNumbersReadAsTheGeneralConversionReadsTheirText)
{
    // First the texts of an English session.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    const auto check = [](const std::vector<Case>& cases) {
        clsStorage s;
        s.setMaxRows(1);
        s.setMaxCols(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            ASSERT_TRUE(s.SetText(1, 1, QString::fromLatin1(c.text)));
            double v = -1;
            EXPECT_EQ(s.GetNumber(1, 1, v), c.numeric);
            if (c.numeric) {
                EXPECT_EQ(v, c.value);
            }
            const QString text = QString::fromLatin1(c.text);
            EXPECT_EQ(vb::IsNumeric(text), c.numeric) << "the general conversion agrees";
            if (c.numeric) {
                EXPECT_EQ(vb::CDbl(text), c.value);
            }
        }
    };
    {
        platform::ScopedUserLocale us{platform::LocaleInfo{}};
        check({{"12.5", true, 12.5}, {"-0.001", true, -0.001}, {"+7", true, 7}, {" 3 ", true, 3}, {".5", true, 0.5},
               {"5.", true, 5}, {"1E+308", true, 1e308}, {"-2.5E-3", true, -0.0025}, {"5e2", true, 500},
               {"OVER", false, 0}, {"N.DATA", false, 0}, {"", false, 0}, {"-", false, 0}, {"1.2.3", false, 0},
               {"E5", false, 0}, {"1E", false, 0}});
    }
    {
        platform::LocaleInfo german;
        german.decimalSeparator = QStringLiteral(",");
        german.thousandSeparator = QStringLiteral(".");
        platform::ScopedUserLocale de{german};
        check({{"12,5", true, 12.5}, {"-1,25E+2", true, -125}, {"OVER", false, 0}});
    }
    clsStorage s;
    double v = 0;
    EXPECT_FALSE(s.GetNumber(5, 5, v)) << "outside the table";
    s.setMaxRows(2);
    s.setMaxCols(2);
    EXPECT_FALSE(s.GetNumber(2, 2, v)) << "a cell never written";

    // Whole columns of numbers follow the cells they were read from.
    s.SetText(2, 1, QStringLiteral("4.5"));
    EXPECT_EQ(s.ColumnNumbers(2).at(1), 4.5);
    EXPECT_TRUE(std::isnan(s.ColumnNumbers(2).at(2)));
    s.SetText(2, 2, QStringLiteral("-1"));
    EXPECT_EQ(s.ColumnNumbers(2).at(2), -1.0) << "a changed cell is read again";
    s.setMaxRows(3);
    EXPECT_EQ(s.ColumnNumbers(2).size(), 4u) << "rows 0..3";
    s.Action(28);
    EXPECT_EQ(s.ColumnNumbers(2).size(), 1u);
    EXPECT_TRUE(s.ColumnNumbers(99).empty());
}

// The name of a column's numbers tells whether the column changed; numbers made on several
// threads or after a loader's FillCell serve as those read from the cells.
TEST(Storage, ColumnNumbersNamedUntilTheColumnChanges)
{
    // The numbers of an English session.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    clsStorage s;
    s.setMaxRows(3);
    s.setMaxCols(4);
    for (int32_t row = 1; row <= 3; ++row) {
        s.SetText(2, row, QString::number(row * 10));
        s.SetText(4, row, QString::number(-row));
    }
    EXPECT_EQ(s.ColumnNumbersId(2), 0u) << "none made yet";
    const int32_t columns[] = {2, 4, 4, 99};
    s.MakeColumnNumbers(columns);
    const uint64_t first = s.ColumnNumbersId(2);
    EXPECT_NE(first, 0u);
    EXPECT_NE(s.ColumnNumbersId(4), first);
    EXPECT_EQ(s.ColumnNumbers(4).at(3), -3.0);
    s.ColumnNumbers(2);
    EXPECT_EQ(s.ColumnNumbersId(2), first) << "nothing changed";
    s.SetText(2, 1, QStringLiteral("11"));
    s.ColumnNumbers(2);
    EXPECT_NE(s.ColumnNumbersId(2), first) << "a changed cell gives new numbers a new name";
    EXPECT_EQ(s.ColumnNumbers(2).at(1), 11.0);

    // A loader gives back the numbers, then writes the cells; the numbers come from the cells.
    s.ReleaseNumbers();
    for (int32_t row = 1; row <= 3; ++row)
        s.FillCell(2, row, clsStorage::MakeCell(QString::number(row + 0.5)));
    EXPECT_EQ(s.ColumnNumbersId(2), 0u) << "FillCell makes no numbers";
    EXPECT_EQ(s.ColumnNumbers(2).at(2), 2.5);
    EXPECT_NE(s.ColumnNumbersId(2), first);
    s.SetCell(2, 2, clsStorage::MakeCell(QStringLiteral("9")));
    EXPECT_EQ(s.ColumnNumbers(2).at(2), 9.0) << "SetCell drops them";
    EXPECT_FALSE(s.FillCell(99, 1, clsStorage::MakeCell(QStringLiteral("1"))));

    // Numbers given back keep their name while the column stays as it is.
    const uint64_t kept = s.ColumnNumbersId(2);
    const int32_t released[] = {2, 99};
    s.ReleaseColumnNumbers(released);
    EXPECT_EQ(s.ColumnNumbersId(2), kept);
    EXPECT_EQ(s.ColumnNumbers(2).at(2), 9.0);
    EXPECT_EQ(s.ColumnNumbersId(2), kept) << "made again from the same cells";
    s.ReleaseColumnNumbers(released);
    s.SetCell(2, 2, clsStorage::MakeCell(QStringLiteral("8")));
    EXPECT_EQ(s.ColumnNumbersId(2), 0u) << "a changed cell ends the name of released numbers";
    EXPECT_EQ(s.ColumnNumbers(2).at(2), 8.0);
    EXPECT_NE(s.ColumnNumbersId(2), kept);
}

// A column's common cell: the rows it covers read as it where they hold nothing of their own,
// other rows and other texts keep theirs, through row changes, numbers, a save and a load, until
// the table is cleared.
TEST(Storage, CommonCellRowsReadAsTheCommonText)
{
    const auto text = [](const clsStorage& s, int32_t col, int32_t row) {
        QString t;
        s.GetText(col, row, t);
        return t;
    };
    clsStorage s;
    s.setMaxRows(300);
    s.setMaxCols(2);
    const clsStorage::Cell none = clsStorage::MakeCell(QStringLiteral("0000"));
    s.SetCommonCell(1, none, 1, 100);
    s.SetCommonCell(1, clsStorage::MakeCell(QStringLiteral("1111")), 150, 160); // another cell: ignored
    s.SetCommonCell(1, none, 101, 200);                                         // joins the run
    s.SetCommonCell(9, none, 1, 10);                                            // outside: ignored
    for (int32_t row = 1; row <= 250; ++row)
        s.FillCell(1, row, row == 70 ? clsStorage::MakeCell(QStringLiteral("2000")) : none);
    s.SetCell(1, 130, clsStorage::MakeCell(QStringLiteral("0300")));
    s.SetCell(1, 70, none); // written over with the common text
    s.SetText(2, 5, QStringLiteral("1.5"));
    EXPECT_EQ(text(s, 1, 0), QString()) << "row 0 is not covered";
    EXPECT_EQ(text(s, 1, 1), QStringLiteral("0000"));
    EXPECT_EQ(text(s, 1, 70), QStringLiteral("0000"));
    EXPECT_EQ(text(s, 1, 130), QStringLiteral("0300"));
    EXPECT_EQ(text(s, 1, 155), QStringLiteral("0000"));
    EXPECT_EQ(text(s, 1, 250), QStringLiteral("0000")) << "written outside the rows covered";
    EXPECT_EQ(text(s, 1, 260), QString()) << "never written, not covered";
    EXPECT_EQ(std::string(s.CellBytes(1, 200), 8), "0000    ");

    // Fewer rows and more again: the rows cut off come back unset.
    s.setMaxRows(100);
    s.setMaxRows(300);
    EXPECT_EQ(text(s, 1, 100), QStringLiteral("0000"));
    EXPECT_EQ(text(s, 1, 101), QString());
    EXPECT_EQ(text(s, 1, 130), QString());

    // Numbers of the column, and a saved table read back, hold the common text.
    s.SetText(1, 3, QStringLiteral("7"));
    EXPECT_EQ(s.ColumnNumbers(1).at(1), 0.0);
    EXPECT_EQ(s.ColumnNumbers(1).at(3), 7.0);
    EXPECT_TRUE(std::isnan(s.ColumnNumbers(1).at(101)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.ss2"));
    ASSERT_TRUE(saveTable(s, path));
    clsStorage back;
    ASSERT_TRUE(loadTable(back, path));
    for (const int32_t row : {0, 1, 3, 70, 99, 100, 101, 300})
        EXPECT_EQ(text(back, 1, row), text(s, 1, row)) << row;
    EXPECT_EQ(text(back, 2, 5), QStringLiteral("1") + platform::userLocale().decimalSeparator + u'5'); // the user's mark

    // Cleared, the column has no common cell any more.
    s.Action(28);
    s.setMaxRows(10);
    s.setMaxCols(2);
    s.SetCommonCell(1, clsStorage::MakeCell(QStringLiteral("1111")), 1, 10);
    s.SetCell(1, 1, none);
    EXPECT_EQ(text(s, 1, 1), QStringLiteral("0000"));
    EXPECT_EQ(text(s, 1, 2), QStringLiteral("1111"));
}

TEST(Storage, AlarmRowsNeverWrittenAreNeitherReadNorTaken)
{
    // 200,000 rows of one channel: every alarm cell written with the common text, two with texts
    // of their own. The alarm column takes no memory apart from the pages of those two, and a
    // reader is led to the runs of rows that hold them.
    constexpr int32_t rows = 200000;
    clsStorage s;
    s.setMaxRows(rows);
    s.setMaxCols(2);
    const clsStorage::Cell none = clsStorage::MakeCell(QStringLiteral("0000"));
    s.SetCommonCell(1, none, 1, rows);
    for (int32_t row = 1; row <= rows; ++row) {
        s.FillCell(1, row, row == 700 || row == 150000 ? clsStorage::MakeCell(QStringLiteral("1200")) : none);
        s.FillCell(2, row, clsStorage::MakeCell(QString::number(row % 100)));
    }
    const size_t column = size_t(rows + 1) * 8;
    EXPECT_LE(s.ResidentBytes(), column + 4 * 4096 + 16384) << "the value column and two pages of alarms";

    const size_t taken = s.ResidentBytes();
    struct Case {
        int32_t from;
        int32_t next;
    };
    for (const Case& c : {Case{0, 512}, Case{1, 512}, Case{600, 600}, Case{1024, 149504}, Case{150000, 150000},
                          Case{150600, rows + 1}, Case{rows + 5, rows + 1}}) {
        const int32_t next = s.NextOwnRow(1, c.from);
        EXPECT_EQ(next, c.next) << c.from;
        // Every row skipped reads as the common text.
        for (int32_t row = std::max(c.from, 1); row < std::min(next, rows + 1); row += 97)
            EXPECT_EQ(textAt(s, 1, row), QStringLiteral("0000")) << row;
    }
    EXPECT_EQ(s.NextOwnRow(2, 77), 77) << "value columns are written everywhere";
    EXPECT_EQ(textAt(s, 1, 700), QStringLiteral("1200"));
    EXPECT_EQ(textAt(s, 1, 150000), QStringLiteral("1200"));
    EXPECT_EQ(s.ResidentBytes(), taken) << "reading the texts took no more pages";

    // Saved and read back, the column again takes only the pages of its own texts; with an unset
    // cell among its rows it is read as it stands.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.ss2"));
    for (const bool unset : {false, true}) {
        SCOPED_TRACE(unset);
        clsStorage saved;
        saved.setMaxRows(rows);
        saved.setMaxCols(2);
        for (int32_t row = 1; row <= rows; ++row) {
            if (!(unset && row == 99999))
                saved.SetCell(1, row, row == 150000 ? clsStorage::MakeCell(QStringLiteral("1200")) : none);
            saved.SetCell(2, row, clsStorage::MakeCell(QString::number(row % 100)));
        }
        ASSERT_TRUE(saveTable(saved, path));
        clsStorage back;
        ASSERT_TRUE(loadTable(back, path));
        // Read from the file: column 0 and the value column, and the alarm column where it is stored.
        if (unset)
            EXPECT_GE(back.ResidentBytes(), 3 * column);
        else
            EXPECT_LE(back.ResidentBytes(), 2 * column + 4 * 4096 + 16384);
        for (const int32_t row : {0, 1, 511, 512, 99998, 99999, 150000, rows})
            EXPECT_EQ(textAt(back, 1, row), textAt(saved, 1, row)) << row;
        const QString again = dir.filePath(QStringLiteral("again.ss2"));
        ASSERT_TRUE(saveTable(back, again));
        QFile first(path);
        QFile second(again);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        EXPECT_TRUE(first.readAll() == second.readAll()) << "saved again, the same bytes";
    }

    // Written back with the common text, the rows read as it again; a row count grown later adds
    // unset rows without touching the column.
    s.SetCell(1, 700, none);
    EXPECT_EQ(textAt(s, 1, 700), QStringLiteral("0000"));
    s.setMaxRows(rows + 100000);
    EXPECT_EQ(textAt(s, 1, rows + 50000), QString());
    EXPECT_EQ(s.NextOwnRow(1, 150600), rows + 100001);
    EXPECT_LE(s.ResidentBytes(), size_t(rows + 100001) * 8 + 4 * 4096 + 16384);
}

// Alarm columns that turn out to be stored as they stand (an unset cell among their rows, early,
// late, after a row 0 of their own, or in their first row) are read on forward from an archive
// member: the table comes back bit for bit and the member is never unpacked a second time.
TEST(Storage, PlainAlarmColumnsComeBackFromAnArchiveReadOnce)
{
    constexpr int32_t rows = 30000;
    clsStorage saved;
    saved.setMaxRows(rows);
    saved.setMaxCols(10);
    const clsStorage::Cell none = clsStorage::MakeCell(QStringLiteral("0000"));
    const clsStorage::Cell alarm = clsStorage::MakeCell(QStringLiteral("1200"));
    struct Column {
        int32_t col;
        int32_t unsetRow; // 0: none
        bool ownRowZero;
    };
    const Column columns[] = {{1, 20000, false}, {3, 3, false}, {5, 9000, true}, {7, 1, false}, {9, 0, false}};
    for (const Column& c : columns) {
        if (c.ownRowZero)
            saved.SetCell(c.col, 0, alarm);
        for (int32_t row = 1; row <= rows; ++row) {
            if (row != c.unsetRow)
                saved.SetCell(c.col, row, row % 7000 == 700 ? alarm : none);
        }
    }
    for (int32_t col = 2; col <= 10; col += 2)
        for (int32_t row = 1; row <= rows; ++row)
            saved.SetCell(col, row, clsStorage::MakeCell(QString::number(row % 1000 + col)));
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(saved.SaveTo(out));
    }

    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("table.qvb"));
    platform::zip::ArchiveWriter writer(archive);
    ASSERT_TRUE(writer.add(QStringLiteral("sprd1.ss2"), [&](QIODevice& d) { return d.write(bytes) == bytes.size(); }));
    ASSERT_TRUE(writer.finish());

    platform::zip::MemberReader member(archive, QStringLiteral("sprd1.ss2"));
    ASSERT_TRUE(member.open(QIODevice::ReadOnly));
    clsStorage back;
    ASSERT_TRUE(back.LoadFrom(member));
    EXPECT_EQ(member.rereads(), 0);
    EXPECT_TRUE(member.complete());
    QByteArray again;
    {
        QBuffer out(&again);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(back.SaveTo(out));
    }
    EXPECT_TRUE(again == bytes) << "saved again, the same bytes";
    for (const Column& c : columns) {
        for (const int32_t row : {0, 1, 2, 3, 4, 700, 8191, 8192, 9000, 20000, rows})
            EXPECT_EQ(textAt(back, c.col, row), textAt(saved, c.col, row)) << c.col << " row " << row;
    }
}

// A plain number's cell made from what its bytes read as, on a loader's threads, is the cell its
// text makes, with the same number, wideness and form, under the session's decimal separator.
TEST(Storage, PlainNumberCellsAreThoseOfTheirTexts)
{
    const QString separator = platform::userLocale().decimalSeparator;
    std::mt19937_64 random(80000);
    int made = 0;
    for (int i = 0; i < 20000; ++i) {
        const int count = 1 + int(random() % 20);
        QString digits;
        for (int d = 0; d < count; ++d)
            digits += QChar(u'0' + int(random() % 10));
        const int point = int(random() % (count + 1));
        QString text = (random() % 3 == 0 ? QStringLiteral("-") : QString()) + digits.left(point) + u'.' + digits.mid(point);
        if (random() % 3 == 0)
            text += QStringLiteral("E") + QString::number(int(random() % 80) - 40);
        const QByteArray bytes = text.toLatin1();
        double value = 0.0;
        datafiles::PlainDecimal decimal;
        ASSERT_TRUE(datafiles::PlainNumber(bytes, '.', value, &decimal)) << bytes.constData();
        clsStorage::ValueCell plain;
        if (!clsStorage::PlainValueCell(bytes, '.', value, decimal, plain))
            continue;
        ++made;
        const clsStorage::ValueCell full = clsStorage::MakeValueCell(QString(text).replace(u'.', separator));
        ASSERT_EQ(std::string(plain.cell.data(), 8), std::string(full.cell.data(), 8)) << bytes.constData();
        ASSERT_EQ(plain.wide, full.wide) << bytes.constData();
        ASSERT_EQ(plain.number, full.number) << bytes.constData();
        if (full.wide) {
            ASSERT_EQ(plain.form, full.form) << bytes.constData();
        }
    }
    EXPECT_GT(made, 15000);
}

// Numbers longer than a value cell whose cell reads as another number are kept beside the cell:
// its text and number are theirs, the cell's bytes and the table's file stay as they were. They
// go with a new text of the cell, with their row, and with the table's contents; their file comes
// back into a table of the same shape in another session, and bytes not of their layout are
// refused.
TEST(Storage, WideNumbersStayBesideTheirCellsUntilTheCellOrTheRowGoes)
{
    std::optional<platform::ScopedUserLocale> session;
    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    clsStorage s;
    s.setMaxRows(3);
    s.setMaxCols(4);
    ASSERT_TRUE(s.SetText(2, 1, QStringLiteral("1203636163289062")));
    ASSERT_TRUE(s.SetText(2, 2, QStringLiteral("-123.4567")));
    ASSERT_TRUE(s.SetText(4, 3, QStringLiteral(" 1.234567890123E-13 ")));
    ASSERT_TRUE(s.SetText(4, 1, QStringLiteral("1.00000000"))); // its cell holds its number
    ASSERT_TRUE(s.SetText(3, 1, QStringLiteral("1203636163289062"))); // an alarm text is cut
    EXPECT_EQ(s.WideNumberCount(), 3u);
    EXPECT_EQ(std::string(s.CellBytes(2, 1), 8), "1.2E+15 ");
    EXPECT_EQ(textAt(s, 2, 1), QStringLiteral("1203636163289062"));
    EXPECT_EQ(textAt(s, 4, 3), QStringLiteral("1.234567890123E-13"));
    EXPECT_EQ(textAt(s, 4, 1), QStringLiteral("1"));
    double v = 0;
    ASSERT_TRUE(s.GetNumber(2, 2, v));
    EXPECT_EQ(v, -123.4567);
    EXPECT_EQ(s.ColumnNumbers(2)[1], 1203636163289062.0);
    double run[3] = {};
    s.ColumnNumbersInto(4, 1, 3, run);
    EXPECT_EQ(run[2], 1.234567890123E-13);

    QBuffer table;
    QBuffer wide;
    ASSERT_TRUE(table.open(QIODevice::WriteOnly) && s.SaveTo(table));
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly) && s.SaveWideNumbersTo(wide));
    EXPECT_LE(wide.size(), clsStorage::WideNumbersMostBytes(3, 2));

    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    clsStorage read;
    QBuffer tableIn(&table.buffer());
    QBuffer wideIn(&wide.buffer());
    ASSERT_TRUE(tableIn.open(QIODevice::ReadOnly) && read.LoadFrom(tableIn));
    ASSERT_TRUE(wideIn.open(QIODevice::ReadOnly) && read.LoadWideNumbersFrom(wideIn));
    EXPECT_EQ(textAt(read, 2, 1), QStringLiteral("1203636163289062"));
    EXPECT_EQ(textAt(read, 2, 2), QStringLiteral("-123,4567"));
    EXPECT_EQ(textAt(read, 4, 3), QStringLiteral("1,234567890123E-13"));
    EXPECT_EQ(read.ColumnNumbers(2)[2], -123.4567);

    // Bytes not of the layout leave the table's numbers as they are.
    const QByteArray good = wide.buffer();
    const auto changed = [&good](int at, QByteArray bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    const auto le32 = [](int32_t n) {
        QByteArray b(4, '\0');
        qToLittleEndian<int32_t>(n, b.data());
        return b;
    };
    // The second column's head (column 4, one number), after the first column's numbers.
    const qsizetype secondColumn = good.indexOf(le32(4) + le32(1), 28);
    ASSERT_GT(secondColumn, 28);
    struct Refused {
        const char* why;
        QByteArray bytes;
    };
    const Refused refused[] = {
        {"another mark", changed(0, "X")},
        {"another row count", changed(8, le32(4))},
        {"more numbers than the bytes", changed(16, le32(4))},
        {"more numbers than value cells", changed(16, le32(1 << 30))},
        {"an alarm column", changed(20, le32(3))},
        {"row 0", changed(28, QByteArray(1, '\0'))},
        {"a row past the table's", changed(29, QByteArray(1, '\5'))},
        {"columns out of order", changed(int(secondColumn), le32(2))},
        {"a scale not known", changed(32, QByteArray(1, '\x40'))},
        {"not finite (an earlier build's form)",
         fixtures::wideNumbersEarlierForm(3, 4, {{2, 1, 0, std::nan("")}})},
        {"a number its cell does not show (an earlier build's form)",
         fixtures::wideNumbersEarlierForm(3, 4, {{2, 1, 0, 1203636163289062.0}, {2, 2, 4, -124.4567}})},
        {"a byte after the last", good + 'x'},
        {"cut short", good.left(good.size() - 1)}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        QByteArray bytes = r.bytes;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_FALSE(read.LoadWideNumbersFrom(in));
        EXPECT_EQ(read.WideNumberCount(), 3u);
        EXPECT_EQ(textAt(read, 2, 2), QStringLiteral("-123,4567"));
    }

    // A new text of the cell, a row gone and an emptied table take them away.
    ASSERT_TRUE(read.SetText(2, 1, QStringLiteral("5")));
    EXPECT_EQ(textAt(read, 2, 1), QStringLiteral("5"));
    ASSERT_TRUE(read.FillCell(2, 2, clsStorage::MakeCell(QStringLiteral("6"))));
    EXPECT_TRUE(read.GetNumber(2, 2, v));
    EXPECT_EQ(v, 6.0);
    EXPECT_EQ(read.WideNumberCount(), 1u);
    read.setMaxRows(2);
    EXPECT_EQ(read.WideNumberCount(), 0u);
    read.setMaxRows(3);
    EXPECT_EQ(textAt(read, 4, 3), QString());
    s.Action(28);
    EXPECT_EQ(s.WideNumberCount(), 0u);
}

// A number kept beside its cell reads back in the form of its text with the digits of its
// decimal (the shortest that reads back as it) and no other: the digits of the double's binary
// value past them are none of the number's, and a whole number of more digits than a double
// holds reads in the exponent form with the digits it holds.
TEST(Storage, WideNumbersReadWithTheDigitsTheyHold)
{
    const platform::ScopedUserLocale session(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        const char* written;
        const char* read;
    };
    for (const Case& c : {Case{"1234567890123456789", "1.2345678901234568E+18"},
                          Case{"-12345678901234567890", "-1.2345678901234567E+19"},
                          Case{"0.98765432100000000000", "0.98765432100000000"},
                          Case{"9.876543210000000000E-05", "9.8765432100000000E-05"},
                          Case{"1203636163289062", "1203636163289062"},
                          Case{"123456789000.000", "123456789000.000"},
                          Case{"-100000000000000.5000", "-100000000000000.50"}}) {
        SCOPED_TRACE(c.written);
        clsStorage s;
        s.setMaxRows(1);
        s.setMaxCols(2);
        ASSERT_TRUE(s.SetText(2, 1, QString::fromLatin1(c.written)));
        ASSERT_EQ(s.WideNumberCount(), 1u);
        EXPECT_EQ(textAt(s, 2, 1).toStdString(), c.read);
    }
}

// A column keeps its wide numbers by row where most rows of a run of rows have one (about the
// size of the doubles themselves), lists them where few do, and goes from one to the other as its
// cells change: in every state each number reads back with all its digits, as text, as a number
// and among the column's numbers, and comes back from its file in a session of another separator.
TEST(Storage, WideNumbersKeepEveryDigitAsAColumnGoesFromMostRowsToFewAndBack)
{
    std::optional<platform::ScopedUserLocale> session;
    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    constexpr int32_t kRows = 20000; // a run of rows and part of the next
    clsStorage s;
    s.setMaxRows(kRows);
    s.setMaxCols(2);
    const auto wideText = [](int32_t row) { return QStringLiteral("%1.%2").arg(row).arg(123456789 + row); };
    const auto shortText = [](int32_t row) { return QString::number(row % 10); };
    const auto expectRows = [&](const clsStorage& t, const std::function<bool(int32_t)>& wide, const QString& separator) {
        size_t count = 0;
        const platform::LargeVector<double>& numbers = t.ColumnNumbers(2);
        for (int32_t row = 1; row <= kRows; ++row) {
            const QString written = wide(row) ? wideText(row) : shortText(row);
            count += wide(row) ? 1 : 0;
            double v = 0.0;
            ASSERT_EQ(textAt(t, 2, row), QString(written).replace(u'.', separator)) << row;
            ASSERT_TRUE(t.GetNumber(2, row, v));
            ASSERT_EQ(v, written.toDouble()) << row;
            ASSERT_EQ(numbers[size_t(row)], v) << row;
        }
        EXPECT_EQ(t.WideNumberCount(), count);
    };
    for (int32_t row = 1; row <= kRows; ++row)
        ASSERT_TRUE(s.SetText(2, row, wideText(row)));
    expectRows(s, [](int32_t) { return true; }, QStringLiteral("."));
    EXPECT_LT(s.WideNumberBytes(), size_t(kRows) * 12);
    // Most rows of the first run lose theirs, a few of the second gain short texts.
    const auto fewFirst = [](int32_t row) { return row > 16384 ? row % 1000 != 0 : row % 5 == 0; };
    for (int32_t row = 1; row <= kRows; ++row) {
        if (!fewFirst(row)) {
            ASSERT_TRUE(s.SetText(2, row, shortText(row)));
        }
    }
    expectRows(s, fewFirst, QStringLiteral("."));
    // And most of the first run's rows take one again.
    const auto mostAgain = [](int32_t row) { return row > 16384 ? row % 1000 != 0 : row % 5 != 1; };
    for (int32_t row = 1; row <= 16384; ++row) {
        if (mostAgain(row) && !fewFirst(row)) {
            ASSERT_TRUE(s.SetText(2, row, wideText(row)));
        }
    }
    expectRows(s, mostAgain, QStringLiteral("."));

    QBuffer table;
    QBuffer wide;
    ASSERT_TRUE(table.open(QIODevice::WriteOnly) && s.SaveTo(table));
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly) && s.SaveWideNumbersTo(wide));
    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    clsStorage read;
    QBuffer tableIn(&table.buffer());
    QBuffer wideIn(&wide.buffer());
    ASSERT_TRUE(tableIn.open(QIODevice::ReadOnly) && read.LoadFrom(tableIn, false));
    ASSERT_TRUE(wideIn.open(QIODevice::ReadOnly) && read.LoadWideNumbersFrom(wideIn));
    read.AdoptNumbersOfCells();
    expectRows(read, mostAgain, QStringLiteral(","));
}

// A column whose every row keeps a wide number lends them whole, as one array, to a reader that
// keeps them (the chart's series of the channel draws from it). Whatever changes the table while
// they are lent (another wide number in a row, a short text in a row of each run, fewer rows, a
// loader's fill of a run again) leaves the lent numbers as they were, and the table reads the
// change.
TEST(Storage, WideNumbersLentStayAsTheyWereWhileTheTableChanges)
{
    const platform::ScopedUserLocale session(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    constexpr int32_t kRows = datafiles::WideColumn::kRunRows + 8192; // a run of rows and half the next
    const auto wideText = [](int32_t row) { return QStringLiteral("%1.%2").arg(row).arg(123456789 + row); };
    struct Change {
        const char* name;
        std::function<void(clsStorage&)> make;
        int32_t row;     // a row whose number changed
        QString now;     // its text now ("" where the table has no such row)
    };
    const Change changes[] = {
        {"another wide number", [](clsStorage& s) { ASSERT_TRUE(s.SetText(2, 5, QStringLiteral("7.0123456789"))); }, 5,
         QStringLiteral("7.0123456789")},
        {"short texts", [](clsStorage& s) {
             ASSERT_TRUE(s.SetText(2, 7, QStringLiteral("3")));
             ASSERT_TRUE(s.SetText(2, 17000, QStringLiteral("4")));
         }, 17000, QStringLiteral("4")},
        {"fewer rows", [](clsStorage& s) { s.setMaxRows(17000); }, 17001, QString()},
        {"a fill of the first run again", [](clsStorage& s) {
             s.PrepareFillWide();
             s.RestartFillWide(1);
             for (int32_t row = 1; row <= datafiles::WideColumn::kRunRows; ++row)
                 s.FillWide(2, row, -double(row), 0);
             s.FinishFillWide();
         }, 9, QStringLiteral("-9")},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Filled as a loader fills it: every row's number beside its cell, by row.
        clsStorage s;
        s.setMaxRows(kRows);
        s.setMaxCols(2);
        s.PrepareFillWide();
        for (int32_t row = 1; row <= kRows; ++row)
            s.FillWide(2, row, wideText(row).toDouble(), 9);
        s.FinishFillWide();
        ASSERT_EQ(textAt(s, 2, kRows), wideText(kRows));
        const std::shared_ptr<const platform::LargeVector<double>> lent = s.SharedWideValues(2);
        ASSERT_TRUE(lent);
        ASSERT_GE(lent->size(), size_t(kRows));
        c.make(s);
        if (HasFatalFailure())
            return;
        for (int32_t row = 1; row <= kRows; ++row)
            ASSERT_EQ((*lent)[size_t(row - 1)], wideText(row).toDouble()) << "lent, row " << row;
        EXPECT_EQ(textAt(s, 2, c.row), c.now);
    }
}

// Numbers of every shape longer than their cells, in every column of a table, come back from
// their file exact, each with its form and text, in a session of another decimal separator; so do
// they from the form an earlier build saved, and the file takes a small part of that form's bytes.
TEST(Storage, WideNumbersOfEveryShapeComeBackExactFromTheirFile)
{
    std::optional<platform::ScopedUserLocale> session;
    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    std::mt19937_64 random(45237955);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    const auto sign = [&] { return random() % 4 == 0 ? QStringLiteral("-") : QString(); };
    const auto text = [](double v, std::chars_format format, int precision = -1) {
        char bytes[64];
        const char* end = precision < 0 ? std::to_chars(bytes, bytes + sizeof bytes, v, format).ptr
                                        : std::to_chars(bytes, bytes + sizeof bytes, v, format, precision).ptr;
        return QString::fromLatin1(bytes, qsizetype(end - bytes));
    };
    constexpr int32_t rows = 3000;
    clsStorage s;
    s.setMaxRows(rows);
    s.setMaxCols(8);
    for (int32_t row = 1; row <= rows; ++row) {
        const double v = mantissa(random) * std::pow(10.0, int(random() % 10) - 3);
        // Shortest fixed and exponent forms, a fixed form of more digits than its double needs,
        // whole numbers of up to 19 digits and small fractions.
        const QString texts[4] = {
            sign() + text(v, std::chars_format::fixed),
            sign() + text(mantissa(random) * std::pow(10.0, int(random() % 80) - 40), std::chars_format::scientific),
            text(v, std::chars_format::fixed, 17),
            row % 2 ? sign() + QString::number(quint64(random() % 10000000000000000000ULL))
                    : sign() + text(v * 1e-7, std::chars_format::fixed)};
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(s.SetText(2 * c + 2, row, texts[c]));
    }
    ASSERT_GT(s.WideNumberCount(), size_t(rows) * 3);

    QBuffer table;
    QBuffer wide;
    ASSERT_TRUE(table.open(QIODevice::WriteOnly) && s.SaveTo(table));
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly) && s.SaveWideNumbersTo(wide));
    const auto count = int64_t(s.WideNumberCount());
    EXPECT_LE(wide.size(), clsStorage::WideNumbersMostBytes(count, 4));
    EXPECT_LT(wide.size(), clsStorage::WideNumbersEarlierBytes(count) * 2 / 3);
    std::vector<fixtures::WideNumberEntry> earlier;
    for (int32_t col = 2; col <= 8; col += 2) {
        for (const clsStorage::WideNumber& n : s.WideNumbers(col).list())
            earlier.push_back({col, n.row, n.form, n.value});
    }

    session.emplace(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    for (const QByteArray& bytes : {wide.buffer(), fixtures::wideNumbersEarlierForm(rows, 8, earlier)}) {
        SCOPED_TRACE(bytes.left(8).toStdString());
        clsStorage read;
        QBuffer tableIn(&table.buffer());
        QByteArray member = bytes;
        QBuffer wideIn(&member);
        ASSERT_TRUE(tableIn.open(QIODevice::ReadOnly) && read.LoadFrom(tableIn));
        ASSERT_TRUE(wideIn.open(QIODevice::ReadOnly) && read.LoadWideNumbersFrom(wideIn));
        ASSERT_EQ(read.WideNumberCount(), s.WideNumberCount());
        for (int32_t col = 2; col <= 8; col += 2) {
            const std::vector<clsStorage::WideNumber> saved = s.WideNumbers(col).list();
            const std::vector<clsStorage::WideNumber> back = read.WideNumbers(col).list();
            ASSERT_EQ(back.size(), saved.size()) << col;
            for (size_t i = 0; i < saved.size(); ++i) {
                ASSERT_EQ(back[i].row, saved[i].row) << col;
                ASSERT_EQ(back[i].form, saved[i].form) << col << " row " << saved[i].row;
                ASSERT_EQ(back[i].value, saved[i].value) << col << " row " << saved[i].row;
            }
        }
        for (int32_t row = 1; row <= rows; row += 7) {
            for (int32_t col = 2; col <= 8; col += 2) {
                session.emplace(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
                const QString before = textAt(s, col, row);
                session.emplace(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
                ASSERT_EQ(textAt(read, col, row), QString(before).replace(u'.', u',')) << col << " row " << row;
            }
        }
    }
}

// The count of numbers a file of wide numbers states is held against the table's value cells, and
// its bytes against that count, before a number is read: such a file is refused at its head.
TEST(Storage, WideNumbersCountAndSizeAreHeldBeforeANumberIsRead)
{
    const platform::ScopedUserLocale session(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    clsStorage s;
    s.setMaxRows(2);
    s.setMaxCols(4);
    ASSERT_TRUE(s.SetText(2, 1, QStringLiteral("1203636163289062")));
    ASSERT_TRUE(s.SetText(4, 2, QStringLiteral("45.237955396219824")));
    QBuffer wide;
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly) && s.SaveWideNumbersTo(wide));
    const QByteArray good = wide.buffer();
    const auto counting = [](QByteArray bytes, int32_t count) {
        qToLittleEndian<int32_t>(count, bytes.data() + 16);
        return bytes;
    };
    const std::vector<fixtures::WideNumberEntry> numbers = {{2, 1, 0, 1203636163289062.0}, {4, 2, 15, 45.237955396219824}};
    const std::vector<fixtures::WideNumberEntry> five(5, {2, 1, 0, 1203636163289062.0});
    struct Refused {
        const char* why;
        QByteArray bytes;
    };
    const Refused refused[] = {
        {"more numbers than value cells", counting(good, 5) + QByteArray(40, '\0')},
        {"fewer bytes than the numbers stated take", counting(good, 4).left(40)},
        {"more bytes than the numbers stated take", good + QByteArray(200, '\0')},
        {"an earlier build's, more numbers than value cells", fixtures::wideNumbersEarlierForm(2, 4, five)},
        {"an earlier build's, other bytes than its numbers take", fixtures::wideNumbersEarlierForm(2, 4, numbers, 1)}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        clsStorage read;
        read.setMaxRows(2);
        read.setMaxCols(4);
        QByteArray bytes = r.bytes;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_FALSE(read.LoadWideNumbersFrom(in));
        EXPECT_EQ(in.pos(), 20) << "refused at its head";
        EXPECT_EQ(read.WideNumberCount(), 0u);
    }
    // Sound, the same bytes are taken.
    clsStorage read;
    QBuffer table;
    ASSERT_TRUE(table.open(QIODevice::ReadWrite) && s.SaveTo(table) && table.seek(0) && read.LoadFrom(table));
    for (QByteArray bytes : {good, fixtures::wideNumbersEarlierForm(2, 4, numbers)}) {
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(read.LoadWideNumbersFrom(in));
        EXPECT_EQ(read.WideNumberCount(), 2u);
    }
}
