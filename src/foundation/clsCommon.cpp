/*
 * Serves help pages, window stacking, date and time patterns and the interval comparison of two
 * recordings. The constructor builds the pattern lists once from the separators in gConst, so
 * gConst has to exist by then for the regional ones to be used. The format getters then look up
 * these lists by a position counted from 1, and ShowHelp finds its page through the topic property
 * that SetHelpTopic leaves on a window.
 */
#include "foundation/clsCommon.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsConst.h"
#include "platform/shell/Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

void SetHelpTopic(QWidget* window, int topic)
{
    if (window)
        window->setProperty("helpTopic", topic);
}

int HelpTopic(const QWidget* window)
{
    // A missing property converts to 0, the same as a window without a topic of its own.
    return window ? window->property("helpTopic").toInt() : 0;
}

namespace {

// Positions count from 1 and are checked before the list is indexed. The reference points into the
// caller's list and lasts only as long as that entry.
const QString& pick(const QStringList& list, int32_t position)
{
    if (position < 1 || position > list.size())
        vb::raise(9);
    return list[position - 1];
}

} // namespace

clsCommon::clsCommon()
{
    // Without gConst, ":" and "/" stand in.
    const QString t = gConst ? gConst->TimeSeparator() : QStringLiteral(":");
    const QString d = gConst ? gConst->DateSeparator() : QStringLiteral("/");
    // In these patterns "n" is the minute, as "m" is the month. At 9:05:07 position 3 gives 9:5:7
    // and position 4 gives 9:05:07.
    m_timeFormats = {QStringLiteral("h") + t + QStringLiteral("nn"), QStringLiteral("hh") + t + QStringLiteral("nn"),
                     QStringLiteral("h") + t + QStringLiteral("n") + t + QStringLiteral("s"),
                     QStringLiteral("h") + t + QStringLiteral("nn") + t + QStringLiteral("ss"),
                     QStringLiteral("hh") + t + QStringLiteral("nn") + t + QStringLiteral("ss")};
    m_longDateFormats = {QStringLiteral("mm") + d + QStringLiteral("dd") + d + QStringLiteral("yyyy"),
                         QStringLiteral("dd") + d + QStringLiteral("mm") + d + QStringLiteral("yyyy"),
                         QStringLiteral("yyyy") + d + QStringLiteral("mm") + d + QStringLiteral("dd")};
    m_shortDateFormats = {QStringLiteral("mm") + d + QStringLiteral("dd") + d + QStringLiteral("yy"),
                          QStringLiteral("dd") + d + QStringLiteral("mm") + d + QStringLiteral("yy"),
                          QStringLiteral("yy") + d + QStringLiteral("mm") + d + QStringLiteral("dd")};
}

void clsCommon::ShowHelp(QWidget* window)
{
    if (gLangIndex == 4 && m_operationMode == 34)
        return;
    // Releases the window from the top of the stack, so that it does not cover the help page.
    SetWindowPosition(window, -2);
    QWidget* active = QApplication::activeWindow();
    if (!active)
        active = window;
    const int topic = HelpTopic(active);
    // Topic 12 opens help/12.html under the program folder; topic 0 opens index.html.
    const QString page = gPath[0] + QStringLiteral("help/") +
                         (topic ? QString::number(topic) : QStringLiteral("index")) + QStringLiteral(".html");
    // A missing page and a failed opening end in the same message.
    if (!QFileInfo(page).isFile() || !platform::shell::openPath(page))
        ShowMessage(4, GetLangText(588), QString());
}

void clsCommon::SetWindowPosition(QWidget* window, int32_t insertAfter)
{
    if (!window)
        return;
    const bool topmost = insertAfter == -1;
    if (insertAfter != -1 && insertAfter != -2)
        return;
    // Changing a window flag makes Qt hide the window, so the flag is touched only when it
    // differs, and a window that was visible is shown again.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (visible)
            window->show();
    }
    if (topmost && window->isVisible())
        window->raise();
}

QString clsCommon::GetFormattedTime(int32_t position, int32_t hour, int32_t minute, int32_t second) const
{
    return vb::Format(vb::TimeSerial(hour, minute, second), GetTimeFormat(position));
}

QString clsCommon::GetTimeFormat(int32_t position) const
{
    return pick(m_timeFormats, position);
}

QString clsCommon::GetLongDateFormat(int32_t position) const
{
    // The position -1 is replaced by the locale's order, which getShortDateDisplayOrder has
    // already shifted to count from 1.
    return pick(m_longDateFormats, position == -1 ? getShortDateDisplayOrder() : position);
}

QString clsCommon::GetShortDateFormat(int32_t position) const
{
    return pick(m_shortDateFormats, position == -1 ? getShortDateDisplayOrder() : position);
}

int32_t clsCommon::getShortDateDisplayOrder() const
{
    // DateDisplayOrder counts from 0 and the pattern lists from 1: year-month-day is 2 there and
    // position 3 here.
    return (gConst ? gConst->DateDisplayOrder() : 0) + 1;
}

bool clsCommon::IsReadable(int32_t interval, vb::Date t1, vb::Date t2, int32_t ms1, int32_t ms2)
{
    // An interval below 1 would leave a divisor of 0 or less for the Mod at the end.
    if (interval < 1)
        vb::raise(5);
    int32_t n;
    int32_t a;
    int32_t b;
    // The largest unit that fits the interval decides which single part of the times is compared;
    // the other parts are ignored. Each branch is entered with at least one whole unit, so n is at
    // least 1.
    if (interval >= 3600000) {
        n = vb::CLng(interval / 3600000.0);
        a = vb::Hour(t1);
        b = vb::Hour(t2);
    } else if (interval >= 60000) {
        n = vb::CLng(interval / 60000.0);
        a = vb::Minute(t1);
        b = vb::Minute(t2);
    } else if (interval >= 1000) {
        n = vb::CLng(interval / 1000.0);
        a = vb::Second(t1);
        b = vb::Second(t2);
    } else {
        n = interval;
        a = ms1;
        b = ms2;
    }
    // For an interval of 5000, n is 5: seconds 12 and 47 both leave 2 and match, while 12 and 48
    // leave 2 and 3 and do not.
    return vb::Mod(a, n) == vb::Mod(b, n);
}
