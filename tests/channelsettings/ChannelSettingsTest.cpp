// The channel settings dialog opened from a trend window's toolbar and used as a user would:
// ticks, list picks and typed cells in its grid, the scale-mode buttons, Preview, OK and Cancel.

#include "ChannelSettingsFixture.h"

#include "datafiles/ScaleText.h"
#include "fixtures/AxisTexts.h"

#include "fixtures/Pictures.h"
#include "fixtures/ProgressWatch.h"
#include "fixtures/ScopedHook.h"
#include "channelsettings/ChannelScaleCheck.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "platform/shell/Shell.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/frmMarkerView.h"

#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QToolBar>

using namespace channelsettings_test;

namespace {

TEST_F(ChannelSettings, OpensFromTheToolbarAndThePopupWithAGridOfTheWindowsChannels)
{
    ASSERT_TRUE(window->ToolbarButton(1, 4)->isEnabled());
    ASSERT_TRUE(window->widgets().topmenu[3]->isEnabled());
    int rows = 0;
    const QString outcome = openDialog([&](frmRECSUB& d) {
        rows = d.grid().maxRows();
        EXPECT_EQ(d.windowTitle(), GetLangText(236));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColSource, 0), QStringLiteral("A\r\n") + GetLangText(139));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColSource, 3), QStringLiteral("No3"));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColTag, 2), QStringLiteral("CH2"));
        EXPECT_EQ(d.grid().checkValue(frmRECSUB::ColShown, 6), 1);
        EXPECT_EQ(d.grid().comboIndex(frmRECSUB::ColSource, 7), 0);
        EXPECT_TRUE(d.grid().isLocked(frmRECSUB::ColLow, 1)) << "one Y axis: no scale cells";
        EXPECT_EQ(d.formulaText(), QStringLiteral("C = A - B"));
    });
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(outcome, QString()) << "closed without OK";

    // The popup item runs the same command.
    bool opened = false;
    ShellDialog::setModalHook([&](ShellDialog&) { opened = true; });
    window->widgets().topmenu[3]->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(ChannelSettings, TheGridHasARowForEveryChannelOfAWideWindow)
{
    // A window of 200 channels gets 200 rows, one of more than 372 the 372 the tables hold.
    std::vector<std::vector<QString>> wide(200, std::vector<QString>{"1", "2"});
    FillTrendData(*window, wide);
    for (const int channels : {200, 380}) {
        SCOPED_TRACE(channels);
        Slot(kSlot).gDataChCount = int16_t(channels);
        int rows = 0;
        openDialog([&](frmRECSUB& d) { rows = d.grid().maxRows(); });
        EXPECT_EQ(rows, std::min(channels, 372));
    }
}

TEST_F(ChannelSettings, HideAndComputeChannelsFollowOnPreviewAndOk)
{
    const QString outcome = openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        clickCell(g, frmRECSUB::ColShown, 2);                  // hide channel 2
        pickEntry(g, frmRECSUB::ColSecond, 3, 5);              // 3 - 5
        EXPECT_TRUE(g.isLocked(frmRECSUB::ColConstant, 3));
        pickEntry(g, frmRECSUB::ColSource, 4, 3);              // row 4: 3 + 2.5
        pickEntry(g, frmRECSUB::ColOperation, 4, 1);
        typeInCell(g, frmRECSUB::ColConstant, 4, QStringLiteral("2.5"));
        EXPECT_EQ(d.formulaText(), QStringLiteral("No4 = No3 + 2.5"));
        EXPECT_EQ(g.foreColor(frmRECSUB::ColConstant, 4), platform::RGB(0, 0, 255));
        ClickButton(d.previewButton());
        EXPECT_FALSE(d.unloaded());
        EXPECT_EQ(series(2), std::vector<double>(8, kNoValue));
        EXPECT_EQ(series(4), column(3, [](double v) { return v + 2.5; }));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(outcome, QStringLiteral("CHSET"));
    std::vector<double> diff;
    for (int p = 0; p < 8; ++p)
        diff.push_back(kColumns[2][size_t(p)].toDouble() - kColumns[4][size_t(p)].toDouble());
    EXPECT_EQ(series(3), diff);
    EXPECT_EQ(series(4), column(3, [](double v) { return v + 2.5; }));
    EXPECT_EQ(series(2), std::vector<double>(8, kNoValue));
    EXPECT_EQ(Slot(kSlot).gChannelTable[3].SecondCh, 5);
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].Operation, 1);
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].Constant, 2.5);
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].Shown, 0);
    // Series 4 plots channel 3 and shows its alarms.
    EXPECT_EQ(window->alarms().At(4, 2, 1), 1);
    EXPECT_EQ(window->alarms().At(4, 2, 2), 2);
    EXPECT_EQ(window->alarms().At(4, 5, 1), 3);
    EXPECT_EQ(window->alarms().At(5, 4, 2), 2);
}

// The views of the window follow an OK of new channel settings: the sample list, which shows the
// columns of the settings it was opened with, closes; the marker view shows the rows and
// statistics of the new channels, as a view opened afresh does.
TEST_F(ChannelSettings, OkRefreshesTheMarkerViewAndClosesTheSampleList)
{
    const auto sheetOf = [](QWidget* view) {
        const Grid& g = *qobject_cast<frmMarkerView*>(view)->widgets().vaSpread1;
        QStringList out;
        for (int r = 0; r <= g.maxRows(); ++r) {
            QString line = g.isRowHidden(r) ? QStringLiteral("hidden") : QString();
            for (int c = 0; c <= g.maxCols(); ++c)
                line += u'|' + g.text(c, r);
            out << line;
        }
        return out;
    };
    fixtures::ClickToolbarButton(window->widgets().Toolbar1, 6);
    fixtures::ClickToolbarButton(window->widgets().Toolbar1, 5);
    QApplication::processEvents();
    QPointer<QWidget> view = window->satellites().markerView;
    QPointer<QWidget> list = window->satellites().sampleList;
    ASSERT_TRUE(view);
    ASSERT_TRUE(list && list->isVisible());
    const QStringList before = sheetOf(view);

    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        clickCell(g, frmRECSUB::ColShown, 2);     // hide channel 2
        pickEntry(g, frmRECSUB::ColSource, 4, 3); // row 4: 3 + 2.5
        pickEntry(g, frmRECSUB::ColOperation, 4, 1);
        typeInCell(g, frmRECSUB::ColConstant, 4, QStringLiteral("2.5"));
        ClickButton(d.okButton());
    });
    QApplication::processEvents();
    EXPECT_FALSE(list && list->isVisible());
    ASSERT_TRUE(view && view->isVisible());
    const QStringList after = sheetOf(view);
    EXPECT_NE(after, before);

    view->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fixtures::ClickToolbarButton(window->widgets().Toolbar1, 6);
    QApplication::processEvents();
    ASSERT_TRUE(window->satellites().markerView);
    EXPECT_EQ(after, sheetOf(window->satellites().markerView));
    window->satellites().markerView->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ChannelSettings, MultiScaleWithNewScaleEndsAndDecimals)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        ClickButton(d.modeButton(2));
        EXPECT_TRUE(d.perChannelScale());
        EXPECT_FALSE(g.isLocked(frmRECSUB::ColLow, 1));
        EXPECT_TRUE(g.isLocked(frmRECSUB::ColLow, 7)) << "no source channel";
        typeInCell(g, frmRECSUB::ColDecimals, 1, QStringLiteral("1"));
        typeInCell(g, frmRECSUB::ColLow, 1, QStringLiteral("0"));
        typeInCell(g, frmRECSUB::ColHigh, 1, QStringLiteral("50"));
        EXPECT_EQ(g.text(frmRECSUB::ColHigh, 1), QStringLiteral("50.0"));
        // An emptied scale end takes the upper bound.
        typeInCell(g, frmRECSUB::ColHigh, 2, QString());
        EXPECT_EQ(g.text(frmRECSUB::ColHigh, 2), QStringLiteral("300000"));
        typeInCell(g, frmRECSUB::ColHigh, 2, QStringLiteral("100"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    EXPECT_NE(Slot(kSlot).gMultiScale, 0);
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("0.0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("50.0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].Decimals, 1);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].High, QStringLiteral("50.0"));
    EXPECT_EQ(series(1), column(1, [](double v) { return PercentThroughTexts(v, 0, 50); }));
    const Axis y = window->widgets().Chart2D1[0]->axis(AxisId::Y);
    EXPECT_EQ(y.min(), 0);
    EXPECT_EQ(y.max(), 100);
}

TEST_F(ChannelSettings, YAndY2AxesAndBackToOneAxis)
{
    const QString outcome = openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(1));
        ClickButton(d.okButton());
    });
    EXPECT_EQ(outcome, QStringLiteral("CHSET"));
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 1);
    EXPECT_TRUE(window->widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
    EXPECT_EQ(series(2), column(2, [](double v) { return PercentThroughTexts(v, -100, 100); }));

    openDialog([&](frmRECSUB& d) {
        EXPECT_TRUE(d.perChannelScale()) << "opens in the window's mode";
        ClickButton(d.modeButton(0));
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 0);
    EXPECT_EQ(Slot(kSlot).gMultiScale, 0);
    EXPECT_FALSE(window->widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
    EXPECT_EQ(series(2), column(2));
}

TEST_F(ChannelSettings, CancelOrTheFrameAfterPreviewRestoresTheWindowExactly)
{
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame);
        const ChartState before = stateOf(*window);
        const QStringList settings = settingsOf(kSlot);
        const QString outcome = openDialog([&](frmRECSUB& d) {
            Grid& g = d.grid();
            ClickButton(d.modeButton(1));
            clickCell(g, frmRECSUB::ColShown, 1);
            pickEntry(g, frmRECSUB::ColSecond, 3, 5);
            // A new row on per-channel scales takes the scale of its source row.
            pickEntry(g, frmRECSUB::ColSource, 8, 2);
            EXPECT_EQ(g.text(frmRECSUB::ColHigh, 8), QStringLiteral("100"));
            clickCell(g, frmRECSUB::ColShown, 8);
            typeInCell(g, frmRECSUB::ColTag, 2, QStringLiteral("Flow"));
            typeInCell(g, frmRECSUB::ColHigh, 2, QStringLiteral("500"));
            ClickButton(d.previewButton());
            EXPECT_EQ(Slot(kSlot).gChCount, 8);
            EXPECT_NE(series(2), column(2));
            if (byFrame)
                d.close();
            else
                ClickButton(d.cancelButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(outcome, QString());
        EXPECT_EQ(settingsOf(kSlot), settings);
        expectSameState(stateOf(*window), before);
    }
}

TEST_F(ChannelSettings, AfterOkTheWindowIsWhatAFreshBuildOfTheSameSettingsGives)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        ClickButton(d.modeButton(1));
        clickCell(g, frmRECSUB::ColShown, 2);
        pickEntry(g, frmRECSUB::ColSecond, 3, 5);
        pickEntry(g, frmRECSUB::ColSource, 9, 5);
        clickCell(g, frmRECSUB::ColShown, 9);
        pickEntry(g, frmRECSUB::ColSource, 1, 3);
        typeInCell(g, frmRECSUB::ColTag, 9, QStringLiteral("Copy5"));
        ClickButton(d.previewButton());
        ClickButton(d.okButton());
    });
    ASSERT_EQ(Slot(kSlot).gChCount, 9);
    EXPECT_TRUE(env.messages.shown().empty());

    other = openWindow(kOtherSlot);
    TrendSlot& fresh = Slot(kOtherSlot);
    const TrendSlot& edited = Slot(kSlot);
    fresh.gChannelTable = edited.gChannelTable;
    fresh.gFileHeader = edited.gFileHeader;
    fresh.gScaleSetting = edited.gScaleSetting;
    fresh.gMultiScale = edited.gMultiScale;
    fresh.gChCount = edited.gChCount;
    other->session().applyChannelSettings({true, fresh.gFileHeader[1].FormatKind == 1, {}});
    other->ViewCommandExecute(2); // a new assignment ends with the zoom reset
    expectSameState(stateOf(*window), stateOf(*other));
    EXPECT_EQ(window->alarms().At(1, 2, 1), 1) << "series 1 plots channel 3";
    EXPECT_EQ(window->alarms().At(9, 4, 2), 2) << "series 9 plots channel 5";
    EXPECT_EQ(window->widgets().vaSpread2->text(0, 11), QStringLiteral("Copy5")) << "row 9 has no unit";
}

TEST_F(ChannelSettings, TheCircularFormIsRebuiltOnItsPageWithXReversed)
{
    window->widgets().formChange[2]->trigger();
    Chart& trend = *window->widgets().Chart2D1[0];
    ASSERT_EQ(trend.chartGroup().chartType(), platform::chart::ChartType::Circle);
    // Cancel after a Preview gives the page back as it was.
    const ChartState atOpen = stateOf(*window);
    openDialog([&](frmRECSUB& d) {
        pickEntry(d.grid(), frmRECSUB::ColSecond, 2, 6);
        ClickButton(d.previewButton());
        ClickButton(d.cancelButton());
    });
    expectSameState(stateOf(*window), atOpen);
    EXPECT_TRUE(trend.axis(AxisId::X).isReversed());
    openDialog([&](frmRECSUB& d) {
        EXPECT_FALSE(d.modeButton(2).isEnabled()) << "no multi-scale in the circular form";
        pickEntry(d.grid(), frmRECSUB::ColSecond, 3, 5); // 3 - 5
        ClickButton(d.okButton());
    });
    std::vector<double> diff;
    for (int p = 0; p < 8; ++p)
        diff.push_back(kColumns[2][size_t(p)].toDouble() - kColumns[4][size_t(p)].toDouble());
    std::vector<double> page = diff;
    page.resize(360, kNoValue);
    EXPECT_EQ(trend.chartGroup().chartType(), platform::chart::ChartType::Circle);
    EXPECT_EQ(series(3), page) << "one page of 360 positions";
    EXPECT_TRUE(trend.axis(AxisId::X).isReversed());
    EXPECT_EQ(Slot(kSlot).gCurPage, 1);

    // Back in the horizontal form the new values run on as continuous data.
    window->widgets().formChange[0]->trigger();
    EXPECT_EQ(series(3), diff);
    EXPECT_FALSE(trend.axis(AxisId::X).isReversed());
}

TEST_F(ChannelSettings, MessageLabelsKeepTheirPlaceInTheYRange)
{
    window->PositionLabelAdd(3, 40, QStringLiteral("first"));
    window->PositionLabelAdd(6, 40, QStringLiteral("second"));
    Chart& trend = *window->widgets().Chart2D1[0];
    platform::chart::ChartLabels labels = trend.labels();
    const auto labelAt = [&](const QString& text) {
        for (int i = 1; i <= labels.count(); ++i) {
            if (labels.item(i).text().endsWith(text))
                return labels.item(i);
        }
        ADD_FAILURE() << text.toStdString();
        return labels.item(1);
    };
    const Axis y = trend.axis(AxisId::Y);
    const double first = labelAt("first").attachY();
    EXPECT_DOUBLE_EQ(first, y.min() + 0.4 * (y.max() - y.min()));
    labelAt("second").setShown(false);
    const double hidden = labelAt("second").attachY();

    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(1));
        ClickButton(d.okButton());
    });
    EXPECT_DOUBLE_EQ(labelAt("first").attachY(), 40.0) << "Y runs 0..100 on per-channel scales";
    const int markA = labelAt("first").position() - 1;
    EXPECT_EQ(labels.item(markA).name(), QStringLiteral("pos"));
    EXPECT_DOUBLE_EQ(labels.item(markA).attachY(), 40.0);
    EXPECT_DOUBLE_EQ(labelAt("second").attachY(), hidden) << "a hidden label stays";

    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(0));
        pickEntry(d.grid(), frmRECSUB::ColSecond, 2, 6); // 20 .. 80 plus 1 .. 8: a new range
        ClickButton(d.okButton());
    });
    const Axis back = trend.axis(AxisId::Y);
    EXPECT_DOUBLE_EQ(labelAt("first").attachY(), back.min() + 0.4 * (back.max() - back.min()));
}

TEST_F(ChannelSettings, HelpOpensTheDialogsPageOrSaysHelpIsMissing)
{
    QStringList opened;
    fixtures::ScopedHook<&platform::shell::setOpenHook> opening([&](const QString& path) {
        opened << path;
        return true;
    });
    openDialog([&](frmRECSUB& d) { ClickButton(d.helpButton()); });
    ASSERT_EQ(env.messages.shown().size(), 1u);
    EXPECT_EQ(env.messages.shown().back().text, GetLangText(588));
    EXPECT_TRUE(opened.isEmpty());

    QDir(env.program.path()).mkpath(QStringLiteral("help"));
    env.program.writeFile(QStringLiteral("help/2005.html"), QByteArray("<html></html>"));
    openDialog([&](frmRECSUB& d) { ClickButton(d.helpButton()); });
    opening.reset();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral("help/2005.html"))) << opened.front().toStdString();
    EXPECT_EQ(env.messages.shown().size(), 1u);
}

// The check at OK in per-channel scale mode, by row; channel 4 holds exponent texts with one
// decimal.
TEST_F(ChannelSettings, OkChecksTheScalesOfEveryRowWithASource)
{
    struct Case {
        int row;
        QString low, high;
        int textNo; // 0 passes
    };
    const Case cases[] = {
        {5, "10", "10", 567},          {2, "20", "10", 567},           {4, "5.5E+03", "9.5E+03", 0},
        {4, "9.95E+03", "9.9E+04", 557}, {4, "5.5e+03", "9.5E+03", 557}, {4, "5.5E3", "9.5E+03", 557},
        {4, "5.5E+16", "9.5E+03", 557},  {4, "5.5E-15", "-9.9E+00", 567}, {4, "1.0E+02", "2.0E+01", 567},
        {4, "abc", "9.5E+03", 557},      {4, "-9.9E+00", "9.9E+00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.low + " " + c.high).toStdString());
        Slot(kSlot).gChannelTable[4].FormatKind = 1;
        Slot(kSlot).gChannelTable[4].Decimals = 1;
        Slot(kSlot).gChannelTable[4].ScaleLow = QStringLiteral("1.0E+00");
        Slot(kSlot).gChannelTable[4].ScaleHigh = QStringLiteral("9.0E+00");
        const size_t shown = env.messages.shown().size();
        const int16_t multi = Slot(kSlot).gMultiScale;
        bool stayedOpen = false;
        openDialog([&](frmRECSUB& d) {
            EXPECT_FALSE(d.modeButton(2).isEnabled()) << "an exponent channel refuses the multi-scale";
            ClickButton(d.modeButton(1));
            typeInCell(d.grid(), frmRECSUB::ColLow, c.row, c.low);
            typeInCell(d.grid(), frmRECSUB::ColHigh, c.row, c.high);
            ClickButton(d.okButton());
            stayedOpen = !d.unloaded();
        });
        EXPECT_EQ(stayedOpen, c.textNo != 0);
        if (c.textNo == 0) {
            EXPECT_EQ(env.messages.shown().size(), shown);
            EXPECT_EQ(Slot(kSlot).gChannelTable[4].ScaleLow, c.low);
            continue;
        }
        ASSERT_EQ(env.messages.shown().size(), shown + 1);
        EXPECT_EQ(env.messages.shown().back().text, QStringLiteral("No%1\n").arg(c.row) + GetLangText(c.textNo)) << "the box shows CR LF as one break";
        EXPECT_EQ(env.messages.shown().back().icon, 2);
        EXPECT_EQ(Slot(kSlot).gMultiScale, multi) << "the window keeps its mode";
    }
}

TEST_F(ChannelSettings, OneAxisModeChecksNoScaleAndABadConstantKeepsOkOff)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        typeInCell(g, frmRECSUB::ColConstant, 2, QStringLiteral("abc"));
        ASSERT_EQ(env.messages.shown().size(), 1u);
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
        EXPECT_EQ(g.text(frmRECSUB::ColConstant, 2), QStringLiteral("0"));
        EXPECT_FALSE(d.okButton().isEnabled());
        typeInCell(g, frmRECSUB::ColConstant, 2, QStringLiteral("1"));
        EXPECT_TRUE(d.okButton().isEnabled());
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(series(2), column(2, [](double v) { return v - 1; }));
}

TEST(ChannelScaleCheck, ExponentTexts)
{
    // Texts as typed in an English session.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    using channelsettings::IsExponentText;
    const struct {
        const char* text;
        int decimals;
        bool valid;
    } cases[] = {{"5.5E+03", 1, true},   {"9.95E+03", 1, false}, {"5.5e+03", 1, false}, {"5.5E3", 1, false},
                 {"5.5E+16", 1, false},  {"5.5E-15", 1, true},   {"-9.9E+00", 1, true},  {"9E+00", 0, true},
                 {"9.99E+01", 2, true},  {"1.0E+02", 3, false},  {"12", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExponentText(QString::fromLatin1(c.text), c.decimals), c.valid) << c.text << " " << c.decimals;
}

} // namespace

namespace {

// The multi-scale display as it is drawn: no percent axis of its own on the right, the plot's
// grid on the columns' divisions, column labels in a readable type that stand inside their
// column, left of its ticks and apart from each other; back on one axis, the grid is spaced as
// before.
TEST_F(ChannelSettings, MultiScaleColumnsGridAndRightAxis)
{
    Chart& trend = *window->widgets().Chart2D1[0];
    struct Case {
        const char* name;
        int divisions;
    } const cases[] = {{"four divisions", 4}, {"five divisions", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useRanges = [&](frmMultiScaleSet& d) {
            for (int row = 1; row <= 4; ++row)
                typeInCell(d.grid(), frmMultiScaleSet::ColDivisions, row, QString::number(c.divisions));
            ClickButton(d.okButton());
        };
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(2));
            ClickButton(d.okButton());
        });
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
        window->Form_Resize();
        QApplication::processEvents();

        EXPECT_FALSE(trend.axis(AxisId::Y2).isShown()) << "the 0..100 axis on the right";
        const platform::chart::Grid grid = trend.axis(AxisId::Y).majorGrid();
        EXPECT_FALSE(grid.spacingAutomatic);
        EXPECT_DOUBLE_EQ(grid.spacing, 100.0 / c.divisions) << "the grid on the columns' divisions";

        int columns = 0;
        for (QWidget* w : window->widgets().picMultiScale) {
            auto* column = static_cast<MultiScaleColumn*>(w);
            if (!column || column->isHidden())
                continue;
            ++columns;
            ASSERT_EQ(int(column->labels().size()), c.divisions + 1);
            EXPECT_GE(MultiScaleColumn::labelFont().pointSizeF(), 8.0);
            const std::vector<QRectF> boxes = column->labelBoxes();
            ASSERT_EQ(boxes.size(), column->labels().size());
            for (size_t i = 0; i < boxes.size(); ++i) {
                SCOPED_TRACE(column->labels()[i].toStdString());
                EXPECT_TRUE(QRectF(column->rect()).contains(boxes[i])) << "inside the column";
                EXPECT_LE(boxes[i].right(), 0.7 * column->width()) << "left of the ticks";
                if (i > 0) {
                    EXPECT_FALSE(boxes[i].intersects(boxes[i - 1])) << "apart from the label below";
                }
            }
        }
        EXPECT_EQ(columns, 4);

        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(0));
            ClickButton(d.okButton());
        });
        EXPECT_TRUE(trend.axis(AxisId::Y).majorGrid().spacingAutomatic) << "one axis: the grid as before";
    }
}

// Scale ends typed near 1e16 (ends fifteen digits tell apart, also below zero), near 1e-300 and
// past the reach of the value axis, in the range dialog of the multi-scale display and in the
// channel settings, are taken by their cells at their size; OK refuses them in either dialog with
// the message naming the row and its ends, and the dialog stays open. Typed again as 0 .. 50 they
// are taken. Ends of 1E-10 .. 2E-10, which the axis divides, are taken as they are. Either way the
// window shows its scale columns and Y axis with their few distinct numbers.
TEST_F(ChannelSettings, ScaleEndsAndMultiScaleRangesTheChartCannotDivideAreRefusedAtOk)
{
    Chart& trend = *window->widgets().Chart2D1[0];
    const QString mark = platform::userLocale().decimalSeparator;
    const auto inForm = [&](const char* text) { return QString::fromLatin1(text).replace(u'.', mark); };
    const struct {
        const char *low, *high;           // as typed
        const char *shownLow, *shownHigh; // as the cells show them
        bool divided;
    } cases[] = {
        {"1E16", "1.00000000000001E16", "1E+16", "1.00000000000001E+16", false},
        {"-1.00000000000001E16", "-1E16", "-1.00000000000001E+16", "-1E+16", false},
        {"1E-300", "2E-300", "1E-300", "2E-300", false},
        {"-1.7E308", "1.7E308", "-1.7E+308", "1.7E+308", false},
        {"0.0000000001", "0.0000000002", "1E-10", "2E-10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " .. " + c.high);
        const size_t shown = env.messages.shown().size();
        // The ends typed into row 1 and OK pressed: taken, or refused with the message naming the
        // row and the ends, and then typed again as 0 .. 50.
        const auto typeEnds = [&](ShellDialog& d, Grid& g, int lowColumn, int highColumn, QPushButton& ok,
                                  const QString& row, const QString& lowName, const QString& highName) {
            typeInCell(g, lowColumn, 1, inForm(c.low));
            typeInCell(g, highColumn, 1, inForm(c.high));
            EXPECT_EQ(g.text(lowColumn, 1), inForm(c.shownLow));
            EXPECT_EQ(g.text(highColumn, 1), inForm(c.shownHigh));
            const size_t before = env.messages.shown().size();
            ClickButton(ok);
            if (c.divided) {
                EXPECT_TRUE(d.unloaded());
                return;
            }
            EXPECT_FALSE(d.unloaded());
            ASSERT_EQ(env.messages.shown().size(), before + 1);
            EXPECT_EQ(env.messages.shown().back().text, row + u'\n' + GetLangText(770) + u'\n' + lowName + QStringLiteral(": ") +
                                                            inForm(c.shownLow) + u'\n' + highName + QStringLiteral(": ") + inForm(c.shownHigh));
            EXPECT_EQ(env.messages.shown().back().icon, 2);
            typeInCell(g, lowColumn, 1, QStringLiteral("0"));
            typeInCell(g, highColumn, 1, QStringLiteral("50"));
            ClickButton(ok);
            EXPECT_TRUE(d.unloaded());
        };
        useRanges = [&](frmMultiScaleSet& d) {
            typeEnds(d, d.grid(), frmMultiScaleSet::ColLow, frmMultiScaleSet::ColHigh, d.okButton(), QStringLiteral("No.1"),
                     GetLangText(278), GetLangText(277));
        };
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(2));
            typeEnds(d, d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, d.okButton(), QStringLiteral("No1"), GetLangText(72),
                     GetLangText(71));
        });
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
        EXPECT_EQ(env.messages.shown().size(), shown + (c.divided ? 0 : 2)) << "each dialog's OK refused once";
        const std::optional<double> low = datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[1].ScaleLow);
        const std::optional<double> high = datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[1].ScaleHigh);
        EXPECT_EQ(low, c.divided ? vb::TypedNumber(inForm(c.low)) : 0.0);
        EXPECT_EQ(high, c.divided ? vb::TypedNumber(inForm(c.high)) : 50.0);
        window->Form_Resize();
        QApplication::processEvents();
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend, AxisId::Y, 2, 40));
        auto* column = static_cast<MultiScaleColumn*>(window->widgets().picMultiScale[0]);
        ASSERT_FALSE(column->isHidden());
        const std::vector<QString> labels = column->labels();
        EXPECT_EQ(labels.size(), 5u);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), qsizetype(labels.size())) << "each number once";
    }
}

// A left drag across the middle half of the trend chart's plot: one zoom level more.
void zoomInByDrag(Chart& trend)
{
    QWidget* plot = trend.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(plot, nullptr);
    const QRect area = trend.chartArea().plotRect();
    const QPoint from(area.left() + area.width() / 4, area.center().y());
    const QPoint to(area.left() + 3 * area.width() / 4, area.center().y());
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    for (const QPoint at : {(from + to) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
    }
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    QApplication::processEvents();
}

// After OK changed the scale mode, zoom level 0 holds the new Y range (percent of each channel's
// scale): zooming in and then back, or resetting the zoom, shows 0..100 again, not the raw range.
TEST_F(ChannelSettings, ZoomHistoryTakesTheYRangeOfANewScaleMode)
{
    struct Case {
        const char* name;
        int mode;
        int zoomButton; // view toolbar: 1 zoom back, 2 zoom reset
    } const cases[] = {{"Y and Y2, zoom reset", 1, 2}, {"Y and Y2, zoom back", 1, 1},
                       {"multi-scale, zoom reset", 2, 2}, {"multi-scale, zoom back", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = openWindow(kSlot);
        Chart& trend = *window->widgets().Chart2D1[0];
        ASSERT_LT(trend.axis(AxisId::Y).min(), 0) << "the raw values run below zero";
        const QString outcome = openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(c.mode));
            ClickButton(d.okButton());
        });
        ASSERT_EQ(outcome, QStringLiteral("CHSET"));
        EXPECT_EQ(window->zoom().mZoomLevel, 0);
        EXPECT_EQ(window->zoom().mZoomY[0][1], 0);
        EXPECT_EQ(window->zoom().mZoomY[0][2], 100);

        zoomInByDrag(trend);
        ASSERT_EQ(window->zoom().mZoomLevel, 1);
        window->widgets().Toolbar2->actions().value(c.zoomButton - 1)->trigger();
        EXPECT_EQ(window->zoom().mZoomLevel, 0);
        EXPECT_EQ(trend.axis(AxisId::Y).min(), 0);
        EXPECT_EQ(trend.axis(AxisId::Y).max(), 100);
        EXPECT_EQ(series(2), column(2, [](double v) { return PercentThroughTexts(v, -100, 100); }));
    }
}

// The channel picked in the window's channel selector stays picked after an OK that changes only
// a tag, a unit or a number format; a new channel assignment shows all channels again.
TEST_F(ChannelSettings, TheChosenChannelSurvivesAnOkOfChannelTexts)
{
    struct Case {
        const char* name;
        std::function<void(Grid&)> edit;
        const char* outcome;
        int selected;
    } const cases[] = {
        {"tag", [](Grid& g) { typeInCell(g, frmRECSUB::ColTag, 2, QStringLiteral("Flow")); }, "TAG", 3},
        {"unit", [](Grid& g) { typeInCell(g, frmRECSUB::ColUnit, 3, QStringLiteral("bar")); }, "TAG", 3},
        {"number format", [](Grid& g) { pickEntry(g, frmRECSUB::ColFormat, 4, 2); }, "TAG", 3},
        {"assignment", [](Grid& g) { clickCell(g, frmRECSUB::ColShown, 6); }, "CHSET", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = openWindow(kSlot);
        QComboBox& selector = *window->widgets().cbxSelectCH;
        selector.setFocus();
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(&selector, Qt::Key_Down);
        ASSERT_EQ(selector.currentIndex(), 3);
        const QString outcome = openDialog([&](frmRECSUB& d) {
            c.edit(d.grid());
            ClickButton(d.okButton());
        });
        EXPECT_EQ(outcome, QString::fromLatin1(c.outcome));
        EXPECT_EQ(selector.currentIndex(), c.selected);
        const ChartGroup group = window->widgets().Chart2D1[0]->chartGroup();
        for (int s = 1; s <= Slot(kSlot).gChCount; ++s)
            EXPECT_EQ(group.series(s).displayState(), c.selected == 0 || s == c.selected ? 1 : 3) << "series " << s;
    }
}

// The Y axis of a rebuild on one axis is logarithmic when channel 1 was in exponent form before
// the OK: a format chosen in the same OK counts from the next one.
TEST_F(ChannelSettings, LogarithmicAxisFollowsChannelOnesFormatBeforeTheOk)
{
    const Axis y = window->widgets().Chart2D1[0]->axis(AxisId::Y);
    // Channel 1 to "##E###" and channel 6 hidden (a new assignment): not yet logarithmic.
    const QString firstOutcome = openDialog([&](frmRECSUB& d) {
        pickEntry(d.grid(), frmRECSUB::ColFormat, 1, 1);
        clickCell(d.grid(), frmRECSUB::ColShown, 6);
        ClickButton(d.okButton());
    });
    ASSERT_EQ(firstOutcome, QStringLiteral("CHSET"));
    ASSERT_EQ(Slot(kSlot).gFileHeader[1].FormatKind, 1);
    EXPECT_FALSE(y.isLogarithmic());
    // The next rebuild reads the exponent form stored by the first.
    const QString secondOutcome = openDialog([&](frmRECSUB& d) {
        clickCell(d.grid(), frmRECSUB::ColShown, 6);
        ClickButton(d.okButton());
    });
    ASSERT_EQ(secondOutcome, QStringLiteral("CHSET"));
    EXPECT_TRUE(y.isLogarithmic());
    // Back to fixed point: the axis stays logarithmic for this OK, and is linear after the next.
    openDialog([&](frmRECSUB& d) {
        pickEntry(d.grid(), frmRECSUB::ColFormat, 1, 0);
        clickCell(d.grid(), frmRECSUB::ColShown, 6);
        ClickButton(d.okButton());
    });
    EXPECT_TRUE(y.isLogarithmic());
    openDialog([&](frmRECSUB& d) {
        clickCell(d.grid(), frmRECSUB::ColShown, 6);
        ClickButton(d.okButton());
    });
    EXPECT_FALSE(y.isLogarithmic());
}

// While OK rebuilds the chart, or only recomputes the values on new scales, the dialog's own busy
// frame and progress bar show how far it is; the window's progress window stays away.
class OwnProgressBar : public ChannelSettings {
protected:
    // Opens the channel settings, makes `change` and presses OK.
    void watchOwnBar(const QString& expectedOutcome, const std::function<void(frmRECSUB&)>& change)
    {
        bool progressShown = false;
        std::vector<int> values;
        bool frameShown = false;
        const QString outcome = openDialog([&](frmRECSUB& d) {
            auto* bar = d.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
            auto* frame = d.findChild<QWidget*>(QStringLiteral("Frame6"));
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(frame, nullptr);
            QObject::connect(bar, &QProgressBar::valueChanged, &d, [&, bar, frame](int v) {
                values.push_back(v);
                frameShown = frameShown || (frame->isVisible() && bar->isVisible());
                // A picture of the dialog at work, for a look by eye (PLOTWISE_SHOTS).
                if (values.size() == 1 && !fixtures::picturesFolder().isEmpty())
                    d.grab().save(QDir(fixtures::picturesFolder()).filePath(QStringLiteral("channel_settings_bar_%1.png").arg(expectedOutcome)));
            });
            change(d);
            fixtures::ProgressWindowWatch watch;
            ClickButton(d.okButton());
            progressShown = watch.shown();
        });
        ASSERT_EQ(outcome, expectedOutcome);
        EXPECT_TRUE(frameShown);
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values.front(), 0);
        EXPECT_EQ(values.back(), 100);
        EXPECT_FALSE(progressShown) << "the window's progress window";
    }
};

TEST_F(OwnProgressBar, ShowsTheRebuild)
{
    Slot(kSlot).gAlarmSymbolOn = true; // the alarm symbols are drawn again as well
    watchOwnBar(QStringLiteral("CHSET"), [](frmRECSUB& d) { ClickButton(d.modeButton(1)); });
}

TEST_F(OwnProgressBar, ShowsTheValuesRecomputedOnNewScales)
{
    // The dialog's OK once, so that the window holds the names and formats as the grid writes
    // them; then a scale end the grid writes back in another form: one axis, only the scales
    // change.
    openDialog([](frmRECSUB& d) { ClickButton(d.okButton()); });
    Slot(kSlot).gChannelTable[1].ScaleHigh = QStringLiteral("1.00E+2");
    const std::vector<double> before = series(1);
    watchOwnBar(QStringLiteral("TAG"), [](frmRECSUB&) {});
    EXPECT_NE(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("1.00E+2"));
    EXPECT_EQ(series(1), before);
}

} // namespace
