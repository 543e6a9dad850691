#pragma once
// The data-table cells of the 16-bit sample codes a file holds, each made once: a reader notes
// the codes it meets (need), has their cells made (make), and then looks a cell up by its code
// (at), which only reads. A file meets few of the 65,536 codes: only those are made, and the
// cache costs nothing for the others. Nothing here fails; looking up a code not made is a
// programming error.

#include "datafiles/clsStorage.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace datafiles {

class CodeCells {
public:
    using Cell = clsStorage::Cell;

    // Notes `code`; true the first time it is met.
    bool need(uint16_t code)
    {
        if (!m_met) {
            m_met = std::make_unique<std::bitset<kCodes>>();
            // Only the places of codes met are ever read.
            m_places = std::make_unique_for_overwrite<uint32_t[]>(kCodes);
        }
        if (m_met->test(code))
            return false;
        m_met->set(code);
        m_places[code] = uint32_t(m_codes.size());
        m_codes.push_back(code);
        return true;
    }
    // Makes the cells of the codes noted since the last call; make(code) gives a code's text.
    template <typename Make>
    void make(Make make)
    {
        for (size_t i = m_cells.size(); i < m_codes.size(); ++i) {
            const clsStorage::ValueCell made = clsStorage::MakeValueCell(make(m_codes[i]));
            m_cells.push_back(made.cell);
            m_numbers.push_back(made.number);
            if (made.wide) {
                // A number longer than its cell: the table keeps it beside the cell (wide).
                m_forms.resize(m_codes.size(), kNoForm);
                m_forms[i] = made.form;
            }
        }
    }
    // Whether the text of a code noted and made is a number longer than its cell (the table keeps
    // it as a wide number, clsStorage::SetWideNumber, of this form and number()).
    bool wide(uint16_t code, uint8_t& form) const
    {
        const uint32_t place = m_places[code];
        if (place >= m_forms.size() || m_forms[place] == kNoForm)
            return false;
        form = uint8_t(m_forms[place]);
        return true;
    }
    // The cell of a code noted and made.
    const Cell& at(uint16_t code) const { return m_cells[m_places[code]]; }
    // What the cell of a code noted and made reads as.
    double number(uint16_t code) const { return m_numbers[m_places[code]]; }
    bool empty() const { return m_codes.empty(); }

private:
    static constexpr size_t kCodes = size_t(1) << 16;
    std::unique_ptr<std::bitset<kCodes>> m_met;
    // Where each code met stands in m_codes and m_cells.
    std::unique_ptr<uint32_t[]> m_places;
    std::vector<uint16_t> m_codes;
    std::vector<Cell> m_cells;
    std::vector<double> m_numbers;
    // The forms of the wide numbers by place (kNoForm for a cell that holds its number); as long
    // as the last code with one.
    static constexpr int16_t kNoForm = -1;
    std::vector<int16_t> m_forms;
};

} // namespace datafiles
