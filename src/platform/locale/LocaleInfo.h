#pragma once
// The user's regional settings as the rest of the program sees them: the language
// identifier (Windows LANGID numbering, which the language table and the texts use),
// separators and the date order. Read once from the system locale; tests inject their own.

#include <QLocale>
#include <QString>
#include <cstdint>

namespace platform {

struct LocaleInfo {
    // Windows-style language identifier: primary language in the low 10 bits,
    // sublanguage above (0x0409 English US, 0x0411 Japanese, 0x0407 German ...).
    uint16_t languageId = 0x0409;
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(",");
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    // 0 month-day-year, 1 day-month-year, 2 year-month-day.
    int dateOrder = 0;
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    // The Qt locale the values came from (month and day names).
    QLocale qtLocale = QLocale::c();

    // The primary language as the two hexadecimal digits "NN" of the identifier's low byte
    // ("11" for Japanese, "09" for English, "07" for German).
    QString primaryLanguageCode() const;

    static LocaleInfo fromQLocale(const QLocale& locale);
    // A locale by its name, e.g. "de_DE", "ja_JP", "en_US", "de_CH".
    static LocaleInfo fromName(const QString& name);
};

// Windows language identifier of a Qt locale (0x0409 when unknown, also for the C locale).
uint16_t languageIdOf(const QLocale& locale);

// The locale in force: the injected one, else the system locale (LC_ALL, LC_MESSAGES, LANG).
const LocaleInfo& userLocale();
void setUserLocale(const LocaleInfo& info);
void resetUserLocale();

// Sets a locale for the lifetime of the object and restores the previous one after (tests).
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const LocaleInfo& info);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
    LocaleInfo m_previous;
    bool m_hadOverride;
};

} // namespace platform
