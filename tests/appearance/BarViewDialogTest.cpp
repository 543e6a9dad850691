// The side panel and bar graph dialog of a trend window (window command 8), used as a user would.

#include "AppearanceFixture.h"

#include "appearance/frmBarGraphViewSetting.h"

#include <QRadioButton>
#include <QScrollBar>

using namespace appearance_test;
using appearance::frmBarGraphViewSetting;
using platform::chart::ChartType::Bar;
using platform::chart::ChartType::StackingBar;

namespace {

using V = frmBarGraphViewSetting;

// Tests share two helpers: openView opens the dialog the way a user does and runs a callback on it
// while it is open, and viewOf flattens the window's state to text, so that a test can compare the
// state before and after in one step.
class BarViewDialog : public Appearance {
protected:
    // A null window means the fixture's own one; the test with a second window passes that window,
    // and its toolbar button is the one triggered.
    void openView(const std::function<void(V&)>& use, frmScrollTime* on = nullptr)
    {
        openWith<V>([&] { (on ? on : window.get())->ToolbarButton(1, 8)->trigger(); }, use);
    }
    // Reads only the slot kSlot, its window and bar graph, so it says nothing about a second
    // window. A setting that is not in the list can change without the comparisons noticing, so a
    // new dialog setting belongs here too.
    std::string viewOf()
    {
        const TrendSlot& s = Slot(kSlot);
        const Grid& list = *window->widgets().vaSpread2;
        return QStringList{QString::number(s.gSidePanelPos), QString::number(s.gSidePanelList),
                           QString::number(bar().chartGroup().chartType()),
                           QString::number(bar().chartArea().isInverted()),
                           QString::number(bar().chartArea().clusterOverlap()),
                           QString::number(bar().chartArea().clusterWidth()),
                           QString::number(window->widgets().vsbBarGraph->isHidden()),
                           QString::number(window->widgets().hsbBarGraph->isHidden()),
                           QString::number(list.headerColor()), QString::number(list.areaColor()),
                           QString::number(list.backColor(1, 1))}
            .join(QLatin1Char(' '))
            .toStdString();
    }
};

TEST_F(BarViewDialog, BarsPreviewThenCancelRestoresTheWindow)
{
    // The starting state is set in the slot and the chart first, and the snapshot follows
    // Form_Resize, so changes made by that call are not blamed on the dialog.
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 0;
    bar().chartGroup().setChartType(Bar);
    window->Form_Resize();
    const std::string before = viewOf();
    openView([&](V& d) {
        Grid& g = d.grid();
        EXPECT_EQ(g.comboIndex(1, V::RowPanel), 0);
        EXPECT_EQ(g.comboIndex(1, V::RowKind), 0);
        EXPECT_TRUE(d.position(2).isChecked());
        EXPECT_EQ(d.width(), d.wideWidth());
        EXPECT_TRUE(g.isRowHidden(V::RowHeaderColour));
        // The picture set follows both kind and orientation: 2 for entries 0 and 0, 3 once both
        // are 1.
        EXPECT_TRUE(d.picturesShown(2));
        pickEntry(g, 1, V::RowKind, 1);
        pickEntry(g, 1, V::RowOrientation, 1);
        EXPECT_TRUE(d.picturesShown(3));
        EXPECT_FALSE(d.picturesShown(2));
        // An emptied overlap falls back to 100, and Preview must carry that same number to the
        // chart's clusterOverlap.
        typeInCell(g, 1, V::RowOverlap, QString());
        EXPECT_EQ(g.text(1, V::RowOverlap), QStringLiteral("100"));
        typeInCell(g, 1, V::RowWidth, QStringLiteral("40"));
        ClickOnMark(d.position(3));
        ClickButton(d.previewButton());
        EXPECT_EQ(Slot(kSlot).gSidePanelPos, 3);
        EXPECT_EQ(bar().chartGroup().chartType(), StackingBar);
        EXPECT_TRUE(bar().chartArea().isInverted());
        EXPECT_EQ(bar().chartArea().clusterOverlap(), 100);
        EXPECT_EQ(bar().chartArea().clusterWidth(), 40);
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(viewOf(), before);
}

TEST_F(BarViewDialog, ASidePanelWithTheValueListFromNoSidePanel)
{
    // Position 0 means no side panel: the dialog opens narrow, with panel entry 1 chosen and the
    // side buttons out of use.
    Slot(kSlot).gSidePanelPos = 0;
    window->Form_Resize();
    openView([&](V& d) {
        Grid& g = d.grid();
        EXPECT_EQ(g.comboIndex(1, V::RowPanel), 1);
        EXPECT_FALSE(d.position(4).isEnabled());
        EXPECT_FALSE(d.position(4).isChecked());
        EXPECT_EQ(d.width(), d.narrowWidth());
        pickEntry(g, 1, V::RowPanel, 0);
        EXPECT_TRUE(d.position(4).isChecked()) << "the left side by default";
        EXPECT_EQ(d.width(), d.wideWidth());
        // Kind 2 is the value list: the bar rows give way to the colour rows, and OK stores it as
        // gSidePanelList 1.
        pickEntry(g, 1, V::RowKind, 2);
        EXPECT_TRUE(g.isRowHidden(V::RowOverlap));
        EXPECT_FALSE(g.isRowHidden(V::RowHeaderColour));
        EXPECT_TRUE(d.picturesShown(4));
        clickCell(g, 1, V::RowHeaderColour);
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 4);
    EXPECT_EQ(Slot(kSlot).gSidePanelList, 1);
    EXPECT_EQ(window->widgets().vaSpread2->headerColor(), chosenColour);
    EXPECT_FALSE(window->widgets().vaSpread2->isHidden());

    // The frame after a Preview keeps it; Cancel without Preview keeps the window as it is.
    const std::string now = viewOf();
    openView([&](V& d) { ClickButton(d.cancelButton()); });
    EXPECT_EQ(viewOf(), now);
    // Closing by the frame does not undo a Preview here, so the position stays 0 although OK was
    // never clicked.
    openView([&](V& d) {
        pickEntry(d.grid(), 1, V::RowPanel, 1);
        ClickButton(d.previewButton());
        d.close();
    });
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 0);
}

TEST_F(BarViewDialog, SevenChannelsGetTheScrollBarOfTheirBarDirection)
{
    std::vector<std::vector<QString>> seven = kColumns;
    seven.push_back({"7", "7", "7", "7", "7", "7", "7", "7"});
    // Kept to show at the end that a dialog opened from the other window left this slot alone.
    const int16_t firstWindowPanel = Slot(kSlot).gSidePanelPos;
    other = openWindow(kOtherSlot, seven, {});
    ASSERT_EQ(Slot(kOtherSlot).gChCount, 7);
    Slot(kOtherSlot).gSidePanelPos = 2;
    Slot(kOtherSlot).gSidePanelList = 0;
    other->Form_Resize();
    // Both directions run in the same window, so the second pass also checks that the scroll bar
    // shown by the first is hidden again: entry 1 shows the vertical one, entry 0 the horizontal
    // one.
    for (int lying : {1, 0}) {
        openView([&](V& d) {
            pickEntry(d.grid(), 1, V::RowOrientation, lying);
            ClickButton(d.okButton());
        }, other.get());
        EXPECT_EQ(other->widgets().vsbBarGraph->isHidden(), lying == 0) << lying;
        EXPECT_EQ(other->widgets().hsbBarGraph->isHidden(), lying == 1) << lying;
    }
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, firstWindowPanel) << "the dialog works on its own window";
}

} // namespace
