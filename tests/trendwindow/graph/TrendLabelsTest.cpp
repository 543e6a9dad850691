// The scale type, the title label, the legend texts and the position labels of the trend chart.

#include "trendwindow/TrendViewFixture.h"
#include "datafiles/TrendSlot.h"

#include "trendwindow/graph/TitleLegend.h"

#include <QApplication>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "platform/locale/LocaleInfo.h"
#include <QFile>
#include <cmath>
#include <QToolBar>

using namespace platform::chart;

TEST(TitleAttachPoint, ByDisplayFormAndScaleType)
{
    struct Case {
        const char* name;
        TitlePlacement p;
        QPoint expected;
    };
    // circular, scale mode, chart width (twips), twips per pixel, area left, area top, plot top
    // margin, label width, title height, the x the title stays right of.
    const Case cases[] = {
        {"centre of a chart 8000 twips wide, top of the plot", {false, 0, 8000, 15, 5, 10, 30, 80, 21}, {267, 40}},
        {"type 1, height 21: 20.5 to even", {false, 1, 8000, 15, 5, 30, 30, 80, 21}, {267, 40}},
        {"type 2, height 23: 21.5 to even", {false, 2, 8000, 15, 5, 30, 30, 80, 23}, {267, 42}},
        {"type 1: the label stays below the chart's top edge", {false, 1, 8000, 15, 5, 0, 30, 80, 21}, {267, 21}},
        {"type 1 before a height was stored", {false, 1, 8000, 15, 5, 10, 30, 80, 0}, {267, 10}},
        {"type 3 acts as type 0", {false, 3, 9000, 15, 5, 10, 30, 80, 23}, {300, 40}},
        {"circular: the chart-area left plus the label's width", {true, 0, 8000, 15, 5, 10, 30, 80, 0}, {85, 40}},
        {"type 2: clear of the scale columns already", {false, 2, 8000, 15, 5, 30, 30, 80, 23, 200}, {267, 42}},
        {"type 2: moved right of the scale columns", {false, 2, 8000, 15, 5, 30, 30, 81, 23, 250}, {291, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleAttachPoint(c.p), c.expected);
    }
}

TEST_F(TrendView, TitleIsCreatedAndPlacedInOneCall)
{
    ASSERT_FALSE(trend().labels().find(QStringLiteral("Title")));
    window->TitleRolaction();
    const auto title = trend().labels().find(QStringLiteral("Title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->border(), (Border{BorderType::Shadow, 2}));
    EXPECT_EQ(title->background(), rgb(240, 255, 255));
    EXPECT_EQ(title->font().family(), QFont(gFontName).family());
    const ChartArea area = trend().chartArea();
    EXPECT_EQ(title->attachPixel(), QPoint(int(std::nearbyint(trend().width() / 2.0)),
                                           area.location().top() + area.plotMargin(Side::Top)));
    window->TitleRolaction();
    EXPECT_EQ(trend().labels().count(), 1);
}

// Resizing the window keeps the title centred over the chart.
TEST_F(TrendView, TitleStaysCentredWhenTheWindowIsResized)
{
    window->TitleRolaction();
    for (const QSize size : {QSize(900, 600), QSize(1500, 700)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        const auto title = trend().labels().find(QStringLiteral("Title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->attachPixel().x(), int(std::nearbyint(trend().width() / 2.0)));
    }
}

TEST_F(TrendView, LegendTextsFromTrimmedTags)
{
    using namespace datafiles;
    Slot(kSlot).gChCount = 3;
    const char* tags[] = {"  Flow ", "Temp", "Level"};
    for (int c = 1; c <= 3; ++c) {
        Slot(kSlot).gFileHeader[c].setTag(QString::fromLatin1(tags[c - 1]));
        Slot(kSlot).gChannelTable[c].SourceCh = int16_t(c);
        Slot(kSlot).gChannelTable[c].Shown = 1;
    }
    Slot(kSlot).gChannelTable[2].SourceCh = 0;
    Slot(kSlot).gChannelTable[3].Shown = 0;
    trend().chartGroup().addSeriesLabel(QStringLiteral("old"));
    trend().legend().setShown(true);

    window->LegendTextSet();
    EXPECT_EQ(trend().chartGroup().seriesLabels(), (QStringList{QStringLiteral("Flow"), QString(), QString()}));
    EXPECT_EQ(Slot(kSlot).gFileHeader[1].Tag, QStringLiteral("Flow            "));
    EXPECT_EQ(Slot(kSlot).gFileHeader[2].Tag, QStringLiteral("Temp            "));
    const Legend legend = trend().legend();
    EXPECT_FALSE(legend.isShown());
    EXPECT_EQ(legend.anchor(), 1);
    EXPECT_EQ(legend.border().type, 2);
    EXPECT_EQ(legend.orientation(), 1);
    for (int c = 1; c <= 3; ++c)
        Slot(kSlot).gChannelTable[c] = ChannelSettingEntry{};
}

TEST_F(TrendView, PositionLabelsMarkANote)
{
    setAxis(at(2024, 1, 5, 8, 0, 0), 60000, 2000);
    axis(AxisId::Y).setMin(0);
    axis(AxisId::Y).setMax(200);
    struct Case {
        int32_t percent;
        bool penData;
        double y;
    };
    for (const Case& c : {Case{25, false, 50}, Case{0, false, 0}, Case{100, false, 200}, Case{25, true, 25}}) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.penData ? " pen data" : ""));
        Slot(kSlot).gPenData.HasPenData = c.penData ? -1 : 0;
        trend().labels().clear();
        window->PositionLabelAdd(1439, c.percent, QStringLiteral("Valve open"));
        ASSERT_EQ(trend().labels().count(), 2);
        const ChartLabel pos = trend().labels().item(1);
        const ChartLabel text = trend().labels().item(2);
        EXPECT_EQ(pos.name(), QStringLiteral("pos"));
        EXPECT_EQ(text.name(), QStringLiteral("MarkerText"));
        for (const ChartLabel& l : {pos, text}) {
            EXPECT_EQ(l.attachX(), 1439);
            EXPECT_EQ(l.attachY(), c.y);
            EXPECT_EQ(l.attachPoint(), 1439);
            EXPECT_EQ(l.attachMethod(), AttachMethod::DataCoord);
            EXPECT_FALSE(l.isBatched());
        }
        // 1439 minutes after 08:00 is 07:59 of the next day; no date is shown.
        EXPECT_EQ(text.text(), QStringLiteral("07:59 Valve open"));
        EXPECT_EQ(pos.text(), QStringLiteral("V"));
        EXPECT_EQ(pos.anchor(), 16);
        EXPECT_EQ(text.anchor(), 1);
        EXPECT_EQ(text.border(), (Border{4, 1}));
    }
    // Japanese interface: a triangle; two notes at one time give two pairs, each mark first.
    gLangIndex = 0;
    window->PositionLabelAdd(10, 50, QStringLiteral("B"));
    ASSERT_EQ(trend().labels().count(), 4);
    EXPECT_EQ(trend().labels().item(3).text(), QStringLiteral("\u25BC"));
    EXPECT_EQ(trend().labels().item(4).text(), QStringLiteral("08:10 B"));
}

TEST_F(TrendView, ScaleTypesSetAxesColoursAndButtons)
{
    // The jump and the two axis dialogs are still to come; here their buttons take part as they will.
    for (QAction* a : {window->ToolbarButton(1, 12), window->ToolbarButton(2, 11), window->ToolbarButton(2, 17)})
        window->widgets().mUnavailableCommands->removeAction(a);
    auto buttonsEnabled = [&] {
        return window->widgets().Toolbar1->actions()[11]->isEnabled() && window->widgets().Toolbar2->actions()[10]->isEnabled() &&
               window->widgets().Toolbar2->actions()[16]->isEnabled();
    };
    int multiScaleCalls = 0;
    bool drawnVertical = true;
    window->viewHooks().MultiScaleDisp = [&](frmScrollTime&, bool vertical) {
        ++multiScaleCalls;
        drawnVertical = vertical;
        // The columns paint axis Y in the chart-area background.
        window->widgets().Chart2D1[0]->axis(AxisId::Y).setLineColor(window->widgets().Chart2D1[0]->chartArea().background());
    };
    Slot(kSlot).gAxisLineColor = {int32_t(rgb(255, 0, 0)), int32_t(rgb(0, 128, 0))};
    Slot(kSlot).gScaleLabelColor = int32_t(rgb(0, 0, 200));
    trend().chartArea().setBackground(rgb(250, 250, 250));
    Axis y = axis(AxisId::Y);
    Axis y2 = axis(AxisId::Y2);
    y.setLineColor(rgb(10, 20, 30));

    // Type 1: both axes in their own colours, title height taken.
    Slot(kSlot).gScaleSetting.ScaleMode = 1;
    window->SetTitleLabel();
    trend().labels().item(QStringLiteral("Title")).setText(QStringLiteral("01/05/2024"));
    window->ScaleTypeInit();
    EXPECT_TRUE(y.isShown());
    EXPECT_TRUE(y2.isShown());
    EXPECT_EQ(y.lineColor(), rgb(255, 0, 0));
    EXPECT_EQ(y2.valueLabelColor(), rgb(0, 128, 0));
    EXPECT_EQ(y.styleCode(), 2);
    EXPECT_GT(window->titleHeight(), 0);
    EXPECT_TRUE(buttonsEnabled());

    // Type 2 twice: axis Y's colour is kept once, not replaced by the background.
    y.setLineColor(rgb(10, 20, 30));
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    window->ScaleTypeInit();
    window->ScaleTypeInit();
    EXPECT_EQ(multiScaleCalls, 2);
    EXPECT_FALSE(drawnVertical);
    EXPECT_EQ(Slot(kSlot).gYAxisColor, int32_t(rgb(10, 20, 30)));
    EXPECT_EQ(y.valueLabelColor(), rgb(0, 0, 200));
    EXPECT_FALSE(buttonsEnabled());
    // Vertical form: Y shown, Y2 hidden, the columns drawn above the plot.
    trend().chartArea().setInverted(true);
    window->ScaleTypeInit();
    EXPECT_TRUE(drawnVertical);
    EXPECT_FALSE(y2.isShown());
    trend().chartArea().setInverted(false);

    // Back to type 0 (and 3 acts alike): axis Y gets its kept colour back.
    for (int16_t mode : {0, 3}) {
        SCOPED_TRACE(mode);
        Slot(kSlot).gScaleSetting.ScaleMode = mode;
        window->ScaleTypeInit();
        EXPECT_EQ(y.lineColor(), rgb(10, 20, 30));
        EXPECT_TRUE(buttonsEnabled());
    }

    // Circular display in type 2: no columns, both axes shown.
    trend().chartGroup().setChartType(ChartType::Circle);
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    y2.setShown(false);
    window->ScaleTypeInit();
    EXPECT_EQ(multiScaleCalls, 3);
    EXPECT_TRUE(y.isShown());
    EXPECT_TRUE(y2.isShown());
    EXPECT_EQ(y.valueLabelColor(), rgb(255, 0, 0));
    EXPECT_FALSE(trend().isBatched());
}

TEST_F(TrendView, YRangeOfAZoomLevel)
{
    Slot(kSlot).gYAxisCh = {3, 4};
    Axis y = axis(AxisId::Y);
    for (int32_t level : {0, 1, 7}) {
        SCOPED_TRACE(level);
        window->YRangeSet(10, 5, level);
        if (level == 0) {
            EXPECT_TRUE(y.isMinAutomatic());
            EXPECT_TRUE(y.isMaxAutomatic());
        } else {
            EXPECT_EQ(y.min(), 5);
            EXPECT_EQ(y.max(), 10);
        }
    }
    // The multi-scale display keeps exactly the range at level 0, and the axes are labelled
    // again with the scales of their channels.
    Slot(kSlot).gMultiScale = -1;
    Slot(int16_t(w + 1)).gChannelTable[3].ScaleLow = QStringLiteral("0");
    Slot(int16_t(w + 1)).gChannelTable[3].ScaleHigh = QStringLiteral("10");
    y.clearValueLabels();
    window->YRangeSet(100, 0, 0);
    EXPECT_FALSE(y.isMinAutomatic());
    EXPECT_EQ(y.min(), 0);
    EXPECT_EQ(y.max(), 100);
    EXPECT_FALSE(y.valueLabels().empty());
    EXPECT_EQ(Slot(kSlot).gYAxisCh, (std::array<int16_t, 2>{3, 4}));
}

// The menus mark their access keys the usual way in English and German ("&File"), and keep the
// appended "(&F)" in Japanese (the shipped language table, chosen by the user's locale).
TEST(TrendMenus, AccessKeysByLanguage)
{
    struct Case {
        uint16_t languageId;
        bool appended;
    };
    for (const Case& c : {Case{0x0409, false}, Case{0x0407, false}, Case{0x0411, true}}) {
        SCOPED_TRACE(c.languageId);
        fixtures::ScopedProgramFolder folder;
        QFile::copy(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"), folder.file(QStringLiteral("langQV.txt")));
        platform::LocaleInfo info;
        info.languageId = c.languageId;
        platform::ScopedUserLocale locale(info);
        TrMdiForm::unload();
        frmScrollTime window(3);
        const TrendWindowWidgets& ui = window.widgets();
        const QStringList captions{ui.mnuFile->title(), ui.Trndsaveload[0]->text(), ui.mnuExit->text(),
                                   ui.menuzoom->title(), ui.Form1->title(),          ui.Help1->title()};
        for (const QString& caption : captions) {
            SCOPED_TRACE(caption.toStdString());
            EXPECT_EQ(caption.count(QLatin1Char('&')) - 2 * caption.count(QStringLiteral("&&")), 1);
            EXPECT_EQ(caption.contains(QStringLiteral("(&")), c.appended);
        }
        if (c.languageId == 0x0409) {
            EXPECT_EQ(ui.mnuFile->title(), QStringLiteral("&File"));
        }
        if (c.appended) {
            EXPECT_TRUE(ui.mnuFile->title().endsWith(QStringLiteral("(&F)")));
        }
    }
    TrMdiForm::unload();
}
