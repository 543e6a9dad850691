#include "channelsettings/ChannelScaleCheck.h"

#include "foundation/Language.h"
#include "platform/chart/AxisRange.h"
#include "platform/vbrt/Vbrt.h"

#include <cmath>

namespace channelsettings {

namespace {

// The language texts of the checks and of the cells they name.
constexpr int16_t kTextNotValid = 557;
constexpr int16_t kTextHighNotAboveLow = 567;
constexpr int16_t kTextAxisCannotDivide = 770;
constexpr int16_t kTextConstantOutOfReach = 820;
constexpr int32_t kTextMinimum = 72;
constexpr int32_t kTextMaximum = 71;
constexpr int32_t kTextConstant = 205;

// The cells are read as typed (vb::TypedNumber).
std::optional<double> numberOf(const QString& text)
{
    return vb::TypedNumber(text);
}

QString named(int32_t textNo, const QString& cell)
{
    return GetLangText(textNo) + QStringLiteral(": ") + cell.trimmed();
}

// The scale of a row in per-channel scale mode; nothing when it passes.
std::optional<ScaleError> scaleError(const ScaleRow& row, int r)
{
    if (!numberOf(row.decimals))
        return ScaleError{r, kTextNotValid};
    if (row.valueKind == 1 &&
        (!IsExponentText(row.low, row.storedDecimals) || !IsExponentText(row.high, row.storedDecimals)))
        return ScaleError{r, kTextNotValid};
    const std::optional<double> low = numberOf(row.low);
    const std::optional<double> high = numberOf(row.high);
    if (!low || !high)
        return ScaleError{r, kTextNotValid};
    if (*high <= *low)
        return ScaleError{r, kTextHighNotAboveLow};
    // Ends the value axis cannot divide as they are (too near for numbers of their size, or
    // beyond its reach): the channel would be drawn on another scale.
    if (!platform::chart::IsShownAxisRange(*low, *high))
        return ScaleError{r, kTextAxisCannotDivide, {named(kTextMinimum, row.low), named(kTextMaximum, row.high)}};
    return std::nullopt;
}

} // namespace

bool MantissaInRange(double m, int d)
{
    static constexpr double kBounds[] = {9.0, 9.9, 9.99};
    if (d < 0 || d > 2)
        return false;
    return -kBounds[d] <= m && m <= kBounds[d];
}

bool IsExponentText(const QString& t, int d)
{
    if (!numberOf(t))
        return false;
    const qsizetype e = t.indexOf(QLatin1Char('E'));
    if (e < 0)
        return false;
    const std::optional<double> mantissa = numberOf(t.left(e));
    if (!mantissa || !MantissaInRange(*mantissa, d))
        return false;
    const QString exponent = t.mid(e + 1);
    if (!exponent.startsWith(QLatin1Char('+')) && !exponent.startsWith(QLatin1Char('-')))
        return false;
    const std::optional<double> power = numberOf(exponent.mid(1));
    return power && *power >= 0 && *power <= 15;
}

std::optional<ScaleError> ValidateScales(const std::vector<ScaleRow>& rows, bool perChannel)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScaleRow& row = rows[i];
        const int r = int(i) + 1;
        if (row.sourceCh == 0)
            continue;
        if (perChannel) {
            if (std::optional<ScaleError> error = scaleError(row, r))
                return error;
        }
        // A constant beyond the axis's reach would take the channel off any scale.
        if (row.constant) {
            const std::optional<double> constant = numberOf(*row.constant);
            if (constant && !(std::fabs(*constant) <= platform::chart::kAxisMostValue))
                return ScaleError{r, kTextConstantOutOfReach, {named(kTextConstant, *row.constant)}};
        }
    }
    return std::nullopt;
}

QString ScaleErrorText(const ScaleError& error)
{
    QString text = QStringLiteral("No%1\r\n").arg(error.row) + GetLangText(error.textNo);
    for (const QString& line : error.named)
        text += QStringLiteral("\r\n") + line;
    return text;
}

} // namespace channelsettings
