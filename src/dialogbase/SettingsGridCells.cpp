/*
 * Fills, reads and formats the cells of settings grids and maps line-type entries to line
 * patterns. An edited cell goes through MarkCellEdited, which has RefillEmptiedCell fill it if
 * empty and then colours its text. Decimal texts carry the user's decimal separator, while
 * exponent texts come from the chart axis code. Nothing is kept here between calls: the values and
 * colours live in the grid passed in.
 */
#include "dialogbase/SettingsGridCells.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/AxisRange.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace channelsettings {

using platform::CellKind;

bool RefillEmptiedCell(platform::Grid& grid, int col, int row, bool numberMinimum)
{
    if (!grid.text(col, row).isEmpty())
        return false;
    const platform::CellType& type = grid.cellType(col, row);
    switch (type.kind) {
    case CellKind::Integer:
        grid.setText(col, row, QString::number(int(numberMinimum ? type.minimum : type.maximum)));
        return true;
    case CellKind::Number:
        grid.setText(col, row, FixedNumberText(numberMinimum ? type.minimum : type.maximum, type.decimals));
        return true;
    case CellKind::ComboList:
        grid.setComboIndex(col, row, 0);
        return true;
    default:
        return false;
    }
}

bool MarkCellEdited(platform::Grid& grid, int col, int row)
{
    // The colour is set whether or not the cell was refilled, so a default put into an emptied
    // cell shows as changed too.
    const bool refilled = RefillEmptiedCell(grid, col, row);
    grid.setForeColor({col, row}, kChangedText);
    return refilled;
}

std::optional<double> TakeTypedNumber(platform::Grid& grid, int col, int row)
{
    const QString text = grid.text(col, row);
    const std::optional<double> value = vb::TypedNumber(text);
    if (!value)
        return std::nullopt;
    // The text is written only when it differs, so a cell already in the user's form is left
    // alone.
    if (const std::optional<QString> shown = vb::TypedNumberText(text); shown && *shown != text)
        grid.setText(col, row, *shown);
    return value;
}

int LineWidthOfCell(const platform::Grid& grid, int col, int row, int minimum)
{
    const QString width = grid.text(col, row);
    // With minimum 1, "0" gives 1 and "35" gives 20. The minimum must not exceed 20, or std::clamp
    // is undefined.
    return vb::IsNumeric(width) ? std::clamp<int>(vb::CInt(width), minimum, 20) : 20;
}

void TellRefusedNumbers(platform::Grid& grid)
{
    // The language text "The input is not valid".
    constexpr int32_t kTextNotValid = 557;
    // The grid is also the context object, so the connection ends with it. Call this once per
    // grid: a second call connects again and the message would show twice.
    QObject::connect(&grid, &platform::Grid::editRefused, &grid, [] { ShowMessage(2, GetLangText(kTextNotValid), QString()); });
}

bool PickCellColour(platform::Grid& grid, int col, int row, QWidget* owner)
{
    const platform::OleColor before = grid.backColor(col, row);
    const platform::OleColor chosen = platform::OleColor(gLib().showColorSelect(owner, int32_t(before)));
    if (chosen == before)
        return false;
    grid.setBackColor({col, row}, chosen);
    return true;
}

QString FixedNumberText(double value, int decimals)
{
    QString text = QString::number(value, 'f', std::clamp(decimals, 0, 4));
    return text.replace(QLatin1Char('.'), UserDecimalSeparator());
}

QString ScaleNumberText(double value, int decimals)
{
    using namespace platform::chart;
    if (!std::isfinite(value))
        return {};
    const int least = std::clamp(decimals, 0, 4);
    // Zero leaves here because the logarithm below has no finite value for it.
    if (value == 0)
        return FixedNumberText(0, least);
    const double size = std::fabs(value);
    if (size >= kPlainNumbersBelow || size < kPlainNumbersFrom)
        return AxisExponentTextWhole(value);
    // The decimals of the significant digits that read back as the value (15 to 17: 1234.5678901234567
    // is no 1234.56789012346), trailing zeros dropped.
    int exponent = int(std::floor(std::log10(size)));
    // log10 can round across a power of ten. The correction keeps 10^exponent <= size <
    // 10^(exponent + 1), on which the count of decimals rests.
    if (size < std::pow(10.0, exponent))
        --exponent;
    else if (size >= std::pow(10.0, exponent + 1))
        ++exponent;
    // For 1234.5 the exponent is 3, so 15 significant digits mean 11 decimals. Dropping the zeros
    // leaves one needed decimal, and with `decimals` 2 the result is 1234.50.
    const QString digits = QString::number(value, 'f', std::max(0, vb::WholeDigits(value) - 1 - exponent));
    const qsizetype point = digits.indexOf(u'.');
    qsizetype last = digits.size() - 1;
    // The test for a point keeps the zeros of a whole number such as 1200 from being dropped.
    while (point >= 0 && last > point && digits[last] == u'0')
        --last;
    const int needed = point < 0 ? 0 : int(last - point);
    if (AxisNumbersInExponentForm(value, value, std::pow(10.0, -needed)))
        return AxisExponentTextWhole(value);
    QString text = QString::number(value, 'f', std::max(least, needed));
    return text.replace(QLatin1Char('.'), UserDecimalSeparator());
}

QStringList LineTypeItems()
{
    // The order is a contract with PatternOfLineType and LineTypeOfPattern, which work by
    // position.
    return {GetLangText(40), GetLangText(41), GetLangText(67)};
}

int PatternOfLineType(int index)
{
    // Entry 1 gives 2 + 2 * 1 = 4; a list with nothing selected (-1) gives 2.
    return index >= 0 && index <= 2 ? 2 + 2 * index : 2;
}

int LineTypeOfPattern(int pattern)
{
    switch (pattern) {
    case 4: return 1;
    case 6: return 2;
    default: return 0;
    }
}

} // namespace channelsettings
