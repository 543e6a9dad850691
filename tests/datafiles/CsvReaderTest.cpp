/*
 * Drives clsCSV with small files and compares start time, interval, channel table, lines, records
 * and numbers with known values. A test builds its bytes by hand or with CsvFile, writes them to a
 * temporary folder, and opens them through OpenCsv or its own reader. The order of calls matters:
 * GetSTimeCSV comes before the channel table or GetIntervalCSV is looked at, and Rewind comes
 * before the lines are read again from the top. Splitting, counting, alarm codes and cell numbers
 * are static functions, so several tests call them on plain bytes or texts without a file.
 */
#include "datafiles/clsCSV.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "platform/locale/LocaleInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>
#include <random>
#include <gtest/gtest.h>

using fixtures::CsvFile;

namespace {

// The half is twelve hours, so Noon holds no part of a second; a start such as 12:00:00.2 still
// has to compare equal to it, because the fraction is kept apart from the date.
const vb::Date Noon(45296.5); // 2024-01-05 12:00:00

// A reader opened on the given bytes, written to a temporary file.
struct OpenCsv {
    // Declared before the reader, so it is destroyed after it: the reader is gone before the
    // folder that holds its file.
    fixtures::RecorderFolder folder;
    clsCSV csv;
    explicit OpenCsv(const QByteArray& bytes)
    {
        csv.SetFileName(folder.write(QStringLiteral("data.csv"), bytes));
        csv.FileOpenCSV();
    }
};

// Every line gets the ending, the last one too. An empty string in the list therefore becomes an
// empty line, while an empty list becomes an empty file.
QByteArray joinLines(const QStringList& lines, const char* end = "\r\n")
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + end;
    return bytes;
}

// The three default cells need not match the header: the channel table has to come from the header
// alone, so the same row serves headers with no channel and with three.
QString firstRow(const QString& cells = QStringLiteral("1,2,3"))
{
    return CsvFile::dateText(Noon) + QLatin1Char(',') + CsvFile::timeText(Noon, -1) + QLatin1Char(',') + cells;
}

} // namespace

// The count leaves out alarm columns, those ending in " AL", while the table of entries keeps
// them. With a header starting "Date", an empty field ends the table, so "A [V],,B [V]" gives one
// entry; after a leading separator the empty field is an entry itself and B is still reached. A
// unit is split off only where a blank stands before the bracket: "P[kPa]" stays a tag without
// unit.
TEST(CsvReader, HeaderGivesChannelTable)
{
    struct Case {
        const char* header;
        int32_t count;
        std::vector<std::pair<const char*, const char*>> entries; // tag, unit
    } cases[] = {
        {"Date,Time,TI-101 [degC],FI-2 [m3/h],TI-101 AL", 2, {{"TI-101", "degC"}, {"FI-2", "m3/h"}, {"TI-101", "AL"}}},
        {"Date,Time,A [V],A AL,B [V]", 3, {{"A", "V"}, {"A", "AL"}, {"B", "V"}}},
        {"Date,Time,A [V],,B [V]", 1, {{"A", "V"}}},
        {",Time, A ,,B", 3, {{"A", ""}, {"", ""}, {"B", ""}}},
        {"Date,Time,P[kPa]", 1, {{"P[kPa]", ""}}},
        {"Date,Time,P [k]Pa] [x]", 1, {{"P", "kPa"}}},
        {"Date,Time,Flow", 1, {{"Flow", ""}}},
        {"Date,Time", 0, {}},
        {"Date,Time,A AL", 0, {{"A", "AL"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A header that starts with the separator is the program's export, whose dates are year-first.
        const QString row = c.header[0] == ',' ? QStringLiteral("2024/01/05,12:00:00,1,2,3") : firstRow();
        // The row is written twice so that a second data row exists as well.
        OpenCsv file(joinLines({QString::fromUtf8(c.header), row, row}));
        EXPECT_EQ(file.csv.GetSTimeCSV(), Noon);
        EXPECT_EQ(file.csv.GetChCount(), c.count);
        // Stops this test on a wrong size, because the loop below asks for entries by number and a
        // number outside the table throws.
        ASSERT_EQ(file.csv.channels().size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(file.csv.GetTagName(int32_t(i + 1)), QString::fromUtf8(c.entries[i].first));
            EXPECT_EQ(file.csv.GetUnitName(int32_t(i + 1)), QString::fromUtf8(c.entries[i].second));
        }
        // Entries are numbered from 1, so both 0 and one past the last are outside the table.
        EXPECT_THROW(file.csv.GetTagName(int32_t(c.entries.size() + 1)), vb::Error);
        EXPECT_THROW(file.csv.GetUnitName(0), vb::Error);
    }
}

// A start that cannot be read is reported as the date -1 and not by an exception, which differs
// from GetIntervalCSV. The cases break the header, the date, the time or the fraction one at a
// time.
TEST(CsvReader, MalformedStartGivesErrorValue)
{
    const vb::Date failed(-1.0);
    const QString header = QStringLiteral("Date,Time,A [V]");
    const QStringList cases[] = {
        {},                                                        // empty file
        {header},                                                  // no data row
        {QStringLiteral("Date,Time,AL"), firstRow()},              // alarm field too short to cut
        {header, QStringLiteral("garbage,12:00:00,1")},            // date that does not convert
        {header, CsvFile::dateText(Noon)},                         // time field missing
        {header, CsvFile::dateText(Noon) + QStringLiteral(",12:00:00.x,1")},
        {header, CsvFile::dateText(Noon) + QStringLiteral(",12:00:00.1.2,1")},
        {header, QString()},                                       // empty first data row
    };
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(lines.join(QLatin1Char('|')).toStdString());
        OpenCsv file(joinLines(lines));
        EXPECT_EQ(file.csv.GetSTimeCSV(), failed);
    }
    // A reader that was never given a file answers the same way: the error value for the start and
    // an empty text for a line.
    clsCSV unopened;
    EXPECT_EQ(unopened.GetSTimeCSV(), failed);
    EXPECT_EQ(unopened.GetDataCSV(), QString());
}

TEST(CsvReader, ANewHeaderReplacesThePreviousChannels)
{
    // The first file fills three channels, so anything left over from it would show in the second,
    // whose header has none.
    OpenCsv wide(joinLines({QStringLiteral("Date,Time,A [V],B [V],C [V]"), firstRow(), firstRow()}));
    ASSERT_EQ(wide.csv.GetSTimeCSV(), Noon);
    ASSERT_EQ(wide.csv.GetChCount(), 3);
    // The same reader gets a new name and is opened again without FileCloseCSV in between.
    wide.csv.SetFileName(wide.folder.write(QStringLiteral("b.csv"), joinLines({QStringLiteral("Date,Time"), firstRow()})));
    wide.csv.FileOpenCSV();
    EXPECT_EQ(wide.csv.GetSTimeCSV(), Noon);
    EXPECT_EQ(wide.csv.GetChCount(), 0);
    EXPECT_TRUE(wide.csv.channels().empty());
}

// The interval is the second row's time less the first's, fractions included: from 12:00:00.8 to
// 12:00:01.3 is 13 tenths less 8, or 500 ms, so the carry into the next second has to be taken
// along. A time without a fraction counts as zero tenths.
TEST(CsvReader, IntervalFromTheFirstTwoRows)
{
    struct Case {
        const char* first;
        const char* second;
        int32_t ms;
    } cases[] = {
        {"12:00:00", "12:00:01", 1000},
        {"12:00:00.2", "12:00:00.7", 500},
        {"12:00:00.8", "12:00:01.3", 500},
        {"12:00:00.5", "12:00:01", 500},
        {"12:00:00", "13:00:00", 3600000},
        {"12:00:00", "", 0},
    };
    const QString date = CsvFile::dateText(Noon) + QLatin1Char(',');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // An empty text stands for an empty line, without date or separator. That line is the end
        // of the data section, and the interval is then 0 and no error.
        const QString second = *c.second ? date + QString::fromLatin1(c.second) + QStringLiteral(",2") : QString();
        OpenCsv file(joinLines({QStringLiteral("Date,Time,A [V]"), date + QString::fromLatin1(c.first) + QStringLiteral(",1"), second}));
        EXPECT_EQ(file.csv.GetSTimeCSV(), Noon);
        EXPECT_EQ(file.csv.GetIntervalCSV(), c.ms);
    }
}

// Only the second row is at fault here, so the start is still read and the error comes from
// GetIntervalCSV. A file that ends after one row raises an error, whereas an empty line in that
// place gives 0.
TEST(CsvReader, IntervalFaultsPassTheErrorOn)
{
    const QString header = QStringLiteral("Date,Time,A [V]");
    struct Case {
        QStringList lines;
        int error;
    } cases[] = {
        {{header, firstRow()}, 62},                                         // one data row only
        {{header, firstRow(), CsvFile::dateText(Noon)}, 9},                 // time field missing
        {{header, firstRow(), QStringLiteral("x,12:00:01,1")}, 13},         // not a date
        {{header, firstRow(), CsvFile::dateText(Noon) + QStringLiteral(",12:00:00.q,1")}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        OpenCsv file(joinLines(c.lines));
        ASSERT_EQ(file.csv.GetSTimeCSV(), Noon);
        try {
            file.csv.GetIntervalCSV();
            // Reached only if the call returns; without it a case that raises nothing would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

// The three texts are the same day in different field order. Read with the day first, 01/05/2024
// would be 1 May and the start would not equal Noon, so the match shows that the order follows the
// locale.
TEST(CsvReader, DatesFollowTheUserLocale)
{
    struct Case {
        const char* locale;
        const char* date;
    } cases[] = {{"ja_JP", "2024/01/05"}, {"de_DE", "05.01.2024"}, {"en_US", "01/05/2024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Has to be set before the date text is built and the file is read, and lasts until the
        // end of the pass.
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(c.locale)));
        const QString date = QString::fromLatin1(c.date);
        EXPECT_EQ(CsvFile::dateText(Noon), date);
        OpenCsv file(joinLines({QStringLiteral("Date,Time,A [V]"), date + QStringLiteral(",12:00:00.3,1"),
                                date + QStringLiteral(",12:00:02.3,2")}));
        EXPECT_EQ(file.csv.GetSTimeCSV(), Noon);
        // The fraction is given in tenths: ".3" is 3. The time keeps its point under de_DE too,
        // where the decimal sign is a comma.
        EXPECT_EQ(file.csv.startFraction(), 3);
        EXPECT_EQ(file.csv.GetIntervalCSV(), 2000);
    }
}

TEST(CsvReader, LineEndsAndSections)
{
    CsvFile data;
    data.columns = {{QStringLiteral("TI-1"), QStringLiteral("degC")}, {QStringLiteral("TI-1"), {}, true}};
    data.rows = {{QStringLiteral("1.5"), CsvFile::alarmToken(1, 1)}, {QStringLiteral(""), QString()},
                 {QStringLiteral("-3"), QStringLiteral("x")}};
    data.comments = {{Noon, 5, QStringLiteral("start")}, {Noon, -1, QStringLiteral("end")}};
    // The lines carry no endings, so one list serves all three forms of the file.
    const QStringList expected = data.lines();
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        data.lineEnd = end;
        OpenCsv file(data.build());
        EXPECT_EQ(file.csv.GetSTimeCSV(), Noon);
        EXPECT_EQ(file.csv.GetIntervalCSV(), 1000);
        // The start and the interval were read from the top of the file; going back makes the
        // header the first line again, as in the expected list.
        file.csv.Rewind();
        QStringList read;
        for (int i = 0; i < expected.size(); ++i)
            read << file.csv.GetDataCSV();
        EXPECT_EQ(read, expected);
        // One read more than there are lines gives an empty text and no error, and so does a read
        // after closing.
        EXPECT_EQ(file.csv.GetDataCSV(), QString());
        file.csv.FileCloseCSV();
        EXPECT_EQ(file.csv.GetDataCSV(), QString());
        // The name outlives the closing, so the file opens again without SetFileName.
        file.csv.FileOpenCSV(); // back to the first line
        EXPECT_EQ(file.csv.GetDataCSV(), expected[0]);
    }
}

// The header and comment records: a field opened by a quote runs to its closing quote across CR
// LF and LF line ends, in the "," and the ";" form; a quote that nothing closes leaves its record
// one line, and the lines after it are read as lines. The line numbers count every line.
TEST(CsvReader, RecordsRunAcrossLineEndsInQuotes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<QByteArray> records;
        std::vector<int64_t> lines; // where each record starts
    } cases[] = {
        {"CR LF", ",a,\"b\r\nc\",d\r\n1,2\r\n", {",a,\"b\r\nc\",d", "1,2"}, {1, 3}},
        {"LF", ",a,\"b\nc\"\n1,2\n", {",a,\"b\nc\"", "1,2"}, {1, 3}},
        {"semicolons", ";a;\"b,\nc\"\"\";d\n1;2", {";a;\"b,\nc\"\"\";d", "1;2"}, {1, 3}},
        {"quote inside a field", "a,b\"c\nd", {"a,b\"c", "d"}, {1, 2}},
        {"separator in quotes", ",\"x,\ny\",\"z\"\r\n\r\nw", {",\"x,\ny\",\"z\"", "", "w"}, {1, 3, 4}},
        {"never closed", ",\"open\r\nnext\r\nlast", {",\"open", "next", "last"}, {1, 2, 3}},
        {"doubled quotes close nothing", ",\"a\nb,\"\"c\nd", {",\"a", "b,\"\"c", "d"}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCsv file(c.bytes);
        file.csv.GetSTimeCSV(); // takes the separator from the header
        file.csv.Rewind();
        std::vector<QByteArray> records;
        std::vector<int64_t> lines;
        QByteArrayView record;
        // The number is taken before each read, since afterwards it already belongs to the
        // following record.
        for (int64_t at = file.csv.lineNumber(); file.csv.nextRecord(record); at = file.csv.lineNumber()) {
            // The view does not own its bytes, so the record is copied to outlast the loop.
            records.push_back(record.toByteArray());
            lines.push_back(at);
        }
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(lines, c.lines);
    }
    // A record's fields, quotes taken off.
    OpenCsv file(QByteArray(",Time,\"TE\r\nMP [degC]\",\"say \"\"hi\"\"\"\r\n"));
    // There is no data row, so the result is ignored; the call is made for the separator and the
    // channel table.
    file.csv.GetSTimeCSV();
    file.csv.Rewind();
    QByteArrayView record;
    ASSERT_TRUE(file.csv.nextRecord(record));
    EXPECT_EQ(file.csv.recordFields(record),
              (QStringList{QString(), QStringLiteral("Time"), QStringLiteral("TE\r\nMP [degC]"), QStringLiteral("say \"hi\"")}));
    ASSERT_EQ(file.csv.channels().size(), 2u);
    // The bracket stays in the tag here: under this header, which starts with the separator, no
    // unit is cut off.
    EXPECT_EQ(file.csv.GetTagName(1), QStringLiteral("TE\r\nMP [degC]"));
}

// Unlike recordFields, splitFields gives quotes no meaning: "x,y" in quotes falls into two fields
// that keep their quotes. Blanks are kept as well, and n separators give n + 1 fields, so an empty
// line has one empty field.
TEST(CsvReader, FieldsAreViewsOfTheLine)
{
    struct Case {
        const char* line;
        std::vector<const char*> fields;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"\"x,y\",1", {"\"x", "y\"", "1"}},
        {" 1 , 2", {" 1 ", " 2"}},
    };
    // One vector serves every call, so each call has to replace what the last one left; the size
    // check would show leftovers.
    std::vector<QByteArrayView> fields;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clsCSV::splitFields(QByteArrayView(c.line), fields);
        ASSERT_EQ(fields.size(), c.fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i], QByteArrayView(c.fields[i]));
    }

    const CsvFile data = fixtures::numericCsv(3, 4);
    OpenCsv file(data.build());
    QByteArrayView line;
    ASSERT_TRUE(file.csv.nextLine(line));
    EXPECT_EQ(file.csv.decode(line), data.lines()[0]);
    for (const QStringList& row : data.rows) {
        ASSERT_TRUE(file.csv.nextLine(line));
        // The fields point into the bytes of the line and are compared before the next line is
        // read.
        clsCSV::splitFields(line, fields);
        ASSERT_EQ(fields.size(), 5u);
        // Date and time take the first two of the five fields, so the cells begin at index 2.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(file.csv.decode(fields[size_t(k) + 2]), row[k]);
    }
    EXPECT_FALSE(file.csv.nextLine(line));
}

// Lines end at CR LF, LF or CR wherever the end falls within the bytes; bytes near CR and LF
// (0x0C, 0x0B, 0x8D, 0x8A) end no line.
TEST(CsvReader, LinesEndAtEveryOffset)
{
    for (const QByteArray& ending : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // Growing the text from 0 to 20 bytes shifts both endings through every offset in that
        // range. At length 0 the endings touch, and CR CR has to give two empty lines. The "z" has
        // no ending and is still a line.
        for (int length = 0; length <= 20; ++length) {
            SCOPED_TRACE(testing::Message() << "ending " << ending.toHex().constData() << ", length " << length);
            QByteArray text;
            for (int i = 0; i < length; ++i)
                text += "a\x0c\x0b\x8d\x8a,9"[i % 7];
            const QByteArray bytes = text + ending + text + ending + "z";
            qsizetype pos = 0;
            QByteArrayView line;
            std::vector<QByteArray> lines;
            while (clsCSV::nextLineIn(bytes, pos, line))
                lines.push_back(line.toByteArray());
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0], text);
            EXPECT_EQ(lines[1], text);
            EXPECT_EQ(lines[2], QByteArray("z"));
        }
    }
}

// The data rows counted in pieces on several threads are the rows reading the lines one by one
// finds: the same count, chunk starts, section end and position after, for every line ending,
// empty lines anywhere (also at a piece's edge), no ending at the end, and limits that fall on any
// row, with pieces from one byte up.
TEST(CsvReader, DataRowsCountedInPiecesAreTheRowsReadOneByOne)
{
    // The plain reference that the counting in pieces is measured against: it walks the lines with
    // nextLineIn and notes what DataRows reports.
    const auto oneByOne = [](QByteArrayView bytes, qsizetype from, int64_t limit, int32_t chunkRows) {
        clsCSV::DataRows out;
        qsizetype pos = from;
        QByteArrayView line;
        // The limit is tested before reading, so with the limit reached the next line stays
        // unread, and an empty line right there is not reported as the section end.
        while (out.rows < limit) {
            // Kept because nextLineIn moves the position, and a chunk is noted by where its first
            // row starts.
            const qsizetype at = pos;
            if (!clsCSV::nextLineIn(bytes, pos, line))
                break;
            // The empty line is not a row but is used up: the end position lies behind it.
            if (line.isEmpty()) {
                out.sectionEnd = true;
                break;
            }
            // With 2 rows to a chunk, the starts of rows 0, 2, 4 and so on are noted.
            if (out.rows % chunkRows == 0)
                out.chunks.push_back(at);
            ++out.rows;
        }
        out.end = pos;
        return out;
    };
    // Lines of a few bytes with every ending, and now and then an empty line.
    std::mt19937 random(49);
    const char* const endings[] = {"\r\n", "\n", "\r"};
    // The generator has a fixed seed, so each run makes the same 120 files and a failure comes
    // back.
    for (int round = 0; round < 120; ++round) {
        QByteArray bytes = "head\r\n";
        const int lines = int(random() % 40);
        for (int i = 0; i < lines; ++i) {
            const int length = random() % 9 == 0 ? 0 : int(random() % 6) + 1;
            for (int k = 0; k < length; ++k)
                bytes += "1.5,-"[random() % 5];
            // A line ended by CR followed by an empty one ended by LF merges into a single CR LF.
            // The file can thus have fewer lines than were drawn, which is why the expected rows
            // come from reading it.
            bytes += endings[random() % 3];
        }
        if (random() % 2)
            bytes += "tail";
        // The length of "head" with its CR LF: counting starts at the first data row.
        const qsizetype from = 6;
        for (const int64_t limit : {int64_t(1), int64_t(3), int64_t(lines / 2 + 1), int64_t(1) << 40}) {
            for (const int32_t chunkRows : {1, 2, 5}) {
                const clsCSV::DataRows expected = oneByOne(bytes, from, limit, chunkRows);
                // Pieces of one byte part every CR from its LF and every row from its ending. The
                // largest piece exceeds any of these files, which stay below 400 bytes, so there
                // the whole file is one piece.
                for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(1) << 20}) {
                    SCOPED_TRACE(testing::Message() << "bytes " << bytes.toHex().constData() << ", limit " << limit
                                                    << ", chunk rows " << chunkRows << ", piece " << piece);
                    const clsCSV::DataRows counted = clsCSV::countDataRows(bytes, from, limit, chunkRows, piece);
                    ASSERT_EQ(counted.rows, expected.rows);
                    ASSERT_EQ(counted.chunks, expected.chunks);
                    ASSERT_EQ(counted.sectionEnd, expected.sectionEnd);
                    ASSERT_EQ(counted.end, expected.end);
                }
            }
        }
    }

    // The open file's reading position moves past what was counted: after the empty line the
    // comment section follows.
    OpenCsv file(QByteArray("head\r\n1\r\n2\r\n\r\nnext\r\n"));
    QByteArrayView line;
    ASSERT_TRUE(file.csv.nextLine(line));
    // The header takes bytes 0 to 5, the rows start at 6 and 9, and the empty line takes 12 and
    // 13. Reading goes on at 14, where "next" begins.
    const clsCSV::DataRows counted = file.csv.CountDataRows(100, 1);
    EXPECT_EQ(counted.rows, 2);
    EXPECT_TRUE(counted.sectionEnd);
    ASSERT_TRUE(file.csv.nextLine(line));
    EXPECT_EQ(line, QByteArrayView("next"));
}

TEST(CsvReader, TextsInUtf8OrTheAnsiCodePage)
{
    // Both texts hold a character outside ASCII, whose bytes differ between the two encodings, so
    // decoding with the wrong one would change the text.
    const QString tag = QStringLiteral("Temp\u00e9rature");
    const QString unit = QStringLiteral("\u00b0C");
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        CsvFile data;
        data.utf8 = utf8;
        data.columns = {{tag, unit}};
        data.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
        // The UTF-8 form also gets a byte order mark in front, which must not disturb the start
        // time or the names.
        QByteArray bytes = data.build();
        if (utf8)
            bytes.prepend("\xEF\xBB\xBF");
        OpenCsv file(bytes);
        EXPECT_EQ(file.csv.isUtf8(), utf8);
        EXPECT_EQ(file.csv.GetSTimeCSV(), Noon);
        EXPECT_EQ(file.csv.GetTagName(1), tag);
        EXPECT_EQ(file.csv.GetUnitName(1), unit);
    }
}

TEST(CsvReader, OpenFailsOnAMissingFile)
{
    clsCSV csv;
    // Setting the name raises nothing; the error is expected from the opening, and the reader must
    // not count as open afterwards.
    csv.SetFileName(QStringLiteral("/nonexistent/folder/data.csv"));
    try {
        csv.FileOpenCSV();
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(csv.isOpen());
}

TEST(CsvReader, AlarmCodes)
{
    // The shipped language table: kind texts "H", "L", "dH", "dL", "ERR".
    fixtures::ScopedProgramFolder folder;
    QFile shipped(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder.writeFile(QStringLiteral("langQV.txt"), shipped.readAll());
    // Stops here if the table was not taken from the program folder, since the codes below depend
    // on its kind texts.
    ASSERT_EQ(GetLangText(489), QStringLiteral("ERR"));
    const auto tok = &CsvFile::alarmToken;
    const QString blank = QStringLiteral(" ");
    // The code has one digit for each alarm number 1 to 4, and the digit is the place of the kind
    // text in the table: "AL1dH AL2ERR AL3L" gives 3, 5, 2 and 0 for the absent fourth. Tokens
    // count only in rising order and at most one blank apart, so AL4 before AL1 leaves AL1 out.
    struct Case {
        QString text;
        const char* code;
    } cases[] = {
        {QString(), "0000"},
        {tok(1, 1), "1000"},
        {tok(1, 2) + blank + tok(3, 1), "2010"},
        {tok(1, 5) + blank + tok(2, 3) + blank + tok(3, 4) + blank + tok(4, 2), "5342"},
        {QStringLiteral("AL1dH AL2ERR AL3L"), "3520"},
        {QStringLiteral("AL1X"), "0000"},
        {QStringLiteral("al1H"), "0000"},
        {tok(2, 1), "0100"},
        {tok(1, 1) + blank + blank + tok(2, 1), "1000"},
        {tok(4, 1) + blank + tok(1, 1), "0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(clsCSV::AlmDataCnv(c.text), QString::fromLatin1(c.code));
    }
}

// A cell whose only separator is "." is read with "." as the decimal point under any settings
// (the recorders write their own point), as the runtime reads it under settings with that point;
// every other cell is read as the runtime reads it under the user's settings.
TEST(CsvReader, CellNumbersAgreeWithTheRuntime)
{
    // Decides which rule gives the expected value. "1.000" matches, so it is 1 even under de_DE,
    // where the point groups thousands; "1,000" and " 3 " do not match and follow the user's
    // settings.
    const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    const char* cells[] = {"0",   "12",   "-12.34", "+5", "007.50", "1.5e3", " 3 ", "",     "-",    "1.",
                           ".5",  "1..2", "abc",    "1a", "1,000",  "1.000", "&H10", "-0.0", "99999999999999999999",
                           "0.1", "-49.99", "0.3", "123456.789012345", "9.87654321098765", "0.000000000000001",
                           "1234567890123456", "12345678.901234567"};
    for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
        platform::ScopedUserLocale scoped(platform::LocaleInfo::fromName(QString::fromLatin1(locale)));
        for (const char* cell : cells) {
            SCOPED_TRACE(std::string(locale) + " [" + cell + "]");
            const QString text = QString::fromLatin1(cell);
            double value = 42.0;
            // Called before the settings are switched below, so the cell is read under the user's
            // locale and only the runtime's answer under en_US.
            const bool numeric = clsCSV::cellNumber(QByteArrayView(cell), value);
            std::optional<platform::ScopedUserLocale> point;
            if (plain.match(text).hasMatch())
                point.emplace(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
            ASSERT_EQ(numeric, vb::IsNumeric(text));
            if (numeric) {
                // Compared without a tolerance: long fractions have to round to the very same
                // double.
                EXPECT_EQ(value, vb::CDbl(text));
            }
        }
    }
}

// The file is cut after every byte from none to all, so the end falls inside the header, a date, a
// cell, an alarm text and the comment section in turn.
TEST(CsvReader, EveryCutOfAFileReadsSafely)
{
    CsvFile data;
    data.columns = {{QStringLiteral("TI-1"), QStringLiteral("degC")}, {QStringLiteral("TI-1"), {}, true}};
    data.rows = {{QStringLiteral("1.5"), CsvFile::alarmToken(1, 1)}, {QStringLiteral("2"), QString()}};
    data.comments = {{Noon, 5, QStringLiteral("note")}};
    const QByteArray whole = data.build();
    fixtures::RecorderFolder folder;
    clsCSV csv;
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        csv.SetFileName(folder.write(QStringLiteral("cut.csv"), whole.left(n)));
        csv.FileOpenCSV();
        // The interval is asked for only after a good start. It may raise an error, for instance
        // when the cut leaves one data row, and that is an accepted outcome.
        if (csv.GetSTimeCSV() == Noon) {
            try {
                csv.GetIntervalCSV();
            } catch (const vb::Error&) {
            }
        }
        int lines = 0;
        // Ends on a null text; testing for an empty one would also stop at an empty line. The
        // bound of 100 turns a reader that never reaches the end into a failure instead of a hang.
        while (!csv.GetDataCSV().isNull() && lines < 100)
            ++lines;
        EXPECT_LT(lines, 100);
    }
    csv.SetFileName(folder.path(QString()));
    EXPECT_THROW(csv.FileOpenCSV(), vb::Error); // a folder is not a file
}
