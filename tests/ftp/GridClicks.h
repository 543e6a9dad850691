#pragma once
// Clicks on the cells and column headers of a grid as the user makes them, for the FTP window
// tests. Row 0 is the column-header row.

#include "platform/grid/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace gridclicks {

inline QPoint cellCentre(const platform::Grid& g, int col, int row)
{
    if (row == 0) {
        const QHeaderView* header = g.view()->horizontalHeader();
        return QPoint(header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2, header->height() / 2);
    }
    return g.view()->visualRect(g.view()->model()->index(row - 1, col - 1)).center();
}

inline void clickCell(platform::Grid& g, int col, int row, Qt::KeyboardModifiers mods = {})
{
    if (row == 0) {
        QTest::mouseClick(g.view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, cellCentre(g, col, 0));
    } else {
        g.showCell(col, row);
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, mods, cellCentre(g, col, row));
    }
    QApplication::processEvents();
}

inline void doubleClickCell(platform::Grid& g, int col, int row)
{
    g.showCell(col, row);
    const QPoint at = cellCentre(g, col, row);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace gridclicks
