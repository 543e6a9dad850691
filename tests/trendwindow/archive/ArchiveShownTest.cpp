// An analysis archive opens as its window showed when it was saved: scale mode with its ranges,
// side panel, calculation lines with their styles, display form and zoom, whether it is dropped
// on a window of a program that never had the window's slot in use or on the slot that saved it.
// An archive of an earlier build, which carries none of that, opens on one Y axis with every
// channel inside the plot.

#include "trendwindow/LoaderTestSupport.h"
#include "trendwindow/RoundTripSteps.h"
#include "trendwindow/ScaleModeChoice.h"

#include "appearance/frmBarGraphViewSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "datafiles/ScaleText.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/ArchiveLies.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/DropFiles.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/zip/Zip.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "views/frmMarkerView.h"
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <zip.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace platform::chart;

namespace {

constexpr int16_t kSavingSlot = 5;
constexpr int16_t kFreshSlot = 6;
constexpr int16_t kCheckSlot = 2;
constexpr uint32_t kStart = 447292800 + 7 * 60 + 30; // 2014-03-05 00:07:30
constexpr int kChannels = 6;
constexpr int kSamples = 3 * 360;

// The member an archive carries the window's shown state in (what earlier builds did not write).
const QString kShownMember = QStringLiteral("ViewShown.ini");

// Six channels of different scales, some of 200..900, one from -500, with a comment; with pen
// strokes of the horizontal kind when asked.
fixtures::QvfFile recording(bool penStrokes)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 100;
    if (penStrokes)
        f.code = "VU3 ";
    for (int c = 1; c <= kChannels; ++c) {
        const uint8_t decimals = uint8_t((c - 1) % 3);
        f.channels.push_back({.tag = "CH" + QByteArray::number(c), .unit = QByteArray("kPa"),
                              .scaleLow = int16_t(c == 3 ? -500 : 0), .lowDecimals = decimals,
                              .scaleHigh = int16_t(1000 + 500 * (c % 3)), .highDecimals = decimals,
                              .colour = uint8_t(c % 8), .decimals = decimals});
    }
    for (int s = 0; s < kSamples; ++s) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 1; c <= kChannels; ++c)
            row.push_back({int16_t(550 + 350 * std::sin(double(s) / 200.0 + c))});
        f.samples.push_back(row);
    }
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 1800, 0, "Note", 0)};
    if (penStrokes)
        f.penRecords = {fixtures::qvfPenRecord(kStart + 50, 0, 100, 0x50, 0x31, 0),
                        fixtures::qvfPenRecord(uint32_t(-20), 0, 900, 0x50, 0x31, 0)};
    return f;
}

// A number as the look compares it: either decimal mark, at most four decimals.
QString number(double v)
{
    return QString::number(std::round(v * 1e4) / 1e4);
}

// Every number text with "." as its decimal mark: the windows compared may be in sessions of
// either mark.
QString marksAsDot(QString text)
{
    static const QRegularExpression comma(QStringLiteral("(\\d),(\\d)"));
    return text.replace(comma, QStringLiteral("\\1.\\2"));
}

// A colour as the look names it.
QString colourName(Rgb colour)
{
    return colour == kNoColor ? QStringLiteral("none") : QStringLiteral("#%1").arg(uint32_t(colour), 6, 16, QChar(u'0'));
}

// The colour a scale column draws its lines, ticks and numbers in, as its picture shows it: the
// most frequent colour after its background (the most frequent of all), beside the channel's tag;
// "none" when the column shows nothing there but its background.
QString columnInk(QWidget& column)
{
    const QImage picture = column.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto* scale = static_cast<const MultiScaleColumn*>(&column);
    const int left = scale->captionWidth();
    const int top = left > 0 ? 0 : MultiScaleColumn::kCaptionHeight;
    QHash<QRgb, int> counts;
    for (int y = top; y < picture.height(); ++y) {
        for (int x = left; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) & 0xFFFFFF];
    }
    QList<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.push_back({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    if (byCount.size() < 2)
        return QStringLiteral("none");
    const QRgb ink = byCount[1].second;
    return colourName(rgb(qRed(ink), qGreen(ink), qBlue(ink)));
}

// What the window shows, one line a property: scale mode and ranges, display form, the Y axes
// with their numbers and grids, the time range, the side panel with its list, the calculation
// lines with their styles, the scale columns and the legend.
std::string shown(frmScrollTime& w)
{
    Chart& chart = *w.widgets().Chart2D1[0];
    const TrendSlot& s = Slot(w.slotNumber());
    const int n = s.gChCount;
    QStringList lines;
    lines << QStringLiteral("scale mode %1 per-channel %2 kept %3").arg(s.gScaleSetting.ScaleMode).arg(s.gMultiScale).arg(s.gScaleSetting.KeepScales);
    if (s.gScaleSetting.ScaleMode == 2) {
        for (int c = 1; c <= n; ++c) {
            const ScaleEntry& e = s.gScaleSetting.Entries[size_t(c - 1)];
            lines << QStringLiteral("range %1: %2..%3 divisions %4/%5 shown %6").arg(c).arg(e.Low, e.High).arg(e.Divisions).arg(e.SubDivisions).arg(e.Shown);
        }
    }
    lines << QStringLiteral("Y channels %1 %2").arg(s.gYAxisCh[0]).arg(s.gYAxisCh[1]);
    lines << QStringLiteral("form type %1 inverted %2 page %3").arg(chart.chartGroup().chartType()).arg(chart.chartArea().isInverted()).arg(s.gCurPage);
    for (const AxisId id : {AxisId::Y, AxisId::Y2}) {
        const Axis a = chart.axis(id);
        const QString name = id == AxisId::Y ? QStringLiteral("Y") : QStringLiteral("Y2");
        lines << name + QStringLiteral(" shown %1 range %2..%3").arg(a.isShown()).arg(number(a.min()), number(a.max()));
        QStringList numbers;
        if (a.annotationMethod() == 2) {
            for (const ValueLabel& l : a.valueLabels())
                numbers << l.text;
        } else {
            numbers << QStringLiteral("every %1").arg(number(a.labelInterval()));
        }
        lines << name + QStringLiteral(" numbers ") + numbers.join(u' ');
        lines << name + QStringLiteral(" title '") + a.title() + u'\'';
        QStringList drawn;
        for (const AxisText& t : a.texts())
            drawn << t.text;
        lines << name + QStringLiteral(" drawn ") + drawn.join(u' ') +
                     QStringLiteral(" in line %1 numbers %2").arg(colourName(a.lineColor()), colourName(a.valueLabelColor()));
        const Grid grid = a.majorGrid();
        lines << name + QStringLiteral(" grid every %1 automatic %2").arg(number(grid.spacing)).arg(grid.spacingAutomatic);
    }
    const Axis x = chart.axis(AxisId::X);
    lines << QStringLiteral("time %1..%2").arg(number(x.min()), number(x.max()));
    lines << QStringLiteral("side panel %1 list %2, list shown %3, bar graph shown %4")
                 .arg(s.gSidePanelPos)
                 .arg(s.gSidePanelList)
                 .arg(!w.widgets().vaSpread2->isHidden())
                 .arg(!w.widgets().Chart2D1[1]->isHidden());
    if (!w.widgets().vaSpread2->isHidden()) {
        const platform::Grid& list = *w.widgets().vaSpread2;
        // Row 1 holds the markers' dates, in the session's form.
        for (int r = 0; r <= list.maxRows(); ++r) {
            if (r == 1)
                continue;
            QStringList row;
            for (int c = 0; c <= list.maxCols(); ++c)
                row << list.text(c, r);
            lines << QStringLiteral("list ") + row.join(u'|');
        }
    }
    lines << QStringLiteral("calculation channels %1 %2").arg(s.gCalcLineCh[0]).arg(s.gCalcLineCh[1]);
    const ChartGroup group = chart.chartGroup();
    for (int k = 3; k <= 14 && n + k <= group.seriesCount(); ++k) {
        const Series line = group.series(n + k);
        const LineStyle style = line.line();
        QString points;
        for (int p = 1; p <= line.pointCount(); ++p)
            points += u' ' + (isHole(line.y(p)) ? QStringLiteral("-") : number(line.y(p)));
        lines << QStringLiteral("line %1: pattern %2 colour %3 width %4 points%5").arg(k).arg(style.pattern).arg(style.color).arg(style.width).arg(points);
    }
    lines << QStringLiteral("chart area %1").arg(colourName(chart.chartArea().background()));
    int columns = 0;
    for (QWidget* column : w.widgets().picMultiScale) {
        if (!column || column->isHidden())
            continue;
        ++columns;
        const auto* scale = static_cast<const MultiScaleColumn*>(column);
        lines << QStringLiteral("scale column %1 '%2': %3 in %4")
                     .arg(columns)
                     .arg(scale->tag(), QStringList(scale->labels().begin(), scale->labels().end()).join(u' '), columnInk(*column));
    }
    lines << QStringLiteral("scale columns %1").arg(columns);
    lines << QStringLiteral("legend '") + group.seriesLabels().join(QStringLiteral("|")) + u'\'';
    return marksAsDot(lines.join(u'\n')).toStdString();
}

// The channels whose drawn values leave the Y range of the plot (in the vertical form too).
std::vector<int> channelsOutsidePlot(frmScrollTime& w)
{
    Chart& chart = *w.widgets().Chart2D1[0];
    const Axis y = chart.axis(AxisId::Y);
    const ChartGroup group = chart.chartGroup();
    std::vector<int> outside;
    for (int c = 1; c <= Slot(w.slotNumber()).gChCount; ++c) {
        const Series series = group.series(c);
        bool out = false;
        for (int p = 1; p <= series.pointCount() && !out; ++p) {
            const double v = series.y(p);
            out = !isHole(v) && (v < y.min() - 1e-9 || v > y.max() + 1e-9);
        }
        if (out)
            outside.push_back(c);
    }
    return outside;
}

// What the user does before saving.
enum class Step { Vertical, Circular, Zoom, BarGraph, ValueList, MultiScale, TwoAxes, CalcLines };

struct State {
    const char* name;
    std::vector<Step> steps;
    bool penStrokes = false;
};

const State kStates[] = {
    {"Horizontal", {}},
    {"Vertical", {Step::Vertical}},
    {"Circular", {Step::Circular}},
    {"Zoomed", {Step::Zoom}},
    {"BarGraph", {Step::BarGraph}},
    {"ValueList", {Step::ValueList}},
    {"MultiScale", {Step::MultiScale}},
    {"VerticalMultiScale", {Step::Vertical, Step::MultiScale}},
    {"TwoAxes", {Step::TwoAxes}},
    {"CalculationLines", {Step::CalcLines}},
    {"TwoAxesWithTheValueList", {Step::TwoAxes, Step::ValueList}},
    {"PenStrokesHorizontal", {}, true},
};

class ArchiveAsSaved : public loader_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // Texts up to the dialogs' own.
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
        TrMdiForm::unload();
        GetLangText(1);
        frmScrollTime::setArchiveDialogHook([this](bool) { return archivePath; });
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        frmScrollTime::setArchiveDialogHook({});
        for (const int16_t slot : {kSavingSlot, kFreshSlot, kCheckSlot}) {
            Slot(slot).gPenData = PenData{};
            datafiles::ChannelTableReset(slot);
        }
        LoaderTest::TearDown();
    }

    static void settle(frmScrollTime& w)
    {
        w.Form_Resize();
        QApplication::processEvents();
    }
    static void showAtTestSize(frmScrollTime& w)
    {
        w.show();
        w.resize(900, 600);
        QApplication::processEvents();
    }
    void open(frmScrollTime& w, bool penStrokes)
    {
        showAtTestSize(w);
        w.fileSet().mFileNames = QStringList{folder.write(QStringLiteral("SHOWN.QVF"), recording(penStrokes).build())};
        w.fileSet().mFileCount = 1;
        ASSERT_EQ(w.LoadFileData(w.fileSet()), LoadResult::Loaded);
        w.session().placeMarker(1, 200);
        w.session().placeMarker(2, 600);
        settle(w);
    }

    static void sidePanel(frmScrollTime& w, int kind)
    {
        using V = appearance::frmBarGraphViewSetting;
        roundtrip::InDialog<V>([&] { fixtures::ClickToolbarButton(w.widgets().Toolbar1, 8); }, [&](V& d) {
            fixtures::pickEntry(d.grid(), 1, V::RowPanel, 0);
            fixtures::pickEntry(d.grid(), 1, V::RowKind, kind);
            fixtures::ClickOnMark(d.position(2));
            fixtures::ClickButton(d.okButton());
        });
    }
    // Group 1 on channel 2, group 2 on channel 4, every line drawn; widths 3 and 4, the median
    // dotted.
    static void calculationLines(frmScrollTime& w)
    {
        fixtures::ClickToolbarButton(w.widgets().Toolbar1, 6);
        QApplication::processEvents();
        auto* view = qobject_cast<frmMarkerView*>(w.satellites().markerView.data());
        ASSERT_NE(view, nullptr);
        roundtrip::InDialog<frmCalcLineSet>([&] { fixtures::ClickToolbarButton(view->widgets().Toolbar1, 7); }, [&](frmCalcLineSet& d) {
            for (int group = 0; group < 2; ++group) {
                fixtures::pickEntry(d.grid(group), 1, 1, group == 0 ? 2 : 4);
                for (int col = frmCalcLineSet::kFirstStatCol; col <= frmCalcLineSet::kLastStatCol; ++col) {
                    fixtures::clickCell(d.grid(group), col, frmCalcLineSet::RowShown);
                    fixtures::typeInCell(d.grid(group), col, frmCalcLineSet::RowWidth, QString::number(3 + group));
                }
                fixtures::pickEntry(d.grid(group), frmCalcLineSet::kLastStatCol, frmCalcLineSet::RowType, 1);
            }
            fixtures::ClickButton(d.okButton());
        });
        view->close();
        QApplication::processEvents();
    }
    static void run(frmScrollTime& w, const std::vector<Step>& steps)
    {
        for (const Step step : steps) {
            switch (step) {
            case Step::Vertical: w.widgets().formChange[1]->trigger(); break;
            case Step::Circular: w.widgets().formChange[2]->trigger(); break;
            case Step::Zoom: roundtrip::ZoomByBand(*w.widgets().Chart2D1[0]); break;
            case Step::BarGraph: sidePanel(w, 0); break;
            case Step::ValueList: sidePanel(w, 2); break;
            case Step::MultiScale: ChooseScaleMode(w, 2); break;
            case Step::TwoAxes: ChooseScaleMode(w, 1); break;
            case Step::CalcLines: calculationLines(w); break;
            }
            settle(w);
        }
    }

    // The zoom reset button of the view toolbar, where it is on.
    static void zoomReset(frmScrollTime& w)
    {
        if (w.ToolbarButton(2, 2)->isEnabled())
            w.ToolbarButton(2, 2)->trigger();
        settle(w);
    }
    // The channel settings opened and closed with OK, nothing changed.
    static void channelSettingsOk(frmScrollTime& w)
    {
        roundtrip::InDialog<frmRECSUB>([&] { fixtures::ClickToolbarButton(w.widgets().Toolbar1, 4); },
                                       [](frmRECSUB& d) { fixtures::ClickButton(d.okButton()); });
        settle(w);
    }
    // The archive of the window, saved through its toolbar's Save button.
    QString save(frmScrollTime& w, const QString& name)
    {
        archivePath = archives.path() + u'/' + name;
        fixtures::ClickToolbarButton(w.widgets().Toolbar1, 3);
        EXPECT_TRUE(QFileInfo(archivePath).isFile()) << name.toStdString();
        return archivePath;
    }
    // The archive dropped on a new window of the slot.
    static void dropOn(frmScrollTime& w, const QString& archive)
    {
        showAtTestSize(w);
        EXPECT_TRUE(fixtures::DropFiles(w, {archive}));
        settle(w);
    }
    // The archive dropped on a new window of the slot narrower than the window saved (a window of
    // a new program), which the user then brings to the size the window was saved at.
    static void dropOnAndResize(frmScrollTime& w, const QString& archive)
    {
        w.show();
        w.resize(560, 600);
        QApplication::processEvents();
        EXPECT_TRUE(fixtures::DropFiles(w, {archive}));
        settle(w);
        showAtTestSize(w);
        settle(w);
    }
    // A copy of the archive whose member `name` holds `bytes`, or, without them, the archive
    // without that member.
    QString withMember(const QString& archive, const QString& name, const std::optional<QByteArray>& bytes)
    {
        const QString copy = archives.path() + (bytes ? QStringLiteral("/other-") : QStringLiteral("/earlier-")) +
                             QFileInfo(archive).fileName();
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(archive, copy));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(copy).constData(), 0, &error);
        EXPECT_NE(z, nullptr);
        if (z) {
            const zip_int64_t at = zip_name_locate(z, name.toUtf8().constData(), 0);
            EXPECT_GE(at, 0) << "the archive carries the member";
            if (at >= 0 && bytes) {
                zip_source_t* source = zip_source_buffer(z, bytes->constData(), zip_uint64_t(bytes->size()), 0);
                EXPECT_EQ(zip_file_replace(z, zip_uint64_t(at), source, 0), 0);
            } else if (at >= 0) {
                zip_delete(z, zip_uint64_t(at));
            }
            EXPECT_EQ(zip_close(z), 0);
        }
        return copy;
    }
    // A copy of the archive whose member of the shown state holds `bytes`, or, without them, the
    // archive as an earlier build wrote it: without that member.
    QString withShownMember(const QString& archive, const std::optional<QByteArray>& bytes)
    {
        return withMember(archive, kShownMember, bytes);
    }
    QString earlier(const QString& archive) { return withShownMember(archive, std::nullopt); }
    // The bytes of the member `name` as the archive holds it.
    static QByteArray memberOf(const QString& archive, const QString& name)
    {
        QByteArray bytes;
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        EXPECT_NE(z, nullptr);
        if (!z)
            return bytes;
        zip_stat_t stat;
        zip_file_t* f = nullptr;
        if (zip_stat(z, name.toUtf8().constData(), 0, &stat) == 0 && (f = zip_fopen(z, name.toUtf8().constData(), 0))) {
            bytes.resize(qsizetype(stat.size));
            EXPECT_EQ(zip_fread(f, bytes.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(f);
        }
        zip_close(z);
        EXPECT_FALSE(bytes.isEmpty()) << "the archive carries the member";
        return bytes;
    }
    static QByteArray shownMember(const QString& archive) { return memberOf(archive, kShownMember); }

    QTemporaryDir archives;
    QString archivePath;
};

// The sessions an archive is saved and opened in: German then English, and the reverse.
struct Sessions {
    const char* save;
    const char* open;
};

class ArchiveAsSavedStates : public ArchiveAsSaved, public ::testing::WithParamInterface<State> {};

// What axis Y shows of a file's data: whether it is there, the colours of its line and numbers,
// and whether it numbers its scale at all.
std::string axisYShown(frmScrollTime& w)
{
    const Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
    return QStringLiteral("Y shown %1 line %2 numbers %3 numbered %4")
        .arg(y.isShown())
        .arg(colourName(y.lineColor()), colourName(y.valueLabelColor()))
        .arg(!y.texts().empty())
        .toStdString();
}

} // namespace

// Saved in each state and dropped on a new window (another slot, a program that never used it;
// then the slot that saved it, after its window closed): the window as it was saved.
TEST_P(ArchiveAsSavedStates, OpensAsSaved)
{
    const State& state = GetParam();
    for (const Sessions sessions : {Sessions{"de_DE", "en_US"}, Sessions{"en_US", "de_DE"}}) {
        SCOPED_TRACE(std::string(sessions.save) + " to " + sessions.open);
        for (const int16_t slot : {kSavingSlot, kFreshSlot})
            ResetSlot(slot);
        std::string saved;
        std::string savedReset;
        std::string oneAxis;
        std::string ofAFile;
        QString archive;
        {
            const fixtures::ScopedSession session(sessions.save);
            {
                frmScrollTime w(kSavingSlot);
                open(w, state.penStrokes);
                run(w, state.steps);
                saved = shown(w);
                archive = save(w, QString::fromLatin1(state.name) + QStringLiteral(".qvb"));
                zoomReset(w);
                savedReset = shown(w);
                w.close();
            }
            // The same steps in a window of its own, then to one Y axis.
            ResetSlot(kCheckSlot);
            frmScrollTime check(kCheckSlot);
            open(check, state.penStrokes);
            ofAFile = axisYShown(check);
            run(check, state.steps);
            zoomReset(check);
            ChooseScaleMode(check, 0);
            settle(check);
            oneAxis = shown(check);
            check.close();
        }
        const fixtures::ScopedSession session(sessions.open);
        {
            frmScrollTime fresh(kFreshSlot);
            dropOnAndResize(fresh, archive);
            EXPECT_EQ(shown(fresh), saved) << "in a slot never used";
            zoomReset(fresh);
            EXPECT_EQ(shown(fresh), savedReset) << "zoom reset in a slot never used";
            channelSettingsOk(fresh);
            EXPECT_EQ(shown(fresh), savedReset) << "the channel settings' OK in a slot never used";
            ChooseScaleMode(fresh, 0);
            settle(fresh);
            EXPECT_EQ(shown(fresh), oneAxis) << "taken to one Y axis in a slot never used";
            fresh.close();
        }
        {
            // The slot's next file, with what the window of the archive left in the slot.
            frmScrollTime next(kFreshSlot);
            open(next, state.penStrokes);
            EXPECT_EQ(axisYShown(next), ofAFile) << "the next file of the slot";
            next.close();
        }
        {
            frmScrollTime again(kSavingSlot);
            dropOn(again, archive);
            EXPECT_EQ(shown(again), saved) << "in the slot that saved it";
            again.close();
        }
        EXPECT_TRUE(messages.shown().empty()) << (messages.shown().empty() ? "" : messages.shown().front().text.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(States, ArchiveAsSavedStates, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<State>& info) { return std::string(info.param.name); });

namespace {

// The lines of a look that tell the scale mode and axes Y and Y2 (range, numbers, title, grid).
std::vector<std::string> axisLines(const std::string& look)
{
    std::vector<std::string> lines;
    for (const QString& line : QString::fromStdString(look).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Y ")) || line.startsWith(QStringLiteral("Y2 ")) ||
            line.startsWith(QStringLiteral("scale ")))
            lines.push_back(line.toStdString());
    }
    return lines;
}

} // namespace

// An archive of an earlier build (without the member of what the window showed) saved in a mode
// of per-channel scales opens on one Y axis with the limits, numbers and grid a load of its data
// gives, every channel inside the plot, before and after a zoom reset; in a slot never used and in
// the one that saved it.
TEST_F(ArchiveAsSaved, EarlierBuildsArchiveOpensOnOneAxisOfItsValues)
{
    const fixtures::ScopedSession session("de_DE");
    std::string ofTheData;
    {
        frmScrollTime check(kCheckSlot);
        open(check, false);
        ofTheData = shown(check);
        check.close();
    }
    for (const State& state : {State{"MultiScale", {Step::MultiScale}}, State{"TwoAxes", {Step::TwoAxes}},
                               State{"MultiScaleAndZoomed", {Step::MultiScale, Step::Zoom}}}) {
        SCOPED_TRACE(state.name);
        for (const int16_t slot : {kSavingSlot, kFreshSlot})
            ResetSlot(slot);
        QString archive;
        {
            frmScrollTime w(kSavingSlot);
            open(w, false);
            run(w, state.steps);
            archive = earlier(save(w, QString::fromLatin1(state.name) + QStringLiteral(".qvb")));
            w.close();
        }
        for (const int16_t slot : {kFreshSlot, kSavingSlot}) {
            SCOPED_TRACE(slot == kFreshSlot ? "in a slot never used" : "in the slot that saved it");
            frmScrollTime w(slot);
            dropOn(w, archive);
            EXPECT_EQ(Slot(slot).gScaleSetting.ScaleMode, 0);
            EXPECT_EQ(Slot(slot).gMultiScale, 0);
            EXPECT_EQ(channelsOutsidePlot(w), std::vector<int>{});
            if (state.steps.size() == 1) {
                EXPECT_EQ(axisLines(shown(w)), axisLines(ofTheData));
            }
            // Back through the zoom levels the archive kept, then to the whole data.
            w.ToolbarButton(2, 1)->trigger();
            settle(w);
            EXPECT_EQ(channelsOutsidePlot(w), std::vector<int>{}) << "a zoom level back";
            zoomReset(w);
            EXPECT_EQ(channelsOutsidePlot(w), std::vector<int>{}) << "zoom reset";
            EXPECT_EQ(axisLines(shown(w)), axisLines(ofTheData)) << "zoom reset";
            w.close();
        }
        EXPECT_TRUE(messages.shown().empty()) << (messages.shown().empty() ? "" : messages.shown().front().text.toStdString());
    }
}

// The member of the shown state altered in an archive saved by the Save button, opened by a drop:
// a member that cannot be read (holding more than it may, no section of ours, binary bytes,
// nothing) opens the archive as one of an earlier build does; a range line that cannot be read
// leaves out that channel's range only, each other range taken as the member holds it. Either way
// the message names the display settings as reset.
TEST_F(ArchiveAsSaved, ShownStateMemberOrLineThatCannotBeReadIsLeftOutAndNamed)
{
    const fixtures::ScopedSession session("en_US");
    QString archive;
    {
        frmScrollTime w(kSavingSlot);
        open(w, false);
        run(w, {Step::MultiScale});
        archive = save(w, QStringLiteral("multi.qvb"));
        w.close();
    }
    // The saved member with a range of its own on each channel's line (channel c from -c to
    // 1000 + 7c), the line of channel 3 unreadable.
    QString member = QString::fromUtf8(shownMember(archive));
    static const QRegularExpression range(QStringLiteral("Scale(\\d+)=[^;\r\n]*;[^;\r\n]*;"));
    QString ranged;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : range.globalMatch(member)) {
        const int c = m.captured(1).toInt();
        ranged += member.mid(at, m.capturedStart() - at);
        ranged += c == 3 ? QStringLiteral("Scale3=x;") : QStringLiteral("Scale%1=%2;%3;").arg(c).arg(-c).arg(1000 + 7 * c);
        at = m.capturedEnd();
    }
    ranged += member.mid(at);
    ASSERT_TRUE(ranged.contains(QStringLiteral("Scale%1=").arg(kChannels))) << member.toStdString();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool asEarlierBuild;
    };
    const Case cases[] = {
        {"too large", "[Shown]\r\nScaleMode=2\r\n" + QByteArray(80 * 1024, ' '), true},
        {"no section of ours", QByteArrayLiteral("ScaleMode=2\r\nSidePanelList=1\r\n"), true},
        {"binary bytes", QByteArray::fromHex("504b0304ff00fe1a00e9c3b7000102030405ffd8ffe0"), true},
        {"empty", QByteArray(), true},
        {"one range line that cannot be read", ranged.toUtf8(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSlot(kFreshSlot);
        const size_t before = messages.shown().size();
        frmScrollTime w(kFreshSlot);
        dropOn(w, withShownMember(archive, c.bytes));
        const ScaleSetting& scales = Slot(kFreshSlot).gScaleSetting;
        if (c.asEarlierBuild) {
            EXPECT_EQ(scales.ScaleMode, 0);
            EXPECT_EQ(channelsOutsidePlot(w), std::vector<int>{});
        } else {
            EXPECT_EQ(scales.ScaleMode, 2);
            for (int ch = 1; ch <= kChannels; ++ch) {
                SCOPED_TRACE(ch);
                const ScaleEntry& e = scales.Entries[size_t(ch - 1)];
                if (ch == 3) {
                    EXPECT_NE(e.Low, QStringLiteral("x"));
                    continue;
                }
                EXPECT_EQ(e.Low, QString::number(-ch));
                EXPECT_EQ(e.High, QString::number(1000 + 7 * ch));
            }
        }
        EXPECT_EQ(messages.shown().size(), before + 1) << "the display settings named as reset";
        if (messages.shown().size() > before) {
            EXPECT_TRUE(messages.shown().back().text.contains(GetLangText(720)));
        }
        w.close();
    }
}

// The value range of the member altered in an archive saved by the Save button, opened by a drop:
// a range the chart cannot divide as it is (two neighbouring doubles near 1e16 or -1e16, also
// after a sound range line; near 1e-300; the smallest denormals; a distance that overflows; ends
// beyond 1e249) is left out and the display settings named as reset: the window opens on the
// range of its data, its Y axis numbered as without the line.
TEST_F(ArchiveAsSaved, ValueRangeTheChartCannotDivideIsLeftOutAndNamed)
{
    const fixtures::ScopedSession session("en_US");
    QString archive;
    {
        frmScrollTime w(kSavingSlot);
        open(w, false);
        archive = save(w, QStringLiteral("range.qvb"));
        w.close();
    }
    const QString member = QString::fromUtf8(shownMember(archive));
    static const QRegularExpression rangeLine(QStringLiteral("ValueRange=[^\r\n]*\r\n"));
    ASSERT_TRUE(member.contains(rangeLine)) << member.toStdString();
    const QString sound = rangeLine.match(member).captured(0);
    const QString withoutRange = QString(member).remove(rangeLine);
    // The window of the data's own range: the archive without the line.
    std::pair<double, double> ofTheData;
    {
        ResetSlot(kFreshSlot);
        frmScrollTime w(kFreshSlot);
        dropOn(w, withShownMember(archive, withoutRange.toUtf8()));
        const Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
        ofTheData = {y.min(), y.max()};
        w.close();
    }
    ASSERT_TRUE(messages.shown().empty());
    struct Case {
        const char* name;
        QString lines;
    };
    const Case cases[] = {
        {"two neighbouring doubles", QStringLiteral("ValueRange=1e16;1.0000000000000002e16\r\n")},
        {"two neighbouring doubles below zero", QStringLiteral("ValueRange=-1.0000000000000002e16;-1e16\r\n")},
        {"after a sound range", sound + QStringLiteral("ValueRange=1e16;1.0000000000000002e16\r\n")},
        {"near 1e-300", QStringLiteral("ValueRange=1e-300;2e-300\r\n")},
        {"the smallest denormals", QStringLiteral("ValueRange=4.9406564584124654e-324;9.8813129168249309e-324\r\n")},
        {"a distance that overflows", QStringLiteral("ValueRange=-1.7e308;1.7e308\r\n")},
        {"ends beyond 1e249", QStringLiteral("ValueRange=1e300;1e301\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSlot(kFreshSlot);
        const size_t before = messages.shown().size();
        frmScrollTime w(kFreshSlot);
        dropOn(w, withShownMember(archive, (withoutRange + c.lines).toUtf8()));
        Chart& chart = *w.widgets().Chart2D1[0];
        EXPECT_TRUE(fixtures::AxisNumbersReadable(chart, AxisId::Y, 2, 40));
        EXPECT_EQ(chart.axis(AxisId::Y).min(), ofTheData.first);
        EXPECT_EQ(chart.axis(AxisId::Y).max(), ofTheData.second);
        EXPECT_EQ(channelsOutsidePlot(w), std::vector<int>{});
        ASSERT_EQ(messages.shown().size(), before + 1) << "the display settings named as reset";
        EXPECT_TRUE(messages.shown().back().text.contains(GetLangText(720)));
        w.close();
    }
}

// A window whose logarithmic axis Y shows values far beyond the reach of a linear one
// (1E+295 .. 1E+300, 1E-300 .. 1E-290) is saved and opened again: the archive keeps the range it
// showed and opens without a word. The same range on a linear axis is no range of a window: it is
// left out and named.
TEST_F(ArchiveAsSaved, ALogarithmicValueRangeOpensAsSavedWhereALinearAxisCouldNotShowIt)
{
    const fixtures::ScopedSession session("en_US");
    const std::pair<double, double> ranges[] = {{1e295, 1e300}, {1e-300, 1e-290}};
    for (const auto& [low, high] : ranges) {
        SCOPED_TRACE(low);
        for (const bool logarithmic : {true, false}) {
            SCOPED_TRACE(logarithmic ? "logarithmic" : "linear");
            QString archive;
            {
                ResetSlot(kSavingSlot);
                frmScrollTime w(kSavingSlot);
                open(w, false);
                Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
                y.setLogarithmic(true);
                y.setMax(high);
                y.setMin(low);
                ASSERT_EQ(std::pair(y.min(), y.max()), std::pair(low, high));
                archive = save(w, QStringLiteral("log.qvb"));
                w.close();
            }
            if (!logarithmic) {
                // The chart state of the same window with its axis linear.
                QString member = QString::fromUtf8(shownMember(archive));
                ASSERT_TRUE(member.contains(QStringLiteral("ValueRange="))) << member.toStdString();
                ResetSlot(kSavingSlot);
                frmScrollTime w(kSavingSlot);
                open(w, false);
                const QString linear = save(w, QStringLiteral("linear.qvb"));
                w.close();
                static const QRegularExpression rangeLine(QStringLiteral("ValueRange=[^\r\n]*\r\n"));
                const QString kept = rangeLine.match(member).captured(0);
                archive = withShownMember(linear, (QString::fromUtf8(shownMember(linear)).remove(rangeLine) + kept).toUtf8());
            }
            ResetSlot(kFreshSlot);
            const size_t before = messages.shown().size();
            frmScrollTime w(kFreshSlot);
            dropOn(w, archive);
            const Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
            EXPECT_EQ(y.isLogarithmic(), logarithmic);
            if (logarithmic) {
                EXPECT_EQ(std::pair(y.min(), y.max()), std::pair(low, high));
                EXPECT_EQ(messages.shown().size(), before) << "opens without a word";
            } else {
                EXPECT_TRUE(IsShownAxisRange(y.min(), y.max()));
                ASSERT_EQ(messages.shown().size(), before + 1) << "the display settings named as reset";
                EXPECT_TRUE(messages.shown().back().text.contains(GetLangText(720)));
            }
            w.close();
        }
    }
}

// An archive saved by the Save button in the display of two axes (axis Y numbers channel 1's
// scale), its window record then giving channel 1 other scale ends, opened by a drop. Ends of any
// size the value axis numbers are written as the axis writes its own numbers (exponent form for
// -1E+200 .. 1E+200 and for 2E-12 .. 8E-12), and axis Y shows a few short distinct numbers. Ends
// too near to tell apart at their size (1e16 and its neighbour, as a file of full double
// precision gives them) are no damage: they stand for no range, as equal ends do, and are kept
// without a word. Ends no window holds (beyond 1E+249, 1e-300 .. 2e-300, NaN, infinite,
// 0 .. 5e-324, infinite or 1e300 at both ends) are left out: channel 1 takes the range of its
// values, axis Y numbers it, and the message names the archive with the channel scales.
TEST_F(ArchiveAsSaved, ScaleEndsOfTheWindowRecordAreKeptOrLeftOutAndNamed)
{
    // With PLOTWISE_SHOTS the windows as each case opens them, in the session's language.
    std::optional<fixtures::SessionLanguage> language;
    if (!fixtures::picturesFolder().isEmpty())
        language.emplace(program);
    const QString record = QStringLiteral("TrndParaSet.sys");
    QString archive;
    {
        frmScrollTime w(kSavingSlot);
        open(w, false);
        run(w, {Step::TwoAxes});
        archive = save(w, QStringLiteral("scales.qvb"));
        w.close();
    }
    const QByteArray sound = memberOf(archive, record);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    enum class Kept { Numbered, NoRange, LeftOut };
    struct Case {
        const char* name;
        double low, high;
        Kept kept;
    };
    const Case cases[] = {
        {"of 1e200", -1e200, 1e200, Kept::Numbered},
        {"of a pressure gauge", 2e-12, 8e-12, Kept::Numbered},
        {"1e16 and its neighbour", 1e16, std::nextafter(1e16, kInf), Kept::NoRange},
        {"of 1e300", -1e300, 1e300, Kept::LeftOut},
        {"near 1e-300", 1e-300, 2e-300, Kept::LeftOut},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 100, Kept::LeftOut},
        {"infinite", 0, kInf, Kept::LeftOut},
        {"infinite at both ends", kInf, kInf, Kept::LeftOut},
        {"1e300 at both ends", 1e300, 1e300, Kept::LeftOut},
        {"up to the smallest denormal", 0, std::numeric_limits<double>::denorm_min(), Kept::LeftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray changed = fixtures::windowRecordWithScale(sound, 1, c.low, c.high);
        ASSERT_FALSE(changed.isEmpty());
        const QString copy = withMember(archive, record, changed);
        ResetSlot(kFreshSlot);
        const size_t before = messages.shown().size();
        frmScrollTime w(kFreshSlot);
        dropOn(w, copy);
        ASSERT_NE(Slot(kFreshSlot).gMultiScale, 0) << "two axes, as saved";
        const Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
        QStringList numbers;
        for (const AxisText& t : y.texts()) {
            if (!t.text.isEmpty())
                numbers << t.text;
        }
        // A scale of no range has no numbers on the axis of its percents.
        if (c.kept != Kept::NoRange) {
            EXPECT_GE(numbers.size(), 2) << numbers.join(u' ').toStdString();
        }
        EXPECT_EQ(numbers.removeDuplicates(), 0) << numbers.join(u' ').toStdString();
        for (const QString& number : numbers)
            EXPECT_LE(number.size(), 24) << number.left(80).toStdString();
        const std::optional<double> low = datafiles::ScaleTextNumber(Slot(kFreshSlot).gChannelTable[1].ScaleLow);
        const std::optional<double> high = datafiles::ScaleTextNumber(Slot(kFreshSlot).gChannelTable[1].ScaleHigh);
        ASSERT_TRUE(low && high);
        if (c.kept != Kept::LeftOut) {
            EXPECT_EQ(messages.shown().size(), before);
            // As the window record gives them, to their last digit.
            EXPECT_EQ(*low, c.low);
            EXPECT_EQ(*high, c.high);
            for (const QString& number : numbers)
                EXPECT_TRUE(number.contains(u'E')) << number.toStdString();
        } else {
            ASSERT_EQ(messages.shown().size(), before + 1) << "the channel scales named as reset";
            const QString message = messages.shown().back().text;
            EXPECT_TRUE(message.contains(GetLangText(801))) << message.toStdString();
            EXPECT_TRUE(message.contains(QFileInfo(copy).fileName())) << message.toStdString();
            // The range of channel 1's values (200 .. 900).
            EXPECT_GE(*low, 190);
            EXPECT_LE(*high, 910);
            EXPECT_LT(*low, *high);
        }
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ScaleEnds-%1").arg(&c - cases)));
        }
        w.close();
    }
}

namespace {

// Pictures of windows in the states an archive did not keep, as saved and as opened in a slot
// never used (then taken to one Y axis, where they had another scale mode), in the session's
// language.
class PicturesArchiveAsSaved : public ArchiveAsSaved {};

} // namespace

TEST_F(PicturesArchiveAsSaved, SavedAndOpened)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    const fixtures::SessionLanguage language(program);
    for (const State& state : kStates) {
        const QString name = QString::fromLatin1(state.name);
        if (name != u"MultiScale" && name != u"VerticalMultiScale" && name != u"TwoAxes" && name != u"ValueList" &&
            name != u"CalculationLines" && name != u"PenStrokesHorizontal")
            continue;
        for (const int16_t slot : {kSavingSlot, kFreshSlot})
            ResetSlot(slot);
        QString archive;
        {
            frmScrollTime w(kSavingSlot);
            open(w, state.penStrokes);
            run(w, state.steps);
            EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ArchiveAsSaved-%1-saved").arg(name)));
            archive = save(w, name + QStringLiteral(".qvb"));
            w.close();
        }
        frmScrollTime fresh(kFreshSlot);
        dropOnAndResize(fresh, archive);
        EXPECT_TRUE(fixtures::SessionLanguage::save(fresh, QStringLiteral("ArchiveAsSaved-%1-opened").arg(name)));
        if (Slot(kFreshSlot).gScaleSetting.ScaleMode != 0) {
            ChooseScaleMode(fresh, 0);
            settle(fresh);
            EXPECT_TRUE(fixtures::SessionLanguage::save(fresh, QStringLiteral("ArchiveAsSaved-%1-opened-one-axis").arg(name)));
        }
        fresh.close();
    }
}
