#pragma once
// The channel settings record of a trend window (datafiles::gChannelTable) as the channel
// settings dialog or a new graph fills it, and the per-window state of an empty trend window.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One row of the channel settings grid: row r sets display channel r.
struct ChannelGridRow {
    QString shown;                 // column 1, a whole number as text
    int16_t sourceCh = 0;          // column 2, the selected index
    int16_t operation = 0;         // column 3 (0 subtract, other values add)
    int16_t secondCh = 0;          // column 4 (0 = use the constant)
    QString constant;              // column 5; 0 when it is not a number
    std::optional<QString> low;    // columns 6 to 8; unset when the cell could not be read
    std::optional<QString> high;
    std::optional<QString> decimals;
};

// Reset (copy false): every entry 0..372 shows nothing (shown, source, operation, second channel
// and constant 0), then display channels 1..gChCount show data channels 1..gChCount. Scale ends,
// decimals and format kinds keep their values.
// Copy (copy true): the rows of the channel settings grid of window n, row r into entry r.
void ChannelTableSet(int16_t n, bool copy, const std::vector<ChannelGridRow>& rows = {});

// The per-window state of a trend window that holds no graph: no pen strokes to draw, no side
// panel, no alarm symbols, both markers unplaced.
void GraphInitState(int16_t n);
