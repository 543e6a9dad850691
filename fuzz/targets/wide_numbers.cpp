// The numbers of an archive's data table too long for its cells ("WideNumbers.sys") read into the
// table they belong to: bytes 0 to 3 give the length (little endian) of the table's member
// ("sprd1.ss2"), which follows them; the rest is the member of the numbers, in the form of this
// build or of an earlier one. What is read is written again and read back as the same numbers.
#include "FuzzSupport.h"

#include "datafiles/clsStorage.h"

#include <QBuffer>

#include <cstdlib>
#include <span>
#include <vector>

FUZZ_TARGET(wide_numbers)
{
    if (size < 4)
        return 0;
    const size_t tableBytes = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    if (tableBytes > size - 4)
        return 0;
    QByteArray tableMember = fuzz::inputBytes(data + 4, tableBytes);
    QBuffer tableIn(&tableMember);
    clsStorage table;
    if (!tableIn.open(QIODevice::ReadOnly) || !table.LoadFrom(tableIn))
        return 0;
    QByteArray bytes = fuzz::inputBytes(data + 4 + tableBytes, size - 4 - tableBytes);
    QBuffer member(&bytes);
    if (!member.open(QIODevice::ReadOnly) || !table.LoadWideNumbersFrom(member))
        return 0;
    std::vector<std::vector<clsStorage::WideNumber>> read;
    for (int32_t col = 2; col <= table.MaxCols(); col += 2) {
        read.push_back(table.WideNumbers(col).list());
        for (const clsStorage::WideNumber& number : read.back()) {
            QString text;
            double value = 0.0;
            if (!table.GetText(col, number.row, text) || !table.GetNumber(col, number.row, value) || value != number.value)
                std::abort();
        }
    }
    QBuffer again;
    if (!again.open(QIODevice::ReadWrite) || !table.SaveWideNumbersTo(again) || !again.seek(0) ||
        !table.LoadWideNumbersFrom(again))
        std::abort();
    for (int32_t col = 2; col <= table.MaxCols(); col += 2) {
        const std::vector<clsStorage::WideNumber>& before = read[size_t(col / 2 - 1)];
        const std::vector<clsStorage::WideNumber> back = table.WideNumbers(col).list();
        if (back.size() != before.size())
            std::abort();
        for (size_t i = 0; i < back.size(); ++i) {
            if (back[i].row != before[i].row || back[i].form != before[i].form || back[i].value != before[i].value)
                std::abort();
        }
    }
    return 0;
}
