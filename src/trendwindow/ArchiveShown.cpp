// The member "ViewShown.ini" of an analysis archive: made from the window on save, read and
// applied on load after the window's records and chart states (see ArchiveShown.h).

#include "trendwindow/ArchiveShown.h"

#include "datafiles/TrendSlot.h"
#include "platform/ini/IniFile.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"

#include <QFileInfo>
#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using namespace platform::chart;

namespace {

const QString kSection = QStringLiteral("Shown");
constexpr int kCalcLineFirst = 3;
constexpr int kCalcLineLast = 14;

// A scale end as the member keeps it: the session's text with "." as its decimal mark (its
// decimals stay as typed); nothing for a text that is no number.
std::optional<QString> storedScaleEnd(const QString& text)
{
    const QString sep = platform::userLocale().decimalSeparator;
    QString t = text.trimmed();
    if (sep != QStringLiteral("."))
        t.replace(sep, QStringLiteral("."));
    return vb::StoredNumber(t) ? std::optional<QString>(t) : std::nullopt;
}

// The session's text of a kept scale end.
std::optional<QString> sessionScaleEnd(const QString& stored)
{
    if (!vb::StoredNumber(stored) || stored.contains(u','))
        return std::nullopt;
    QString t = stored;
    return t.replace(QStringLiteral("."), platform::userLocale().decimalSeparator);
}

std::optional<int> whole(const QString& text, int low, int high)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? std::optional<int>(v) : std::nullopt;
}

// A range of axis Y: two numbers with "." as their decimal mark, the low one first, that the
// chart shows as they are on a linear or a logarithmic axis (a range neither divides is no range
// of a window; which of the two the window's axis is, its chart state tells, and the load holds
// the range to it).
std::optional<std::pair<double, double>> valueRangeOf(const QString& text)
{
    const QStringList parts = text.split(u';');
    if (parts.size() != 2)
        return std::nullopt;
    bool lowRead = false;
    bool highRead = false;
    const double low = parts[0].trimmed().toDouble(&lowRead);
    const double high = parts[1].trimmed().toDouble(&highRead);
    if (!lowRead || !highRead ||
        !(platform::chart::IsShownAxisRange(low, high, false) || platform::chart::IsShownAxisRange(low, high, true)))
        return std::nullopt;
    return std::make_pair(low, high);
}

// A multi-scale entry as its line keeps it: low;high;divisions;sub-divisions;shown.
std::optional<ScaleEntry> scaleEntry(const QString& line)
{
    const QStringList parts = line.split(u';');
    if (parts.size() != 5)
        return std::nullopt;
    const std::optional<QString> low = sessionScaleEnd(parts[0]);
    const std::optional<QString> high = sessionScaleEnd(parts[1]);
    const std::optional<int> divisions = whole(parts[2], 1, 10);
    const std::optional<int> subDivisions = whole(parts[3], 1, 10);
    const std::optional<int> on = whole(parts[4], -1, 0);
    if (!low || !high || !divisions || !subDivisions || !on)
        return std::nullopt;
    ScaleEntry e;
    e.Low = *low;
    e.High = *high;
    e.Divisions = int16_t(*divisions);
    e.SubDivisions = int16_t(*subDivisions);
    e.Shown = *on != 0 ? -1 : 0;
    return e;
}

// A calculation line's style as its line keeps it: pattern;colour;width.
std::optional<LineStyle> calcLineStyle(const QString& line)
{
    const QStringList parts = line.split(u';');
    if (parts.size() != 3)
        return std::nullopt;
    bool colourRead = false;
    const uint32_t colour = parts[1].trimmed().toUInt(&colourRead);
    const std::optional<int> pattern = whole(parts[0], LinePattern::None, LinePattern::DashDot);
    const std::optional<int> width = whole(parts[2], 0, 20);
    if (!pattern || !width || !colourRead || colour > 0xFFFFFF)
        return std::nullopt;
    return LineStyle{*pattern, Rgb(colour), *width};
}

// The lines of the member's section by their keys (without regard to case). Each is read on its
// own: one that cannot be read is left out and noted, the others are taken as they stand.
class ShownLines {
public:
    explicit ShownLines(const QStringList& section)
    {
        for (const QString& line : section) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                m_values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
            else
                m_leftOut = true;
        }
    }
    bool leftOut() const { return m_leftOut; }
    // The value of the line `key` as `read` reads it: nothing when the member has no such line,
    // or it cannot be read (then noted).
    template <class Read>
    auto take(const QString& key, Read read) -> decltype(read(QString()))
    {
        const auto at = m_values.constFind(key.toLower());
        if (at == m_values.constEnd())
            return std::nullopt;
        auto value = read(*at);
        m_leftOut = m_leftOut || !value;
        return value;
    }
    std::optional<int> whole(const QString& key, int low, int high)
    {
        return take(key, [low, high](const QString& text) { return ::whole(text, low, high); });
    }

private:
    QHash<QString, QString> m_values;
    bool m_leftOut = false;
};

// The entries read by `read` of the lines key(first), key(first + 1), ..., key(last), in their
// places; none after the last line read.
template <class Entry, class Key, class Read>
std::vector<std::optional<Entry>> placedLines(ShownLines& lines, int first, int last, Key key, Read read)
{
    std::vector<std::optional<Entry>> entries;
    for (int k = first; k <= last; ++k)
        entries.push_back(lines.take(key(k), read));
    while (!entries.empty() && !entries.back())
        entries.pop_back();
    return entries;
}

} // namespace

QByteArray ArchiveShownBytes(const ArchiveShown& shown)
{
    QStringList lines{u'[' + kSection + u']'};
    lines << QStringLiteral("ScaleMode=%1").arg(shown.scaleMode);
    lines << QStringLiteral("KeepScales=%1").arg(shown.keepScales);
    for (size_t c = 0; c < shown.entries.size(); ++c) {
        if (!shown.entries[c])
            continue;
        const ScaleEntry& e = *shown.entries[c];
        const std::optional<QString> low = storedScaleEnd(e.Low);
        const std::optional<QString> high = storedScaleEnd(e.High);
        if (!low || !high)
            continue;
        lines << QStringLiteral("Scale%1=%2;%3;%4;%5;%6").arg(c + 1).arg(*low, *high).arg(e.Divisions).arg(e.SubDivisions).arg(e.Shown);
    }
    lines << QStringLiteral("SidePanelList=%1").arg(shown.sidePanelList);
    lines << QStringLiteral("SidePanelPos=%1").arg(shown.sidePanelPos);
    for (size_t i = 0; i < shown.calcLines.size(); ++i) {
        if (!shown.calcLines[i])
            continue;
        const LineStyle& l = *shown.calcLines[i];
        lines << QStringLiteral("CalcLine%1=%2;%3;%4").arg(kCalcLineFirst + int(i)).arg(l.pattern).arg(uint32_t(l.color)).arg(l.width);
    }
    if (shown.valueRange)
        lines << QStringLiteral("ValueRange=%1;%2").arg(QString::number(shown.valueRange->first, 'g', 17),
                                                        QString::number(shown.valueRange->second, 'g', 17));
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

ArchiveShownLoad ArchiveShownRead(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    // A member of ours holds our section: one that does not (empty, binary bytes, another file)
    // cannot be read.
    const std::optional<QStringList> section = platform::ini::readSection(path, kSection, kArchiveShownMostBytes);
    if (!section)
        return {std::nullopt, true};
    ShownLines lines(*section);
    ArchiveShown shown;
    shown.scaleMode = int16_t(lines.whole(QStringLiteral("ScaleMode"), 0, 2).value_or(0));
    shown.keepScales = lines.whole(QStringLiteral("KeepScales"), -1, 0).value_or(0) != 0 ? -1 : 0;
    shown.entries = placedLines<ScaleEntry>(lines, 1, int(std::tuple_size_v<decltype(ScaleSetting::Entries)>),
                                            [](int c) { return QStringLiteral("Scale%1").arg(c); }, &scaleEntry);
    shown.sidePanelList = int16_t(lines.whole(QStringLiteral("SidePanelList"), 0, 1).value_or(0));
    shown.sidePanelPos = int16_t(lines.whole(QStringLiteral("SidePanelPos"), 0, 4).value_or(0));
    shown.calcLines = placedLines<LineStyle>(lines, kCalcLineFirst, kCalcLineLast,
                                             [](int k) { return QStringLiteral("CalcLine%1").arg(k); }, &calcLineStyle);
    shown.valueRange = lines.take(QStringLiteral("ValueRange"), &valueRangeOf);
    return {shown, lines.leftOut()};
}

ArchiveShown frmScrollTime::ArchiveShownTake() const
{
    const TrendSlot& slot = Slot(mWindowNo);
    ArchiveShown shown;
    shown.scaleMode = slot.gScaleSetting.ScaleMode;
    shown.keepScales = slot.gScaleSetting.KeepScales;
    const int entries = std::clamp<int>(slot.gChCount, 0, int(slot.gScaleSetting.Entries.size()));
    shown.entries.assign(slot.gScaleSetting.Entries.begin(), slot.gScaleSetting.Entries.begin() + entries);
    shown.sidePanelList = slot.gSidePanelList;
    shown.sidePanelPos = slot.gSidePanelPos;
    const ChartGroup group = ui.Chart2D1[0]->chartGroup();
    for (int k = kCalcLineFirst; k <= kCalcLineLast && slot.gChCount + k <= group.seriesCount(); ++k)
        shown.calcLines.push_back(group.series(slot.gChCount + k).line());
    const Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
    if (std::isfinite(y.min()) && std::isfinite(y.max()) && y.min() < y.max())
        shown.valueRange = std::make_pair(y.min(), y.max());
    return shown;
}

void frmScrollTime::ArchiveScaleModeRestore(const ArchiveShown& shown)
{
    TrendSlot& slot = Slot(mWindowNo);
    ScaleSetting& s = slot.gScaleSetting;
    s.ScaleMode = shown.scaleMode;
    s.KeepScales = shown.keepScales;
    for (size_t c = 0; c < shown.entries.size() && c < s.Entries.size(); ++c) {
        if (shown.entries[c])
            s.Entries[c] = *shown.entries[c];
    }
    // The per-channel scales (the records' flag) as the window had them; out of the multi-scale
    // display the Y grid is spaced as in a window that never was in it.
    if (shown.scaleMode == 2) {
        slot.gMultiScale = -1;
        mYGridKept = std::make_pair(0.0, true);
    }
    // The columns are the archive's, as the user set them, not the defaults of a load.
    const QScopedValueRollback<bool> columnsAsSet(mUiEnabled, mUiEnabled || !shown.entries.empty());
    ScaleTypeInit();
    if (shown.scaleMode == 2)
        MultiScaleDisp(false);
    CH_DataSet();
    ScaleCalculateSet();
    ScaleTypeInit();
}

void frmScrollTime::ArchiveCalcLinesRestore(const ArchiveShown& shown)
{
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const int n = Slot(mWindowNo).gChCount;
    for (size_t i = 0; i < shown.calcLines.size(); ++i) {
        const int s = n + kCalcLineFirst + int(i);
        if (shown.calcLines[i] && s <= group.seriesCount())
            group.series(s).setLine(*shown.calcLines[i]);
    }
    CalcLineSeriesSet();
}
