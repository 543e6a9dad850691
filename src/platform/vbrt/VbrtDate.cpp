// Serial dates: the calendar, DateSerial / TimeSerial, the calendar parts, DateAdd, DateDiff
// and the reading of date texts (CDate / IsDate).
#include "platform/vbrt/Vbrt.h"

#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/VbrtDetail.h"

#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace vb {

namespace detail {

namespace {

// Julian day number of 1899-12-30, day 0 of the serial dates.
constexpr qint64 kJulianDayZero = 2415019;
// Days from 1899-12-30 to 1970-01-01.
constexpr int64_t kUnixDayOffset = 25569;

} // namespace

// Works in eras of 400 years, which are 146097 days each, and returns a serial day: 1899-12-30
// gives 4 * 146097 + 109511 - 719468 + 25569 = 0. The month must be 1 to 12 already; DateSerial
// normalises it before calling.
int64_t daysFromCivil(int64_t year, int month, int day)
{
    // January and February count as the end of the previous year, so that a leap day is the last
    // day of its year and shifts no month after it.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years too, since plain division rounds toward zero; yoe then stays
    // within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    // Day of the year counted from 1 March: (153 * m + 2) / 5 gives the days before month m, where
    // March is 0, so April starts at 155 / 5 = 31.
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixDayOffset;
}

// The inverse of daysFromCivil, through the same eras and the same year starting in March.
Civil civilFromDays(int64_t days)
{
    const int64_t z = days - kUnixDayOffset + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only for the final day
    // of an era: doe 146096 gives 145999 / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they belong to, undoing the shift made in
    // daysFromCivil.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The month indexes a table, so callers must have it within 1 to 12 first.
int daysInMonth(int64_t year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

int64_t minDay()
{
    return daysFromCivil(100, 1, 1);
}

int64_t maxDay()
{
    return daysFromCivil(9999, 12, 31);
}

// Turns a serial into milliseconds on one continuous line from day 0, where adding and flooring
// work before day 0 as well. For -1.25 the day is -1 and the fraction 0.25, which gives -86400000
// + 21600000 = -64800000. Error 6 for NaN, infinities and serials out of reach.
int64_t serialToMs(double serial)
{
    // Far beyond 9999-12-31 either way; keeps the arithmetic below exact.
    if (!std::isfinite(serial) || std::fabs(serial) > 1.0e8)
        raise(6);
    const double day = std::trunc(serial);
    const double fraction = std::fabs(serial - day);
    // A fraction that rounds up to a full day carries into the next day here, so no caller meets a
    // time of 24:00.
    return int64_t(day) * kMsPerDay + std::llround(fraction * double(kMsPerDay));
}

// The inverse of serialToMs. Flooring leaves a time of day that is never negative, and before day
// 0 it is subtracted so that the fraction still counts forward: -64800000 is day -1 plus 0.25,
// written -1.25.
double msToSerial(int64_t ms)
{
    const int64_t day = floorDiv(ms, kMsPerDay);
    const double fraction = double(ms - day * kMsPerDay) / double(kMsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

DateParts partsOf(Date d)
{
    DateParts p;
    // Rounds to the whole second before the day is split off, so that the carry reaches the date:
    // 23:59:59.6 becomes 00:00:00 of the next day in every part.
    const int64_t seconds = floorDiv(serialToMs(d.serial) + 500, 1000);
    p.day = floorDiv(seconds, 86400);
    p.secondOfDay = int(seconds - p.day * 86400);
    const Civil c = civilFromDays(p.day);
    p.year = c.year;
    p.month = c.month;
    p.dayOfMonth = c.day;
    p.hour = p.secondOfDay / 3600;
    p.minute = p.secondOfDay / 60 % 60;
    p.second = p.secondOfDay % 60;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Date texts.

namespace {

// Accepts only 0 to 9, whereas QChar::isDigit also accepts the digits of other scripts. An empty
// text is refused, which rejects "10:" and "10::20" in parseTimeWord.
bool isAsciiDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// 1 for a morning designator, 2 for an afternoon one, 0 otherwise.
int designatorOf(const QString& word, const platform::LocaleInfo& loc)
{
    // A region may have no designators; without the empty check an empty one could match an empty
    // word.
    auto is = [&](const QString& d) { return !d.isEmpty() && word.compare(d, Qt::CaseInsensitive) == 0; };
    if (is(loc.amDesignator) || is(QStringLiteral("AM")) || is(QStringLiteral("A")))
        return 1;
    if (is(loc.pmDesignator) || is(QStringLiteral("PM")) || is(QStringLiteral("P")))
        return 2;
    return 0;
}

// "h:n[:s]" (or "h" alone with a designator) as seconds of the day.
bool parseTimeWord(QString word, int designator, int& secondOfDay)
{
    const auto& loc = platform::userLocale();
    // The regional separator is turned into ":", so both forms are read, even mixed in one word.
    if (!loc.timeSeparator.isEmpty() && loc.timeSeparator != QStringLiteral(":"))
        word.replace(loc.timeSeparator, QStringLiteral(":"));
    const QStringList fields = word.split(u':');
    // A bare number is an hour only when a designator says so: "3 PM" is a time, "3" is not.
    if (fields.size() > 3 || (fields.size() == 1 && designator == 0))
        return false;
    int values[3] = {0, 0, 0};
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (!isAsciiDigits(fields[k]) || fields[k].size() > 2)
            return false;
        values[k] = fields[k].toInt();
    }
    int hour = values[0];
    if (designator != 0) {
        if (hour > 12)
            return false;
        // 12 stands for 0 on this clock: 12 AM is hour 0, 12 PM is 0 + 12 = 12, and 3 PM is 15.
        hour = hour % 12 + (designator == 2 ? 12 : 0);
    }
    if (hour > 23 || values[1] > 59 || values[2] > 59)
        return false;
    secondOfDay = hour * 3600 + values[1] * 60 + values[2];
    return true;
}

// A month by its regional or English name, full or abbreviated; 0 when none.
int monthByName(const QString& name)
{
    // The regional names are tried first, then the C locale's English ones, so "Jan" is read in
    // any session.
    const QLocale locales[] = {platform::userLocale().qtLocale, QLocale::c()};
    // The name passed in holds letters only, as parseDateWords splits at dots, so the dot of an
    // abbreviated candidate must go before comparing.
    auto clean = [](QString s) { return s.remove(u'.').trimmed(); };
    for (const QLocale& l : locales) {
        for (int m = 1; m <= 12; ++m) {
            for (const QString& candidate :
                 {l.monthName(m, QLocale::LongFormat), l.monthName(m, QLocale::ShortFormat),
                  l.standaloneMonthName(m, QLocale::LongFormat),
                  l.standaloneMonthName(m, QLocale::ShortFormat)}) {
                if (!candidate.isEmpty() && name.compare(clean(candidate), Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
    }
    return 0;
}

// Only one or two digits get a century: "29" is 2029 and "30" is 1930, while "005" and "0024" stay
// as they are and fail the lower bound of 100.
bool yearOf(const QString& token, int64_t& year)
{
    if (token.size() > 4)
        return false;
    year = token.toInt();
    if (token.size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return year >= 100 && year <= 9999;
}

// Checks the length only; parseDateWords tests the range once day, month and year are all known.
bool dayOrMonthOf(const QString& token, int& value)
{
    if (token.size() > 2)
        return false;
    value = token.toInt();
    return true;
}

// Cuts the text into runs of digits or letters with the separators between them, requires three
// such tokens, then decides which is the year, the month and the day. It sets the day only on
// success; failure returns false and raises nothing.
bool parseDateWords(const QString& s, int64_t& day)
{
    const auto& loc = platform::userLocale();
    struct Token {
        QString text;
        bool number;
    };
    std::vector<Token> tokens;
    QStringList separators; // separators[k] lies between tokens k and k+1
    QString pendingSep;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c.isDigit() || c.isLetter()) {
            // A digit outside 0 to 9 counts as no number and no letter, so its token is empty and
            // i does not move; the next round then finds no separator and returns false, which
            // ends the loop.
            const bool number = c >= u'0' && c <= u'9';
            qsizetype j = i;
            while (j < s.size() && (number ? (s.at(j) >= u'0' && s.at(j) <= u'9') : s.at(j).isLetter()))
                ++j;
            if (!tokens.empty()) {
                // Tokens that touch, as in "5Jan2024", are refused.
                if (pendingSep.isEmpty())
                    return false;
                separators << pendingSep;
            } else if (!pendingSep.isEmpty()) {
                return false;
            }
            pendingSep.clear();
            tokens.push_back({s.mid(i, j - i), number});
            i = j;
            continue;
        }
        if (!QStringLiteral(" ,/-.").contains(c) && !loc.dateSeparator.contains(c))
            return false;
        // Neighbouring separators gather into one, so the ", " of "Jan 5, 2024" is a single
        // separator.
        pendingSep += c;
        ++i;
    }
    // Refuses a separator left at the end, and anything but three tokens. From here on separators
    // holds two entries.
    if (!pendingSep.isEmpty() || tokens.size() != 3)
        return false;

    int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    const auto names = std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return !t.number; });
    if (names == 0) {
        // Numbers only: one separator used twice, the regional one or "/" or "-".
        const QString sep = separators[0];
        // Compared as whole texts, so "5/1-2024" fails, and so does "5 / 1 / 2024", whose
        // separator is " / ".
        if (sep != separators[1])
            return false;
        if (sep != loc.dateSeparator && sep != QStringLiteral("/") && sep != QStringLiteral("-"))
            return false;
        // The order is 0 for month-day-year, 1 for day-month-year and 2 for year-month-day:
        // "03/05/2024" is 5 March under 0 and 3 May under 1.
        int order = loc.dateOrder;
        if (tokens[0].text.size() >= 3)
            order = 2; // a leading four-digit year always reads year-month-day
        const int yi = order == 2 ? 0 : 2;
        const int mi = order == 0 ? 0 : 1;
        const int di = order == 0 ? 1 : (order == 1 ? 0 : 2);
        if (!yearOf(tokens[yi].text, year) || !dayOrMonthOf(tokens[mi].text, month)
            || !dayOrMonthOf(tokens[di].text, dayOfMonth))
            return false;
    } else if (names == 1) {
        // A month name with a day and a year ("5 Jan 2024", "Jan 5, 2024", "05-Jan-24").
        std::vector<QString> numbers;
        for (const Token& t : tokens) {
            if (t.number)
                numbers.push_back(t.text);
            else
                month = monthByName(t.text);
        }
        if (month == 0)
            return false;
        // Only a first number of three or more digits is taken as the year, so "05-Jan-24" is day
        // 5 of 2024 and "2024 Jan 5" also works.
        const bool yearFirst = numbers[0].size() >= 3;
        if (!yearOf(numbers[yearFirst ? 0 : 1], year) || !dayOrMonthOf(numbers[yearFirst ? 1 : 0], dayOfMonth))
            return false;
    } else {
        return false;
    }
    // The month is tested before daysInMonth is called, because that indexes its table with it.
    // Day 29 of February passes only in a leap year.
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > daysInMonth(year, month))
        return false;
    day = daysFromCivil(year, month, dayOfMonth);
    return true;
}

} // namespace

// Works by elimination: the AM/PM designator is taken out of the words first, then the one time
// word, and what remains must be a date. The steps depend on that order, since the designator
// decides whether a bare number can be a time.
bool parseDateText(const QString& text, double& serial)
{
    const auto& loc = platform::userLocale();
    QString s = text;
    s.replace(u'\t', u' ');
    QStringList words = s.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;

    // A morning / afternoon designator, as a word of its own or glued to the time.
    int designator = 0;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const int d = designatorOf(words[k], loc);
        if (d != 0) {
            if (designator != 0)
                return false;
            designator = d;
            words.removeAt(k);
            // The next word has moved into this place, so the index steps back to look at it.
            --k;
        }
    }
    if (designator == 0 && !words.isEmpty()) {
        QString& last = words.last();
        for (const QString& d : {loc.amDesignator, loc.pmDesignator, QStringLiteral("AM"), QStringLiteral("PM")}) {
            // The character before the designator must be a digit, so "10:20PM" is split while a
            // word that merely ends in the same letters stays whole.
            if (!d.isEmpty() && last.size() > d.size() && last.endsWith(d, Qt::CaseInsensitive)
                && last.at(last.size() - d.size() - 1).isDigit()) {
                designator = designatorOf(d, loc);
                last.chop(d.size());
                break;
            }
        }
    }
    if (words.isEmpty())
        return false;

    qsizetype timeIndex = -1;
    const QString timeSep = loc.timeSeparator;
    // A time separator that is also the date separator cannot mark a time word, as every date
    // would contain it; the cases below deal with that region.
    const bool ownTimeSep = !timeSep.isEmpty() && timeSep != QStringLiteral(":") && timeSep != loc.dateSeparator;
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (words[k].contains(u':') || (ownTimeSep && words[k].contains(timeSep))) {
            if (timeIndex >= 0)
                return false;
            timeIndex = k;
        }
    }
    // Where the time shares its separator with the date, a time can only follow the date.
    if (timeIndex < 0 && !timeSep.isEmpty() && timeSep == loc.dateSeparator && words.size() == 2
        && words[1].contains(timeSep))
        timeIndex = 1;
    // With a designator the last word may be a bare hour, as in "1/5/2024 3 PM".
    if (timeIndex < 0 && designator != 0 && isAsciiDigits(words.last()))
        timeIndex = words.size() - 1;
    // A designator needs a time to belong to.
    if (timeIndex < 0 && designator != 0)
        return false;
    // The time must be the first or the last word, never in the middle of the date.
    if (timeIndex > 0 && timeIndex < words.size() - 1)
        return false;

    int secondOfDay = 0;
    if (timeIndex >= 0) {
        if (!parseTimeWord(words[timeIndex], designator, secondOfDay))
            return false;
        words.removeAt(timeIndex);
    }
    // Stays 0 for a time alone, which therefore falls on 1899-12-30.
    int64_t day = 0;
    if (!words.isEmpty()) {
        if (!parseDateWords(words.join(u' '), day)) {
            // A lone "10.20" where times and dates share the separator is a time.
            const bool sharedSep = !timeSep.isEmpty() && timeSep == loc.dateSeparator;
            // The date reading has gone first, so with "." for both and day-month order "10.11.12"
            // is 10 November 2012, while "10.20.30" has no month 20 and becomes 10:20:30.
            if (sharedSep && timeIndex < 0 && words.size() == 1
                && parseTimeWord(words[0], designator, secondOfDay)) {
                serial = msToSerial(int64_t(secondOfDay) * 1000);
                return true;
            }
            return false;
        }
    } else if (timeIndex < 0) {
        return false;
    }
    // Added up in milliseconds and converted once, so that a date before day 0 with a time gets
    // its fraction in the right direction.
    serial = msToSerial(day * kMsPerDay + int64_t(secondOfDay) * 1000);
    return true;
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------

Date Date::fromQDateTime(const QDateTime& dt)
{
    // An invalid value becomes serial 0, which cannot be told from a real 1899-12-30 00:00.
    if (!dt.isValid())
        return Date();
    return fromDateAndTime(dt.date(), dt.time());
}

Date Date::fromDateAndTime(const QDate& d, const QTime& t)
{
    if (!d.isValid())
        return Date();
    const int64_t day = d.toJulianDay() - kJulianDayZero;
    // An invalid time counts as midnight, and the date is kept.
    const int64_t ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    return Date(msToSerial(day * kMsPerDay + ms));
}

QDateTime Date::toQDateTime() const
{
    // UTC has no daylight-saving gap, so every naive time exists in it and none is moved.
    return QDateTime(date(), time(), QTimeZone::utc());
}

QDate Date::date() const
{
    // date() and time() split the same rounded milliseconds, so they agree when a time rounds up
    // to midnight. Unlike Day(), they do not round to the second: 23:59:59.6 keeps its date here.
    return QDate::fromJulianDay(kJulianDayZero + floorDiv(serialToMs(serial), kMsPerDay));
}

QTime Date::time() const
{
    return QTime::fromMSecsSinceStartOfDay(int(floorMod(serialToMs(serial), kMsPerDay)));
}

Date Now()
{
    // The runtime's clock has whole seconds.
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time come from one reading of the clock, so they cannot fall on either side of
    // midnight. The milliseconds are cut off, not rounded.
    const QTime t = now.time();
    return Date::fromDateAndTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

Date DateSerial(int year, int month, int day)
{
    int64_t y = year;
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    // Counts months from year 0, so that flooring normalises both ways: year 2024 with month 13 is
    // 24300, January 2025, and with month 0 it is 24287, December 2023. The century has been added
    // before this, so it depends on the year passed in and not on the one reached.
    const int64_t months = y * 12 + (int64_t(month) - 1);
    const int64_t normalYear = floorDiv(months, 12);
    const int normalMonth = int(floorMod(months, 12)) + 1;
    // Only a coarse bound, as the day can still bring the date back into range: DateSerial(10000,
    // 1, 0) is 9999-12-31. The exact range is tested on the final day.
    if (normalYear < 0 || normalYear > 20000)
        raise(5);
    const int64_t days = daysFromCivil(normalYear, normalMonth, 1) + (int64_t(day) - 1);
    if (days < minDay() || days > maxDay())
        raise(5);
    return Date(double(days));
}

Date TimeSerial(int hour, int minute, int second)
{
    // Widened before multiplying, since an int could overflow. TimeSerial(-6, 0, 0) is -21600
    // seconds, which msToSerial writes as -1.75, 18:00 on the day before day 0.
    const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
    return Date(msToSerial(seconds * 1000));
}

int Year(Date d)
{
    return int(partsOf(d).year);
}

int Month(Date d)
{
    return partsOf(d).month;
}

// Since partsOf rounds to the second first, 23:59:59.6 already gives the next day here, in step
// with Hour() giving 0.
int Day(Date d)
{
    return partsOf(d).dayOfMonth;
}

int Hour(Date d)
{
    return partsOf(d).hour;
}

int Minute(Date d)
{
    return partsOf(d).minute;
}

int Second(Date d)
{
    return partsOf(d).second;
}

int Weekday(Date d, int firstDayOfWeek)
{
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7)
        raise(5);
    if (firstDayOfWeek == 0) {
        // The regional first day (Qt counts Monday = 1 .. Sunday = 7).
        firstDayOfWeek = int(platform::userLocale().qtLocale.firstDayOfWeek()) % 7 + 1;
    }
    // 1899-12-31, day 1, was a Sunday.
    const int sundayBased = int(floorMod(partsOf(d).day - 1, 7)) + 1;
    // Counts from the chosen first day: with Monday (2) first, a Monday gives 0 + 1 = 1 and a
    // Sunday floorMod(-1, 7) + 1 = 7.
    return int(floorMod(sundayBased - firstDayOfWeek, 7)) + 1;
}

Date DateAdd(const QString& interval, double number, Date d)
{
    const QString iv = interval.toLower();
    // The count is a whole number (rounded half to even) before it is applied.
    const int64_t count = CLng(number);
    // Taken without rounding to the second, so milliseconds survive the addition.
    const int64_t ms = serialToMs(d.serial);
    int64_t result = 0;
    int64_t monthsPerUnit = 0;
    if (iv == QLatin1String("yyyy"))
        monthsPerUnit = 12;
    else if (iv == QLatin1String("q"))
        monthsPerUnit = 3;
    else if (iv == QLatin1String("m"))
        monthsPerUnit = 1;
    if (monthsPerUnit != 0) {
        // Calendar months: the day is clamped to the length of the month reached.
        const int64_t months = count * monthsPerUnit;
        const int64_t day = floorDiv(ms, kMsPerDay);
        const int64_t timeOfDay = ms - day * kMsPerDay;
        const Civil c = civilFromDays(day);
        // Months from year 0, as in DateSerial: 2024-01-31 plus one month is 24289, February 2024,
        // where the day is clamped from 31 to 29.
        const int64_t total = c.year * 12 + (c.month - 1) + months;
        const int64_t year = floorDiv(total, 12);
        const int month = int(floorMod(total, 12)) + 1;
        if (year < 100 || year > 9999)
            raise(5);
        const int dayOfMonth = std::min(c.day, daysInMonth(year, month));
        result = daysFromCivil(year, month, dayOfMonth) * kMsPerDay + timeOfDay;
    } else {
        int64_t unit = 0;
        // "w" adds single days here, whereas DateDiff counts whole weeks for it.
        if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w"))
            unit = kMsPerDay;
        else if (iv == QLatin1String("ww"))
            unit = 7 * kMsPerDay;
        else if (iv == QLatin1String("h"))
            unit = 3600000;
        else if (iv == QLatin1String("n"))
            unit = 60000;
        else if (iv == QLatin1String("s"))
            unit = 1000;
        else
            raise(5);
        // The count fits 32 bits, so even weeks stay near 1.3E+18 milliseconds, within 64 bits.
        result = ms + count * unit;
    }
    const int64_t day = floorDiv(result, kMsPerDay);
    if (day < minDay() || day > maxDay())
        raise(5);
    return Date(msToSerial(result));
}

int64_t DateDiff(const QString& interval, Date d1, Date d2)
{
    const QString iv = interval.toLower();
    const DateParts a = partsOf(d1);
    const DateParts b = partsOf(d2);
    // Seconds on one line from day 0, so that hours, minutes and seconds can be counted across
    // days.
    const int64_t secondsA = a.day * 86400 + a.secondOfDay;
    const int64_t secondsB = b.day * 86400 + b.secondOfDay;
    // Calendar numbers are subtracted, not elapsed time: 2023-12-31 to 2024-01-01 is one year, one
    // quarter and one month.
    if (iv == QLatin1String("yyyy"))
        return b.year - a.year;
    if (iv == QLatin1String("q"))
        return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    if (iv == QLatin1String("m"))
        return (b.year * 12 + b.month) - (a.year * 12 + a.month);
    if (iv == QLatin1String("y") || iv == QLatin1String("d"))
        return b.day - a.day;
    // Division rounds toward zero, so 13 days give 1 and -13 give -1.
    if (iv == QLatin1String("w"))
        return (b.day - a.day) / 7; // whole weeks
    // Day 1 was a Sunday, so day - 1 floored by 7 numbers the weeks. From Saturday, day 7, to
    // Sunday, day 8, is 1 - 0 = 1; a Sunday counts when it is the end but not when it is the
    // start.
    if (iv == QLatin1String("ww"))
        return floorDiv(b.day - 1, 7) - floorDiv(a.day - 1, 7); // Sundays crossed
    // Each side is floored before subtracting, so 10:59:59 to 11:00:00 is one hour.
    if (iv == QLatin1String("h"))
        return floorDiv(secondsB, 3600) - floorDiv(secondsA, 3600);
    if (iv == QLatin1String("n"))
        return floorDiv(secondsB, 60) - floorDiv(secondsA, 60);
    if (iv == QLatin1String("s"))
        return secondsB - secondsA;
    raise(5);
}

Date CDate(const QString& text)
{
    double serial = 0.0;
    if (!parseDateText(text, serial))
        raise(13);
    return Date(serial);
}

// Uses the same parser as CDate, so under the same regional settings it is true exactly where
// CDate does not raise.
bool IsDate(const QString& text)
{
    double serial = 0.0;
    return parseDateText(text, serial);
}

std::optional<bool> SessionSlashedDayFirst()
{
    const auto& loc = platform::userLocale();
    // Both conditions are needed: a year-first region may use "/" as well, and its order 2 must
    // give nothing.
    if (loc.dateSeparator != QStringLiteral("/") || (loc.dateOrder != 0 && loc.dateOrder != 1))
        return std::nullopt;
    return loc.dateOrder == 1;
}

} // namespace vb
