// The trend line style, time-axis label and legend dialogs of a trend window, used as a user
// would: edits reach the chart on Preview and OK and go back on Cancel.

#include "AppearanceFixture.h"

#include "appearance/frmLegendSetting.h"
#include "appearance/frmTrndStyleSet.h"
#include "appearance/frmXlblSet.h"
#include "appearance/frmYAxesStyle.h"
#include "dialogbase/SettingsGridCells.h"
#include "fixtures/Pictures.h"
#include "foundation/SharedState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

using namespace appearance_test;
using appearance::frmLegendSetting;
using appearance::frmTrndStyleSet;
using appearance::frmXlblSet;
namespace LinePattern = platform::chart::LinePattern;
namespace SymbolShape = platform::chart::SymbolShape;
using platform::chart::SeriesStyle;

namespace {

// Drives the settings dialogs of a trend window through clicks and typed keys and checks what
// arrives in the chart. A test passes a callback that works on the open dialog: what Preview did
// is checked inside it, what remains after leaving is checked once the call has returned. styles()
// and legendText() flatten the chart's state into comparable values, so a restore is proved by
// comparing a snapshot from before with one from after. The ways out are not alike: closing the
// time-label dialog by its frame undoes a Preview, while closing the legend dialog that way keeps
// it and Cancel undoes it.
class ChartLookDialogs : public Appearance {
protected:
    // Reads the styles afresh from the chart at each call. Series count from 1 but the vector from
    // 0, so channel 1 is styles()[0].
    std::vector<SeriesStyle> styles()
    {
        std::vector<SeriesStyle> out;
        for (int c = 1; c <= Slot(kSlot).gChCount; ++c)
            out.push_back(trend().chartGroup().series(c).style());
        return out;
    }
    // Joins the legend's settings into one string, so a single comparison covers them all and a
    // failure prints both sides in full. A setting not listed here goes unnoticed by the restore
    // checks, so a new legend setting has to be added to the list.
    std::string legendText()
    {
        const platform::chart::Legend l = trend().legend();
        return QStringList{QString::number(l.isShown()), l.text(), QString::number(l.anchor()),
                           QString::number(l.orientation()), QString::number(l.border().type),
                           QString::number(l.border().width), QString::number(l.background()),
                           QString::number(l.foreground()), l.font().toString()}
            .join(QLatin1Char('|'))
            .toStdString();
    }
};

using S = frmTrndStyleSet;

TEST_F(ChartLookDialogs, LineStylesPreviewAndCancel)
{
    // Taken before the dialog opens, as Preview writes straight into the chart and the original
    // could not be read afterwards.
    const std::vector<SeriesStyle> before = styles();
    viewCommand<S>(10, [&](S& d) {
        Grid& g = d.grid();
        EXPECT_EQ(g.maxRows(), Slot(kSlot).gChCount);
        EXPECT_EQ(g.comboIndex(S::ColShow, 1), 1) << "a line without symbol";
        // The entry of the show column decides which parts are drawn. Entry 0 leaves channel 1
        // with neither line nor symbol, entry 2 leaves channel 2 with a symbol alone, and entry 1
        // was the line alone.
        pickEntry(g, S::ColShow, 1, 0);
        pickEntry(g, S::ColShow, 2, 2);
        EXPECT_EQ(g.comboIndex(S::ColShape, 2), 1) << "a shown symbol gets the first shape";
        EXPECT_EQ(g.foreColor(S::ColShow, 2), channelsettings::kChangedText);
        // The click brings up the colour dialog, which the fixture answers with chosenColour. That
        // is why the line of channel 3 is expected in that colour below.
        clickCell(g, S::ColLineColour, 3);
        typeInCell(g, S::ColLineWidth, 3, QStringLiteral("7"));
        pickEntry(g, S::ColLineType, 3, 2);
        ClickButton(d.previewButton());
        const ChartGroup group = trend().chartGroup();
        EXPECT_EQ(group.series(1).line().pattern, LinePattern::None);
        EXPECT_EQ(group.series(1).symbol().shape, SymbolShape::None);
        // Switching a part off changes its pattern or shape only. The colour has to survive, so
        // that switching the line on again brings it back as it was.
        EXPECT_EQ(group.series(1).line().color, before[0].line.color) << "a part switched off keeps its colour";
        EXPECT_EQ(group.series(2).line().pattern, LinePattern::None);
        EXPECT_EQ(group.series(2).symbol().shape, SymbolShape::Dot);
        // Compares the whole line style at once: type entry 2 gives LongShortLong, with the picked
        // colour and the typed width of 7.
        EXPECT_EQ(group.series(3).line(), (platform::chart::LineStyle{LinePattern::LongShortLong, chosenColour, 7}));
        ClickButton(d.cancelButton());
    });
    // Covers all channels, so it also catches a Cancel that restores the edited ones but disturbs
    // a neighbour.
    EXPECT_EQ(styles(), before);
}

TEST_F(ChartLookDialogs, LineStylesOkHidesTheListRowsOfChannelsShowingNothing)
{
    // Set on the chart directly, because the dialog has no entry for this pattern. OK then writes
    // the entry on display, so channel 4 ends up Solid although nobody touched its cell.
    trend().chartGroup().series(4).setLinePattern(7); // not offered: shown as the first type
    viewCommand<S>(10, [&](S& d) {
        Grid& g = d.grid();
        EXPECT_EQ(g.comboIndex(S::ColLineType, 4), 0);
        typeInCell(g, S::ColLineWidth, 5, QString());
        EXPECT_EQ(g.text(S::ColLineWidth, 5), QStringLiteral("1")) << "an emptied width takes its minimum";
        pickEntry(g, S::ColShow, 2, 0);
        pickEntry(g, S::ColShow, 6, 3);
        // Shape entry 10 is the picture symbol. Choosing it also gives the series a picture,
        // image.bmp under gPath[0], which is checked after OK.
        pickEntry(g, S::ColShape, 6, 10);
        ClickButton(d.okButton());
    });
    const ChartGroup group = trend().chartGroup();
    EXPECT_EQ(group.series(4).line().pattern, LinePattern::Solid);
    EXPECT_EQ(group.series(5).line().width, 1);
    EXPECT_EQ(group.series(6).symbol().shape, S::kPictureShape);
    EXPECT_EQ(group.series(6).symbolPicture(), gPath[0] + QStringLiteral("image.bmp"));
    // The value list's channel rows follow its two marker rows.
    EXPECT_TRUE(window->widgets().vaSpread2->isRowHidden(2 + 2));
    // Channel 2 shows nothing, so its row 2 + 2 = 4 is hidden. Channel 3 in row 5 was left alone
    // and must stay, which would fail if the offset were wrong by one.
    EXPECT_FALSE(window->widgets().vaSpread2->isRowHidden(3 + 2));
}

TEST_F(ChartLookDialogs, TimeLabelsStepsFontAndColourThenRestore)
{
    const std::string before = axisText(trend(), AxisId::X);
    // The font gets a half point size before the dialog opens, so a dialog that rounds sizes to
    // whole points would be caught both in its sample and after the restore.
    QFont half = trend().axis(AxisId::X).labelFont();
    half.setPointSizeF(7.5);
    trend().axis(AxisId::X).setLabelFont(half);
    const std::string withHalf = axisText(trend(), AxisId::X);
    viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
        EXPECT_TRUE(d.option(0).isChecked()) << "automatic labels";
        EXPECT_FALSE(d.option(6).isEnabled());
        EXPECT_EQ(d.sample().font().pointSizeF(), 7.5) << "the size keeps its half point";
        // Option 1 with its box sets gXLabelStep and option 6 with its box sets gXLabelStep2. The
        // option is clicked first, then its box is filled.
        ClickOnMark(d.option(1));
        typeBox(d.box(1), QStringLiteral("9"));
        EXPECT_EQ(d.box(1).text(), QStringLiteral("9")) << "more than the 8 points stays as typed, for OK to refuse";
        // Replaces the 9 before Preview, so the step that reaches the chart is 2.
        typeBox(d.box(1), QStringLiteral("2"));
        ClickOnMark(d.option(6));
        typeBox(d.box(6), QStringLiteral("1"));
        // Box 10 holds the rotation angle of the labels. It takes 360 as typed, and the 30 that
        // follows is what Preview applies.
        typeBox(d.box(10), QStringLiteral("360"));
        EXPECT_EQ(d.box(10).text(), QStringLiteral("360"));
        typeBox(d.box(10), QStringLiteral("30"));
        ClickButton(d.fontButton());
        ClickButton(d.colourButton());
        EXPECT_EQ(d.sample().font().family(), chosenFont.name);
        ClickButton(d.previewButton());
        // Preview already writes the steps into the slot, not just into the axis. Leaving without
        // OK therefore has two places to put back, and both are checked after the dialog has
        // closed.
        EXPECT_EQ(Slot(kSlot).gXLabelStep, 2);
        EXPECT_EQ(Slot(kSlot).gXLabelStep2, 1);
        const Axis x = trend().axis(AxisId::X);
        EXPECT_FALSE(x.isLabelIntervalAutomatic());
        EXPECT_EQ(x.labelFont().pointSizeF(), 13.5);
        EXPECT_EQ(x.valueLabelColor(), chosenColour);
        EXPECT_EQ(x.labelRotationAngle(), 30);
        // Closes by the frame instead of the Cancel button; for this dialog that also takes the
        // Preview back.
        d.close();
    });
    EXPECT_EQ(Slot(kSlot).gXLabelStep, 0);
    EXPECT_EQ(Slot(kSlot).gXLabelStep2, 0);
    EXPECT_EQ(axisText(trend(), AxisId::X), withHalf);
    // Guards the comparison above it: axisText has to tell the half point size from the original
    // font, or a lost half point would pass as restored.
    EXPECT_NE(before, withHalf);

    // A cancelled font or colour dialog changes nothing; OK keeps the steps.
    answerCommonDialogs = false;
    viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
        ClickButton(d.fontButton());
        ClickButton(d.colourButton());
        EXPECT_EQ(d.sample().font().pointSizeF(), 7.5);
        ClickOnMark(d.option(1));
        typeBox(d.box(1), QStringLiteral("4"));
        ClickButton(d.okButton());
    });
    // Two openings with a font and a colour dialog each make 4. The count includes the two that
    // were declined, which proves that the buttons did open them.
    EXPECT_EQ(commonDialogs, 4);
    EXPECT_EQ(Slot(kSlot).gXLabelStep, 4);
    EXPECT_EQ(trend().axis(AxisId::X).labelFont().pointSizeF(), 7.5);
}

using L = frmLegendSetting;

TEST_F(ChartLookDialogs, LegendCancelAlwaysRestoresTheFrameKeepsThePreview)
{
    const std::string before = legendText();
    // The legend must start hidden, because a click on the show box toggles it. With a visible
    // legend the same click would switch it off and the checks below would be reversed.
    ASSERT_FALSE(trend().legend().isShown());
    viewCommand<L>(15, [&](L& d) {
        EXPECT_FALSE(d.showBox().isChecked());
        EXPECT_FALSE(d.grid().isEnabled()) << "a hidden legend opens with its settings off";
        EXPECT_EQ(d.sample().text(), trend().legend().text().trimmed().isEmpty() ? QStringLiteral("No.1")
                                                                                  : trend().legend().text());
        ClickOnMark(d.showBox());
        EXPECT_TRUE(d.grid().isEnabled());
        // The column comes before the row here: settings are rows and their values stand in column
        // 1, whereas the line style grid has a row per channel. Position entry 1 becomes anchor
        // 32, entry 3 becomes anchor 2.
        pickEntry(d.grid(), 1, L::RowPosition, 1);
        // One border entry sets type and width together: entry 2 gives type 1 with width 2.
        pickEntry(d.grid(), 1, L::RowBorder, 2);
        clickCell(d.grid(), 1, L::RowText);
        typeBox(d.titleBox(), QStringLiteral("Channels"));
        ClickButton(d.fontButton());
        ClickButton(d.previewButton());
        const platform::chart::Legend l = trend().legend();
        EXPECT_TRUE(l.isShown());
        EXPECT_EQ(l.anchor(), 32);
        EXPECT_EQ(l.border().type, 1);
        EXPECT_EQ(l.border().width, 2);
        EXPECT_EQ(l.foreground(), chosenColour);
        EXPECT_EQ(l.text(), QStringLiteral("Channels"));
        EXPECT_EQ(l.font().pointSizeF(), 13.5);
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(legendText(), before);

    // Preview, then the frame (or Esc): the legend keeps what the Preview showed.
    for (const char* way : {"frame", "escape"}) {
        SCOPED_TRACE(way);
        viewCommand<L>(15, [&](L& d) {
            EXPECT_FALSE(d.showBox().isChecked());
            ClickOnMark(d.showBox());
            pickEntry(d.grid(), 1, L::RowPosition, 3);
            ClickButton(d.previewButton());
            EXPECT_TRUE(trend().legend().isShown());
            EXPECT_EQ(trend().legend().anchor(), 2);
            // Converted to std::string so that the characters are compared and not the two
            // pointers.
            if (std::string(way) == "frame")
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_TRUE(trend().legend().isShown());
        EXPECT_EQ(trend().legend().anchor(), 2);
        // Either way out has to release the busy flag as well.
        EXPECT_FALSE(gDialogBusy);
        // Cancel puts back what the legend was at this opening.
        const std::string previewed = legendText();
        // The legend is visible at this opening, so the click on the show box now hides it. Cancel
        // must return to the previewed look and not to the hidden legend from before the first
        // opening.
        viewCommand<L>(15, [&](L& d) {
            ClickOnMark(d.showBox());
            ClickButton(d.previewButton());
            EXPECT_FALSE(trend().legend().isShown());
            ClickButton(d.cancelButton());
        });
        EXPECT_EQ(legendText(), previewed);
        // Hides the legend again, since the next pass and the checks after the loop expect to open
        // on a hidden one.
        trend().legend().setShown(false);
    }

    // The frame without a Preview changes nothing; OK then keeps what it applied.
    const std::string hidden = legendText();
    viewCommand<L>(15, [&](L& d) {
        ClickOnMark(d.showBox());
        d.close();
    });
    EXPECT_EQ(legendText(), hidden);
    viewCommand<L>(15, [&](L& d) {
        ClickOnMark(d.showBox());
        ClickButton(d.previewButton());
        ClickButton(d.okButton());
    });
    EXPECT_TRUE(trend().legend().isShown());
}

TEST_F(ChartLookDialogs, AClickOnTheLegendOpensItsDialog)
{
    platform::chart::Legend legend = trend().legend();
    legend.setShown(true);
    legend.setAnchor(1);
    legend.setBorder({4, 4});
    legend.setBackground(platform::chart::rgb(255, 255, 200));
    QFont odd = legend.font();
    odd.setPointSizeF(7.5);
    legend.setFont(odd);
    // The legend gets its place when the chart is laid out, so its location is read only after the
    // resize, the refresh and the pending events.
    window->Form_Resize();
    trend().refresh();
    QApplication::processEvents();
    const QRect where = legend.location();
    ASSERT_FALSE(where.isEmpty());
    const std::string before = legendText();
    // The checks in the callback do not run if no dialog appears. The flag turns that case into a
    // failure.
    bool opened = false;
    // The chart's drawing surface is its first child.
    QWidget* surface = trend().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(surface, nullptr);
    openWith<L>([&] { QTest::mouseClick(surface, Qt::LeftButton, {}, where.center()); },
                [&](L& d) {
                    opened = true;
                    EXPECT_EQ(d.grid().comboIndex(1, L::RowPosition), 2);
                    EXPECT_EQ(d.grid().comboIndex(1, L::RowBorder), 1);
                    // OK without an edit must write back what was there. Anchor 1 and border {4,
                    // 4} went through the list entries 2 and 1 and have to come out unchanged.
                    ClickButton(d.okButton());
                });
    EXPECT_TRUE(opened);
    EXPECT_EQ(trend().legend().font().pointSizeF(), 7.5) << "the font keeps its half point";
    EXPECT_EQ(legendText(), before);
}

} // namespace

namespace {

TEST_F(ChartLookDialogs, CircularFormStartAngleAndDirection)
{
    window->widgets().formChange[2]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(trend().chartGroup().chartType(), platform::chart::ChartType::Circle);
    const std::string before = axisText(trend(), AxisId::X);
    const bool reversedBefore = trend().axis(AxisId::X).isReversed();
    viewCommand<frmXlblSet>(13, [&](frmXlblSet& d) {
        // The circular form has no label rotation, so its box gives way to the lists for start
        // angle and direction.
        EXPECT_FALSE(d.box(10).isVisibleTo(&d));
        EXPECT_TRUE(d.startAngleList().isVisibleTo(&d));
        selectEntry(d.startAngleList(), 1);
        // Picks the direction the axis does not have: entry 0 reverses it, entry 1 does not.
        // Choosing the current one would leave Preview with nothing to show.
        selectEntry(d.directionList(), reversedBefore ? 1 : 0);
        ClickButton(d.previewButton());
        EXPECT_EQ(trend().axis(AxisId::X).startAngle(), 90);
        EXPECT_NE(trend().axis(AxisId::X).isReversed(), reversedBefore);
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(axisText(trend(), AxisId::X), before);
    EXPECT_EQ(trend().axis(AxisId::X).isReversed(), reversedBefore);

    // The Y-axis dialog of the circular form: no origin, one channel column.
    openWith<appearance::frmYAxesStyle>([&] { window->ToolbarButton(2, 11)->trigger(); },
                                         [&](appearance::frmYAxesStyle& d) {
                                             EXPECT_FALSE(d.originFrame().isVisibleTo(&d));
                                             EXPECT_TRUE(d.channelGrid().isColHidden(2));
                                             EXPECT_EQ(d.channelGrid().text(1, 0), GetLangText(32));
                                         });
}

} // namespace

// The lists open in the font of the titles beside them.
TEST_F(ChartLookDialogs, LegendListsUseTheFontOfTheirTitles)
{
    viewCommand<L>(15, [&](L& d) {
        // The grid is off while the legend is hidden, so its lists open only after this click.
        ClickOnMark(d.showBox());
        Grid& g = d.grid();
        const QFont titles = g.view()->verticalHeader()->font();
        for (int row : {int(L::RowPosition), int(L::RowOrientation), int(L::RowBorder)}) {
            SCOPED_TRACE(row);
            clickCell(g, 1, row);
            // The open list is a child of the grid's viewport and exists once its cell has been
            // clicked, so it is looked up anew for each row.
            const QComboBox* list = g.view()->viewport()->findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->font().pointSizeF(), titles.pointSizeF());
            EXPECT_EQ(list->font().family(), titles.family());
            EXPECT_EQ(g.cellFont(g.cellInfo(1, row)).pointSizeF(), titles.pointSizeF()) << "drawn closed";
        }
        ClickButton(d.cancelButton());
    });
}

// A picture of the legend dialog with its position list open in the grid.
TEST_F(ChartLookDialogs, LegendPicture)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    viewCommand<L>(15, [&](L& d) {
        ClickOnMark(d.showBox());
        clickCell(d.grid(), 1, L::RowPosition);
        // Lets the opened list be painted before the picture is taken.
        QApplication::processEvents();
        fixtures::SessionLanguage::save(d, QStringLiteral("legend_dialog"));
        ClickButton(d.cancelButton());
    });
}
