#pragma once
// The grid file: our own format for saving a whole grid (GridSheet::saveToFile / loadFromFile).
// The analysis archive stores the A/B value list as "sprd2.ss2" and the comment table as
// "Message.ss2" in it, and the circular-display staging grid as "crlData.sys".
//
// Layout, version 1.0. Numbers are little-endian; i32/u32/u64 integers, f64 IEEE doubles, u8
// bytes (flags are 0 or 1). A text is a u32 byte count followed by that many bytes of UTF-8.
//
//   File header, 24 bytes:
//     0   8  magic "PWGRID\r\n" (50 57 47 52 49 44 0D 0A)
//     8   2  u16 major version, 1. A reader refuses a file of a greater major version.
//    10   2  u16 minor version, 0. Later minor versions only add records or properties, which
//            older readers skip.
//    12   4  u32 flags: bit 0 = data only (shape and texts; no formats, sizes or look).
//    16   8  u64 length of the whole file in bytes, this header included.
//   Then records, each:
//     0   4  tag, four ASCII characters
//     4   4  u32 payload length n
//     8   n  payload
//   Records of unknown tags are skipped; a tag of other than printable characters is refused.
//   The last record is "END." with an empty payload and
//   must end exactly at the length the header gives; a file without it, of another length, or
//   with a record running past its end is refused as damaged.
//
//   "SHAP" (first, once): i32 column count, i32 row count (0..GridSheet::kMaxCols / kMaxRows).
//   "LOOK" (not in data-only files): u8 column-header labels, u8 row-header labels
//          (HeaderLabels), u8 column headers shown, u8 row headers shown, u32 header colour,
//          u32 colour outside the cells, u8 grid lines shown, u32 grid-line colour, text font
//          name, f64 font size, f64 default column width, f64 default row height, i32 frozen
//          columns, i32 frozen rows.
//   "SFMT" (not in data-only files): the formats given to the whole sheet, as a layer.
//   "COLS" (not in data-only files): u32 count, then per column: i32 column (0..count of
//          columns), f64 width (-1: the default), u8 hidden, layer.
//   "ROWS" (not in data-only files): u32 count, then per row: i32 row (0 the header row ..
//          count of rows), f64 height (-1: the default), u8 hidden, layer.
//   "CELL": u32 count, then per cell: i32 column, i32 row (0 for headers), text, layer (empty
//          in data-only files). Only cells with a text or a format are written.
//
//   A layer is u8 property count, then per property: u8 id, u32 stamp (the order in which the
//   formats were given; the latest wins), u32 value length m, m bytes of value. Ids: 1 text
//   colour (u32 colour), 2 background colour (u32), 3 font name (text), 4 font size (f64
//   points), 5 bold (u8), 6 italic (u8), 7 underline (u8), 8 horizontal alignment (u8 HAlign),
//   9 vertical alignment (u8 VAlign), 10 locked (u8), 11 border (u8 sides, u32 colour), 12 cell
//   type: u8 kind (CellKind), i32 maximum length, u8 password, f64 minimum, f64 maximum, i32
//   decimals, u8 spin buttons, f64 step, u8 wrap, u32 entry count then the entries as texts,
//   u8 editable, text caption, u32 byte count then a PNG picture (0 bytes: none), u8 centred,
//   text date/time format. Unknown ids are skipped. Colours are the program's 0x00BBGGRR or
//   system-colour values.
//
// Every count and length is checked against the bytes that remain before anything is
// allocated; addresses must lie inside the shape the file declares. A refused file leaves the
// sheet as it was.

#include "platform/grid/GridSheet.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// The same as GridSheet::saveToFile and GridSheet::loadFromFile.
bool saveGridFile(const GridSheet& sheet, const QString& path, bool dataOnly);
// The bytes saveGridFile writes; none when the sheet's file cannot be written: a record, a text or
// a count would pass what its u32 field states (a sheet of more than 4 GiB of cells), so nothing
// is written. The file is measured before its bytes are made (gridFileSize).
QByteArray gridFileBytes(const GridSheet& sheet, bool dataOnly);
// The bytes gridFileBytes gives, counted without making them; std::nullopt when it gives none.
std::optional<qint64> gridFileSize(const GridSheet& sheet, bool dataOnly);

// A grid file written cell by cell into a device, without a sheet: the bytes fileBytes() gives for
// a sheet of `cols` x `rows` (clamped as setMaxCols/setMaxRows clamp them), its look, formats and
// sizes untouched, whose cell (c, r) (c in 1..cols, r in 1..rows) holds `text(c, r)` (empty: no
// cell). The file states its length and its cells' before the cells, so `text` is asked for every
// cell twice, first for the lengths, then to write them, and must give the same texts both times;
// it is asked from several of the program's threads at once (blocks of rows each), so it must only
// read. No text is kept: the device is handed the bytes block by block, in order, as they are
// made. False when the device takes fewer bytes than it is given, a block's texts differ in length
// from the first pass's or the cells would not fit in one record.
using GridCellText = std::function<QString(int32_t col, int32_t row)>;
bool writeGridFile(QIODevice& out, int32_t cols, int32_t rows, const GridCellText& text);
bool loadGridFile(GridSheet& sheet, const QString& path);
// The same from a device, from where it stands to its end (a file, a member of an archive read
// in place): its records are read one at a time, each checked before it is read.
bool loadGridFile(GridSheet& sheet, QIODevice& device);

// A grid file read for its cells alone, without a sheet: `shape` hears the shape record and
// `cell` each cell as it is read (its column, row and UTF-8 text), either refusing the file with
// false. The cell record is read cell by cell in runs of the device, each length checked against
// what remains of the record: a text longer than `mostTextBytes` or a format value longer than
// `mostOtherRecordBytes` is refused where it starts. Any other record must fit in
// `mostOtherRecordBytes` and is checked as loadGridFile checks it, its formats dropped.
struct GridCellReader {
    std::function<bool(int32_t cols, int32_t rows)> shape;
    std::function<bool(int32_t col, int32_t row, QByteArrayView text)> cell;
    qint64 mostTextBytes = 0;
    qint64 mostOtherRecordBytes = 0;
};
// False at the first bytes that cannot be of a sound file; the device is read no further.
bool readGridFileCells(QIODevice& device, const GridCellReader& reader);

// What the first kGridFileHeadBytes bytes of a grid file tell (its header and shape record):
// the file's length and its shape. std::nullopt when they are no head of a grid file this build
// reads (another magic or major version, no shape record first, a shape out of range).
inline constexpr int kGridFileHeadBytes = 40;
struct GridFileHead {
    uint64_t length = 0;
    int32_t cols = 0;
    int32_t rows = 0;
};
std::optional<GridFileHead> gridFileHead(const QByteArray& head);

} // namespace platform
