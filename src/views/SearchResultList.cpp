/*
 * Keeps the hits of one search and shows them as rows of a virtual grid whose texts are made when
 * rows are asked for. present() stores the results, sizes and labels the grid by their kind and
 * installs a row source that calls rowTexts(). That method reads the stored hit together with the
 * slot's channel headers and the session's alarms and data table as they are at that moment.
 * Clicks and moves of the active cell come back as rowChosen with the 1-based row.
 */
#include "views/SearchResultList.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/clsConst.h"
#include "platform/grid/Grid.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "workspace/SettingsFiles.h"

using platform::Grid;
using platform::GridRange;
using namespace search;

SearchResultList::SearchResultList(Grid& grid, TrendWindowApi& window, QObject* parent)
    : QObject(parent), m_grid(grid), m_window(window), m_slot(window.session().slotNumber())
{
    // Row and column 0 are headers. The check against hits.size() lets a listener take hits[row -
    // 1] without a check of its own.
    connect(&m_grid, &Grid::clicked, this, [this](int col, int row) {
        if (col >= 1 && row >= 1 && row <= int(m_results.hits.size()) && !m_grid.text(col, row).isEmpty())
            emit rowChosen(row);
    });
    connect(&m_grid, &Grid::activeCellChanged, this, [this](int, int, int newCol, int newRow) {
        if (newCol > 0 && newRow > 0 && newRow <= int(m_results.hits.size()) && !m_grid.text(newCol, newRow).isEmpty())
            emit rowChosen(newRow);
    });
    // Only the header row fits a column; a double click on a hit leaves the widths alone.
    connect(&m_grid, &Grid::doubleClicked, this, [this](int col, int row) {
        if (row == 0 && col != 0)
            m_grid.fitColWidthToText(col);
    });
}

void SearchResultList::clear()
{
    // The hits go first: a cell signal raised while the grid is being reset then finds no row to
    // announce.
    m_results.clear();
    m_grid.hide();
    m_grid.reset();
    m_grid.setVirtualMode(false);
    m_grid.setMaxRows(0);
}

int SearchResultList::columnCount() const
{
    // Counts the hidden index column, so a period or marker search shows the time alone. The kind
    // -1 of empty results falls to 3.
    switch (m_results.kind) {
    case ItemPeriod:
    case ItemMarker:
        return 2;
    case ItemAlarm:
        return 4;
    default:
        return 3;
    }
}

std::array<QString, 4> SearchResultList::rowTexts(int32_t row) const
{
    std::array<QString, 4> texts;
    // A row outside the hits, the header row 0 included, gives four empty texts.
    if (row < 1 || row > int32_t(m_results.hits.size()))
        return texts;
    const SearchHit& hit = m_results.hits[size_t(row - 1)];
    texts[0] = QString::number(hit.index);
    const IndexTimeTexts time = GetIndexTime(hit.index, m_slot);
    texts[1] = time.date + QLatin1Char(' ') + time.time;
    const TrendSlot& slot = Slot(m_slot);
    // Format 0 stands in for a channel number outside the header array, so a hit without a channel
    // (ref 0) reads no header.
    const auto formatOf = [&](int32_t channel) {
        return channel >= 1 && channel < datafiles::kChannelEntries ? int32_t(slot.gFileHeader[channel].FormatKind) : 0;
    };
    switch (m_results.kind) {
    case ItemStatA:
    case ItemStatB:
    case ItemStatC:
    case ItemStatD:
    case ItemStatE:
    case ItemValue:
        texts[2] = FormatValueText(hit.value, m_results.channelFormats ? formatOf(hit.ref) : 0);
        break;
    case ItemComment:
        // QStringList::value() answers an empty text for a position outside the list, where
        // operator[] would not be allowed.
        texts[2] = m_results.comments.value(hit.ref);
        break;
    case ItemAlarm: {
        const int levels = gConst ? gConst->MaximumAlarmLevel() : AlarmMatrix::kLevels;
        // Hits count samples from 0, the alarm matrix and the status text from 1: index 0 is
        // sample 1.
        const int32_t sample = hit.index + 1;
        // Each level's name and kind ends in a blank; the one level asked for ends its line. The
        // texts stand as built: copied rows carry them so.
        const auto kindAt = [&](int level) { return m_window.session().alarms().At(hit.ref, sample, level); };
        const auto levelText = [&](int level) {
            return GetLangText(229) + QString::number(level) + QLatin1Char(' ') + AlarmKindText(kindAt(level));
        };
        QString text;
        if (m_results.alarmLevel == 0) {
            for (int level = 1; level <= levels; ++level) {
                if (kindAt(level) != 0)
                    text += levelText(level) + QLatin1Char(' ');
            }
        } else if (kindAt(m_results.alarmLevel) != 0) {
            text = levelText(m_results.alarmLevel) + QStringLiteral("\r\n");
        }
        texts[2] = text;
        // A sample without a value shows its status word where the number would stand.
        texts[3] = hit.value == kNoValue ? GetDataStatusText(m_window.session().dataTable(), m_slot, sample, int16_t(hit.ref))
                                         : FormatValueText(hit.value, formatOf(hit.ref));
        break;
    }
    default:
        break;
    }
    return texts;
}

void SearchResultList::present(SearchResults results)
{
    m_results = std::move(results);
    const int cols = columnCount();
    m_grid.hide();
    m_grid.setRedraw(false);
    m_grid.reset();
    m_grid.setVirtualMode(true);
    m_grid.setMaxCols(cols);
    m_grid.setMaxRows(int(m_results.hits.size()));
    m_grid.setFontSize(GridRange::all(), 10);
    m_grid.setLocked(GridRange::all(), true);
    m_grid.setRowHeaderLabels(platform::HeaderLabels::Numbers);
    m_grid.setText(2, 0, GetLangText(77));
    if (m_results.kind == ItemAlarm) {
        m_grid.setText(3, 0, GetLangText(228));
        m_grid.setText(4, 0, GetLangText(200));
    } else if (cols >= 3) {
        m_grid.setText(3, 0, GetLangText(200));
    }
    // Runs whenever the grid needs rows, long after present() has returned, so it reads m_results
    // through this. Grid columns count from 1 and the array from 0: column 3 is texts[2].
    m_grid.setVirtualRowSource([this, cols](int first, int last) {
        for (int r = first; r <= last; ++r) {
            const std::array<QString, 4> texts = rowTexts(r);
            for (int c = 1; c <= cols; ++c)
                m_grid.setText(c, r, texts[size_t(c - 1)]);
        }
    });
    m_grid.setSelectionPolicy(platform::GridSelection::None);
    m_grid.setRetainSelection(false);
    m_grid.setColWidth(0, 8);
    if (!m_results.hits.empty())
        m_grid.text(1, 1); // brings the first rows into the buffer the widths are measured on
    // Widths follow the rows buffered at this moment; a longer text further down does not widen
    // its column. Column 1 is left out because it is hidden next.
    for (int c = 2; c <= cols; ++c)
        m_grid.fitColWidthToText(c);
    m_grid.setColHidden(1, true);
    m_grid.setRedraw(true);
    m_grid.show();
}
