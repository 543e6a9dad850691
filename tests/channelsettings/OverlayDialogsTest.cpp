// The dialogs of a trend window for what is drawn over its channels: the multi-scale ranges
// (from the channel settings' multi-scale button), the alarm symbols (window command 11), the
// marker line styles (view command 9) and the calculation lines, each used as a user would.

#include "ChannelSettingsFixture.h"

#include "channelsettings/frmAlarmSymbolSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "channelsettings/frmMarkerViewSetting.h"
#include "foundation/clsLibrary.h"
#include "trendwindow/graph/Overlays.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace channelsettings_test;
namespace DisplayState = platform::chart::DisplayState;
namespace LinePattern = platform::chart::LinePattern;
using platform::chart::LineStyle;

namespace {

// The colour the dialog hook of the fixture below answers, so a cell, a style record or a drawn
// line that holds it shows that the pick went all the way through.
constexpr platform::OleColor kGreen = platform::RGB(0, 200, 0);

// Fixture for the dialogs that draw over the channels. A test opens a dialog, works in it inside a
// callback, and then checks three places that must agree: the grid cells, the slot's records and
// the series of the first chart.
class OverlayDialogs : public ChannelSettings {
protected:
    void SetUp() override
    {
        ChannelSettings::SetUp();
        // The colour dialog answers green.
        clsLibrary::setDialogHook([](LibraryDialog& d) {
            // Dialogs of another kind come back as not accepted, so a file or font dialog opened
            // by mistake changes nothing.
            d.accepted = d.kind == LibraryDialog::Kind::Colour;
            d.colour = int32_t(kGreen);
        });
    }
    void TearDown() override
    {
        // The hook is set on the class, not on a window, so it would outlive this test and go on
        // answering green in later tests of the same process.
        clsLibrary::setDialogHook({});
        ChannelSettings::TearDown();
    }

    // The dialog lives on the stack of the opening callback, so `use` must do its checks while it
    // runs and keep no reference to the dialog. What the dialog left on the chart or in the slot
    // is checked after this returns.
    void openCalcLines(const std::function<void(frmCalcLineSet&)>& use)
    {
        openWith<frmCalcLineSet>(
            [&] {
                frmCalcLineSet dialog(*window, window.get());
                dialog.showModal();
            },
            use);
    }
    // Fetched anew on each call, so a check after an OK or a rebuild reads the chart as it is
    // then.
    ChartGroup trendGroup() const { return window->widgets().Chart2D1[0]->chartGroup(); }
    // Also the base for finding overlay series. With n channels, series n+1 and n+2 are the
    // markers, n+3 to n+8 the calculation lines of group 1 and n+9 to n+14 those of group 2.
    int channels() const { return Slot(kSlot).gChCount; }
};

// ---- Multi-scale ranges ---------------------------------------------------------------------

TEST_F(OverlayDialogs, MultiScaleRangesOpenWithDefaultsAndKeepAtMostFourColumns)
{
    // A recognisable value in every low range. The dialog must not show it as a default (rows 1
    // and 40 show -100 and 0), and the entry of channel 200 must still hold it at the end.
    Slot(kSlot).gScaleSetting.MultiLow.fill(QStringLiteral("1E+308"));
    // A copy, not a reference: the record itself changes when the dialogs are used below.
    const ScaleSetting before = Slot(kSlot).gScaleSetting;
    // Counts across both runs of the callback, which is why it is captured by reference. Each run
    // brings three messages, so the second run starts at 3 and expects 5 after its two refused
    // divisions.
    int messages = 0;
    // Runs each time the multi-scale button is clicked, here twice. The second run expects the
    // same defaults and an unticked keep box, so it also checks that the Cancel in between left
    // nothing behind.
    useRanges = [&](frmMultiScaleSet& d) {
        Grid& g = d.grid();
        EXPECT_EQ(d.windowTitle(), GetLangText(461));
        EXPECT_FALSE(d.keepBox().isChecked());
        EXPECT_EQ(g.maxRows(), 128);
        EXPECT_EQ(g.text(0, 7), QStringLiteral("No.7"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColLow, 1), QStringLiteral("-100")) << "the channel's scale";
        EXPECT_EQ(g.text(frmMultiScaleSet::ColHigh, 1), QStringLiteral("100"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColLow, 40), QStringLiteral("0"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColHigh, 40), QStringLiteral("100"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColDivisions, 40), QStringLiteral("4"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColSubDivisions, 40), QStringLiteral("5"));
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(g.checkValue(frmMultiScaleSet::ColShown, r), r <= 4 ? 1 : 0) << r;

        // Columns for rows 2, 5, 9 and 20; row 1 then takes the place of row 20.
        for (int r : {1, 3, 4})
            clickCell(g, frmMultiScaleSet::ColShown, r);
        // The three clicks before leave only row 2 ticked, and these make it 2, 5, 9 and 20, the
        // full four.
        for (int r : {5, 9, 20})
            clickCell(g, frmMultiScaleSet::ColShown, r);
        // A fifth tick is not refused: the last ticked row gives way, so the count stays at four.
        clickCell(g, frmMultiScaleSet::ColShown, 1);
        std::vector<int> shown;
        for (int r = 1; r <= 128; ++r) {
            if (g.checkValue(frmMultiScaleSet::ColShown, r) == 1)
                shown.push_back(r);
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 5, 9}));

        // Divisions stay within 1..10 (a 0 or a 25 is refused with a message); an emptied cell
        // takes its default.
        typeInCell(g, frmMultiScaleSet::ColDivisions, 2, QStringLiteral("0"));
        // A refused entry puts back what the cell held before, here the 4 it opened with.
        EXPECT_EQ(g.text(frmMultiScaleSet::ColDivisions, 2), QStringLiteral("4"));
        // The lower end of the range is accepted; the 10 typed further down tests the upper end.
        // Both are looked for in the record after the OK.
        typeInCell(g, frmMultiScaleSet::ColDivisions, 2, QStringLiteral("1"));
        typeInCell(g, frmMultiScaleSet::ColSubDivisions, 2, QStringLiteral("25"));
        EXPECT_EQ(g.text(frmMultiScaleSet::ColSubDivisions, 2), QStringLiteral("5"));
        ASSERT_EQ(env.messages.shown().size(), size_t(messages + 2));
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
        messages += 2;
        typeInCell(g, frmMultiScaleSet::ColSubDivisions, 2, QStringLiteral("10"));
        // 7 goes in first so that the 4 after emptying can only be the default and not the cell's
        // former value.
        typeInCell(g, frmMultiScaleSet::ColDivisions, 5, QStringLiteral("7"));
        typeInCell(g, frmMultiScaleSet::ColDivisions, 5, QString());
        EXPECT_EQ(g.text(frmMultiScaleSet::ColDivisions, 5), QStringLiteral("4"));
        typeInCell(g, frmMultiScaleSet::ColHigh, 2, QStringLiteral("250"));

        // OK without any column is refused with a message.
        for (int r : {1, 2, 5, 9})
            clickCell(g, frmMultiScaleSet::ColShown, r);
        // All four ticks are gone by now, so this OK must be refused and the dialog must stay
        // usable for the steps that follow.
        ClickButton(d.okButton());
        EXPECT_FALSE(d.unloaded());
        ASSERT_EQ(env.messages.shown().size(), size_t(messages + 1));
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(582));
        EXPECT_EQ(env.messages.shown().back().icon, 3) << "information";
        ++messages;
        for (int r : {2, 5})
            clickCell(g, frmMultiScaleSet::ColShown, r);
        clickCell(g, frmMultiScaleSet::ColShown, 9);
        // Clicks near the left edge at half height, where the tick box itself is drawn; the middle
        // of a wide check box can lie outside its box and label and would not toggle it.
        QTest::mouseClick(&d.keepBox(), Qt::LeftButton, {}, QPoint(4, d.keepBox().height() / 2));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    };

    // Cancel of the channel settings drops what the range dialog wrote.
    openDialog([&](frmRECSUB& d) {
        // This click opens the range dialog and runs the callback above to its OK; only then does
        // the click on Cancel follow.
        ClickButton(d.modeButton(2));
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 0);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.KeepScales, before.KeepScales);
    // Entries count from 0, so this is row 2, whose divisions the range dialog had set to 1.
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[1].Divisions, before.Entries[1].Divisions);

    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        ClickButton(d.okButton());
    });
    const ScaleSetting& s = Slot(kSlot).gScaleSetting;
    EXPECT_EQ(s.ScaleMode, 2);
    // A tick is stored as -1, here for the keep box and in the loop below for the Shown field of a
    // row.
    EXPECT_EQ(s.KeepScales, -1);
    EXPECT_EQ(s.Entries[1].Divisions, 1);
    EXPECT_EQ(s.Entries[1].SubDivisions, 10);
    EXPECT_EQ(s.Entries[4].Divisions, 4);
    EXPECT_EQ(s.Entries[1].High, QStringLiteral("250"));
    // The same 250 as in the line before, but this array is indexed by the channel number itself:
    // Entries[1] and MultiHigh[2] both belong to channel 2.
    EXPECT_EQ(s.MultiHigh[2], QStringLiteral("250"));
    std::vector<int> shown;
    for (int i = 0; i < 128; ++i) {
        if (s.Entries[size_t(i)].Shown == -1)
            shown.push_back(i + 1);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(s.MultiLow[200], before.MultiLow[200]) << "channels past 128 are left alone";
    const Axis y = window->widgets().Chart2D1[0]->axis(AxisId::Y);
    // The 250 typed for channel 2 does not stretch the chart's own axis.
    EXPECT_EQ(y.max(), 100);
}

// With the keep flag set the dialog opens with the stored entries instead of the defaults the test
// before sees, and an OK without edits writes the same values back.
TEST_F(OverlayDialogs, MultiScaleRangesKeptForLaterLoadsShowAsStored)
{
    ScaleSetting& record = Slot(kSlot).gScaleSetting;
    record.KeepScales = -1;
    // The values stand in the order of the grid: low, high, divisions, subdivisions, then the
    // tick. None of the first four is a default, so the row can only come from the record.
    record.Entries[0] = ScaleEntry{QStringLiteral("5"), QStringLiteral("55"), 3, 2, -1, 0};
    // Divisions of 10 and subdivisions of 1 are the two ends of the allowed range. The tick is off
    // although the defaults tick rows 1 to 4, so a fallback to the defaults would show here.
    record.Entries[1] = ScaleEntry{QStringLiteral("-7"), QStringLiteral("7"), 10, 1, 0, 0};
    useRanges = [&](frmMultiScaleSet& d) {
        const Grid& g = d.grid();
        EXPECT_TRUE(d.keepBox().isChecked());
        const QStringList row1{g.text(1, 1), g.text(2, 1), g.text(3, 1), g.text(4, 1)};
        EXPECT_EQ(row1, (QStringList{"5", "55", "3", "2"}));
        EXPECT_EQ(g.checkValue(frmMultiScaleSet::ColShown, 1), 1);
        EXPECT_EQ(g.text(frmMultiScaleSet::ColDivisions, 2), QStringLiteral("10"));
        EXPECT_EQ(g.checkValue(frmMultiScaleSet::ColShown, 2), 0);
        ClickButton(d.okButton());
    };
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.KeepScales, -1);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].Divisions, 3);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].High, QStringLiteral("55"));
}

// ---- Alarm symbols --------------------------------------------------------------------------

struct AlarmState {
    // Whole style arrays are kept, not just the cells the dialog shows, so a change to a level or
    // channel outside the dialog also counts as a difference.
    std::vector<int> shapes, sizes;
    std::vector<uint32_t> colours;
    bool on = false;
    std::vector<platform::chart::PointStyle> points;
    // Compares member by member, so a field added later takes part without further work.
    friend bool operator==(const AlarmState&, const AlarmState&) = default;
};

AlarmState alarmState(frmScrollTime& window, int16_t slot)
{
    AlarmState a;
    const AlmStyle& st = Slot(slot).gAlmStyle;
    a.shapes.assign(st.SymbolShape.begin(), st.SymbolShape.end());
    a.sizes.assign(st.SymbolSize.begin(), st.SymbolSize.end());
    a.colours.assign(st.SymbolColor.begin(), st.SymbolColor.end());
    a.on = Slot(slot).gAlarmSymbolOn;
    const ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // Series and points count from 1: six channels by eight samples give 48 drawn point styles,
    // taken along with the record so that a Cancel must restore both.
    for (int s = 1; s <= 6; ++s) {
        for (int p = 1; p <= 8; ++p)
            a.points.push_back(group.series(s).pointStyle(p));
    }
    return a;
}

TEST_F(OverlayDialogs, AlarmSymbolsPreviewOkAndCancel)
{
    AlmStyle& style = Slot(kSlot).gAlmStyle;
    style.SymbolShape[AlmStyle::index(1, 5)] = 7; // a code the list does not hold
    style.SymbolSize[AlmStyle::index(5, 3)] = 9;  // level 5 and channel 200 are not the dialog's
    style.SymbolSize[AlmStyle::index(1, 200)] = 9;
    Slot(kSlot).gAlarmSymbolOn = false;
    // Taken after the odd values are planted, so the restored state must include the 7 that a
    // preview replaces.
    const AlarmState atOpen = alarmState(*window, kSlot);

    // Channel 3 alarms at sample 2 (level 1 kind 1, level 2 kind 2) and sample 5 (level 1).
    const auto edit = [&](frmAlarmSymbolSetting& d) {
        Grid& g = d.grid();
        EXPECT_EQ(d.windowTitle(), GetLangText(228));
        EXPECT_EQ(g.maxRows(), 6);
        // Three columns (shape, colour, size) for each of four levels. Level 2 starts at column 4,
        // so its size stands in column 6.
        EXPECT_EQ(g.maxCols(), 12);
        EXPECT_EQ(g.text(0, 3), QStringLiteral("CH3"));
        EXPECT_EQ(g.text(4, 0), GetLangText(229) + QStringLiteral("2\r\n") + GetLangText(201));
        EXPECT_EQ(g.comboIndex(1, 3), 1) << "code 2";
        EXPECT_EQ(g.comboIndex(1, 5), 0) << "code 7 shows as no symbol";
        EXPECT_FALSE(d.showBox().isChecked());
        // The grid follows the box: while the symbols are off nothing in it can be edited, so the
        // box has to be clicked before the edits below.
        EXPECT_FALSE(g.isEnabled());
        QTest::mouseClick(&d.showBox(), Qt::LeftButton, {}, QPoint(4, d.showBox().height() / 2));
        EXPECT_TRUE(g.isEnabled());
        pickEntry(g, 1, 3, 2);                               // filled square, code 3
        clickCell(g, 2, 3);                                  // colour: green
        EXPECT_EQ(g.backColor(2, 3), kGreen);
        typeInCell(g, 3, 3, QStringLiteral("8"));
        typeInCell(g, 6, 3, QString());                       // emptied size: 20
        EXPECT_EQ(g.text(6, 3), QStringLiteral("20"));
        // Blue marks a value that was filled in as the default for an emptied cell.
        EXPECT_EQ(g.foreColor(6, 3), platform::RGB(0, 0, 255));
        ClickButton(d.previewButton());
        EXPECT_TRUE(Slot(kSlot).gAlarmSymbolOn);
        // Sample 2 has alarms of levels 1 and 2. The point takes the style of level 1, so its size
        // is 8 and not the 20 of level 2.
        const platform::chart::PointStyle p = trendGroup().series(3).pointStyle(2);
        EXPECT_EQ(p.symbolShape, 3);
        EXPECT_EQ(p.symbolSize, 8);
        EXPECT_EQ(p.symbolColor, kGreen);
        // The preview writes each cell as the list shows it: the planted 7 shows as entry 0, and
        // entry 0 stands for code 1.
        EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolShape[AlmStyle::index(1, 5)], 1);
    };
    // Both rounds begin with the opening checks in `edit`, so the second also relies on the first
    // having restored everything. In the second round the callback leaves the dialog open, and no
    // button of the dialog ends it.
    for (const int close : {0, 1}) { // Cancel, the frame
        SCOPED_TRACE(close);
        openWith<frmAlarmSymbolSetting>([&] { window->ToolbarButton(1, 11)->trigger(); },
                                        [&](frmAlarmSymbolSetting& d) {
                                            edit(d);
                                            if (close == 0)
                                                ClickButton(d.cancelButton());
                                        });
        EXPECT_TRUE(alarmState(*window, kSlot) == atOpen);
    }

    // OK draws the symbols with the dialog's progress frame up while it draws.
    struct ShowWatch : QObject {
        // The frame is hidden again by the time the click on OK returns, so its visibility can't
        // be checked from outside; counting its Show events proves that it was up.
        int shows = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            shows += e->type() == QEvent::Show;
            // Lets the event go on to the frame; returning true would swallow it and change what
            // is being watched.
            return false;
        }
    } watch;
    // Opened from the menu this time, where the rounds above used the toolbar command.
    openWith<frmAlarmSymbolSetting>([&] { window->widgets().topmenu[10]->trigger(); }, [&](frmAlarmSymbolSetting& d) {
        edit(d);
        QWidget* frame = d.findChild<QWidget*>(QStringLiteral("Frame6"));
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isVisible());
        // Installed only after `edit`, whose preview click must not count, so the one show
        // expected below belongs to the OK alone.
        frame->installEventFilter(&watch);
        ClickButton(d.okButton());
        EXPECT_FALSE(frame->isVisible());
    });
    EXPECT_EQ(watch.shows, 1);
    EXPECT_TRUE(Slot(kSlot).gAlarmSymbolOn);
    EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolShape[AlmStyle::index(1, 3)], 3);
    EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolColor[AlmStyle::index(1, 3)], int32_t(kGreen));
    // The emptied size is stored as the number 20, not as an empty or zero entry.
    EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolSize[AlmStyle::index(2, 3)], 20);
    EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolSize[AlmStyle::index(5, 3)], 9);
    EXPECT_EQ(Slot(kSlot).gAlmStyle.SymbolSize[AlmStyle::index(1, 200)], 9);
    EXPECT_EQ(trendGroup().series(3).pointStyle(2).symbolShape, 3);
}

// The codes have gaps (7 to 9, 12, 13), so list position and code must be translated both ways.
// What neither side knows falls back to the first entry: code 7 gives index 0, and index 0 gives
// code 1.
TEST(AlarmSymbolShapes, ListEntriesAndCodes)
{
    const int codes[] = {1, 2, 3, 4, 5, 6, 10, 11, 14, 15};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(frmAlarmSymbolSetting::IndexToShape(i), codes[i]);
        EXPECT_EQ(frmAlarmSymbolSetting::ShapeToIndex(codes[i]), i);
    }
    for (int code : {0, 7, 12, 16})
        EXPECT_EQ(frmAlarmSymbolSetting::ShapeToIndex(code), 0);
    for (int index : {-1, 10})
        EXPECT_EQ(frmAlarmSymbolSetting::IndexToShape(index), 1);
}

// ---- Marker line styles ---------------------------------------------------------------------

TEST_F(OverlayDialogs, MarkerLineStylesApplyOnOkOnly)
{
    window->session().placeMarker(1, 2);
    window->session().placeMarker(2, 5);
    const int n = channels();
    // Reads the line anew each time; `a` below is a copy of marker A's style from before the
    // edits.
    const auto lineOf = [&](int k) { return trendGroup().series(n + k).line(); };
    const LineStyle a = lineOf(1);
    const ChartState before = stateOf(*window);
    const auto edit = [&](frmMarkerViewSetting& d) {
        Grid& g = d.grid();
        EXPECT_EQ(d.windowTitle(), GetLangText(78));
        EXPECT_EQ(g.checkValue(1, 1), 1);
        EXPECT_EQ(g.backColor(1, 2), a.color);
        EXPECT_EQ(g.comboIndex(1, 3), 0);
        EXPECT_EQ(g.text(1, 4), QString::number(a.width));
        // Columns are the markers A and B; rows are the tick, the colour, the pattern and the
        // width.
        clickCell(g, 2, 1);                       // marker B not shown
        clickCell(g, 1, 2);                       // marker A green
        pickEntry(g, 1, 3, 2);                    // dash-dot
        typeInCell(g, 1, 4, QString());            // emptied width: 20
        EXPECT_EQ(g.text(1, 4), QStringLiteral("20"));
        typeInCell(g, 1, 4, QStringLiteral("5"));
    };
    openWith<frmMarkerViewSetting>([&] { window->ToolbarButton(2, 9)->trigger(); }, [&](frmMarkerViewSetting& d) {
        edit(d);
        ClickButton(d.cancelButton());
    });
    // The second opening depends on this as well, because `edit` first expects the tick, colour,
    // pattern and width the dialog showed the first time.
    expectSameState(stateOf(*window), before);
    EXPECT_EQ(lineOf(1), a);

    openWith<frmMarkerViewSetting>([&] { window->widgets().B_Menu1[0]->trigger(); }, [&](frmMarkerViewSetting& d) {
        edit(d);
        ClickButton(d.okButton());
    });
    EXPECT_EQ(lineOf(1), (LineStyle{LinePattern::LongShortLong, kGreen, 5}));
    EXPECT_EQ(trendGroup().series(n + 1).displayState(), DisplayState::Shown);
    // A marker whose tick is off is Excluded, which is different from the Hidden of a marker that
    // lies on another page.
    EXPECT_EQ(trendGroup().series(n + 2).displayState(), DisplayState::Excluded);
    // The second chart has to follow too; there marker B is series 2 itself, with no channel
    // series counted before it.
    EXPECT_EQ(window->widgets().Chart2D1[1]->chartGroup().series(2).displayState(), DisplayState::Excluded);
    const Grid& list = *window->widgets().vaSpread2;
    for (int r = 1; r <= list.maxRows(); ++r) {
        // Without marker B its column is empty and the third column shows a fixed text in every
        // row, while the column of marker A keeps its values.
        EXPECT_EQ(list.text(2, r), QString()) << r;
        EXPECT_EQ(list.text(3, r), GetLangText(179)) << r;
    }
    EXPECT_EQ(list.text(1, 4), QStringLiteral("20")) << "the value of channel 2 at marker A";
}

TEST_F(OverlayDialogs, MarkerLinesInTheCircularFormShowOnlyOnTheirPage)
{
    // 800 points are enough for three pages of 360, so page 2 has a neighbour on either side.
    std::vector<std::vector<QString>> long2(2);
    for (int p = 1; p <= 800; ++p) {
        long2[0].push_back(QString::number(p));
        long2[1].push_back(QString::number(-p));
    }
    other = openWindow(kOtherSlot, long2, {});
    other->widgets().formChange[2]->trigger();
    other->ToolbarButton(2, 4)->trigger(); // the next page: points 361..720
    // The cases below are chosen for this page, so the test stops here if the page did not turn.
    ASSERT_EQ(Slot(kOtherSlot).gCurPage, 2);
    const int n = Slot(kOtherSlot).gChCount;
    struct Case {
        int32_t index;
        int state;
    };
    // Every point of the page counts, its first and its last included.
    for (const Case c : {Case{362, DisplayState::Shown}, {361, DisplayState::Shown}, {720, DisplayState::Shown},
                         {719, DisplayState::Shown}, {100, DisplayState::Hidden}, {721, DisplayState::Hidden}}) {
        SCOPED_TRACE(c.index);
        // Index 100 lies on page 1 and 721 is the first point of page 3, one past the last point
        // that must show.
        other->session().placeMarker(1, c.index);
        // An OK without any edit is enough to work out again whether the marker shows.
        openWith<frmMarkerViewSetting>([&] { other->ToolbarButton(2, 9)->trigger(); },
                                       [&](frmMarkerViewSetting& d) { ClickButton(d.okButton()); });
        EXPECT_EQ(other->widgets().Chart2D1[0]->chartGroup().series(n + 1).displayState(), c.state);
    }
}

// ---- Calculation lines ----------------------------------------------------------------------

// The statistics the lines show, computed here from the values themselves.
double statistic(std::vector<double> v, int kind)
{
    // Needs at least one value. `v` is taken by value because it is sorted below, and the mean
    // comes first only because the deviation needs it.
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double sq = 0;
    for (double x : v)
        sq += (x - mean) * (x - mean);
    // Divides by the number of values, not by one less.
    const double sd = std::sqrt(sq / double(v.size()));
    std::sort(v.begin(), v.end());
    switch (kind) {
    case 3: return v.back();
    case 4: return v.front();
    case 5: return mean;
    case 6: return mean + sd;
    case 7: return mean - sd;
    // The lower middle value, with no averaging: of 8 sorted values it takes index 3, the fourth,
    // and of 4 values index 1, the second.
    default: return v[(v.size() - 1) / 2];
    }
}

TEST_F(OverlayDialogs, CalculationLinesOfBothGroupsAndAllKinds)
{
    // Marker 1 stands to the right of marker 2 on purpose. The range between them must still run
    // from 3 to 6, and the stored indexes must keep their order of 6, 3.
    window->session().placeMarker(1, 6);
    window->session().placeMarker(2, 3);
    openCalcLines([&](frmCalcLineSet& d) {
        EXPECT_EQ(d.windowTitle(), GetLangText(160));
        for (int group = 0; group < 2; ++group) {
            Grid& g = d.grid(group);
            EXPECT_EQ(g.comboIndex(1, 1), 0);
            EXPECT_TRUE(g.isLocked(2, 1)) << "no channel: no line";
            EXPECT_EQ(g.text(6, 0), GetLangText(75));
            pickEntry(g, 1, 1, group == 0 ? 2 : 3);
            // Five columns tick six lines, because the deviation column draws two, the mean plus
            // and the mean minus the deviation.
            for (int col = 2; col <= 6; ++col) {
                EXPECT_EQ(g.checkValue(col, 1), 0);
                clickCell(g, col, 1);
            }
        }
        pickEntry(d.grid(1), 3, 3, 1); // the minimum of group 2 dotted
        ClickButton(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gCalcLineCh, (std::array<int16_t, 2>{2, 3}));
    EXPECT_EQ(Slot(kSlot).gMarkerIndex, (std::array<int32_t, 2>{6, 3})) << "the markers stay";
    const int n = channels();
    const std::vector<double> all = column(2);
    const std::vector<double> third = column(3);
    // Points count from 1 and the end iterator is exclusive, so offsets 2 to 6 take points 3, 4, 5
    // and 6.
    const std::vector<double> between(third.begin() + 2, third.begin() + 6); // points 3..6
    struct Case {
        int group, kind;
    };
    for (const Case c : {Case{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}}) {
        SCOPED_TRACE(c.group * 10 + c.kind);
        // The kind is also the offset of the series: group 2 with kind 3 is n + 6 + 3 = n + 9.
        const Series line = trendGroup().series(n + 6 * (c.group - 1) + c.kind);
        const double expected = statistic(c.group == 1 ? all : between, c.kind);
        ASSERT_EQ(line.pointCount(), 2);
        EXPECT_NEAR(line.y(1), expected, 1e-9);
        EXPECT_NEAR(line.y(2), expected, 1e-9);
        // Positions on the x axis count from 0. The eight points of group 1 run from 0 to 7, and
        // markers at points 3 and 6 give 2 to 5.
        EXPECT_EQ(line.x(1), c.group == 1 ? 0.0 : 2.0);
        EXPECT_EQ(line.x(2), c.group == 1 ? 7.0 : 5.0);
        EXPECT_EQ(line.line().pattern, c.group == 2 && c.kind == 4 ? LinePattern::Dotted : LinePattern::Solid);
    }
    // The deviation pair shares its column's style.
    EXPECT_EQ(trendGroup().series(n + 6).line(), trendGroup().series(n + 7).line());
}

TEST_F(OverlayDialogs, CalculationLinesFollowAChannelSettingsRebuildAndTheCircularPage)
{
    window->session().placeMarker(1, 3);
    window->session().placeMarker(2, 6);
    openCalcLines([&](frmCalcLineSet& d) {
        pickEntry(d.grid(0), 1, 1, 2);
        clickCell(d.grid(0), 2, 1);
        pickEntry(d.grid(1), 1, 1, 2);
        clickCell(d.grid(1), 2, 1);
        ClickButton(d.okButton());
    });
    // On per-channel scales the maximum of channel 2 (80 on -100..100) is 90 %.
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(1));
        ClickButton(d.okButton());
    });
    const int n = channels();
    // (80 + 100) / 200 is 90 %. The calculation dialog is not opened again in between, so the
    // rebuild itself must have converted the line.
    EXPECT_DOUBLE_EQ(trendGroup().series(n + 3).y(1), 90.0);
    // The highest value between points 3 and 6 is 60, and (60 + 100) / 200 is 80 %.
    EXPECT_DOUBLE_EQ(trendGroup().series(n + 9).y(1), 80.0) << "60 between the markers";

    // In the circular form the marker-range line covers its positions of the page and no other.
    window->widgets().formChange[2]->trigger();
    openCalcLines([&](frmCalcLineSet& d) { ClickButton(d.okButton()); });
    EXPECT_EQ(Slot(kSlot).gMarkerIndex, (std::array<int32_t, 2>{3, 6}));
    const Series line = trendGroup().series(n + 9);
    // In this form a line has one point for each of the 360 positions of a page instead of two end
    // points, and positions outside the range hold the no-value mark.
    ASSERT_EQ(line.pointCount(), 360);
    for (int p = 1; p <= 360; ++p)
        EXPECT_EQ(line.y(p), p >= 3 && p <= 6 ? 80.0 : kNoValue) << p;
}

TEST_F(OverlayDialogs, CalculationLinesOnPerChannelScalesLeaveOutTheMarkerRangeDeviation)
{
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(1));
        ClickButton(d.okButton());
    });
    openCalcLines([&](frmCalcLineSet& d) {
        for (int group = 0; group < 2; ++group) {
            Grid& g = d.grid(group);
            EXPECT_TRUE(g.isColHidden(5));
            pickEntry(g, 1, 1, 2);
            // Set by code because a hidden column can't be clicked. The tick must not bring the
            // lines back.
            g.setCheckValue(5, 1, 1); // a tick given before the column was hidden
        }
        ClickButton(d.okButton());
    });
    const int n = channels();
    EXPECT_NE(trendGroup().series(n + 6).line().pattern, LinePattern::None);
    // Series n+12 and n+13 are kinds 6 and 7 of group 2. The same pair of group 1, from n+6, is
    // still drawn.
    EXPECT_EQ(trendGroup().series(n + 12).line().pattern, LinePattern::None);
    EXPECT_EQ(trendGroup().series(n + 13).line().pattern, LinePattern::None);
}

TEST_F(OverlayDialogs, CalculationLineChannelListLocksAndUnlocksTheBoxes)
{
    openCalcLines([&](frmCalcLineSet& d) {
        Grid& g = d.grid(0);
        pickEntry(g, 1, 1, 4);
        clickCell(g, 2, 1);
        clickCell(g, 4, 1);
        pickEntry(g, 1, 1, 5); // another channel keeps the ticks
        EXPECT_EQ(g.checkValue(2, 1), 1);
        pickEntry(g, 1, 1, 0); // no channel: clear and locked
        for (int col = 2; col <= 6; ++col) {
            EXPECT_EQ(g.checkValue(col, 1), 0);
            EXPECT_TRUE(g.isLocked(col, 1));
        }
        // Choosing a channel again unlocks the boxes but does not bring the earlier ticks back.
        pickEntry(g, 1, 1, 1);
        EXPECT_FALSE(g.isLocked(2, 1));
        EXPECT_EQ(g.checkValue(2, 1), 0);
        // The index -1 must not be taken for entry 0, "no channel", which would clear and lock the
        // row.
        emit g.comboCloseUp(1, 1, -1); // closed without a pick
        EXPECT_FALSE(g.isLocked(2, 1));
        typeInCell(g, 3, 4, QString());
        EXPECT_EQ(g.text(3, 4), QStringLiteral("20"));
        EXPECT_EQ(g.foreColor(3, 4), platform::RGB(0, 0, 255));
        ClickButton(d.okButton());
    });
    // Group 2 kept no channel: its lines stay hidden.
    const int n = channels();
    for (int k = 9; k <= 14; ++k)
        EXPECT_EQ(trendGroup().series(n + k).line().pattern, LinePattern::None) << k;
}

TEST_F(OverlayDialogs, CalculationLinesCancelOrFrameAfterPreviewRestoreEverything)
{
    window->session().placeMarker(1, 2);
    window->session().placeMarker(2, 7);
    // Group 1 on channel 3 with the maximum shown, as a previous OK left it.
    openCalcLines([&](frmCalcLineSet& d) {
        pickEntry(d.grid(0), 1, 1, 3);
        clickCell(d.grid(0), 2, 1);
        ClickButton(d.okButton());
    });
    // Taken after the first OK, so the state to restore differs from that of a fresh window and a
    // reset to defaults would not pass.
    const ChartState before = stateOf(*window);
    // A copy of the whole slot, since the preview writes into the slot itself.
    const TrendSlot kept = Slot(kSlot);
    std::vector<LineStyle> styles;
    // Starts after the channels, so it covers the marker lines and the calculation lines of both
    // groups.
    for (int s = channels() + 1; s <= trendGroup().seriesCount(); ++s)
        styles.push_back(trendGroup().series(s).line());
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame);
        openCalcLines([&](frmCalcLineSet& d) {
            // In the second round this also shows that the Cancel of the first gave the dialog its
            // old tick back.
            EXPECT_EQ(d.grid(0).checkValue(2, 1), 1);
            clickCell(d.grid(0), 2, 1);   // the maximum off
            clickCell(d.grid(0), 3, 2);   // the minimum green
            clickCell(d.grid(0), 3, 1);
            pickEntry(d.grid(1), 1, 1, 4);
            clickCell(d.grid(1), 4, 1);
            ClickButton(d.previewButton());
            // The preview has changed both the slot and the chart by now, so closing without OK
            // has to undo both.
            EXPECT_EQ(Slot(kSlot).gCalcLineCh[1], 4);
            EXPECT_EQ(trendGroup().series(channels() + 3).line().pattern, LinePattern::None);
            if (byFrame)
                d.close();
            else
                ClickButton(d.cancelButton());
        });
        expectSameState(stateOf(*window), before);
        EXPECT_EQ(Slot(kSlot).gCalcLineCh, kept.gCalcLineCh);
        EXPECT_EQ(Slot(kSlot).gStatRange, kept.gStatRange);
        EXPECT_EQ(Slot(kSlot).gMarkerIndex, kept.gMarkerIndex);
        std::vector<LineStyle> now;
        for (int s = channels() + 1; s <= trendGroup().seriesCount(); ++s)
            now.push_back(trendGroup().series(s).line());
        EXPECT_EQ(now, styles);
    }
}

} // namespace
