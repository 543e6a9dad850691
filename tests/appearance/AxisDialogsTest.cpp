// The Y-axis dialog of the trend chart and the bar graph and the settings-dialog rule they
// follow (Preview, OK, Cancel, the window frame, Help, the busy flag), used as a user would.

#include "AppearanceFixture.h"

#include "appearance/frmYAxesStyle.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Message.h"
#include "platform/locale/LocaleInfo.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace appearance_test;
using appearance::frmYAxesStyle;

namespace {

using Y = frmYAxesStyle;

class AxisDialogs : public Appearance {};

TEST_F(AxisDialogs, PreviewChangesTheAxesAndCancelRestoresThemExactly)
{
    const std::string before = yAxes(trend());
    const ChartState chartBefore = stateOf(*window);
    viewCommand<Y>(11, [&](Y& d) {
        EXPECT_TRUE(gDialogBusy);
        Grid& g = d.settingsGrid();
        typeInCell(g, 1, Y::RowMax, QStringLiteral("150"));
        EXPECT_EQ(g.comboIndex(1, Y::RowScaleMode), 0) << "a typed limit makes the limits fixed";
        typeInCell(g, 1, Y::RowMin, QStringLiteral("-50"));
        typeInCell(g, 1, Y::RowLabelInterval, QStringLiteral("0.25"));
        EXPECT_EQ(g.comboIndex(1, Y::RowIntervalMode), 0);
        typeInCell(g, 1, Y::RowSubGrid, QStringLiteral("5"));
        typeInCell(g, 1, Y::RowLabelInterval2, QStringLiteral("20"));
        typeInCell(g, 1, Y::RowSubGrid2, QStringLiteral("10"));
        typeInCell(g, 1, Y::RowRotation, QString());
        EXPECT_EQ(g.text(1, Y::RowRotation), QStringLiteral("360")) << "an emptied angle takes its maximum";
        typeInCell(g, 1, Y::RowRotation, QStringLiteral("45"));
        ClickOnMark(d.reversedBox());
        ClickButton(d.previewButton());
        const Axis y = trend().axis(AxisId::Y);
        const Axis y2 = trend().axis(AxisId::Y2);
        EXPECT_EQ(y.max(), 150);
        EXPECT_EQ(y.min(), -50);
        EXPECT_EQ(y2.max(), 150) << "Y2 takes the limits of Y";
        EXPECT_TRUE(y.isReversed());
        EXPECT_TRUE(y2.isReversed());
        EXPECT_EQ(y.labelInterval(), 0.25);
        EXPECT_EQ(y.precision(), 2);
        EXPECT_EQ(y2.labelInterval(), 20);
        EXPECT_EQ(y2.precision(), 0);
        EXPECT_EQ(y.subGridInterval(), 5);
        EXPECT_EQ(y.labelRotationAngle(), 45);
        EXPECT_EQ(y.originPlacement(), 1) << "an automatic origin becomes the origin at zero";

        // A second Preview with other values; Cancel goes back to the state at open.
        typeInCell(g, 1, Y::RowMax, QStringLiteral("90"));
        ClickButton(d.previewButton());
        EXPECT_EQ(trend().axis(AxisId::Y).max(), 90);
        EXPECT_FALSE(d.unloaded());
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(yAxes(trend()), before);
    expectSameState(stateOf(*window), chartBefore);
    EXPECT_FALSE(gDialogBusy);
}

TEST_F(AxisDialogs, OkKeepsWhatItAppliesAndTheFrameRestoresOnlyAfterAPreview)
{
    const std::string before = yAxes(trend());
    // Cancel right after opening and the frame without a Preview write nothing.
    viewCommand<Y>(11, [&](Y& d) { ClickButton(d.cancelButton()); });
    EXPECT_EQ(yAxes(trend()), before);
    viewCommand<Y>(11, [&](Y& d) { typeInCell(d.settingsGrid(), 1, Y::RowMax, QStringLiteral("120")); });
    EXPECT_EQ(yAxes(trend()), before);

    // Preview, then the frame: restored.
    viewCommand<Y>(11, [&](Y& d) {
        typeInCell(d.settingsGrid(), 1, Y::RowMax, QStringLiteral("120"));
        ClickButton(d.previewButton());
        EXPECT_EQ(trend().axis(AxisId::Y).max(), 120);
        d.close();
    });
    EXPECT_EQ(yAxes(trend()), before);

    // Preview, then OK: the OK values stay.
    viewCommand<Y>(11, [&](Y& d) {
        Grid& g = d.settingsGrid();
        typeInCell(g, 1, Y::RowMax, QStringLiteral("120"));
        typeInCell(g, 1, Y::RowMin, QStringLiteral("-120"));
        ClickButton(d.previewButton());
        typeInCell(g, 1, Y::RowMax, QStringLiteral("130"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(trend().axis(AxisId::Y).max(), 130);
    EXPECT_EQ(trend().axis(AxisId::Y).min(), -120);
    EXPECT_FALSE(gDialogBusy);

    // A later opening shows what OK left.
    viewCommand<Y>(11, [&](Y& d) {
        EXPECT_EQ(d.settingsGrid().text(1, Y::RowMax), QStringLiteral("130"));
        EXPECT_FALSE(d.percentBox().isVisibleTo(&d)) << "no percent scale on the trend chart";
    });
}

TEST_F(AxisDialogs, RefusedInputShowsItsMessageAndChangesNothing)
{
    struct Case {
        int row;
        QString text;
        bool log;
        int message;
        bool y2 = false; // the Y2 axis shown (the Y and Y2 scale mode)
    };
    const std::vector<Case> cases = {
        {Y::RowMin, QStringLiteral("150"), false, 567},          // minimum above maximum
        {Y::RowMin, QStringLiteral("100"), false, 567},          // minimum equal to maximum
        {Y::RowLabelInterval, QStringLiteral("0"), false, 880},  // zero interval
        {Y::RowSubGrid, QStringLiteral("-5"), false, 880},       // negative interval
        {Y::RowSubGrid2, QStringLiteral("-5"), false, 880, true}, // negative interval of a shown Y2
        {Y::RowLabelInterval2, QStringLiteral("0"), false, 880, true},
        {Y::RowMin, QStringLiteral("0"), true, 881},             // logarithmic down to zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in row " + std::to_string(c.row));
        trend().axis(AxisId::Y2).setShown(c.y2);
        const std::string before = yAxes(trend());
        const size_t shown = env.messages.shown().size();
        viewCommand<Y>(11, [&](Y& d) {
            Grid& g = d.settingsGrid();
            typeInCell(g, 1, Y::RowMax, QStringLiteral("100"));
            typeInCell(g, 1, Y::RowMin, QStringLiteral("1"));
            typeInCell(g, 1, Y::RowLabelInterval, QStringLiteral("10"));
            typeInCell(g, 1, Y::RowSubGrid, QStringLiteral("5"));
            typeInCell(g, 1, Y::RowLabelInterval2, QStringLiteral("10"));
            typeInCell(g, 1, Y::RowSubGrid2, QStringLiteral("5"));
            if (c.log)
                ClickOnMark(d.logarithmicBox());
            typeInCell(g, 1, c.row, c.text);
            ClickButton(d.previewButton());
            ClickButton(d.okButton());
            EXPECT_FALSE(d.unloaded());
            EXPECT_FALSE(d.previewed());
        });
        ASSERT_EQ(env.messages.shown().size(), shown + 2);
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(c.message));
        EXPECT_EQ(yAxes(trend()), before);
    }

    // A text that is not a number switches OK and Preview off until it is mended.
    trend().axis(AxisId::Y2).setShown(true);
    viewCommand<Y>(11, [&](Y& d) {
        typeInCell(d.settingsGrid(), 1, Y::RowLabelInterval2, QStringLiteral("x"));
        EXPECT_FALSE(d.okButton().isEnabled());
        EXPECT_FALSE(d.previewButton().isEnabled());
        typeInCell(d.settingsGrid(), 1, Y::RowLabelInterval2, QStringLiteral("3"));
        EXPECT_TRUE(d.okButton().isEnabled());
    });
}

// Fixed limits the chart cannot divide as they are (one double apart near 1e16 or -1e16, near
// 1e-300, the smallest denormals, a distance that overflows, beyond 1e249) are refused by Preview
// and OK with a message that names them as typed; the axis stays as it was and the window draws
// it. Limits as near as the chart divides them (0 .. 1E-11 too, linear, and 1E-12 .. 1E-8
// logarithmic, each power of ten numbered), a logarithmic axis up to the largest double, and
// steps of the smallest denormal, are taken and the axis drawn with what numbers it can give.
TEST_F(AxisDialogs, LimitsTheChartCannotDivideAreNamedAndStepsItCannotTakeNumberNothing)
{
    const QString mark = platform::userLocale().decimalSeparator;
    const auto typed = [&](const char* text) { return QString::fromLatin1(text).replace(u'.', mark); };
    struct Case {
        const char* min;
        const char* max;
        bool log = false;
        bool refused = true;
        const char* step = nullptr; // label interval and sub-grid
        int fewest = 2;             // numbers drawn after OK
    };
    const Case cases[] = {
        {"1E16", "10000000000000002"},
        {"-10000000000000002", "-1E16"},
        {"1E-300", "2E-300"},
        {"4.9E-324", "9.9E-324"},
        {"-1.7E308", "1.7E308"},
        {"1E300", "1E301"},
        {"1", "1.7976E308", true, false},
        {"1E16", "1.00000000001E16", false, false},
        {"0", "1E-11", false, false},
        {"0", "1", false, false, "4.9E-324", 0},
        {"1E-12", "1E-8", true, false, nullptr, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " .. " + c.max + (c.log ? " logarithmic" : "") + (c.step ? " step " : "") +
                     (c.step ? c.step : ""));
        const std::string before = yAxes(trend());
        const size_t shown = env.messages.shown().size();
        viewCommand<Y>(11, [&](Y& d) {
            Grid& g = d.settingsGrid();
            typeInCell(g, 1, Y::RowMax, typed(c.max));
            typeInCell(g, 1, Y::RowMin, typed(c.min));
            if (c.step) {
                typeInCell(g, 1, Y::RowLabelInterval, typed(c.step));
                typeInCell(g, 1, Y::RowSubGrid, typed(c.step));
            }
            if (d.logarithmicBox().isChecked() != c.log)
                ClickOnMark(d.logarithmicBox());
            ClickButton(d.previewButton());
            ClickButton(d.okButton());
            EXPECT_EQ(d.unloaded(), !c.refused);
            if (c.refused)
                ClickButton(d.cancelButton());
        });
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, c.fewest, 40));
        if (!c.refused) {
            EXPECT_EQ(env.messages.shown().size(), shown);
            EXPECT_EQ(trend().axis(AxisId::Y).min(), *vb::TypedNumber(typed(c.min)));
            EXPECT_EQ(trend().axis(AxisId::Y).max(), *vb::TypedNumber(typed(c.max)));
            continue;
        }
        ASSERT_EQ(env.messages.shown().size(), shown + 2) << "Preview and OK";
        const QString message = env.messages.shown().back().text;
        EXPECT_TRUE(message.startsWith(GetLangText(770))) << message.toStdString();
        EXPECT_TRUE(message.contains(GetLangText(72) + QStringLiteral(": ") + typed(c.min))) << message.toStdString();
        EXPECT_TRUE(message.contains(GetLangText(71) + QStringLiteral(": ") + typed(c.max))) << message.toStdString();
        EXPECT_EQ(yAxes(trend()), before);
    }
}

// The message of limits the axis cannot divide as the user sees it, in the session's language,
// over the dialog that keeps them.
TEST_F(AxisDialogs, PicturesOfLimitsTheChartCannotDivide)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    const fixtures::SessionLanguage session(env.program);
    int taken = 0;
    viewCommand<Y>(11, [&](Y& d) {
        typeInCell(d.settingsGrid(), 1, Y::RowMax, QStringLiteral("10000000000000002"));
        typeInCell(d.settingsGrid(), 1, Y::RowMin, QStringLiteral("1E16"));
        EXPECT_TRUE(fixtures::SessionLanguage::save(d, QStringLiteral("AxisLimits-typed")));
        fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(box, QStringLiteral("AxisLimits-refused")));
            ++taken;
            box.reject();
        });
        ClickButton(d.okButton());
        boxes.reset();
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(taken, 1);
}

TEST_F(AxisDialogs, EveryValueShownAtOpenIsAcceptedAndAHiddenY2AsksNothing)
{
    ASSERT_FALSE(trend().axis(AxisId::Y2).isShown());
    const double y2SubGrid = trend().axis(AxisId::Y2).subGridInterval();
    struct Case {
        const char* what;
        std::vector<std::pair<int, QString>> typed; // row, text
        double labelInterval;                       // of Y after OK; 0: automatic
    };
    const std::vector<Case> cases = {
        {"nothing changed", {}, 0},
        {"a fixed label interval, the sub-grid left at 0", {{Y::RowLabelInterval, QStringLiteral("20")}}, 20},
        {"the hidden Y2's rows left unusable",
         {{Y::RowLabelInterval, QStringLiteral("25")},
          {Y::RowLabelInterval2, QStringLiteral("x")},
          {Y::RowSubGrid2, QStringLiteral("-5")}},
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = env.messages.shown().size();
        viewCommand<Y>(11, [&](Y& d) {
            Grid& g = d.settingsGrid();
            EXPECT_EQ(g.text(1, Y::RowSubGrid), QStringLiteral("0")) << "no sub-grid at open";
            for (const auto& [row, text] : c.typed)
                typeInCell(g, 1, row, text);
            if (!c.typed.empty()) {
                EXPECT_EQ(g.comboIndex(1, Y::RowIntervalMode), 0) << "typing an interval fixes the intervals";
            }
            EXPECT_TRUE(d.okButton().isEnabled());
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(env.messages.shown().size(), shown) << "no message";
        const Axis y = trend().axis(AxisId::Y);
        if (c.labelInterval > 0) {
            EXPECT_FALSE(y.isLabelIntervalAutomatic());
            EXPECT_EQ(y.labelInterval(), c.labelInterval);
            EXPECT_EQ(y.subGridInterval(), 0);
            // The hidden Y2 keeps what its rows could not give.
            EXPECT_EQ(trend().axis(AxisId::Y2).subGridInterval(), y2SubGrid);
        }
    }
}

TEST_F(AxisDialogs, AFailedOkAfterAPreviewStillRestoresOnCancel)
{
    const std::string before = yAxes(trend());
    viewCommand<Y>(11, [&](Y& d) {
        Grid& g = d.settingsGrid();
        typeInCell(g, 1, Y::RowMax, QStringLiteral("70"));
        typeInCell(g, 1, Y::RowMin, QStringLiteral("-70"));
        ClickButton(d.previewButton());
        typeInCell(g, 1, Y::RowMin, QStringLiteral("80"));
        ClickButton(d.okButton());
        EXPECT_FALSE(d.unloaded());
        EXPECT_TRUE(d.previewed());
        EXPECT_EQ(trend().axis(AxisId::Y).min(), -70);
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(yAxes(trend()), before);
}

TEST_F(AxisDialogs, HelpLeavesTheDialogOpenAndTheWindowSlotIsKept)
{
    viewCommand<Y>(11, [&](Y& d) {
        ClickButton(d.helpButton());
        EXPECT_FALSE(d.unloaded());
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ClickOnMark(d.reversedBox());
        ClickButton(d.okButton());
    });
    EXPECT_TRUE(trend().axis(AxisId::Y).isReversed());
    EXPECT_FALSE(gDialogBusy);
}

TEST_F(AxisDialogs, MultiScaleDisplayShowsChannelsAndBarGraphKeepsTheTrendChart)
{
    // Channels on the axes in the multi-scale display.
    Slot(kSlot).gMultiScale = 1;
    Slot(kSlot).gYAxisCh = {2, 0};
    viewCommand<Y>(11, [&](Y& d) {
        EXPECT_FALSE(d.logarithmicBox().isVisibleTo(&d));
        EXPECT_TRUE(d.settingsGrid().isLocked(1, Y::RowScaleMode));
        EXPECT_TRUE(d.channelGrid().isVisibleTo(&d));
        EXPECT_EQ(d.MarkedChannel(1), 2);
        EXPECT_EQ(d.MarkedChannel(2), 0);
        clickCell(d.channelGrid(), 2, 4);
        clickCell(d.channelGrid(), 1, 2);
        EXPECT_EQ(d.MarkedChannel(1), 0) << "clicking the marked cell clears it";
        ClickButton(d.previewButton());
        EXPECT_EQ(Slot(kSlot).gYAxisCh[0], 0);
        EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 4);
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(Slot(kSlot).gYAxisCh[0], 2);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 0);
    Slot(kSlot).gMultiScale = 0;

    // The bar graph's dialog (command 19) edits the bar graph only.
    bar().chartGroup().setChartType(platform::chart::ChartType::StackingBar);
    const std::string trendBefore = yAxes(trend());
    openWith<Y>([&] { window->ToolbarButton(2, 19)->trigger(); },
                [&](Y& d) {
                    EXPECT_TRUE(d.percentBox().isVisibleTo(&d));
                    EXPECT_TRUE(d.originButton(0).isChecked());
                    EXPECT_FALSE(d.originButton(1).isEnabled());
                    typeInCell(d.settingsGrid(), 1, Y::RowMax, QStringLiteral("300"));
                    typeInCell(d.settingsGrid(), 1, Y::RowMin, QStringLiteral("0"));
                    ClickButton(d.okButton());
                });
    EXPECT_EQ(bar().axis(AxisId::Y).max(), 300);
    // Automatic limits with the percent option fix the maximum at 100.
    openWith<Y>([&] { window->ToolbarButton(2, 19)->trigger(); },
                [&](Y& d) {
                    pickEntry(d.settingsGrid(), 1, Y::RowScaleMode, 1);
                    ClickOnMark(d.percentBox());
                    ClickButton(d.okButton());
                });
    EXPECT_EQ(bar().axis(AxisId::Y).max(), 100);
    EXPECT_FALSE(bar().axis(AxisId::Y).isMaxAutomatic());
    EXPECT_TRUE(bar().axis(AxisId::Y).isMinAutomatic());
    EXPECT_TRUE(bar().axis(AxisId::Y2).isPercent());
    EXPECT_EQ(yAxes(trend()), trendBefore);
}

} // namespace
