// The stored forms of numbers and dates: what files keep, the same in every session.

#include "platform/vbrt/Vbrt.h"
#include "platform/vbrt/VbrtDetail.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

namespace vb {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

using detail::isAsciiDigit;

// The whole text as digits only: its number, or -1 (empty, other characters, too long).
int wholeNumber(const QString& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return -1;
    int v = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// "h:nn", "h:nn:ss" or "h:nn:ss.zzz" (fewer digits of the fraction read as tenths, hundredths).
std::optional<QTime> storedTime(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QString secondText = parts.size() == 3 ? parts[2] : QStringLiteral("0");
    int ms = 0;
    if (const qsizetype point = secondText.indexOf(u'.'); point >= 0) {
        const QString fraction = secondText.mid(point + 1);
        const int f = wholeNumber(fraction, 3);
        if (f < 0)
            return std::nullopt;
        ms = f * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
        secondText.truncate(point);
    }
    const int h = wholeNumber(parts[0], 2);
    const int n = wholeNumber(parts[1], 2);
    const int s = wholeNumber(secondText, 2);
    if (h < 0 || n < 0 || s < 0 || h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return QTime(h, n, s, ms);
}

// The calendar dates a date text in one of the stored forms can mean (see StoredDate): one, or
// two for a slashed day and month that could be either way round, or none.
std::vector<QDate> storedCalendarDates(const QString& text)
{
    QChar sep;
    for (const QChar c : text) {
        if (c == u'/' || c == u'-' || c == u'.') {
            sep = c;
            break;
        }
    }
    if (sep.isNull())
        return {};
    const QStringList f = text.split(sep);
    if (f.size() != 3)
        return {};
    std::vector<QDate> dates;
    const auto add = [&dates](int year, int month, int day) {
        const QDate date(year, month, day);
        if (year >= 100 && date.isValid())
            dates.push_back(date);
    };
    if (f[0].size() >= 3) {
        const int y = wholeNumber(f[0], 4);
        const int m = wholeNumber(f[1], 2);
        const int d = wholeNumber(f[2], 2);
        if (y >= 0 && m >= 0 && d >= 0)
            add(y, m, d);
        return dates;
    }
    const int a = wholeNumber(f[0], 2);
    const int b = wholeNumber(f[1], 2);
    const int y = f[2].size() == 4 ? wholeNumber(f[2], 4) : -1;
    if (a < 0 || b < 0 || y < 0)
        return {};
    if (sep == u'.') {
        add(y, b, a); // day-first, as German sessions write it
        return dates;
    }
    add(y, b, a);
    if (a != b)
        add(y, a, b);
    return dates;
}

std::optional<QTime> timeOfStoredText(const QStringList& parts)
{
    if (parts.size() == 1)
        return QTime(0, 0);
    return storedTime(parts[1]);
}

QStringList storedDateParts(const QString& text)
{
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    return parts.isEmpty() || parts.size() > 2 ? QStringList() : parts;
}

// The power of ten of a number's first significant digit (plus one), from its plain ASCII form
// "-ddd.ddde+nn": positive for a magnitude of 1 and more.
long decimalExponent(const std::string& ascii)
{
    const size_t e = ascii.find('e');
    const std::string mantissa = ascii.substr(0, e);
    long exponent = 0;
    if (e != std::string::npos) {
        bool negative = false;
        for (size_t k = e + 1; k < ascii.size(); ++k) {
            if (ascii[k] == '-')
                negative = true;
            else if (ascii[k] >= '0' && ascii[k] <= '9')
                exponent = std::min(exponent * 10 + (ascii[k] - '0'), 100000L);
        }
        if (negative)
            exponent = -exponent;
    }
    long lead = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (c != '0')
                seenDigit = true;
            if (!seenPoint && seenDigit)
                ++lead;
            else if (seenPoint && !seenDigit)
                --lead;
            if (seenDigit && seenPoint)
                break;
        }
    }
    return lead + exponent;
}

} // namespace

QString StoredText(double v)
{
    // Str writes the digits with "."; a stored number keeps the zero before the point and no
    // blank in front.
    QString text = Str(v);
    if (text.startsWith(u' '))
        text.remove(0, 1);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QStringLiteral("-.")))
        text.insert(1, u'0');
    return text;
}

std::optional<double> StoredNumber(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    std::string ascii;
    ascii.reserve(size_t(end - begin));
    qsizetype i = begin;
    if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            ascii += '-';
        ++i;
    }
    int digits = 0;
    bool mark = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            ascii += char(c.unicode());
            ++digits;
        } else if ((c == u'.' || c == u',') && !mark) {
            ascii += '.';
            mark = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text.at(i) == u'E' || text.at(i) == u'e')) {
        ascii += 'e';
        ++i;
        if (i < end && (text.at(i) == u'+' || text.at(i) == u'-'))
            ascii += char(text.at(i++).unicode());
        int exponentDigits = 0;
        for (; i < end && isAsciiDigit(text.at(i)); ++i, ++exponentDigits)
            ascii += char(text.at(i).unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    double value = 0.0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ptr != last)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, as the runtime reads it; too large is no number.
        if (decimalExponent(ascii) > 0)
            return std::nullopt;
        return ascii.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString StoredDateText(Date d)
{
    const QDate date = d.date();
    const QTime time = d.time();
    QString text = QStringLiteral("%1/%2/%3 %4:%5:%6")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(time.hour(), 2, 10, QLatin1Char('0'))
                       .arg(time.minute(), 2, 10, QLatin1Char('0'))
                       .arg(time.second(), 2, 10, QLatin1Char('0'));
    if (time.msec() != 0)
        text += QStringLiteral(".%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<Date> StoredDate(const QString& text)
{
    const QStringList parts = storedDateParts(text);
    if (parts.isEmpty())
        return std::nullopt;
    const std::vector<QDate> dates = storedCalendarDates(parts[0]);
    const std::optional<QTime> time = timeOfStoredText(parts);
    if (dates.size() != 1 || !time)
        return std::nullopt; // no date, or day-first and month-first both possible
    return Date::fromDateAndTime(dates.front(), *time);
}

std::optional<Date> StoredDate(const QString& text, Date earliest, Date latest)
{
    const QStringList parts = storedDateParts(text);
    if (parts.isEmpty())
        return std::nullopt;
    const std::optional<QTime> time = timeOfStoredText(parts);
    if (!time)
        return std::nullopt;
    std::optional<Date> found;
    for (const QDate& date : storedCalendarDates(parts[0])) {
        const Date d = Date::fromDateAndTime(date, *time);
        if (d.serial < earliest.serial || d.serial > latest.serial)
            continue;
        if (found)
            return std::nullopt; // both readings fall in the range
        found = d;
    }
    return found;
}

} // namespace vb
