#include "channelsettings/ChannelScaleCheck.h"

#include "foundation/Language.h"
#include "platform/vbrt/Vbrt.h"

namespace channelsettings {

namespace {

// The cells are read as typed (vb::TypedNumber).
std::optional<double> numberOf(const QString& text)
{
    return vb::TypedNumber(text);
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
    if (!perChannel)
        return std::nullopt;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScaleRow& row = rows[i];
        const int r = int(i) + 1;
        if (row.sourceCh == 0)
            continue;
        if (!numberOf(row.decimals))
            return ScaleError{r, 557};
        if (row.valueKind == 1 &&
            (!IsExponentText(row.low, row.storedDecimals) || !IsExponentText(row.high, row.storedDecimals)))
            return ScaleError{r, 557};
        const std::optional<double> low = numberOf(row.low);
        const std::optional<double> high = numberOf(row.high);
        if (!low || !high)
            return ScaleError{r, 557};
        if (*high <= *low)
            return ScaleError{r, 567};
    }
    return std::nullopt;
}

QString ScaleErrorText(const ScaleError& error)
{
    return QStringLiteral("No%1\r\n").arg(error.row) + GetLangText(error.textNo);
}

} // namespace channelsettings
