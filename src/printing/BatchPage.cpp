/*
 * Draws one page on a paint device and records the texts put on it. Initialize starts the painter
 * and takes the whole surface as the frame; DrawWaku shrinks that frame to the outline and lowers
 * its top below the title; DrawData fills what is left with two columns and a foot line. The calls
 * therefore run in that order, and both drawing calls return at once when there is no active
 * painter.
 */
#include "printing/BatchPage.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

// Defined here, where QPainter is a complete type, because the header only forward-declares it for
// the unique_ptr.
clsBatchUtil::clsBatchUtil() = default;
clsBatchUtil::~clsBatchUtil()
{
    if (m_painter)
        m_painter->end();
}

void clsBatchUtil::Initialize(QPaintDevice& surface, const clsBatchInfo& info, const clsDetailCollection& rows)
{
    m_painter = std::make_unique<QPainter>(&surface);
    // Only the address is kept, so `info` must live until DrawData has run; the rows are copied.
    m_info = &info;
    m_rows = rows;
    m_texts.clear();
    const QRectF all(0, 0, surface.width(), surface.height());
    m_frame = all;
}

void clsBatchUtil::text(const QRectF& box, const QString& s, int flags)
{
    // The full text is recorded, even where the drawn one is shortened with an ellipsis to fit its
    // box.
    m_texts << s;
    m_painter->drawText(box, flags | Qt::TextSingleLine, QFontMetricsF(m_painter->font()).elidedText(s, Qt::ElideRight, box.width()));
}

void clsBatchUtil::DrawWaku(const QString& title, bool isPrinter)
{
    if (!m_painter || !m_painter->isActive())
        return;
    QPainter& p = *m_painter;
    // A printed page keeps a twentieth of its size free on every side.
    const double margin = isPrinter ? std::min(m_frame.width(), m_frame.height()) / 20.0 : 1.0;
    // The extra 1 keeps the right and bottom lines of the outline on the surface.
    m_frame = m_frame.adjusted(margin, margin, -margin - 1, -margin - 1);
    p.fillRect(m_frame, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(m_frame);
    const double line = QFontMetricsF(p.font()).height() * 1.2;
    const QRectF head(m_frame.left() + 4, m_frame.top(), m_frame.width() - 8, line);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    text(head, title, Qt::AlignHCenter | Qt::AlignVCenter);
    bold.setBold(false);
    p.setFont(bold);
    p.drawLine(QPointF(m_frame.left(), head.bottom()), QPointF(m_frame.right(), head.bottom()));
    m_frame.setTop(head.bottom());
}

void clsBatchUtil::DrawData(const QString& fileName)
{
    if (!m_painter || !m_painter->isActive() || !m_info)
        return;
    QPainter& p = *m_painter;
    const double line = QFontMetricsF(p.font()).height() * 1.2;
    // Left half: batch name, lot number and the batch texts; right half: the property rows.
    const double half = m_frame.width() / 2;
    const double labelWidth = half * 0.45;
    double y = m_frame.top() + 2;
    const auto row = [&](double left, double& at, const QString& label, const QString& value) {
        // The last line of the frame belongs to the file name. With a bottom of 200 and lines of
        // 20, a row at 160 is drawn and one at 162 is dropped; `at` then stays put, so the later
        // rows of that column are dropped too.
        if (at + line > m_frame.bottom() - line)
            return;
        text(QRectF(left + 4, at, labelWidth - 4, line), label, Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(left + labelWidth, at, half - labelWidth - 4, line), value, Qt::AlignLeft | Qt::AlignVCenter);
        at += line;
    };
    row(m_frame.left(), y, QStringLiteral("Batch name"), m_info->BatchName());
    row(m_frame.left(), y, QStringLiteral("Lot No."), m_info->LotNumber());
    for (int32_t i = 0; i < m_info->BatchTextCount(); ++i)
        row(m_frame.left(), y, m_info->GetBatchTextTitle(i), m_info->GetBatchTextContext(i));
    double y2 = m_frame.top() + 2;
    for (const clsDetailRecord& r : m_rows.Items())
        row(m_frame.left() + half, y2, r.Header, r.Content);
    p.drawLine(QPointF(m_frame.left() + half, m_frame.top()), QPointF(m_frame.left() + half, m_frame.bottom() - line));
    const QRectF foot(m_frame.left() + 4, m_frame.bottom() - line, m_frame.width() - 8, line);
    p.drawLine(QPointF(m_frame.left(), foot.top()), QPointF(m_frame.right(), foot.top()));
    text(foot, fileName, Qt::AlignLeft | Qt::AlignVCenter);
}
