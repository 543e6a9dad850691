#pragma once
// The language runtime's conversions that the program's texts and files are built with:
// number to text (15 significant digits for doubles, 7 for singles), Format patterns for
// numbers and dates, Val / IsNumeric / CDbl / CDate, whole-number conversions that round
// half to even, and date arithmetic on serial dates (days since 1899-12-30).
// Everything that follows the regional settings reads platform::userLocale().

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vb {

// A run-time error of the conversions, carrying the classic error number:
// 5 invalid procedure call, 6 overflow, 9 subscript out of range, 11 division by zero,
// 13 type mismatch, 52 bad file name.
class Error : public std::runtime_error {
public:
    explicit Error(int number);
    int number() const { return m_number; }

private:
    int m_number;
};

[[noreturn]] void raise(int number);

// ---------------------------------------------------------------------------------------------
// Dates. A serial date counts days since 1899-12-30 00:00:00; the fraction is the time of day.
// Before that day the integer part is negative and the fraction still counts forward
// (-1.25 is 1899-12-29 06:00). Serial dates are naive calendar times: no time zone, no
// daylight-saving shift.
struct Date {
    double serial = 0.0;

    constexpr Date() = default;
    constexpr explicit Date(double s) : serial(s) {}

    // Naive calendar date and time; milliseconds are kept to the nearest millisecond.
    static Date fromQDateTime(const QDateTime& dt);
    static Date fromDateAndTime(const QDate& d, const QTime& t);
    // The same calendar time as a QDateTime in UTC (used only as a naive holder).
    QDateTime toQDateTime() const;
    QDate date() const;
    QTime time() const; // to the nearest millisecond

    friend constexpr bool operator==(Date a, Date b) { return a.serial == b.serial; }
};

// Local time now, as a naive calendar time, in whole seconds as the runtime's clock gives it.
Date Now();

// DateSerial normalises like the language runtime: month 13 is January of the next year, day 0
// the last day of the previous month; years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
// Error 5 outside 100-01-01 .. 9999-12-31.
Date DateSerial(int year, int month, int day);
// TimeSerial normalises overflowing parts (25:00:00 is one day and one hour). Negative results
// count back from day 0.
Date TimeSerial(int hour, int minute, int second);

// Calendar parts. Hour, Minute and Second round the time to the nearest whole second first
// (as the runtime does), so 10:00:00.6 has second 1.
int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
// 1 = Sunday .. 7 = Saturday when firstDayOfWeek is 1 (vbSunday).
int Weekday(Date d, int firstDayOfWeek = 1);

// Intervals: "yyyy" year, "q" quarter, "m" month, "y" / "d" / "w" day, "ww" week,
// "h" hour, "n" minute, "s" second (case-insensitive). Error 5 for any other, and for a result
// outside 100-01-01 .. 9999-12-31. The number is first rounded half to even to a whole number
// (Error 6 beyond the 32-bit range). Years, quarters and months keep the time of day and clamp
// the day to the length of the month reached.
Date DateAdd(const QString& interval, double number, Date d);
// Number of interval boundaries crossed from d1 to d2 (negative when d2 is earlier), on times
// rounded to the whole second: calendar years, quarters, months, days, hours, minutes, seconds.
// "w" counts whole weeks (days / 7), "ww" the Sundays crossed.
int64_t DateDiff(const QString& interval, Date d1, Date d2);

// A date and/or time text in the user's regional order and separators ("2024/01/05 10:20:30",
// "05.01.2024", "1/5/2024", "10:20", ISO "2024-01-05" too). A time alone gives day 0.
// The date has three fields: numbers split by the regional separator, "/" or "-" (a leading year
// of three or four digits always reads year-month-day), or a day, a year and a month name
// ("5-Jan-2024", "January 5, 2024"). The time is "h:n[:s]" with ":" or the regional separator
// and an optional AM/PM designator; it may come before or after the date. Two-digit years
// follow DateSerial. Day and month are never swapped to make a date valid, and a day and month
// without a year is not a date. Error 13 when the text is not a date.
Date CDate(const QString& text);
bool IsDate(const QString& text);

// ---------------------------------------------------------------------------------------------
// Numbers to text.

// The standard conversion of a double: at most 15 significant digits, the regional decimal
// separator, no thousands separators, scientific form ("1E+15", "1.5E-05") when the decimal
// exponent is 15 or more, or below -4 (what CStr gives). Never a digit the value does not hold: a
// subnormal value is written with the digits of its shortest decimal where they are no more
// than 15 ("5E-324", "1E-310"), as every other value's 15 digits are.
QString CStr(double v);
// CStr's text with the significant digits, 15 to 17, that read back as v itself: CStr's text
// where its 15 digits do, else 16 or 17 ("1.203636163289062E+15" where CStr writes
// "1.20363616328906E+15"). The form (fixed or exponent) is CStr's.
QString CStrWhole(double v);
// CStr's form of the decimal digits x 10^exponent with every digit it holds (trailing zeros
// dropped): CStrDecimal(12036361632890625, -1) is "1.2036361632890625E+15", (5, -2) "0.05".
QString CStrDecimal(int64_t digits, int exponent);
// The significant digits, 15 to 17, that CStrWhole writes v with: the fewest whose text reads back
// as v itself (15 for NaN and infinities).
int WholeDigits(double v);
// The number CDbl(CStr(v)) reads back: v rounded to the 15 significant digits of its text, then
// the double nearest to that decimal; the same in every locale, and made without the text (no
// allocation, safe on any thread). -0 gives 0 (CStr writes "0"). Nothing where CDbl would raise:
// NaN, infinities and values that round past the double range.
std::optional<double> CStrValue(double v);
// v rounded half to even at the place of the `digits`-th significant digit of `largest`: the
// precision of a number made from values none of which is larger in magnitude than `largest`
// (digits past that place are not the values' own). Exact: taken from v's exact decimal value,
// and the double nearest to the rounded decimal. v itself where v or `largest` is 0 or not
// finite, or where the rounded number would lie past the double range.
double RoundAtDigitsOf(double v, double largest, int digits = 15);
// The same for a single-precision value: at most 7 significant digits, scientific from 1E+07.
QString CStrSingle(float v);
// The general form of CStrSingle for a double: v rounded to at most 7 significant digits (not
// first to a single, whose rounding may move the seventh), scientific from 1E+07.
QString CStrSevenDigits(double v);
QString CStr(int64_t v);
inline QString CStr(int v)
{
    return CStr(int64_t(v));
}
// Str: as CStr but always with "." and a leading blank for values >= 0. Like the runtime, Str
// leaves out the zero before the point: Str(0.5) = " .5", Str(-0.25) = "-.25".
QString Str(double v);

// Format with a pattern. Numeric patterns: 0 # . , % E+ E- e+ e- literal text, "quoted text",
// \x escapes, up to four sections "positive;negative;zero;null". "." and "," in the pattern stand
// for the regional decimal and thousands separators. Rounding is half away from zero on the
// decimal digits of the value (at 15 significant digits). A negative value that rounds to zero
// shows without sign. Named formats: "General Number", "Currency", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off" ("Currency" after the region's
// currency through its Qt locale). An empty pattern gives CStr. A section without digit
// placeholders but with date codes formats the value as a serial date.
QString Format(double v, const QString& pattern);
// The decimal digits x 10^exponent in a pattern of digit placeholders alone ("###0.00",
// "0.00E+00"), rounded half away from zero from every digit it holds (not first at 15): the
// number's own digits where the pattern shows as many. Another pattern formats the double
// nearest to the number (Format).
QString FormatDecimal(int64_t digits, int exponent, const QString& pattern);
// Date patterns: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m right after h or hh is
// minutes), q, y yy yyyy, h hh, n nn, s ss, ttttt, AM/PM am/pm A/P a/p AMPM, c,
// "/" and ":" stand for the regional date and time separators. Named formats: "General Date",
// "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
// An empty pattern gives the general date form (date, time or both as present): the date as
// dd mm yyyy in the regional order and separator, with two-digit day and month ("ddddd"), then
// the time as hh:nn:ss ("ttttt", also "Long Time"). A pattern of digit placeholders and no
// date codes formats the serial number.
QString Format(Date d, const QString& pattern);
// A text is formatted as a number when IsNumeric, else as a date when IsDate, else returned
// unchanged (after the @ and & placeholders of a text pattern, when the pattern has them;
// < lower case, > upper case, ! fills from the left). An empty pattern returns the text as is.
QString Format(const QString& text, const QString& pattern);

// ---------------------------------------------------------------------------------------------
// Text to numbers.

// The leading number of a text, ignoring blanks, tabs and line feeds anywhere; "." is always the
// decimal point; "&H" and "&O" prefixes read hexadecimal and octal (16-bit when they fit, as the
// runtime does: Val("&HFFFF") = -1, a trailing "&" asks for 32 bits); 0 when there is no
// number; Error 6 for a number beyond the double range or a literal beyond 32 bits.
double Val(const QString& text);
// Whether the whole text (blanks around it allowed) is a number in the regional form: sign,
// thousands separators, decimal separator, exponent, or &H / &O. "" is not numeric.
bool IsNumeric(const QString& text);
// The number of a text accepted by IsNumeric; Error 13 otherwise.
double CDbl(const QString& text);
// IsNumeric and CDbl in one reading: the number of a text IsNumeric accepts, nothing otherwise.
std::optional<double> NumericValue(const QString& text);

// Whole numbers, rounding half to even; Error 6 outside the type's range.
int16_t CInt(double v);
int32_t CLng(double v);
int16_t CInt(const QString& text); // CDbl first
int32_t CLng(const QString& text);
uint8_t CByte(double v);
// A double to single precision; Error 6 beyond the single range.
float CSng(double v);

double Int(double v); // largest whole number <= v
double Fix(double v); // whole part, toward zero
// Round half to even at the given number of decimals (0 to 22; Error 5 outside).
double Round(double v, int decimals = 0);
// The runtime's Mod: both operands rounded half to even to 32-bit first; Error 11 for 0.
int32_t Mod(double a, double b);

// Hexadecimal and octal text of a whole number; negative 32-bit values in two's complement
// (Error 6 for negative values below the 32-bit range).
QString Hex(int64_t v);
QString Oct(int64_t v);

// ---------------------------------------------------------------------------------------------
// Stored texts: numbers and dates that files keep (archive members, backups, the profile,
// settings). They mean the same whatever session wrote or reads them, so they never follow the
// regional settings; what is shown to the user still does (CStr, Format).

// A number as files keep it: CStr's 15 significant digits (and its exponent form) with "."
// always, whatever the regional settings.
QString StoredText(double v);
// The number of a stored text: a sign, digits with at most one decimal mark, "." or ",", and an
// optional exponent ("E+05", "e-3"), blanks and tabs around it. Both marks are read as the
// decimal mark, since earlier files kept numbers in the mark of the session that wrote them;
// grouping is never read (stored numbers have no thousands separators). Nothing for any other
// text, for a number beyond the range of a double, and for NaN or infinities.
std::optional<double> StoredNumber(const QString& text);
// A date and time as files keep it: "yyyy/mm/dd hh:nn:ss", with ".zzz" milliseconds only when
// the time has them.
QString StoredDateText(Date d);
// The date of a stored text: year-first ("2024/05/03", "2024-05-03", "2024.05.03") as
// StoredDateText writes it and Japanese sessions wrote it, the dotted day-first form German
// sessions wrote ("03.05.2024"), and the slashed form of English sessions where the numbers tell
// day from month ("13/05/2024", "05/13/2024"); optionally followed by a time "h:nn[:ss[.zzz]]".
// Nothing where a text could be either day-first or month-first ("03/05/2024"), for a date that
// does not exist, and for any other text: no guess.
std::optional<Date> StoredDate(const QString& text);
// The same for a date known to lie between earliest and latest (a time of a recording): a
// slashed date that could be day-first or month-first is the one reading that falls there;
// nothing when both or neither do.
std::optional<Date> StoredDate(const QString& text, Date earliest, Date latest);
// The order of day and month in the session's own dates where the session writes them slashed
// with the year last: true day-first ("03/05/2024" is 3 May, en_GB), false month-first (5 March,
// en_US); nothing where its dates have another form (dotted German, year-first Japanese), which
// tells nothing of how a slashed date was meant.
std::optional<bool> SessionSlashedDayFirst();

// ---------------------------------------------------------------------------------------------
// Typed numbers: what the user types into a box or a cell that takes a decimal. A text in the
// session's own form means what the session says: its decimal mark, and its grouping separator
// only between groups of exactly three digits after a first group of one to three that does not
// start with 0 ("1.800,5" and "1.000" in a German session are 1800.5 and 1000, "1,000" in an
// English or Japanese one 1000). A text the session's form cannot read takes the other of "."
// and "," as its one decimal mark, without grouping ("800.5" and "1.5" in a German session,
// "1,5" in an English one). Either form has an optional sign and an optional exponent
// ("1,5E+03"), blanks around it allowed. Anything else (two decimal marks, marks in the wrong
// order, groups not of three, blanks inside, words) is no number: nothing, never a value ten or a
// thousand times as large. Nothing for a value beyond the range of a double. Stored numbers
// (StoredNumber) never read grouping.
std::optional<double> TypedNumber(const QString& text);
// The typed text in the user's form: trimmed, the grouping dropped, the decimal mark the user's
// ("800.5" and "1.000" become "800,5" and "1000" in a German session; the digits, the sign and the
// exponent stay as typed); nothing when TypedNumber reads none. TypedNumber reads it as the typed
// text.
std::optional<QString> TypedNumberText(const QString& text);
// The number a cell that keeps `decimals` decimals (none when 0) within minimum..maximum takes
// from the whole text typed into it: what TypedNumber reads, when that has no exponent, no more
// decimals than the cell keeps (but zeros) and lies within its bounds; nothing otherwise. The
// cell then keeps the value it had: a text is never taken as a part of itself (its first digits,
// its value without the sign) nor cut to the cell's bounds.
std::optional<double> TypedCellNumber(const QString& text, int decimals, double minimum, double maximum);

// ---------------------------------------------------------------------------------------------
// Text helpers with the runtime's meaning: blanks only (not tabs) are trimmed.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

} // namespace vb
