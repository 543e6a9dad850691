#pragma once
// The batch page of a trend window: a form of ten text rows on a grid of 156 character columns
// that shows who printed it, the data file's name and folder, the chart title, the print date,
// the data file's properties, the batch name, the lot number, up to ten batch texts and two
// signature boxes. Drawn on the batch band of the window (German user interface) and on the
// trend graph printout, always in twips: on a paint device the painter is scaled from the
// device's resolution, on a given painter its scale is the caller's (a print job's is twips).
//
// The page font is "Courier New", or the installed monospace family when that is missing.
// Failures: a field that cannot be read (a missing property row or batch text) leaves its cell
// empty; nothing is reported.

#include "datafiles/clsBatchInfo.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

struct clsDetailRecord {
    QString Header;
    QString Content;
    void SetProperty(const QString& header, const QString& content)
    {
        Header = header;
        Content = content;
    }
};

class clsDetailCollection {
public:
    void AddItem(const clsDetailRecord& record) { m_items.push_back(record); }
    void AddNewItem(const QString& header, const QString& content) { m_items.push_back({header, content}); }
    // Position from 1; vb::Error 9 outside 1..Count.
    const clsDetailRecord& Item(int index) const;
    void RemoveAt(int index);
    void Clear() { m_items.clear(); }
    const std::vector<clsDetailRecord>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<clsDetailRecord> m_items;
};

class clsBatchUtil {
public:
    clsBatchUtil();
    ~clsBatchUtil();
    // On a paint device (the band's picture): this object's own painter, ended with the object.
    void Initialize(QPaintDevice& surface, const clsBatchInfo& info, const clsDetailCollection& rows);
    // On a painter that draws in twips (a print job's page).
    void Initialize(QPainter& painter, const clsBatchInfo& info, const clsDetailCollection& rows);
    // Puts the page's top-left text corner elsewhere than DrawWaku's edges (twips); for a page
    // placed in the flow of a printout.
    void setEdges(double left, double top);
    // The boxes, the title and the print date.
    void DrawWaku(const QString& title, bool isPrinter);
    // The creator, the file name and every field of the body.
    void DrawData(const QString& fileName);

    // Height of the page's ten rows from its top edge, twips (valid after DrawWaku).
    double pageHeight() const { return 10 * m_rowHeight; }
    // The texts drawn so far, in order, and the text of each cell (column, row).
    const QStringList& DrawnTexts() const { return m_texts; }
    QString CellText(int col, int row) const;
    QString printDate() const { return m_printDate; }

    // The font family of the page.
    static QString PageFontFamily();
    // Cuts text to `width` half-width units (a double-byte character counts two); the rest is
    // left in text.
    static QString CutToWidth(QString& text, int width);

private:
    void PrintAt(int col, int row, const QString& text, int alignment, int width);
    void Box(int c1, int c2, int r1, int r2);
    void DrawGridLines();
    void DrawFileItems(const QString& dateFormat, const QString& folder);
    void setFontSize(double points);
    double ColToX(int col) const { return m_left + col * m_cellWidth; }
    double RowToY(int row) const { return m_top + row * m_rowHeight; }

    std::unique_ptr<QPainter> m_own;
    QPainter* m_painter = nullptr;
    const clsBatchInfo* m_info = nullptr;
    clsDetailCollection m_rows;
    QString m_printDate;
    double m_pageFontSize = 7.5;
    double m_left = 283.5;
    double m_top = 283.5;
    bool m_edgesSet = false;
    double m_rowHeight = 0;
    double m_cellWidth = 0;
    QStringList m_texts;
    std::map<std::pair<int, int>, QString> m_cells;
};

// The long date form of the batch page: the user's long date order in upper case with the month
// as its abbreviated name ("YYYY/MMM/DD").
QString BatchPageDateFormat();
