#pragma once
// The batch page of a trend window: a frame with the chart title, the batch name, lot number and
// batch texts of the recorder, the label and value rows of the data-file properties and the file
// name. Drawn on the batch band of the window or on a printer page.

#include "printing/clsBatchInfo.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

struct clsDetailRecord {
    QString Header;
    QString Content;
};

class clsDetailCollection {
public:
    void AddNewItem(const QString& header, const QString& content) { m_items.push_back({header, content}); }
    const std::vector<clsDetailRecord>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<clsDetailRecord> m_items;
};

class clsBatchUtil {
public:
    clsBatchUtil();
    ~clsBatchUtil();
    // The surface (a picture or a printer page) must outlive this object's drawing; the painter
    // on it ends with this object.
    void Initialize(QPaintDevice& surface, const clsBatchInfo& info, const clsDetailCollection& rows);
    // The frame and the title; on a printer the page margins are kept.
    void DrawWaku(const QString& title, bool isPrinter);
    // The batch information, the property rows and the file name.
    void DrawData(const QString& fileName);
    // The texts drawn so far, in order (what a reader of the page sees).
    const QStringList& DrawnTexts() const { return m_texts; }

private:
    void text(const QRectF& box, const QString& s, int flags);

    std::unique_ptr<QPainter> m_painter;
    const clsBatchInfo* m_info = nullptr;
    clsDetailCollection m_rows;
    QRectF m_frame;
    QStringList m_texts;
};
