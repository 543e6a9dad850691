// The grid file: a whole grid saved and loaded back, data-only files, and damaged files refused.
#include "fixtures/FileFixtures.h"
#include "fixtures/ProcessCounters.h"
#include "platform/grid/GridFile.h"
#include "platform/grid/GridFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <utility>

using namespace platform;
using fixtures::readFileBytes;
using fixtures::writeFileBytes;

namespace {

QImage smallPicture()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(1, 1, QColor(255, 0, 0));
    return image;
}

// The A/B value list after a few markers: headers, colours on every layer, cell types, sizes.
GridSheet valueList()
{
    GridSheet s;
    s.setMaxCols(8);
    s.setMaxRows(6);
    s.setText(1, 0, QStringLiteral("Marker A"));
    s.setText(4, 0, QStringLiteral("Stat\r\nMax"));
    s.setText(0, 3, QStringLiteral("TEMP\n[°C]"));
    s.setText(0, 0, QStringLiteral("CH"));
    s.setText(1, 1, QStringLiteral("2024/05/01 12:00:00.500"));
    s.setText(3, 3, QStringLiteral("-1.25"));
    s.setText(2, 4, QStringLiteral("温度"));
    s.setBackColor(GridRange::all(), RGB(255, 255, 255));
    s.setBackColor(GridRange::column(4), RGB(192, 255, 255));
    s.setBackColor(GridRange::row(2), RGB(255, 255, 128));
    s.setForeColor(GridRange(3, 3), RGB(255, 0, 0));
    s.setForeColor(GridRange(0, 3), RGB(0, 0, 255));
    s.setBackColor(GridRange::all(), RGB(250, 250, 250)); // given last: wins over column and row
    s.setBackColor(GridRange(5, 5), RGB(1, 2, 3));
    s.setFontName(GridRange::column(2), QStringLiteral("Serif"));
    s.setFontSize(GridRange(2, 4), 11.5);
    s.setFontBold(GridRange::row(1), true);
    s.setFontItalic(GridRange(1, 1), true);
    s.setFontUnderline(GridRange(1, 2), true);
    s.setHAlign(GridRange::column(3), HAlign::Right);
    s.setVAlign(GridRange(3, 3), VAlign::Top);
    s.setLocked(GridRange::all(), true);
    s.setBorder(GridRange::block(4, 1, 8, 6), {CellBorder::AllSides, RGB(192, 192, 192)});
    s.setCellType(GridRange::column(5), CellType::comboList(QStringList{"---", "No1", "温度"}, true));
    s.setCellType(GridRange(6, 2), CellType::checkBox(QStringLiteral("on")));
    s.setCellType(GridRange(6, 3), CellType::number(-300000, 300000, 3));
    s.setCellType(GridRange(6, 4), CellType::integer(0, 3, true, 1, false));
    s.setCellType(GridRange(6, 5), CellType::picture(smallPicture(), false));
    s.setCellType(GridRange(7, 1), CellType::text(16, true));
    s.setCellType(GridRange(7, 2), CellType::date(QStringLiteral("yyyy/MM/dd")));
    s.setCellType(GridRange(7, 3), CellType::button(QStringLiteral("Go")));
    s.setColWidth(0, 16);
    s.setColWidth(1, 12.5);
    s.setColHidden(8, true);
    s.setRowHeight(0, 24);
    s.setRowHeight(3, 30);
    s.setRowHidden(6, true);
    s.setFrozenCols(1);
    s.setFrozenRows(2);
    s.setHeaderColor(RGB(200, 200, 255));
    s.setAreaColor(RGB(0, 128, 128));
    s.setGridColor(RGB(10, 20, 30));
    s.setGridLinesShown(false);
    s.setColHeaderLabels(HeaderLabels::Numbers);
    s.setRowHeaderLabels(HeaderLabels::Blank);
    s.setColHeadersShown(false);
    s.setFont(QStringLiteral("DejaVu Sans"), 9);
    return s;
}

// The cells of a grid file as readGridFileCells hands them on, by column and row; nullopt when
// the file is refused. `device` is left where the read stopped.
std::optional<std::map<std::pair<int, int>, QByteArray>> cellsRead(QIODevice& device, qint64 mostTextBytes = 1 << 20)
{
    std::map<std::pair<int, int>, QByteArray> cells;
    GridCellReader reader;
    reader.mostTextBytes = mostTextBytes;
    reader.mostOtherRecordBytes = 1 << 20;
    reader.shape = [](int32_t, int32_t) { return true; };
    reader.cell = [&cells](int32_t c, int32_t r, QByteArrayView text) {
        cells[{c, r}] = text.toByteArray();
        return true;
    };
    if (!readGridFileCells(device, reader))
        return std::nullopt;
    return cells;
}

std::optional<std::map<std::pair<int, int>, QByteArray>> cellsRead(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return cellsRead(buffer);
}

void expectSame(const GridSheet& a, const GridSheet& b)
{
    ASSERT_EQ(a.maxCols(), b.maxCols());
    ASSERT_EQ(a.maxRows(), b.maxRows());
    for (int r = 0; r <= a.maxRows(); ++r) {
        for (int c = 0; c <= a.maxCols(); ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            const GridCellInfo x = a.cellInfo(c, r);
            const GridCellInfo y = b.cellInfo(c, r);
            EXPECT_EQ(x.text, y.text);
            EXPECT_EQ(x.foreColor, y.foreColor);
            EXPECT_EQ(x.backColor, y.backColor);
            EXPECT_EQ(x.fontName, y.fontName);
            EXPECT_EQ(x.fontSize, y.fontSize);
            EXPECT_EQ(x.bold, y.bold);
            EXPECT_EQ(x.italic, y.italic);
            EXPECT_EQ(x.underline, y.underline);
            EXPECT_EQ(x.hAlign, y.hAlign);
            EXPECT_EQ(x.vAlign, y.vAlign);
            EXPECT_EQ(x.locked, y.locked);
            EXPECT_EQ(x.hidden, y.hidden);
            EXPECT_EQ(x.border, y.border);
            EXPECT_TRUE(*x.type == *y.type);
        }
    }
    for (int c = 0; c <= a.maxCols(); ++c) {
        EXPECT_EQ(a.colWidth(c), b.colWidth(c));
        EXPECT_EQ(a.hasColWidth(c), b.hasColWidth(c));
    }
    for (int r = 0; r <= a.maxRows(); ++r)
        EXPECT_EQ(a.rowHeight(r), b.rowHeight(r));
    EXPECT_EQ(a.frozenCols(), b.frozenCols());
    EXPECT_EQ(a.frozenRows(), b.frozenRows());
    EXPECT_EQ(a.headerColor(), b.headerColor());
    EXPECT_EQ(a.areaColor(), b.areaColor());
    EXPECT_EQ(a.gridColor(), b.gridColor());
    EXPECT_EQ(a.gridLinesShown(), b.gridLinesShown());
    EXPECT_EQ(a.colHeaderLabels(), b.colHeaderLabels());
    EXPECT_EQ(a.rowHeaderLabels(), b.rowHeaderLabels());
    EXPECT_EQ(a.colHeadersShown(), b.colHeadersShown());
    EXPECT_EQ(a.rowHeadersShown(), b.rowHeadersShown());
    EXPECT_EQ(a.fontName(), b.fontName());
    EXPECT_EQ(a.fontSize(), b.fontSize());
}

} // namespace

TEST(GridFile, WholeGridRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sprd2.ss2"));
    const GridSheet original = valueList();
    ASSERT_TRUE(original.saveToFile(path));
    EXPECT_EQ(readFileBytes(path).left(8), QByteArray("PWGRID\r\n"));

    GridSheet loaded;
    loaded.setText(1, 1, QStringLiteral("replaced"));
    ASSERT_TRUE(loaded.loadFromFile(path));
    expectSame(original, loaded);
    EXPECT_EQ(loaded.cellType(6, 5).image, smallPicture());
    EXPECT_EQ(loaded.cellType(5, 1).items, (QStringList{"---", "No1", "温度"}));

    // Formats given after the load still win over the loaded ones.
    loaded.setBackColor(GridRange::column(4), RGB(9, 9, 9));
    EXPECT_EQ(loaded.backColor(4, 1), RGB(9, 9, 9));
    EXPECT_EQ(loaded.backColor(5, 5), RGB(1, 2, 3));
}

TEST(GridFile, DataOnlyFilesCarryShapeAndTextsAndKeepTheFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.ss2"));
    ASSERT_TRUE(valueList().saveToFile(path, true));

    GridSheet target;
    target.setMaxCols(2);
    target.setMaxRows(2);
    target.setText(2, 2, QStringLiteral("old"));
    target.setText(2, 0, QStringLiteral("old head"));
    target.setBackColor(GridRange::all(), RGB(7, 7, 7));
    ASSERT_TRUE(target.loadFromFile(path));
    EXPECT_EQ(target.maxCols(), 8);
    EXPECT_EQ(target.maxRows(), 6);
    EXPECT_EQ(target.text(2, 4), QStringLiteral("温度"));
    EXPECT_EQ(target.text(4, 0), QStringLiteral("Stat\r\nMax"));
    EXPECT_EQ(target.text(2, 2), QString());
    EXPECT_EQ(target.text(2, 0), QString());
    EXPECT_EQ(target.backColor(3, 3), RGB(7, 7, 7));
    EXPECT_EQ(target.cellType(5, 1).kind, CellKind::Text);
}

TEST(GridFile, DamagedFilesAreRefusedAndLeaveTheGridAsItWas)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.ss2"));
    ASSERT_TRUE(valueList().saveToFile(good));
    const QByteArray bytes = readFileBytes(good);
    const QString bad = dir.filePath(QStringLiteral("bad.ss2"));

    auto refused = [&](const QByteArray& content) {
        writeFileBytes(bad, content);
        GridSheet s;
        s.setMaxCols(3);
        s.setText(1, 1, QStringLiteral("kept"));
        const bool loaded = s.loadFromFile(bad);
        // Read for its cells alone, it is refused as well.
        return !loaded && s.maxCols() == 3 && s.text(1, 1) == QStringLiteral("kept") && !cellsRead(content);
    };

    // Every truncation, cut at any byte, of a small file with every kind of record.
    GridSheet small;
    small.setMaxCols(2);
    small.setMaxRows(2);
    small.setText(1, 0, QStringLiteral("Head"));
    small.setText(2, 2, QStringLiteral("x"));
    small.setBackColor(GridRange::all(), RGB(1, 2, 3));
    small.setCellType(GridRange::column(1), CellType::comboList(QStringLiteral("a\tb")));
    small.setColWidth(1, 5);
    small.setRowHeight(2, 20);
    ASSERT_TRUE(small.saveToFile(good));
    const QByteArray smallBytes = readFileBytes(good);
    for (qsizetype n = 0; n < smallBytes.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(refused(smallBytes.left(n)));
    }
    auto patched = [&](int offset, QByteArray with) {
        QByteArray b = bytes;
        b.replace(offset, with.size(), with);
        return b;
    };
    auto le32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const int shapeAt = 24;   // the first record
    const int cellCountAt = static_cast<int>(bytes.indexOf("CELL")) + 8;
    struct Case {
        const char* what;
        QByteArray content;
    };
    const Case cases[] = {
        {"magic", patched(0, "PWGRIX")},
        {"newer major version", patched(8, QByteArray("\x02\x00", 2))},
        {"length field", patched(16, QByteArray("\x01", 1))},
        {"trailing bytes", bytes + QByteArray(1, '\0')},
        {"column count beyond the limit", patched(shapeAt + 8, le32(GridSheet::kMaxCols + 1))},
        {"negative row count", patched(shapeAt + 12, le32(0xFFFFFFFFu))},
        {"cell count larger than the record", patched(cellCountAt, le32(0x7FFFFFFFu))},
        {"record length past the end", patched(shapeAt + 4, le32(0x7FFFFFF0u))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(refused(c.content));
    }
    GridSheet s;
    EXPECT_FALSE(s.loadFromFile(dir.filePath(QStringLiteral("missing.ss2"))));
}

TEST(GridFile, RecordsOfLaterVersionsAreSkipped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.ss2"));
    GridSheet original;
    original.setMaxCols(2);
    original.setMaxRows(2);
    original.setText(2, 2, QStringLiteral("x"));
    ASSERT_TRUE(original.saveToFile(path));
    QByteArray bytes = readFileBytes(path);
    // A record this version does not know, before the end record; the header's length follows.
    QByteArray extra("XTRA\x03\x00\x00\x00" "abc", 11);
    const QByteArray sound = bytes;
    bytes.insert(bytes.size() - 8, extra);
    qToLittleEndian(static_cast<quint64>(bytes.size()), bytes.data() + 16);
    writeFileBytes(path, bytes);
    GridSheet loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.text(2, 2), QStringLiteral("x"));

    // A tag of other than printable characters (zeros after a sound head) is no record.
    for (const QByteArray& tag : {QByteArray(4, '\0'), QByteArray("XT\nA", 4)}) {
        QByteArray damaged = sound;
        damaged.insert(damaged.size() - 8, tag + QByteArray(4, '\0'));
        qToLittleEndian(static_cast<quint64>(damaged.size()), damaged.data() + 16);
        writeFileBytes(path, damaged);
        EXPECT_FALSE(loaded.loadFromFile(path));
    }
}

// A file read for its cells alone gives every cell a load gives, in runs of the device however
// long the cell record; and it is read no further than its first bytes that cannot be sound: a
// cell count larger than its record, a text longer than a cell may hold, another record longer
// than such a record may be.
TEST(GridFile, CellsAreReadOneAtATimeAndNoFurtherThanTheyAreSound)
{
    GridSheet large;
    large.setMaxCols(3);
    large.setMaxRows(40000);
    for (int r = 1; r <= large.maxRows(); ++r) {
        for (int c = 1; c <= large.maxCols(); ++c)
            large.setText(c, r, QString::number(r * 10 + c));
    }
    for (const QByteArray& bytes : {valueList().fileBytes(), large.fileBytes()}) {
        const auto cells = cellsRead(bytes);
        ASSERT_TRUE(cells);
        GridSheet loaded;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly) && loaded.loadFrom(buffer));
        int withText = 0;
        for (int r = 0; r <= loaded.maxRows(); ++r) {
            for (int c = 0; c <= loaded.maxCols(); ++c) {
                const QString text = loaded.text(c, r);
                const auto cell = cells->find({c, r});
                if (!text.isEmpty()) {
                    ++withText;
                    ASSERT_TRUE(cell != cells->end()) << "cell " << c << "," << r << " not read";
                }
                if (cell != cells->end()) {
                    EXPECT_EQ(QString::fromUtf8(cell->second), text) << c << "," << r;
                }
            }
        }
        EXPECT_GE(int(cells->size()), withText);
        EXPECT_GT(withText, 6);
    }

    // The large file's head, then a record of its own, then zeros to a length of 8 MiB.
    const QByteArray head = large.fileBytes(true).left(kGridFileHeadBytes);
    const auto le32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const qint64 length = 8 << 20;
    const qint64 record = length - kGridFileHeadBytes - 8;
    struct Case {
        const char* what;
        QByteArray start; // after the head
    };
    const Case cases[] = {
        {"a cell count larger than the record", "CELL" + le32(uint32_t(record)) + le32(0x7FFFFFFF)},
        {"a text longer than a cell holds", "CELL" + le32(uint32_t(record)) + le32(1) + le32(1) + le32(1) + le32(64)},
        {"another record longer than it may be", "LOOK" + le32(uint32_t(record))},
        {"zeros", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = head + c.start;
        qToLittleEndian(quint64(length), bytes.data() + 16);
        bytes.resize(length, '\0');
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_FALSE(cellsRead(buffer, 32));
        // A run of the device at most, of a file of 8 MiB.
        EXPECT_LE(buffer.pos(), 1 << 20);
    }
}

// A grid written cell by cell gives the bytes of the same grid saved from a sheet: texts, "NoData",
// empty cells (no cell), a text of more than one byte a character, more blocks of rows than are
// made at once.
TEST(GridFile, CellsWrittenOneByOneGiveTheBytesOfTheSheet)
{
    struct Case {
        const char* what;
        int32_t cols;
        int32_t rows;
        GridCellText text;
    };
    const Case cases[] = {
        {"one cell", 1, 1, [](int32_t, int32_t) { return QStringLiteral("-1.5"); }},
        {"texts, NoData and empty cells", 3, 4,
         [](int32_t c, int32_t r) {
             if ((c + r) % 3 == 0)
                 return QString();
             if (r == 2)
                 return QStringLiteral("NoData");
             return c == 2 ? QStringLiteral("12.5 \u00B0C") : QString::number(r * 100 + c);
         }},
        {"no text at all", 2, 3, [](int32_t, int32_t) { return QString(); }},
        {"no cells", 0, 0, [](int32_t, int32_t) { return QStringLiteral("x"); }},
        {"blocks of rows made on several threads", 2, 150000,
         [](int32_t c, int32_t r) { return r % 7 == 0 ? QStringLiteral("NoData") : QString::number(r * 0.25 + c); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GridSheet sheet;
        sheet.setMaxCols(k.cols);
        sheet.setMaxRows(k.rows);
        for (int32_t c = 1; c <= k.cols; ++c) {
            for (int32_t r = 1; r <= k.rows; ++r)
                sheet.setText(c, r, k.text(c, r));
        }
        QByteArray written;
        QBuffer buffer(&written);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeGridFile(buffer, k.cols, k.rows, k.text));
        EXPECT_EQ(written.size(), sheet.fileBytes().size());
        EXPECT_TRUE(written == sheet.fileBytes());
        GridSheet loaded;
        buffer.close();
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly) && loaded.loadFrom(buffer));
        EXPECT_EQ(loaded.maxRows(), k.rows);
    }

    // A device that takes no bytes, and texts that change between the passes, give no file.
    const GridCellText number = [](int32_t c, int32_t r) { return QString::number(r * 10 + c); };
    QByteArray none;
    QBuffer readOnly(&none);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(writeGridFile(readOnly, 2, 2, number));
    std::atomic<int> asked{0};
    const GridCellText changing = [&asked](int32_t, int32_t) { return QString::number(++asked); };
    QByteArray bytes;
    QBuffer out(&bytes);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_FALSE(writeGridFile(out, 4, 4, changing));
}

// A file is measured before it is made: the size measured is that of the bytes made, for a sheet
// of every kind of format and for texts of every width of UTF-8 (a character of one, two, three
// and four bytes, and a surrogate without its pair).
TEST(GridFile, TheSizeMeasuredIsThatOfTheBytesMade)
{
    GridSheet texts;
    texts.setMaxCols(2);
    texts.setMaxRows(3);
    texts.setText(1, 1, QStringLiteral("a\u00E9\u65E5") + QString::fromUcs4(U"\U0001F600"));
    texts.setText(2, 2, QString(QChar(0xD800)) + u'x' + QChar(0xDC00));
    texts.setText(2, 3, QStringLiteral("\u00E9") + QChar(0xD83D));
    texts.setText(1, 3, QString(5000, QChar(0x65E5)));
    for (const GridSheet* sheet : {&texts}) {
        for (const bool dataOnly : {false, true}) {
            EXPECT_EQ(gridFileSize(*sheet, dataOnly), sheet->fileBytes(dataOnly).size());
        }
    }
    const GridSheet list = valueList();
    for (const bool dataOnly : {false, true}) {
        SCOPED_TRACE(dataOnly);
        EXPECT_EQ(gridFileSize(list, dataOnly), list.fileBytes(dataOnly).size());
    }
}

// A layer written past the first 2 GiB of a file (the bytes before it left as they are, never
// touched, so that they take no memory) is written where it stands, as it is at the start of a
// file: the offsets of its count and its properties' lengths hold the whole file.
TEST(GridFile, LayersPastTwoGigabytesAreWrittenWhereTheyStand)
{
    using namespace platform::grid_detail;
    Layer layer;
    layer.fore = {RGB(1, 2, 3), 4};
    layer.back = {RGB(5, 6, 7), 8};
    layer.style = std::make_unique<Style>();
    layer.style->fontName = {QStringLiteral("\u660E\u671D"), 9};
    layer.style->bold = {true, 10};
    layer.style->border = {{CellBorder::AllSides, RGB(9, 9, 9)}, 11};
    layer.style->type = {std::make_shared<const CellType>(CellType::comboList(QStringList{"a", "\u6E29\u5EA6"}, true)), 12};
    GridFileWriter alone;
    writeLayer(alone, layer);
    ASSERT_GT(alone.size(), 40);

    ASSERT_TRUE(fixtures::resetPeakMemory());
    const qint64 resident = fixtures::residentMemory();
    for (const qsizetype before : {(qsizetype(1) << 31) - 3, (qsizetype(1) << 31) + 5, (qsizetype(1) << 32) + 7}) {
        SCOPED_TRACE(before);
        GridFileWriter far;
        far.bytes.reserve(before + alone.size());
        far.bytes.resize(before);
        writeLayer(far, layer);
        EXPECT_EQ(far.size(), before + alone.size());
        EXPECT_TRUE(QByteArrayView(far.bytes).sliced(before) == QByteArrayView(alone.bytes));
        EXPECT_TRUE(far.fits());
    }
    EXPECT_LT(fixtures::peakMemory() - resident, qint64(64) << 20);
}

// A sheet whose cell record passes the 4 GiB its u32 length states (1,500 cells of a million
// three-byte characters, one text shared by all) has no file: none is made nor written, and
// finding that out takes no memory for the file.
TEST(GridFile, ASheetOfMoreThanItsRecordsStateHasNoFile)
{
    GridSheet sheet;
    sheet.setMaxCols(1);
    sheet.setMaxRows(1500);
    const QString text(1 << 20, QChar(0x65E5));
    for (int r = 1; r <= sheet.maxRows(); ++r)
        sheet.setText(1, r, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.ss2"));
    ASSERT_TRUE(fixtures::resetPeakMemory());
    const qint64 resident = fixtures::residentMemory();
    EXPECT_EQ(gridFileSize(sheet, false), std::nullopt);
    EXPECT_TRUE(sheet.fileBytes(true).isEmpty());
    EXPECT_FALSE(sheet.saveToFile(path, false));
    EXPECT_LT(fixtures::peakMemory() - resident, qint64(64) << 20);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // One cell fewer than passes it is measured to the byte.
    sheet.setMaxRows(1365);
    EXPECT_EQ(gridFileSize(sheet, true), 24 + 16 + 8 + 4 + qint64(1365) * (4 + 4 + 4 + 3 * (1 << 20) + 1) + 8);
}
