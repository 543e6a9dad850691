// Channels whose values lie on an end of the value axis, opened from a CSV file as a user opens it
// (dropped on the window) and shown on each kind of axis a user chooses: the plain Y axis, the Y2
// axis and a multi-scale column (the channel settings' scale modes), and a logarithmic Y axis (the
// Y-axis dialog), as a line or as symbols (the line-style dialog). Every such trace is drawn along
// the plot's edge, never cut away.

#include "trendwindow/ChartWindowFixture.h"
#include "trendwindow/RoundTripSteps.h"
#include "trendwindow/ScaleModeChoice.h"

#include "appearance/frmTrndStyleSet.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "foundation/Language.h"
#include "trendwindow/TrendWindowControls.h"
#include "workspace/ShellDialog.h"

#include <QImage>

#include <functional>
#include <optional>

using namespace platform::chart;

namespace {

using chartwindow::kSlot;

class AxisEndTraces : public chartwindow::ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        // Texts up to those of the axis dialogs.
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
        TrMdiForm::unload();
    }
    // The window loaded, its commands enabled as a load leaves them.
    void loadShown()
    {
        load();
        TrendControlsEnable(window);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        window.close();
        ChartWindowTest::TearDown();
    }

    // The file of two channels, `rows` rows a second apart, dropped on the window.
    void open(const QString& name, const std::vector<fixtures::CsvColumn>& columns,
              const std::function<QStringList(int)>& row, int rows)
    {
        fixtures::CsvFile file;
        file.columns = columns;
        for (int r = 0; r < rows; ++r)
            file.rows.push_back(row(r));
        env.program.writeFile(name, file.build());
        ASSERT_TRUE(fixtures::DropFiles(trend(), {env.program.path() + name}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, rows);
    }

    // The Y axis made logarithmic in the Y-axis dialog (view command 11), its limits automatic.
    void makeLogarithmic()
    {
        EXPECT_TRUE(ChooseLogarithmic(window, true));
        ASSERT_TRUE(trend().axis(AxisId::Y).isLogarithmic());
    }

    // How many pixel columns between points `from` and `to` of series s show none of the series'
    // colour inside the plot; the first such column in `firstMissing`.
    int columnsWithoutTrace(int s, int from, int to, int* firstMissing = nullptr)
    {
        trend().flushDraw();
        const QImage image = trend().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb colour = toQColor(trend().chartGroup().series(s).line().color).rgb() & 0xFFFFFF;
        const QRect plot = trend().chartArea().plotRect();
        const int x0 = pixelOf(from, s).x() + 1, x1 = pixelOf(to, s).x() - 1;
        int missing = 0;
        for (int x = x0; x <= x1; ++x) {
            bool found = false;
            for (int y = plot.top(); y <= plot.bottom() && !found; ++y)
                found = (image.pixel(x, y) & 0xFFFFFF) == colour;
            if (!found && missing++ == 0 && firstMissing)
                *firstMissing = x;
        }
        return missing;
    }
};

// The kinds of axis a user puts a channel on.
enum class Kind { Y, Y2, MultiScale, Log };

} // namespace

// A table of files whose second channel lies on an end of its range: exactly on a round end, a
// hair above it and a hair below it, at the top and at the bottom; each file on each kind of axis,
// with few points and with many points a pixel column. The range runs from 10 to 100 (or from 0.7
// to 1.6): the channel's first value is the other end, then it stays at its end. An automatic
// range holds every value, and every such trace shows in every pixel column of its time inside
// the plot.
TEST_F(AxisEndTraces, ATraceOnAnEndOfItsRangeIsDrawnAlongThePlotsEdge)
{
    loadShown();
    struct End {
        const char* name;
        const char* other; // the first value: the range's other end
        QStringList values; // the values taken in turn after it
    };
    const End ends[] = {
        {"on the top", "10", {"100"}},
        {"a hair above the top", "10", {"100", "100.0000002", "100.0000004", "100.0000006", "100.0000008"}},
        {"a hair below the top", "10", {"99.9999992", "99.9999994", "99.99999", "99.999992", "99.999998"}},
        {"on the bottom", "100", {"10"}},
        {"a hair above the bottom", "100", {"10", "10.0000002", "10.0000004", "10.0000006", "10.0000008"}},
        {"a hair below the bottom", "100", {"9.9999992", "9.9999994", "9.99999", "9.999992", "9.9999998"}},
        // 0.7 / 0.1 is a hair below 7, and 7 x 0.1 a hair above 0.7: the round end passes the value.
        {"on a bottom end a multiple of a tenth", "1.6", {"0.7"}},
    };
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Y, "Y axis"}, {Kind::Y2, "Y2 axis"}, {Kind::MultiScale, "multi-scale column"}, {Kind::Log, "logarithmic"}};
    const std::vector<fixtures::CsvColumn> columns = {{QStringLiteral("Other"), QStringLiteral("u")},
                                                      {QStringLiteral("Edge"), QStringLiteral("u")}};
    for (const auto& [kind, kindName] : kinds) {
        for (const End& end : ends) {
            for (const int rows : {600, 5000}) {
                SCOPED_TRACE(std::string(kindName) + ", " + end.name + ", " + std::to_string(rows) + " rows");
                open(QStringLiteral("edge.csv"), columns,
                     [&](int r) {
                         const QString other = QString::fromLatin1(end.other);
                         if (r == 0)
                             return QStringList{end.values.front(), other};
                         return QStringList{other, end.values[(r - 1) % end.values.size()]};
                     },
                     rows);
                const int mode = kind == Kind::Y2 ? 1 : kind == Kind::MultiScale ? 2 : 0;
                if (Slot(kSlot).gScaleSetting.ScaleMode != mode)
                    ChooseScaleMode(window, mode);
                ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, mode);
                if (kind == Kind::Log)
                    makeLogarithmic();
                else
                    ASSERT_FALSE(trend().axis(AxisId::Y).isLogarithmic());
                if (kind == Kind::Y2) {
                    ASSERT_EQ(Slot(kSlot).gYAxisCh[1], 2) << "the channel is the one on Y2";
                    ASSERT_TRUE(trend().axis(AxisId::Y2).isShown());
                }
                const Axis y = trend().axis(AxisId::Y);
                if (mode == 0) {
                    // The automatic range holds every value.
                    const Statistics values = trend().chartGroup().series(2).statistics();
                    EXPECT_LE(y.min(), values.minimum);
                    EXPECT_GE(y.max(), values.maximum);
                }
                int first = -1;
                const int missing = columnsWithoutTrace(2, 2, rows, &first);
                EXPECT_EQ(missing, 0) << "first at column " << first << "; axis " << y.min() << " .. " << y.max()
                                      << ", value " << trend().chartGroup().series(2).y(rows) << " at row "
                                      << pixelOf(rows, 2).y() << " of the plot's rows "
                                      << trend().chartArea().plotRect().top() << " .. "
                                      << trend().chartArea().plotRect().bottom();
            }
        }
    }
}

// A channel drawn as small symbols alone (the line-style dialog: symbols, the box of size 1),
// its values on the top end of its range: every point's symbol shows inside the plot, on its top
// row, not beyond it.
TEST_F(AxisEndTraces, SymbolsOnAnEndOfTheRangeAreDrawnInsideThePlot)
{
    loadShown();
    constexpr int kRows = 60;
    const std::vector<fixtures::CsvColumn> columns = {{QStringLiteral("Other"), QStringLiteral("u")},
                                                      {QStringLiteral("Edge"), QStringLiteral("u")}};
    open(QStringLiteral("edge.csv"), columns,
         [](int r) {
             return r == 0 ? QStringList{QStringLiteral("100"), QStringLiteral("10")}
                           : QStringList{QStringLiteral("10"), QStringLiteral("100")};
         },
         kRows);
    using Style = appearance::frmTrndStyleSet;
    roundtrip::InDialog<Style>([&] { fixtures::ClickToolbarButton(window.widgets().Toolbar2, 10); }, [](Style& d) {
        fixtures::pickEntry(d.grid(), Style::ColShow, 2, 2);  // symbols
        fixtures::pickEntry(d.grid(), Style::ColShape, 2, 2); // the box
        fixtures::typeInCell(d.grid(), Style::ColSymbolSize, 2, QStringLiteral("1"));
        fixtures::ClickButton(d.okButton());
    });
    const Series edge = trend().chartGroup().series(2);
    ASSERT_EQ(edge.line().pattern, LinePattern::None);
    ASSERT_EQ(edge.symbol().shape, SymbolShape::Box);
    ASSERT_EQ(edge.symbol().size, 1);
    trend().flushDraw();
    const QImage image = trend().toImage().convertToFormat(QImage::Format_RGB32);
    // The symbol's colour, give or take the smoothing of its edges (a pixel nine tenths covered).
    const QColor colour = toQColor(edge.symbol().color);
    const auto symbolAt = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                   std::abs(c.blue() - colour.blue()) <=
               60;
    };
    const QRect plot = trend().chartArea().plotRect();
    int missing = 0, first = -1;
    for (int p = 2; p <= kRows; ++p) {
        const int x = pixelOf(p, 2).x();
        bool found = false;
        for (int column = x - 2; column <= x + 2 && !found; ++column)
            found = symbolAt(column, plot.top());
        if (!found && missing++ == 0)
            first = p;
    }
    EXPECT_EQ(missing, 0) << "first at point " << first << " of the top row " << plot.top();
}

// The two files of the report, in the session's language: a channel Top of 100 ... 100.0000008
// beside Low of 90 ... 90.0000006, and Big of 1E16 + 0 ... 8 beside Big2 of 9E15. Both channels
// of each are drawn, on the ends of the automatic axis. With PLOTWISE_SHOTS set, the windows are
// saved as pictures.
TEST_F(AxisEndTraces, BothChannelsOfAFileOnTheEndsOfItsRangeAreDrawn)
{
    fixtures::SessionLanguage session(env.program);
    loadShown();
    struct File {
        const char* name;
        fixtures::CsvColumn high, low;
        std::function<QStringList(int)> row;
    };
    const File files[] = {
        {"TopLow", {QStringLiteral("Top"), QStringLiteral("u")}, {QStringLiteral("Low"), QStringLiteral("u")},
         [](int r) {
             return QStringList{QStringLiteral("100.000000%1").arg(2 * (r % 5)), QStringLiteral("90.000000%1").arg(2 * (r % 4))};
         }},
        {"BigBig2", {QStringLiteral("Big"), QStringLiteral("u")}, {QStringLiteral("Big2"), QStringLiteral("u")},
         [](int r) { return QStringList{QStringLiteral("1000000000000000%1").arg(2 * (r % 5)), QStringLiteral("9E15")}; }},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        open(QStringLiteral("%1.csv").arg(QLatin1StringView(f.name)), {f.high, f.low}, f.row, 600);
        for (int s = 1; s <= 2; ++s) {
            int first = -1;
            EXPECT_EQ(columnsWithoutTrace(s, 1, 600, &first), 0) << "channel " << s << ", first at column " << first;
        }
        if (!fixtures::picturesFolder().isEmpty()) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("AxisEnd-%1").arg(QLatin1StringView(f.name))));
        }
    }
}

// A CSV file of an ordinary channel beside one of values at the largest double (beyond ±1E+249,
// where a linear value axis places nothing), dropped on the window: one message names that channel
// as the window opens. Made logarithmic in the Y-axis dialog (an axis that reaches positive values
// of any size), the window says nothing; made linear again, and switched to the multi-scale
// display in the channel settings (where the channel is a percentage of its scale as large), it
// names it again each time. A file whose channel holds the negative of the largest double names
// that one; a file of ordinary values names none.
// A CSV file whose second channel holds ordinary values and, at two rows, the largest double and
// its negative, dropped on the window in an English, a German and a Japanese session: its values
// within the axis's reach are drawn, and the message that names the channel says that the values
// beyond ±1E+249 are not drawn, never that the channel is not.
TEST_F(AxisEndTraces, TheMessageOfAChannelPartlyBeyondTheAxissReachNamesTheValuesNotDrawn)
{
    loadShown();
    const struct {
        const char* session;
        const char* text;
    } sessions[] = {
        {"en_US", "Values beyond ±1E+249 in these channels are not drawn, out of a linear value axis's reach (their "
                  "other values are drawn; a logarithmic axis reaches positive values of any size):"},
        {"de_DE", "Werte jenseits von ±1E+249 in diesen Kanälen werden nicht gezeichnet, außerhalb der Reichweite einer "
                  "linearen Werteachse (ihre übrigen Werte werden gezeichnet; eine logarithmische Achse erreicht positive "
                  "Werte jeder Größe):"},
        {"ja_JP", "次のチャンネルの ±1E+249 を超える値は描画されていません。線形の値の軸では届きません（ほかの値は描画されて"
                  "います。対数の軸は正の値ならどの大きさにも届きます）:"},
    };
    const char* const mixed[] = {"1", "2", "3", "1.7976931348623157E+308", "4", "5", "-1.7976931348623157E+308", "3", "2", "1"};
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.session);
        const fixtures::ScopedSession session(s.session);
        const fixtures::SessionLanguage language(env.program, platform::LocaleInfo::fromName(QString::fromLatin1(s.session)));
        const size_t before = env.messages.shown().size();
        open(QStringLiteral("mixed.csv"), {{QStringLiteral("One"), QStringLiteral("V")}, {QStringLiteral("Mixed"), QStringLiteral("V")}},
             [&](int r) { return QStringList{QString::number(r % 4), QString::fromLatin1(mixed[r])}; }, 10);
        ASSERT_EQ(env.messages.shown().size(), before + 1);
        EXPECT_EQ(env.messages.shown().back().text.toStdString(), (QString::fromUtf8(s.text) + QStringLiteral("\nNo2 Mixed")).toStdString());
        EXPECT_EQ(columnsWithoutTrace(2, 1, 3), 0) << "the values within the reach are drawn";
        EXPECT_EQ(columnsWithoutTrace(2, 8, 10), 0) << "the values within the reach are drawn";
        if (!fixtures::picturesFolder().isEmpty()) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("PartlyBeyondTheReach-%1").arg(QLatin1String(s.session))));
        }
    }
}

TEST_F(AxisEndTraces, ChannelsBeyondTheReachOfALinearAxisAreNamed)
{
    loadShown();
    const auto openFile = [&](const char* tag, const char* value) {
        open(QStringLiteral("beyond.csv"), {{QStringLiteral("One"), QStringLiteral("V")}, {QString::fromLatin1(tag), QStringLiteral("V")}},
             [&](int r) { return QStringList{QString::number(r + 1), QString::fromLatin1(value)}; }, 3);
    };
    const auto messagesSince = [&](size_t from) {
        std::vector<std::string> texts;
        for (size_t i = from; i < env.messages.shown().size(); ++i)
            texts.push_back(env.messages.shown()[i].text.toStdString());
        return texts;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* named; // the channel named, nullptr for no message
    } const steps[] = {
        {"opened", [&] { ASSERT_NO_FATAL_FAILURE(openFile("Max", "1.7976931348623157E+308")); }, "No2 Max"},
        {"logarithmic", [&] { makeLogarithmic(); }, nullptr},
        {"linear again", [&] {
             EXPECT_TRUE(ChooseLogarithmic(window, false));
             EXPECT_FALSE(trend().axis(AxisId::Y).isLogarithmic()) << "the dialog takes the limits it shows";
         }, "No2 Max"},
        {"multi-scale", [&] {
             ChooseScaleMode(window, 2);
             EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
         }, "No2 Max"},
        {"the negative", [&] { ASSERT_NO_FATAL_FAILURE(openFile("Min", "-1.7976931348623157E+308")); }, "No2 Min"},
        {"an ordinary file", [&] { ASSERT_NO_FATAL_FAILURE(openFile("Two", "2")); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = env.messages.shown().size();
        step.act();
        std::vector<std::string> expected;
        if (step.named)
            expected.push_back((GetLangText(802) + QStringLiteral("\n") + QString::fromLatin1(step.named)).toStdString());
        EXPECT_EQ(messagesSince(before), expected);
    }
}
