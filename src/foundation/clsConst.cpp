/*
 * Reads the user's separators and date order once, in the constructor, for the getters to hand
 * out. The decimal and time separators are cut from formatted samples; the date values come from
 * the platform's locale.
 */
#include "foundation/clsConst.h"

#include "foundation/Language.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

clsConst::clsConst()
{
    // The sample has two digits before its separator, so index 2 holds it; the time sample below
    // works alike.
    m_decimalSeparator = vb::Format(59.4, QStringLiteral("##0.0")).mid(2, 1);
    m_timeSeparator = vb::Format(vb::TimeSerial(13, 4, 23), QStringLiteral("hh:nn:ss")).mid(2, 1);
    InitLocaleInfo();
}

void clsConst::InitLocaleInfo()
{
    m_localeId = MAKELCID(static_cast<int16_t>(MAKELANGID(0, 1)));
    const platform::LocaleInfo& locale = platform::userLocale();
    m_dateSeparator = locale.dateSeparator;
    m_dateDisplayOrder = locale.dateOrder;
}

QString clsConst::FixedPattern(int32_t decimals)
{
    // Each pattern is eight characters long, so more decimals leave fewer places before the point.
    static const QString patterns[5] = {QStringLiteral("#######0"), QStringLiteral("#####0.0"),
                                        QStringLiteral("####0.00"), QStringLiteral("###0.000"),
                                        QStringLiteral("##0.0000")};
    if (decimals < 0 || decimals > 4)
        vb::raise(9);
    return patterns[decimals];
}
