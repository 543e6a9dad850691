/*
 * Turns a Qt locale into the plain values of LocaleInfo and keeps the one in force. fromQLocale
 * gets the language identifier from two tables and reads the separators and the date order out of
 * Qt's short format patterns. userLocale returns the injected value in overrideSlot if there is
 * one, else a system value built once; setUserLocale, resetUserLocale and ScopedUserLocale work on
 * that same slot.
 */
#include "platform/locale/LocaleInfo.h"

#include <optional>

namespace platform {

namespace {

struct LangEntry {
    QLocale::Language language;
    uint16_t primary;
};

// Primary language identifiers of the languages a user of the program may run under.
constexpr LangEntry kPrimary[] = {
    {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},  {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},     {QLocale::Greek, 0x08},      {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A},    {QLocale::Finnish, 0x0B},    {QLocale::French, 0x0C},
    {QLocale::Hebrew, 0x0D},     {QLocale::Hungarian, 0x0E},  {QLocale::Icelandic, 0x0F},
    {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},   {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::Polish, 0x15},
    {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18},   {QLocale::Russian, 0x19},
    {QLocale::Croatian, 0x1A},   {QLocale::Slovak, 0x1B},     {QLocale::Swedish, 0x1D},
    {QLocale::Thai, 0x1E},       {QLocale::Turkish, 0x1F},    {QLocale::Indonesian, 0x21},
    {QLocale::Ukrainian, 0x22},  {QLocale::Slovenian, 0x24},  {QLocale::Vietnamese, 0x2A},
};

struct SubEntry {
    QLocale::Language language;
    QLocale::Territory territory;
    uint16_t sub;
};

// Sublanguages that differ from the default (1) for the languages with regional variants.
constexpr SubEntry kSub[] = {
    {QLocale::Chinese, QLocale::Taiwan, 1},      {QLocale::Chinese, QLocale::China, 2},
    {QLocale::Chinese, QLocale::HongKong, 3},    {QLocale::Chinese, QLocale::Singapore, 4},
    {QLocale::German, QLocale::Switzerland, 2},  {QLocale::German, QLocale::Austria, 3},
    {QLocale::German, QLocale::Luxembourg, 4},   {QLocale::German, QLocale::Liechtenstein, 5},
    {QLocale::English, QLocale::UnitedKingdom, 2}, {QLocale::English, QLocale::Australia, 3},
    {QLocale::English, QLocale::Canada, 4},      {QLocale::English, QLocale::NewZealand, 5},
    {QLocale::English, QLocale::Ireland, 6},     {QLocale::French, QLocale::Belgium, 2},
    {QLocale::French, QLocale::Canada, 3},       {QLocale::French, QLocale::Switzerland, 4},
    {QLocale::Italian, QLocale::Switzerland, 2}, {QLocale::Dutch, QLocale::Belgium, 2},
    {QLocale::Portuguese, QLocale::Portugal, 2}, {QLocale::Spanish, QLocale::Spain, 3},
    {QLocale::Spanish, QLocale::Mexico, 2},
};

// The run of characters that follows the first field of a date pattern, or the hour field of a
// time pattern: the separator. Blanks around it are dropped ("yy. M. d." gives ".").
QString separatorAfter(const QString& pattern, const QString& fieldLetters, const QString& fallback)
{
    // Skips to the first field, then over it, then collects up to the next letter or quote:
    // "M/d/yy" gives "/". A pattern without the field runs to its end and yields the fallback.
    qsizetype i = 0;
    while (i < pattern.size() && !fieldLetters.contains(pattern.at(i)))
        ++i;
    while (i < pattern.size() && fieldLetters.contains(pattern.at(i)))
        ++i;
    QString sep;
    while (i < pattern.size() && !pattern.at(i).isLetter() && pattern.at(i) != u'\'')
        sep += pattern.at(i++);
    sep = sep.trimmed();
    return sep.isEmpty() ? fallback : sep;
}

int dateOrderOf(const QString& pattern)
{
    const qsizetype d = pattern.indexOf(u'd');
    const qsizetype m = pattern.indexOf(u'M');
    const qsizetype y = pattern.indexOf(u'y');
    if (d < 0 || m < 0 || y < 0)
        return 0;
    // Only the first place of each letter counts: "yyyy-MM-dd" has y at 0, M at 5 and d at 8 and
    // gives 2; "dd.MM.yy" has d at 0 and M at 3 and gives 1.
    if (y < m && y < d)
        return 2;
    if (d < m)
        return 1;
    return 0;
}

std::optional<LocaleInfo>& overrideSlot()
{
    // Built on first use, so it is ready even for a call made during static initialisation; empty
    // means the system locale applies.
    static std::optional<LocaleInfo> slot;
    return slot;
}

} // namespace

QString LocaleInfo::primaryLanguageCode() const
{
    // 0x0411 & 0xFF is 0x11, giving "11"; the padding makes 0x0407 "07", and toUpper is needed
    // because arg writes hex digits in lower case.
    return QStringLiteral("%1").arg(languageId & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

uint16_t languageIdOf(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return 0x0409;
    uint16_t primary = 0;
    for (const auto& e : kPrimary) {
        if (e.language == locale.language()) {
            primary = e.primary;
            break;
        }
    }
    if (primary == 0)
        return 0x0409;
    // Stays 1 for pairs the table lacks, such as English in the United States: 0x09 | (1 << 10) is
    // 0x0409. Swiss German finds 2 and becomes 0x0807.
    uint16_t sub = 1;
    for (const auto& e : kSub) {
        if (e.language == locale.language() && e.territory == locale.territory()) {
            sub = e.sub;
            break;
        }
    }
    // Taiwan has sublanguage 1 in the table too, so it must be left out here; an unlisted
    // territory such as Macao ends as 0x0804.
    if (locale.language() == QLocale::Chinese && sub == 1 && locale.territory() != QLocale::Taiwan)
        sub = 2; // Chinese without a territory means the mainland
    return static_cast<uint16_t>(primary | (sub << 10));
}

LocaleInfo LocaleInfo::fromQLocale(const QLocale& locale)
{
    LocaleInfo info;
    info.qtLocale = locale;
    info.languageId = languageIdOf(locale);
    if (locale.language() == QLocale::C) {
        // The C locale: US English conventions.
        return info;
    }
    const QString dec = locale.decimalPoint();
    // An empty answer keeps the default, while the group separator below is taken even when empty.
    if (!dec.isEmpty())
        info.decimalSeparator = dec;
    info.thousandSeparator = locale.groupSeparator();
    const QString datePattern = locale.dateFormat(QLocale::ShortFormat);
    info.dateSeparator = separatorAfter(datePattern, QStringLiteral("dMy"), QStringLiteral("/"));
    info.dateOrder = dateOrderOf(datePattern);
    info.timeSeparator = separatorAfter(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hH"), QStringLiteral(":"));
    if (!locale.amText().isEmpty())
        info.amDesignator = locale.amText();
    if (!locale.pmText().isEmpty())
        info.pmDesignator = locale.pmText();
    return info;
}

LocaleInfo LocaleInfo::fromName(const QString& name)
{
    return fromQLocale(QLocale(name));
}

const LocaleInfo& userLocale()
{
    auto& slot = overrideSlot();
    // The reference leads into the slot, so it must not be kept past resetUserLocale, which
    // destroys the value there.
    if (slot)
        return *slot;
    // Read at the first call that finds no override; later changes to the system locale are not
    // seen.
    static const LocaleInfo system = LocaleInfo::fromQLocale(QLocale::system());
    return system;
}

void setUserLocale(const LocaleInfo& info)
{
    overrideSlot() = info;
}

void resetUserLocale()
{
    overrideSlot().reset();
}

// Both members are filled before the body replaces the slot's value, so they hold the state from
// before.
ScopedUserLocale::ScopedUserLocale(const LocaleInfo& info)
    : m_previous(userLocale()), m_hadOverride(overrideSlot().has_value())
{
    setUserLocale(info);
}

ScopedUserLocale::~ScopedUserLocale()
{
    // Without the flag, a copy of the system locale would stay behind as an override. Nested
    // objects must end in reverse order of creation for each to restore the right value.
    if (m_hadOverride)
        setUserLocale(m_previous);
    else
        resetUserLocale();
}

} // namespace platform
