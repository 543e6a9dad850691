/*
 * Writes the sample list as delimited text and supplies what goes around it: the skip count, the
 * trend chart's comments, the save filter and the closing message. TrendComments reads the labels
 * off the chart into ListComment records, which reach WriteListText inside its job. WriteListText
 * goes over the header and comment lines twice, first to choose one encoding for the whole output,
 * then to write them before and after the rows. The skip count is a single static value for the
 * process; WriteListText does not read it but uses the skip given in the job.
 */
#include "views/ListExport.h"

#include "datafiles/TrendSlot.h"
#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/chart/Chart.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/DelimitedText.h"
#include "platform/shell/Shell.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "views/SampleListRows.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>


namespace views {

using namespace platform::chart;

namespace {

int32_t& skipCountStore()
{
    static int32_t count = 0;
    return count;
}

// Below 0x80 a character has the same byte in Latin-1 as in the ANSI code pages, so such a line
// needs no conversion.
bool isAscii(const QString& text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

// The time of a data index as "hh:nn" and as "hh:nn:ss" (the locale's time separator).
QString indexClock(TrendWindowApi& window, int32_t index, const QString& pattern)
{
    const TrendSlot& s = window.session().slot();
    return vb::Format(IndexDate(s.gStartTime, s.gStartMsec, s.gInterval, index), pattern);
}

// Turns lines into bytes: the ANSI code page with a quick path for plain ASCII, or UTF-8.
class LineEncoder {
public:
    explicit LineEncoder(bool utf8) : m_utf8(utf8) {}
    void append(QByteArray& out, const QString& line) const
    {
        if (m_utf8)
            out += line.toUtf8();
        else if (isAscii(line))
            out += line.toLatin1();
        else
            out += platform::encodeAnsi(line);
        out += "\r\n";
    }

private:
    bool m_utf8;
};

} // namespace

qsizetype CommentTextStart(const QString& text, const QString& timeText)
{
    // With the time "12:30", the text "12:30 pump on" gives 6, where "pump on" starts. "12:30"
    // alone and "12:305" give 0 and keep their whole text, as does any text when the time itself
    // holds a blank.
    if (timeText.contains(u' ') || !text.startsWith(timeText) || text.size() <= timeText.size() ||
        text[timeText.size()] != u' ')
        return 0;
    return timeText.size() + 1;
}

int32_t SkipCount()
{
    return skipCountStore();
}

void SetSkipCount(int32_t count)
{
    skipCountStore() = std::max<int32_t>(0, count);
}

int32_t ExportedRowCount(int32_t rowCount, int32_t skip)
{
    if (rowCount <= 0)
        return 0;
    // Counted in 64 bits, since the largest skip plus 1 does not fit in 32. The division rounds up
    // because row 1 is always written: 10 rows with skip 2 give step 3 and (10 + 2) / 3 = 4 rows,
    // namely 1, 4, 7 and 10.
    const int64_t step = int64_t(std::max<int32_t>(0, skip)) + 1;
    return int32_t((int64_t(rowCount) + step - 1) / step);
}

bool CommentSectionWanted(TrendWindowApi& window)
{
    const DataFileType kind = window.session().fileSet().mFileType;
    const bool recorderFiles = kind == DataFileType::QVF || kind == DataFileType::QVB;
    // The count takes in every label of the chart, also hidden ones and those with other names
    // that TrendComments passes over, so a wanted section may hold no comments.
    return recorderFiles && window.trendChart().labels().count() > 1;
}

std::vector<ListComment> TrendComments(TrendWindowApi& window)
{
    Chart& chart = window.trendChart();
    const bool circular = chart.chartGroup().chartType() == ChartType::Circle;
    // On a circular chart the labels' positions count from the start of the page shown, and pages
    // count from 1: on page 3 the index is 2 * kCirclePagePoints higher.
    const int32_t pageStart = circular ? (window.session().slot().gCurPage - 1) * kCirclePagePoints : 0;
    std::vector<ListComment> comments;
    ChartLabels labels = chart.labels();
    for (int i = 1; i <= labels.count(); ++i) {
        const ChartLabel label = labels.item(i);
        const QString name = label.name();
        if (!label.isShown() || (name != u"MarkerText" && name != u"Dropped"))
            continue;
        // A dropped label is tied to a point counted from 1, data indices start at 0: point 5 is
        // index 4. A marker text carries its position as an x value.
        const double x = name == u"Dropped" ? double(label.attachPoint() - 1) : label.attachX();
        // Must come before the conversion below: a NaN or a value outside the int32_t range has no
        // defined result there. The limit also leaves some 147 million for pageStart.
        if (!std::isfinite(x) || std::fabs(x) > 2.0e9)
            continue;
        ListComment c;
        c.index = int32_t(std::nearbyint(x)) + pageStart;
        c.date = GetIndexTime(c.index, window.session().slotNumber()).date;
        c.time = indexClock(window, c.index, QStringLiteral("hh:nn:ss"));
        c.labelText = label.text();
        // The label's text starts with hours and minutes while the time column shows seconds too,
        // so the clock is made a second time in the shorter pattern.
        c.textFrom = CommentTextStart(c.labelText, indexClock(window, c.index, QStringLiteral("hh:nn")));
        comments.push_back(std::move(c));
    }
    // Stable, so comments at the same index stay in the order of their labels.
    std::stable_sort(comments.begin(), comments.end(),
                     [](const ListComment& a, const ListComment& b) { return a.index < b.index; });
    return comments;
}

QString TextExportFilter(bool decimalComma)
{
    const QString txt = GetLangText(275).trimmed() + QStringLiteral("(*.txt)|*.txt|");
    return decimalComma ? txt : GetLangText(274).trimmed() + QStringLiteral("(*.csv)|*.csv|") + txt;
}

void ReportExportResult(bool ok, bool cancelled, const QString& path)
{
    // Tested first, so a cancelled export stays silent whatever `ok` says.
    if (cancelled)
        return;
    if (ok) {
        ShowMessage(4, QString(), QString());
        platform::shell::openPath(path);
    } else {
        ShowMessage(2, WithWriteCause(path + QStringLiteral("\r\n") + GetLangText(562)), QString());
    }
}

namespace {

// The year-first date text of data indices of a window, made once per day.
class StoredDayTexter {
public:
    explicit StoredDayTexter(int16_t slot)
        : m_start(Slot(slot).gStartTime), m_startMsec(Slot(slot).gStartMsec), m_interval(Slot(slot).gInterval)
    {
    }
    // The reference is to m_text and holds only until the next call, which may replace the text.
    const QString& operator()(int64_t index)
    {
        const vb::Date d = IndexDate(m_start, m_startMsec, m_interval, index);
        const double day = std::floor(d.serial);
        // The whole part of the serial date is the day, so neighbouring rows of one day reuse the
        // text. m_valid marks the first call, as 0.0 in m_day could also be a real day.
        if (!m_valid || day != m_day) {
            m_text = vb::StoredDateText(d).left(10);
            m_day = day;
            m_valid = true;
        }
        return m_text;
    }

private:
    vb::Date m_start;
    int16_t m_startMsec;
    int32_t m_interval;
    bool m_valid = false;
    double m_day = 0.0;
    QString m_text;
};

// A time text of the list with its tenths after "." (the plain time is the same in every session).
QString storedTimeText(const IndexTimeTexts& t)
{
    if (t.time.size() <= t.timePlain.size())
        return t.time;
    // Cuts off the plain time and the user's separator: "12:30:05,3" with the plain "12:30:05"
    // leaves "3" and gives "12:30:05.3". A text no longer than the plain time has no tenths and
    // went back unchanged above.
    return t.timePlain + u'.' + t.time.mid(t.timePlain.size() + UserDecimalSeparator().size());
}

} // namespace

bool WriteListText(QIODevice& out, const ListTextJob& job, const std::function<bool(int percent)>& progress)
{
    const QChar sep = job.separator;
    // A job without rows still writes its header and comments; slot 1 then gives the start time
    // for year-first dates.
    const int16_t slot = job.rows ? job.rows->slot() : 1;
    StoredDayTexter storedDays(slot);
    const auto field = [sep](const QString& text) { return platform::delimitedField(text, sep); };

    // Header and comment lines are known before the rows: they decide the encoding. Each comment
    // line is made when it is needed, twice (the comments can run to hundreds of megabytes).
    QStringList head{QString(), field(job.columns.timeHeader)};
    for (const QString& h : job.columns.headers)
        head << field(h);
    // Date and time are two columns, and the date's header is empty, so the line begins with a
    // separator.
    const QString headerLine = head.join(sep);
    QStringList tailHead;
    if (job.withComments) {
        tailHead << QString() << field(GetLangText(292));
        tailHead << QStringList{field(GetLangText(220)), field(GetLangText(77)), field(GetLangText(293))}.join(sep);
    }
    const auto commentLine = [&](const ListComment& c) {
        QString line = field(job.storedTimes ? storedDays(c.index) : c.date);
        line += sep;
        line += field(c.time);
        line += sep;
        line += field(c.text());
        return line;
    };
    bool lossless = true;
    // The first text that the code page cannot hold settles the matter; later ones are no longer
    // encoded.
    const auto check = [&lossless](const QString& text) {
        if (lossless)
            platform::encodeAnsi(text, &lossless);
    };
    check(headerLine);
    for (const QString& l : tailHead)
        check(l);
    if (job.withComments) {
        for (const ListComment& c : job.comments)
            check(commentLine(c));
    }
    const LineEncoder encoder(!lossless);

    QByteArray buffer;
    buffer.reserve(1 << 17);
    const auto flush = [&](bool force) {
        // Lines gather up to 64 KB before a write, and the 128 KB reserved leave room for the line
        // that crosses that mark. truncate(0) keeps this memory for the next lines, where clear()
        // would give it up.
        if (!force && buffer.size() < (1 << 16))
            return true;
        // A write that takes only part of the buffer counts as failed.
        const bool ok = out.write(buffer) == buffer.size();
        buffer.truncate(0);
        return ok;
    };
    encoder.append(buffer, headerLine);

    const int64_t step = int64_t(std::max<int32_t>(0, job.skip)) + 1;
    IndexTimeTexter times(slot);
    QString line;
    int64_t written = 0;
    // The row number is 64 bits wide so that adding a large step near the end cannot overflow; r
    // fits in 32 bits whenever the body runs.
    for (int64_t r = 1; job.rows && r <= job.rowCount; r += step) {
        // A list row leads to a point and the point to a data index: the index gives the date and
        // time, and the channel texts need both.
        const int32_t p = job.rows->pointOfRow(int32_t(r));
        const int32_t i = job.rows->dataIndexOfPoint(p);
        const IndexTimeTexts t = times(i);
        line = field(job.storedTimes ? storedDays(i) : t.date);
        line += sep;
        line += field(job.storedTimes ? storedTimeText(t) : t.time);
        for (const int16_t c : job.columns.channels) {
            line += sep;
            line += field(job.rows->channelText(c, p, i));
        }
        encoder.append(buffer, line);
        if (!flush(false))
            return false;
        // Asked after every 256 rows written. The percentage follows the position in the list, not
        // the rows written: with 1000 rows and skip 0 the first call gets 25.
        if ((++written & 255) == 0 && progress && !progress(int(r * 100 / job.rowCount)))
            return false;
    }
    for (const QString& l : tailHead)
        encoder.append(buffer, l);
    if (job.withComments) {
        for (const ListComment& c : job.comments) {
            encoder.append(buffer, commentLine(c));
            if (!flush(false))
                return false;
        }
    }
    // Writes what is left below the 64 KB mark; without it the end of the text would be lost.
    if (!flush(true))
        return false;
    // The callback can still refuse at 100 percent, and the export then counts as stopped although
    // every line is written.
    return !progress || progress(100);
}

} // namespace views
