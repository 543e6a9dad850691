/*
 * Lays out and draws a one-page form whose texts and boxes are placed by column and row, in twips.
 * Initialize must come first: it binds the painter, copies the property rows and fixes the print
 * date. DrawWaku then measures the fonts, which gives the column width and row height that every
 * later position is computed from, and draws the frame. DrawData fills the cells and draws nothing
 * until those measures exist. Texts go through PrintAt, which also records them for DrawnTexts and
 * CellText.
 */
#include "trendwindow/BatchPage.h"

#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "platform/codepage/CodePage.h"
#include "platform/print/Printer.h"
#include "platform/vbrt/Vbrt.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <pwd.h>
#include <unistd.h>

namespace {

// The name of the logged-on user from the system's user database.
QString userName()
{
    // Stays empty when the user database has no entry for the user id.
    QString name;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        name = QString::fromLocal8Bit(pw->pw_name);
    if (const auto nul = name.indexOf(QChar(0)); nul >= 0)
        name.truncate(nul);
    return name.left(255);
}

// The width of a character in half-width units, taken from its length in the ANSI code page: two
// bytes or more count 2, anything else 1.
int charUnits(QChar c)
{
    bool lossless = true;
    const QByteArray bytes = platform::encodeAnsi(QString(c), &lossless);
    return bytes.size() >= 2 ? 2 : 1;
}

// Bytes start.. (from 1) of the text's ANSI form, `length` of them.
QString midByBytes(const QString& text, int start, int length)
{
    // `start` counts from 1 and QByteArray from 0, so start 33 reads from offset 32. A start
    // beyond the end gives an empty text.
    const QByteArray bytes = platform::encodeAnsi(text);
    return platform::decodeAnsi(bytes.mid(start - 1, length));
}

} // namespace

const clsDetailRecord& clsDetailCollection::Item(int index) const
{
    // Checked before the subtraction below, since index 0 would otherwise turn into a huge
    // unsigned position.
    if (index < 1 || index > Count())
        throw vb::Error(9);
    return m_items[static_cast<size_t>(index - 1)];
}

void clsDetailCollection::RemoveAt(int index)
{
    if (index < 1 || index > Count())
        throw vb::Error(9);
    m_items.erase(m_items.begin() + (index - 1));
}

QString BatchPageDateFormat()
{
    // Upper case comes first so that the replacement finds the month: "yyyy/mm/dd" becomes
    // "YYYY/MM/DD", then "YYYY/MMM/DD". The fixed order serves when gCommon is not there.
    QString d = gCommon ? gCommon->GetLongDateFormat(-1) : QStringLiteral("yyyy/mm/dd");
    d = d.toUpper();
    d.replace(QStringLiteral("MM"), QStringLiteral("MMM"));
    return d;
}

QString clsBatchUtil::PageFontFamily()
{
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    // QFontInfo tells the font really matched, not the one asked for, so a substitute shows up
    // here as another family name.
    const QFontInfo info(courier);
    if (info.family().compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
        return info.family();
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// Adds up units until the limit is reached. With width 4, a single-byte character followed by two
// double-byte ones sums to 1, 3, 5: the third character would cross, so the head has two
// characters and 3 units. A text short of the limit is taken whole, leaving `text` empty; width 0
// takes nothing.
QString clsBatchUtil::CutToWidth(QString& text, int width)
{
    qsizetype count = text.size();
    int units = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        units += charUnits(text[k]);
        if (units >= width) {
            // A double-byte character that would cross the limit is left out.
            count = k + 1 - (units > width ? 1 : 0);
            break;
        }
    }
    const QString head = text.left(count);
    text = text.mid(count);
    return head;
}

clsBatchUtil::clsBatchUtil() = default;

// Ends only a painter made here; one given by the caller stays active. The paint device must
// therefore outlive this object, and a pixmap is finished once the object is gone.
clsBatchUtil::~clsBatchUtil()
{
    if (m_own)
        m_own->end();
}

void clsBatchUtil::Initialize(QPaintDevice& surface, const clsBatchInfo& info, const clsDetailCollection& rows)
{
    m_own = std::make_unique<QPainter>(&surface);
    // A twip is 1/1440 inch, so at 96 dpi the scale is 1/15 and 1440 twips cover 96 pixels. The
    // horizontal resolution serves both directions.
    const double scale = surface.logicalDpiX() / 1440.0;
    m_own->scale(scale, scale);
    m_own->setRenderHint(QPainter::TextAntialiasing);
    Initialize(*m_own, info, rows);
}

void clsBatchUtil::Initialize(QPainter& painter, const clsBatchInfo& info, const clsDetailCollection& rows)
{
    m_painter = &painter;
    // Only the address is kept, so the batch information must live until DrawData is done. The
    // rows are copied and may be a temporary.
    m_info = &info;
    m_rows = rows;
    m_texts.clear();
    m_cells.clear();
    // The printer's paper and orientation are those its print path set (the page set-up): drawing
    // the page, on the band or on paper, never changes them.
    m_pageFontSize = gLangIndex == 0 ? 8.0 : 7.5;
    m_printDate = vb::Format(vb::Now(), BatchPageDateFormat() + QStringLiteral(" hh:nn"));
}

void clsBatchUtil::setEdges(double left, double top)
{
    m_left = left;
    m_top = top;
    m_edgesSet = true;
}

void clsBatchUtil::setFontSize(double points)
{
    m_painter->setFont(platform::printFont(PageFontFamily(), points));
}

// Gives an empty text for a cell nothing was drawn in, the same as for one drawn with an empty
// text.
QString clsBatchUtil::CellText(int col, int row) const
{
    const auto it = m_cells.find({col, row});
    return it == m_cells.end() ? QString() : it->second;
}

// Runs from half a column left of c1 to half a column right of c2, and from r1 up to r2, which is
// the row after the last one enclosed. All is raised by a tenth of a row: rows 0 to 1 span -0.1 to
// 0.9. Neighbours such as columns 44-66 and 67-89 share the edge at 66.5.
void clsBatchUtil::Box(int c1, int c2, int r1, int r2)
{
    const double half = m_cellWidth / 2;
    const QRectF r(QPointF(ColToX(c1) - half, RowToY(r1) - m_rowHeight / 10),
                   QPointF(ColToX(c2) + half, RowToY(r2) - m_rowHeight / 10));
    m_painter->setPen(QPen(Qt::black, platform::kTwipsPerPrinterPixel));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(r);
}

// Alignment 0 draws the text uncut and ignores `width`. The others cut it to `width` units and
// trim it, then place it left (1), centred (2) or right (3) within the breadth of `width` spaces
// in the current font: a text 10 spaces wide centred in 40 starts 15 spaces in.
void clsBatchUtil::PrintAt(int col, int row, const QString& text, int alignment, int width)
{
    QString shown = text;
    double offset = 0;
    if (alignment != 0) {
        QString rest = text;
        shown = CutToWidth(rest, width).trimmed();
        const QFontMetricsF fm(m_painter->font());
        const double t = fm.horizontalAdvance(shown);
        const double w = fm.horizontalAdvance(QString(width, QLatin1Char(' ')));
        offset = alignment == 2 ? (w - t) / 2 : alignment == 3 ? w - t : 0;
    }
    m_texts << shown;
    // A second text in the same cell replaces the first here, while the list above keeps both.
    m_cells[{col, row}] = shown;
    const QFontMetricsF fm(m_painter->font());
    m_painter->setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to put the top of the text at the top of
    // its row.
    m_painter->drawText(QPointF(ColToX(col) + offset, RowToY(row) + fm.ascent()), shown);
}

void clsBatchUtil::DrawWaku(const QString& title, bool isPrinter)
{
    if (!m_painter || !m_painter->isActive())
        return;
    if (!m_edgesSet) {
        // At 567 twips a centimetre these are 1.8 cm and 1.5 cm on paper, and 0.5 cm each way
        // otherwise. Edges given by setEdges take precedence.
        m_left = isPrinter ? 1020.6 : 283.5;
        m_top = isPrinter ? 850.5 : 283.5;
    }
    // Rows take the height of a 10-point line and columns the width of a "W" in the smaller page
    // font. Both must be measured before the first Box or PrintAt, which compute their positions
    // from them.
    setFontSize(10);
    m_rowHeight = QFontMetricsF(m_painter->font()).height();
    setFontSize(m_pageFontSize);
    m_cellWidth = QFontMetricsF(m_painter->font()).horizontalAdvance(QStringLiteral("W"));
    Box(0, 42, 0, 1);
    Box(0, 42, 1, 3);
    setFontSize(20);
    Box(44, 135, 0, 2);
    PrintAt(44, 0, title, 2, 40);
    // The painter keeps its font, so the page size is put back after the title; the date and all
    // of DrawData's texts are drawn and measured with it.
    setFontSize(m_pageFontSize);
    Box(137, 155, 0, 1);
    PrintAt(137, 0, m_printDate, 0, 0);
    DrawGridLines();
}

void clsBatchUtil::DrawGridLines()
{
    for (int r = 4; r <= 9; ++r)
        Box(0, 42, r, r + 1);
    for (int r = 3; r <= 4; ++r) {
        Box(44, 89, r, r + 1);
        Box(90, 135, r, r + 1);
    }
    for (int r = 5; r <= 9; ++r) {
        Box(44, 66, r, r + 1);
        Box(67, 89, r, r + 1);
    }
    for (int r = 5; r <= 9; ++r) {
        Box(90, 112, r, r + 1);
        Box(113, 135, r, r + 1);
    }
    Box(137, 155, 3, 6);
    // Lies inside the box before it and adds only the dividing line at column 147.5.
    Box(148, 155, 3, 6);
    Box(137, 155, 6, 10);
    Box(148, 155, 6, 10);
}

void clsBatchUtil::DrawData(const QString& fileName)
{
    if (!m_painter || !m_painter->isActive() || m_cellWidth <= 0)
        return;
    // The folder is what stands before the first "(": "DATA(A)" gives "DATA". Without one it is
    // empty and the directory row shows its label alone.
    const qsizetype paren = fileName.indexOf(QLatin1Char('('));
    const QString folder = paren >= 0 ? fileName.left(paren) : QString();
    PrintAt(0, 0, QStringLiteral("Created by:") + userName(), 1, 42);
    PrintAt(0, 1, QStringLiteral("File Name:") + fileName, 1, 42);
    // The label above takes 10 of the row's 42 units, which leaves 32 for the name. This row goes
    // on from byte 33 with up to 42 bytes, so bytes 33 to 74 appear here.
    PrintAt(0, 2, midByBytes(fileName, 33, 42), 0, 0);
    DrawFileItems(BatchPageDateFormat() + QStringLiteral(" hh:mm:ss"), folder);
}

void clsBatchUtil::DrawFileItems(const QString& dateFormat, const QString& folder)
{
    // Positions follow the order in which BuildDetailCollection adds its rows (1 start time, 2 end
    // time, up to 7 version), so a change of order there moves the fields here. The check keeps
    // Item from throwing when a row is missing, as with an archive that has no properties.
    auto content = [this](int position) -> std::optional<clsDetailRecord> {
        if (position < 1 || position > m_rows.Count())
            return std::nullopt;
        return m_rows.Item(position);
    };
    auto whole = [this](int col, int row, const QString& text) { PrintAt(col, row, text.trimmed(), 0, 0); };
    auto asDate = [&dateFormat](const QString& text) {
        // A text that is no date is shown as it stands.
        return vb::IsDate(text) ? vb::Format(vb::CDate(text), dateFormat) : text;
    };
    if (const auto r = content(5))
        whole(0, 4, QStringLiteral("Device name") + QStringLiteral(":  ") + r->Content);
    if (const auto r = content(1))
        whole(0, 5, r->Header + QStringLiteral(":") + asDate(r->Content));
    if (const auto r = content(2))
        whole(0, 6, r->Header + QStringLiteral("  :") + asDate(r->Content));
    if (const auto r = content(3))
        whole(0, 7, QStringLiteral("Recording sycle") + QStringLiteral(" :") + r->Content);
    if (const auto r = content(4))
        whole(0, 8, QStringLiteral("Total data count") + QStringLiteral(":") + r->Content);
    PrintAt(0, 9, QStringLiteral("Directory:") + folder, 1, 42);
    if (const auto r = content(6))
        whole(44, 3, QStringLiteral("Serial number") + QStringLiteral(":") + r->Content);
    if (m_info)
        PrintAt(44, 4, QStringLiteral("Batch name:") + m_info->BatchName(), 1, 49);
    if (const auto r = content(7))
        whole(90, 3, QStringLiteral("Version No.") + QStringLiteral(":") + r->Content);
    if (m_info)
        PrintAt(90, 4, QStringLiteral("LOT No:") + m_info->LotNumber(), 1, 30);
    // The first five texts go to the left block, the next five to the right, on rows 5 to 9. Text
    // 7 has its title at column 90, row 7, and its content at column 113, each cut to 15 units.
    for (int i = 0; m_info && i < 10 && i < m_info->BatchTextCount(); ++i) {
        const int col = i < 5 ? 44 : 90;
        const int row = 5 + i % 5;
        PrintAt(col, row, m_info->GetBatchTextTitle(i), 1, 15);
        PrintAt(col + 23, row, m_info->GetBatchTextContext(i), 1, 15);
    }
    PrintAt(137, 4, QStringLiteral("Signature"), 0, 0);
    PrintAt(137, 7, QStringLiteral("Authorized"), 0, 0);
    PrintAt(137, 8, QStringLiteral("Signature"), 0, 0);
}
