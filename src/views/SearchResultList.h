#pragma once
// The result list of the search window: one row per hit of the last search, in the order found,
// shown by a virtual grid that asks for the rows on screen only, so that millions of hits cost
// the hits' own 16 bytes each and no text until a row is shown.
//
// Columns: 1 the hit's data index (hidden), 2 its date and time, 3 the value (items 0..5), the
// comment (comments) or the alarm levels and kinds (alarms), 4 the channel's value of an alarm
// hit. A row that cannot be shown (a sample beyond the data) shows what its texts give; nothing
// here raises.

#include "views/SearchEngine.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class AlarmMatrix;
class TrendWindowApi;
namespace platform {
class Grid;
}

class SearchResultList : public QObject {
    Q_OBJECT

public:
    // The list in `grid` of the hits in `window`; alarm texts come from its alarms, status words
    // from its data table.
    SearchResultList(platform::Grid& grid, TrendWindowApi& window, QObject* parent = nullptr);

    // Empties the list and hides it.
    void clear();
    // Shows the hits: columns by the results' kind, headers, widths fitted, column 1 hidden.
    void present(search::SearchResults results);
    const search::SearchResults& results() const { return m_results; }

    // The texts of columns 1..4 of row `row` (from 1).
    std::array<QString, 4> rowTexts(int32_t row) const;

signals:
    // The user chose a row (click on a filled cell, or the active cell moved to it).
    void rowChosen(int32_t row);

private:
    int columnCount() const;

    platform::Grid& m_grid;
    TrendWindowApi& m_window;
    int16_t m_slot; // the window's slot, for the slot-keyed time and status texts
    search::SearchResults m_results;
};
