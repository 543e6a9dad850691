/*
 * Writes the look of a window's two charts to the profile and reads it back through one shared
 * list of keys. walk() hands each key, with its present value and a setter, to a KeyPass. Save
 * runs it with a SavePass, which writes the values; Load runs it twice with a ReadPass, first to
 * check the texts and then to apply them. A key added to walk() is therefore saved, checked and
 * loaded without further code. The order of the keys matters when applying: scale mode and display
 * form are set before the axes and channels, and conditions further down read them back.
 */
#include "appearance/Profile.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/ini/IniFile.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
using platform::chart::LineStyle;
using platform::chart::Rgb;
using platform::chart::TextArea;
namespace ChartType = platform::chart::ChartType;

namespace appearance {

namespace {

// What one pass over the profile's keys does with each: write it, check it or apply it.
class KeyPass {
public:
    virtual ~KeyPass() = default;
    // Applying the file to the window (the steps between keys run only then).
    virtual bool applying() const { return false; }
    // In these five methods `now` is worked out by walk() in every pass, also when reading. A pass
    // calls `set` at most once and before it returns, so a setter may hold references to walk()'s
    // locals.
    virtual void colour(const char* key, Rgb now, const std::function<void(Rgb)>& set) = 0;
    // Both bounds are inclusive. ReadPass refuses a number outside them and does not clamp it.
    virtual void integer(const char* key, int64_t now, int64_t low, int64_t high, const std::function<void(int64_t)>& set) = 0;
    virtual void number(const char* key, double now, const std::function<void(double)>& set) = 0;
    virtual void flag(const char* key, bool now, const std::function<void(bool)>& set) = 0;
    virtual void text(const char* key, const QString& now, const std::function<void(const QString&)>& set) = 0;
    // The section of the keys that follow. Names such as "Color" and "Title" recur in several
    // sections, so walk() has to set this before the first key of each group.
    QString section;
};

// Bounds for GraphType and the bar graph's Type: every 16-bit number passes the check, and the
// setters decide what a number they do not name stands for.
constexpr int64_t kInt16Low = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16High = std::numeric_limits<int16_t>::max();

// The five keys of a header or footer; an empty text hides the box.
void textStyle(KeyPass& p, TextArea box)
{
    // Each lambda calls the setters on its own copy of `box`, hence `mutable`. The chart changes
    // only because a TextArea is a handle to it; a type holding its own values would lose them
    // here.
    p.text("Text", box.text(), [box](const QString& v) mutable {
        box.setText(v);
        box.setShown(!v.isEmpty());
    });
    // Type and width are set together, so each setter reads the other half when it runs. From {0,
    // 1}, Style 4 gives {4, 1} and BorderWidth 3 then gives {4, 3}. A width captured beforehand
    // would undo the other key.
    p.integer("Style", box.border().type, 0, 7, [box](int64_t v) mutable { box.setBorder({int(v), box.border().width}); });
    p.integer("BorderWidth", box.border().width, 0, 100, [box](int64_t v) mutable { box.setBorder({box.border().type, int(v)}); });
    p.colour("BackColor", box.background(), [box](Rgb v) mutable { box.setBackground(v); });
    p.colour("ForeColor", box.foreground(), [box](Rgb v) mutable { box.setForeground(v); });
}

// The label angle is pulled into -90..90 instead of refusing the file: 120 is set as 90, -100 as
// -90.
void axisTitle(KeyPass& p, Axis axis)
{
    p.text("Title", axis.title(), [axis](const QString& v) mutable { axis.setTitle(v); });
    p.colour("Color", axis.lineColor(), [axis](Rgb v) mutable { axis.setLineColor(v); });
    p.number("RotationAngle", axis.labelRotationAngle(),
             [axis](double v) mutable { axis.setLabelRotationAngle(std::clamp(v, -90.0, 90.0)); });
}

// Kept apart from intervals() because walk() stores intervals but no limits for AxisY2.
void limits(KeyPass& p, Axis axis)
{
    p.number("Max", axis.max(), [axis](double v) mutable { axis.setMax(v); });
    p.number("Min", axis.min(), [axis](double v) mutable { axis.setMin(v); });
}

// The sign is tested in the setters, which run only when applying. A label interval of 0 or below
// thus passes the check and leaves the axis as it is; for the sub-grid 0 is a valid value and only
// negative ones are passed over.
void intervals(KeyPass& p, Axis axis)
{
    p.number("LabelInterval", axis.labelInterval(), [axis](double v) mutable {
        if (v > 0)
            axis.setLabelInterval(v);
    });
    p.number("SubGridInterval", axis.subGridInterval(), [axis](double v) mutable {
        if (v >= 0)
            axis.setSubGridInterval(v);
    });
}

// Covers channels and cursors alike, as both are series of the trend chart. A series number the
// chart does not have reports the values of a default LineStyle, and its setters do nothing.
void lineStyle(KeyPass& p, Chart& chart, int series)
{
    const std::optional<platform::chart::Series> s = chart.chartGroup().findSeries(series);
    const LineStyle now = s ? s->line() : LineStyle{};
    // Looks the series up again at the moment of setting, so the result does not hang on the
    // lookup made for `now`.
    const auto set = [&chart, series](const std::function<void(platform::chart::Series&)>& f) {
        if (auto found = chart.chartGroup().findSeries(series))
            f(*found);
    };
    p.colour("Color", now.color, [set](Rgb v) { set([v](platform::chart::Series& s) { s.setLineColor(v); }); });
    p.integer("Pattern", now.pattern, 1, 7, [set](int64_t v) { set([v](platform::chart::Series& s) { s.setLinePattern(int(v)); }); });
    p.integer("Width", now.width, 0, 100, [set](int64_t v) { set([v](platform::chart::Series& s) { s.setLineWidth(int(v)); }); });
}

// Every key of the profile in the order of the file.
void walk(KeyPass& p, TrendWindowApi& window)
{
    TrendSlot& slot = window.session().slot();
    Chart& trend = window.trendChart();
    Chart& bar = window.barGraph();

    p.section = QStringLiteral("Graph");
    p.colour("ControlBackColor", trend.backgroundColor(), [&](Rgb v) { trend.setBackgroundColor(v); });
    p.colour("ChartAreaBackColor", trend.chartArea().background(), [&](Rgb v) { trend.chartArea().setBackground(v); });
    p.colour("PlotAreaBackColor", trend.chartArea().plotBackground(), [&](Rgb v) { trend.chartArea().setPlotBackground(v); });
    p.integer("ScaleType", slot.gScaleSetting.ScaleMode, 0, 2, [&](int64_t v) { slot.gScaleSetting.ScaleMode = int16_t(v); });
    // The circular form is tested first because setting form 2 leaves the inverted flag alone; a
    // circular chart that is also inverted still counts as 2.
    const int form = trend.chartGroup().chartType() == ChartType::Circle ? 2 : trend.chartArea().isInverted() ? 1 : 0;
    // 2 is the circular form and 1 the inverted plot. Any other number, such as 0 or 7, gives the
    // upright plot.
    p.integer("GraphType", form, kInt16Low, kInt16High, [&](int64_t v) {
        trend.chartGroup().setChartType(v == 2 ? ChartType::Circle : ChartType::Plot);
        if (v != 2)
            trend.chartArea().setInverted(v == 1);
    });
    // Must stand after ScaleType and GraphType, which it puts into effect, and before the axis and
    // channel keys, so that the file's values for those are set last and stay.
    if (p.applying()) {
        window.scaleTypeApply();
        window.session().applyChannelSettings({});
    }

    p.section = QStringLiteral("GraphHeader");
    textStyle(p, trend.header());
    p.section = QStringLiteral("GraphFooter");
    textStyle(p, trend.footer());

    // Not in the circular form, and the Y2 axis only with a second scale.
    if (!p.applying() || trend.chartGroup().chartType() == ChartType::Plot) {
        // When applying, the chart type tested above is the one GraphType has just set, not the
        // one the window had before. Save and the check take this section in every form, so a bad
        // value here refuses the file even if it would not be applied.
        p.section = QStringLiteral("AxisY");
        axisTitle(p, trend.axis(AxisId::Y));
        limits(p, trend.axis(AxisId::Y));
        intervals(p, trend.axis(AxisId::Y));
    }
    // The same holds here: ScaleMode is already the file's value when applying, and the other two
    // passes always visit the section.
    if (!p.applying() || slot.gScaleSetting.ScaleMode != 0) {
        p.section = QStringLiteral("AxisY2");
        axisTitle(p, trend.axis(AxisId::Y2));
        intervals(p, trend.axis(AxisId::Y2));
    }
    p.section = QStringLiteral("AxisX");
    axisTitle(p, trend.axis(AxisId::X));

    // The window's channel count decides which sections are visited. With 4 channels, "Channel 5"
    // of a profile saved from a larger window is neither checked nor applied, and a Save leaves it
    // in the file.
    const int n = slot.gChCount;
    for (int k = 1; k <= n; ++k) {
        p.section = QStringLiteral("Channel %1").arg(k);
        lineStyle(p, trend, k);
    }

    p.section = QStringLiteral("Legend");
    platform::chart::Legend legend = trend.legend();
    p.flag("IsShow", legend.isShown(), [legend](bool v) mutable { legend.setShown(v); });
    p.text("Text", legend.text(), [legend](const QString& v) mutable { legend.setText(v); });
    p.colour("BackColor", legend.background(), [legend](Rgb v) mutable { legend.setBackground(v); });
    p.colour("ForeColor", legend.foreground(), [legend](Rgb v) mutable { legend.setForeground(v); });
    p.integer("Anchor", legend.anchor(), 0, 256, [legend](int64_t v) mutable { legend.setAnchor(int(v)); });
    p.integer("Orientation", legend.orientation(), 1, 2, [legend](int64_t v) mutable { legend.setOrientation(int(v)); });
    p.integer("BorderType", legend.border().type, 0, 7,
              [legend](int64_t v) mutable { legend.setBorder({int(v), legend.border().width}); });

    p.section = QStringLiteral("CursorA");
    // The cursor lines are the two series after the channels: with 4 channels, series 5 and 6.
    // Their section names carry no number, so they fit windows with other channel counts.
    lineStyle(p, trend, n + 1);
    p.section = QStringLiteral("CursorB");
    lineStyle(p, trend, n + 2);

    p.section = QStringLiteral("BarGraph");
    p.flag("IsShow", !bar.isHidden(), [&](bool v) { bar.setVisible(v); });
    p.integer("ClusterOverlap", bar.chartArea().clusterOverlap(), -100, 100,
              [&](int64_t v) { bar.chartArea().setClusterOverlap(int(v)); });
    p.integer("ClusterWidth", bar.chartArea().clusterWidth(), 1, 100, [&](int64_t v) { bar.chartArea().setClusterWidth(int(v)); });
    // The list in the side panel wins over the chart type, which stays set on the bar graph while
    // the list is chosen.
    const int kind = slot.gSidePanelList == 1 ? 2 : bar.chartGroup().chartType() == ChartType::Bar ? 0 : 1;
    // Clears the list choice first, so 0 and 1 bring the bars back. Any number but 0 and 1 selects
    // the list and leaves the chart type unchanged.
    p.integer("Type", kind, kInt16Low, kInt16High, [&](int64_t v) {
        slot.gSidePanelList = 0;
        if (v == 0)
            bar.chartGroup().setChartType(ChartType::Bar);
        else if (v == 1)
            bar.chartGroup().setChartType(ChartType::StackingBar);
        else
            slot.gSidePanelList = 1;
    });
    p.flag("IsHorizontal", bar.chartArea().isInverted(), [&](bool v) { bar.chartArea().setInverted(v); });
    // The spelling of the key is part of the file format. Under another name the value in existing
    // profiles would be passed over without a message, like any absent key.
    p.integer("Potision", slot.gSidePanelPos, 0, 4, [&](int64_t v) { slot.gSidePanelPos = int16_t(v); });
    p.colour("ControlBackColor", bar.backgroundColor(), [&](Rgb v) { bar.setBackgroundColor(v); });
    p.colour("BackColor", bar.chartArea().background(), [&](Rgb v) { bar.chartArea().setBackground(v); });
    p.colour("PlotAreaBackColor", bar.chartArea().plotBackground(), [&](Rgb v) { bar.chartArea().setPlotBackground(v); });

    p.section = QStringLiteral("BarGraphHeader");
    textStyle(p, bar.header());
    p.section = QStringLiteral("BarGraphFooter");
    textStyle(p, bar.footer());

    // The same keys and rules as axisTitle(), limits() and intervals() give axis Y, in another
    // order: RotationAngle stands between the two intervals.
    p.section = QStringLiteral("BarAxisY");
    Axis barY = bar.axis(AxisId::Y);
    p.text("Title", barY.title(), [barY](const QString& v) mutable { barY.setTitle(v); });
    p.colour("Color", barY.lineColor(), [barY](Rgb v) mutable { barY.setLineColor(v); });
    limits(p, barY);
    p.number("LabelInterval", barY.labelInterval(), [barY](double v) mutable {
        if (v > 0)
            barY.setLabelInterval(v);
    });
    p.number("RotationAngle", barY.labelRotationAngle(),
             [barY](double v) mutable { barY.setLabelRotationAngle(std::clamp(v, -90.0, 90.0)); });
    p.number("SubGridInterval", barY.subGridInterval(), [barY](double v) mutable {
        if (v >= 0)
            barY.setSubGridInterval(v);
    });
    p.section = QStringLiteral("BarAxisX");
    Axis barX = bar.axis(AxisId::X);
    p.text("Title", barX.title(), [barX](const QString& v) mutable { barX.setTitle(v); });
    p.colour("Color", barX.lineColor(), [barX](Rgb v) mutable { barX.setLineColor(v); });

    // Comes last, when the headers, footers, axis titles and side panel position already have
    // their values from the file.
    if (p.applying())
        window.titlePlace();
}

// Ignores the setters and bounds; each method turns `now` into the text that ReadPass reads back.
class SavePass : public KeyPass {
public:
    explicit SavePass(QString path) : m_path(std::move(path)) {}
    bool ok = true;
    void colour(const char* key, Rgb now, const std::function<void(Rgb)>&) override
    {
        put(key, Profile::ColorToRgbText(now));
    }
    void integer(const char* key, int64_t now, int64_t, int64_t, const std::function<void(int64_t)>&) override
    {
        put(key, QString::number(now));
    }
    void number(const char* key, double now, const std::function<void(double)>&) override
    {
        // Numbers are kept with "." whatever the session (see vb::StoredText).
        put(key, platform::chart::isHole(now) ? QString() : vb::StoredText(now));
    }
    void flag(const char* key, bool now, const std::function<void(bool)>&) override
    {
        put(key, now ? QStringLiteral("True") : QStringLiteral("False"));
    }
    void text(const char* key, const QString& now, const std::function<void(const QString&)>&) override
    {
        // One line per value: line breaks become blanks.
        QString line = now;
        // A "\r\n" pair becomes two blanks. Loading does not turn blanks into line breaks again.
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        put(key, line);
    }

private:
    // After the first failed write `ok` stays false and the remaining keys are not tried. Keys
    // written before it stay in the file.
    void put(const char* key, const QString& value)
    {
        if (ok)
            ok = platform::ini::writeValue(m_path, section, QString::fromLatin1(key), value);
    }
    QString m_path;
};

// Reads the file's values; `apply` false only checks them, true gives them to the window.
class ReadPass : public KeyPass {
public:
    ReadPass(QString path, bool apply) : m_path(std::move(path)), m_apply(apply) {}
    bool applying() const override { return m_apply; }
    // The first value that does not fit its key.
    QString badSection, badKey, badValue;
    // The key name serves as the marker, which works because walk() passes no empty key.
    bool bad() const { return !badKey.isEmpty(); }

    void colour(const char* key, Rgb, const std::function<void(Rgb)>& set) override
    {
        read(key, [&](const QString& v) {
            uint32_t c = 0;
            if (!Profile::RgbTextToColor(v, c))
                return false;
            if (m_apply)
                set(Rgb(c));
            return true;
        });
    }
    void integer(const char* key, int64_t, int64_t low, int64_t high, const std::function<void(int64_t)>& set) override
    {
        read(key, [&](const QString& v) {
            bool ok = false;
            // Blanks around the number are accepted; an empty text or "12.5" is not a whole number
            // and is refused. For ScaleType, with bounds 0..2, "3" is refused as well.
            const qlonglong n = v.trimmed().toLongLong(&ok);
            if (!ok || n < low || n > high)
                return false;
            if (m_apply)
                set(n);
            return true;
        });
    }
    void number(const char* key, double, const std::function<void(double)>& set) override
    {
        read(key, [&](const QString& v) {
            // Profiles of earlier builds kept the writing session's mark: both marks read.
            const std::optional<double> stored = vb::StoredNumber(v);
            if (!stored)
                return false;
            const double d = *stored;
            // kHole is the chart's mark for no value, so a number of that size, of either sign, is
            // not taken as a setting.
            if (std::fabs(d) >= platform::chart::kHole)
                return false;
            if (m_apply)
                set(d);
            return true;
        });
    }
    void flag(const char* key, bool, const std::function<void(bool)>& set) override
    {
        read(key, [&](const QString& v) {
            const QString t = v.trimmed();
            // Upper and lower case do not matter: "true" and "TRUE" both count. "1" or an empty
            // text is neither word and refuses the file.
            const bool on = t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
            if (!on && t.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0)
                return false;
            if (m_apply)
                set(on);
            return true;
        });
    }
    void text(const char* key, const QString&, const std::function<void(const QString&)>& set) override
    {
        read(key, [&](const QString& v) {
            if (m_apply)
                set(v);
            return true;
        });
    }

private:
    // The path of every key: look up its text, let `take` parse it and, when applying, set it.
    // Once one value is refused the later keys are skipped, so the message names the first one in
    // walk() order.
    void read(const char* key, const std::function<bool(const QString&)>& take)
    {
        if (bad())
            return;
        const std::optional<QString> value = platform::ini::readValue(m_path, section, QString::fromLatin1(key));
        if (!value)
            return; // a key the file does not have leaves its setting as it is
        if (!take(*value)) {
            badSection = section;
            badKey = QString::fromLatin1(key);
            badValue = *value;
        }
    }
    QString m_path;
    bool m_apply;
};

} // namespace

// Nothing is put between folder and name, so gPath[4] has to end with a separator. The path is
// fixed at construction; a later change of the folder does not reach an existing Profile.
Profile::Profile() : Profile(gPath[4] + QStringLiteral("profile.prf")) {}

Profile::Profile(QString path) : m_path(std::move(path)) {}

// Red is the lowest byte: 0x0080FF gives "255,128,0".
QString Profile::ColorToRgbText(uint32_t colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

// The inverse of ColorToRgbText(): "255,128,0" gives 255 + 128 * 256 = 33023. Blanks around a part
// are allowed, and parts after the third are not looked at. `colour` is written only on success,
// so a refused text leaves the caller's value alone.
bool Profile::RgbTextToColor(const QString& text, uint32_t& colour)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3)
        return false;
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int part = parts[i].trimmed().toInt(&ok);
        if (!ok || part < 0 || part > 255)
            return false;
        value |= uint32_t(part) << (8 * i);
    }
    colour = value;
    return true;
}

bool Profile::Save(TrendWindowApi& window) const
{
    SavePass pass(m_path);
    walk(pass, window);
    return pass.ok;
}

// Once the file exists and passes the check the answer is true, even if it holds none of the keys.
bool Profile::Load(TrendWindowApi& window) const
{
    if (!QFileInfo(m_path).isFile())
        return false;
    // Every value is checked before the first one is applied.
    ReadPass check(m_path, false);
    // This pass calls no setter, and walk() skips its steps between keys, so refusing the file
    // needs no undo.
    walk(check, window);
    if (check.bad()) {
        ShowMessage(2,
                    GetLangText(883) + QStringLiteral("\r\n\r\nSection = %1\r\nKey     = %2\r\nValue   = %3")
                                            .arg(check.badSection, check.badKey, check.badValue),
                    QString());
        return false;
    }
    Chart& trend = window.trendChart();
    Chart& bar = window.barGraph();
    // Both batches last until Load returns and so span the whole applying pass. They are opened
    // only after the check, which changes nothing.
    const platform::chart::ScopedBatch trendBatch(trend);
    const platform::chart::ScopedBatch barBatch(bar);
    ReadPass apply(m_path, true);
    walk(apply, window);
    return true;
}

} // namespace appearance
