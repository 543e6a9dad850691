// The numbers of an archive's data table too long for its cells ("WideNumbers.sys") read into a
// table: bytes 0 and 1 give the table's rows (0 to 4095), byte 2 its columns (0 to 32), the rest
// is the member. What is read comes back as the same bytes when it is written again.
#include "FuzzSupport.h"

#include "datafiles/clsStorage.h"

#include <QBuffer>

#include <cstdlib>

FUZZ_TARGET(wide_numbers)
{
    if (size < 3)
        return 0;
    clsStorage table;
    table.setMaxRows(int32_t((data[0] | (data[1] << 8)) % 4096));
    table.setMaxCols(int32_t(data[2] % 33));
    QByteArray bytes = fuzz::inputBytes(data + 3, size - 3);
    QBuffer member(&bytes);
    if (!member.open(QIODevice::ReadOnly) || !table.LoadWideNumbersFrom(member))
        return 0;
    for (int32_t col = 2; col <= table.MaxCols(); col += 2) {
        for (const clsStorage::WideNumber& number : table.WideNumbers(col)) {
            QString text;
            double value = 0.0;
            if (!table.GetText(col, number.row, text) || !table.GetNumber(col, number.row, value) || value != number.value)
                std::abort();
        }
    }
    QBuffer again;
    if (!again.open(QIODevice::WriteOnly) || !table.SaveWideNumbersTo(again) || again.buffer() != bytes)
        std::abort();
    return 0;
}
