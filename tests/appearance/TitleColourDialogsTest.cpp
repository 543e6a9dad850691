// The chart titles dialog and the colours, background picture and grid lines dialog of a trend
// window, for the trend chart and the bar graph, used as a user would.

#include "AppearanceFixture.h"

#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmGraphTitleSetting.h"
#include "datafiles/WindowTables.h"
#include "dialogbase/SettingsGridCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

using namespace appearance_test;
using appearance::frmBackStyleSetting;
using appearance::frmGraphTitleSetting;
using platform::chart::Rgb;
using platform::chart::rgb;

namespace {

using T = frmGraphTitleSetting;
using B = frmBackStyleSetting;

// Joins the titles, fonts and rotations of the three axes and the look of header and footer into
// one string, so a single comparison tells whether a dialog run left anything among them changed.
// A property missing here would go unnoticed in the Cancel checks.
std::string titlesOf(Chart& chart)
{
    QStringList out;
    for (AxisId id : {AxisId::X, AxisId::Y, AxisId::Y2}) {
        const Axis a = chart.axis(id);
        out << a.title() << a.titleFont().toString() << QString::number(a.titleRotation());
    }
    for (const platform::chart::TextArea& box : {chart.header(), chart.footer()}) {
        out << QString::number(box.isShown()) << box.text() << box.font().toString()
            << QString::number(box.border().type) << QString::number(box.border().width)
            << QString::number(box.background()) << QString::number(box.foreground());
    }
    return out.join(QLatin1Char('|')).toStdString();
}

// The counterpart of titlesOf for the colours dialog: backgrounds, picture, axis line colours and
// major grids in one string. It reads the chart alone, so values that the dialog also writes to
// the slot need their own comparison.
std::string looksOf(Chart& chart)
{
    QStringList out;
    const platform::chart::ChartArea area = chart.chartArea();
    out << QString::number(area.plotBackground()) << QString::number(area.background())
        << QString::number(chart.backgroundColor()) << area.pictureFile() << QString::number(area.pictureLayout())
        << QString::number(area.isPictureShown());
    for (AxisId id : {AxisId::X, AxisId::Y, AxisId::Y2}) {
        const Axis a = chart.axis(id);
        const platform::chart::Grid g = a.majorGrid();
        out << QString::number(a.lineColor()) << QString::number(g.line.pattern) << QString::number(g.line.color)
            << QString::number(g.line.width) << QString::number(g.spacing) << QString::number(g.spacingAutomatic);
    }
    for (AxisId id : {AxisId::X, AxisId::Y})
        out << QString::number(chart.axis(id).majorGrid().inFront);
    // The automatic flags, an unset flag read as its default.
    for (const char* k : {"Grid.X.Automatic", "Grid.Y.Automatic"})
        out << QString::number(chart.passThrough(QString::fromLatin1(k), 1));
    return out.join(QLatin1Char('|')).toStdString();
}

class TitleColourDialogs : public Appearance {};

// One dialog run edits, previews and cancels, and the string taken beforehand must come back. Two
// shorter runs then cover Cancel without a Preview and closing the window after one.
TEST_F(TitleColourDialogs, TitlesPreviewThenCancelRestoresTheChart)
{
    // A fractional size shows rounding: if the dialog or its Cancel went through whole points,
    // 9.75 would come back as another number and the comparison would fail.
    QFont odd = trend().header().font();
    odd.setPointSizeF(9.75);
    trend().header().setFont(odd);
    trend().header().setText(QStringLiteral("Line 3"));
    // Hidden but with text is the state to bring back; a restore that derived the flag from the
    // text would show the header again.
    trend().header().setShown(false);
    const std::string before = titlesOf(trend());
    // Command 14 opens the titles dialog on the trend chart; 20, used further down, opens it on
    // the bar graph.
    viewCommand<T>(14, [&](T& d) {
        EXPECT_EQ(d.titleBox(T::EntryHeader).font().pointSizeF(), 9.75);
        EXPECT_FALSE(d.rotationList(0).isEnabled()) << "horizontal form: only the Y rotation";
        typeBox(d.titleBox(T::EntryX), QStringLiteral("Time"));
        typeBox(d.titleBox(T::EntryY), QStringLiteral("Level"));
        typeBox(d.titleBox(T::EntryY2), QStringLiteral("Right"));
        ClickButton(d.axisFontButton());
        EXPECT_EQ(d.titleBox(T::EntryY2).font().family(), chosenFont.name) << "one font for the three titles";
        typeBox(d.titleBox(T::EntryFooter), QStringLiteral("Plant 2"));
        ClickButton(d.footerFontButton());
        EXPECT_EQ(d.titleBox(T::EntryFooter).font().family(), chosenFont.name);
        EXPECT_EQ(d.titleBox(T::EntryHeader).font().pointSizeF(), 9.75) << "the footer's font alone";
        // List position and stored value differ here: entry 2 of the border list arrives on the
        // footer as border type 1.
        pickEntry(d.styleGrid(true), 1, T::RowBorder, 2);
        // Emptying the width cell does not leave it blank: it shows 20, and Preview hands that
        // same 20 to the footer's border.
        typeInCell(d.styleGrid(true), 1, T::RowWidth, QString());
        EXPECT_EQ(d.styleGrid(true).text(1, T::RowWidth), QStringLiteral("20"));
        clickCell(d.styleGrid(true), 1, T::RowBack);
        // Entry 1 of the Y rotation list becomes rotation 2 on the chart.
        selectEntry(d.rotationList(1), 1);
        typeBox(d.titleBox(T::EntryHeader), QString());
        // Preview writes to the chart while the dialog stays open, so the chart must be read here,
        // before Cancel undoes it.
        ClickButton(d.previewButton());
        EXPECT_EQ(trend().axis(AxisId::X).title(), QStringLiteral("Time"));
        EXPECT_EQ(trend().axis(AxisId::Y2).titleFont().pointSizeF(), chosenFont.size);
        EXPECT_EQ(trend().axis(AxisId::Y).titleRotation(), 2);
        EXPECT_EQ(trend().axis(AxisId::Y2).titleRotation(), 2) << "Y2 takes the rotation of Y";
        EXPECT_TRUE(trend().footer().isShown());
        EXPECT_EQ(trend().footer().text(), QStringLiteral("Plant 2"));
        EXPECT_EQ(trend().footer().font().pointSizeF(), chosenFont.size);
        EXPECT_EQ(trend().footer().border().type, 1);
        EXPECT_EQ(trend().footer().border().width, 20);
        EXPECT_EQ(trend().footer().background(), chosenColour);
        EXPECT_FALSE(trend().header().isShown()) << "an empty header is hidden";
        ClickButton(d.cancelButton());
    });
    EXPECT_EQ(titlesOf(trend()), before);

    // Cancel without Preview writes the kept values too; the frame after a Preview keeps them.
    viewCommand<T>(14, [&](T& d) { ClickButton(d.cancelButton()); });
    EXPECT_EQ(titlesOf(trend()), before);
    viewCommand<T>(14, [&](T& d) {
        typeBox(d.titleBox(T::EntryX), QStringLiteral("Hours"));
        ClickButton(d.previewButton());
        d.close();
    });
    EXPECT_EQ(trend().axis(AxisId::X).title(), QStringLiteral("Hours"));
}

// The same dialog class serves both charts. OK must reach the bar graph's header, and the trend
// chart's string must stay as it was.
TEST_F(TitleColourDialogs, BarGraphTitlesLeaveTheTrendChartAlone)
{
    const std::string trendBefore = titlesOf(trend());
    viewCommand<T>(20, [&](T& d) {
        typeBox(d.titleBox(T::EntryHeader), QStringLiteral("At the markers"));
        ClickButton(d.headerFontButton());
        ClickButton(d.okButton());
    });
    EXPECT_EQ(bar().header().text(), QStringLiteral("At the markers"));
    EXPECT_EQ(bar().header().font().family(), chosenFont.name);
    EXPECT_TRUE(bar().header().isShown());
    EXPECT_EQ(titlesOf(trend()), trendBefore);
}

TEST_F(TitleColourDialogs, ColoursGridLinesAndPictureThenCancel)
{
    // The folder and both files are deleted when this object goes out of scope, so it has to
    // outlive the dialog run that reads them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("back.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture, "BMP"));
    // The name ends in .bmp but the content is plain text, so the refusal has to come from reading
    // the file, not from its extension.
    const QString notPicture = dir.filePath(QStringLiteral("notes.bmp"));
    {
        // The inner block ends the QFile's life, which flushes and closes the file before the
        // dialog tries to read it.
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // The hook captures this variable by reference, so assigning another path later changes what
    // the next file dialog returns.
    QString fileAnswer = notPicture;
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.accepted = true;
        if (d.kind == LibraryDialog::Kind::Colour)
            d.colour = int32_t(chosenColour);
        if (d.kind == LibraryDialog::Kind::FileOpen)
            d.path = fileAnswer;
        // This overrides the acceptance set above: an empty path would mean a cancelled file
        // dialog, while a colour dialog stays accepted.
        d.accepted = !(d.kind == LibraryDialog::Kind::FileOpen && fileAnswer.isEmpty());
    });
    // A fixed spacing of 2.5 gives the dialog a decimal to show and Cancel a distinctive grid to
    // restore. It must be set before the snapshot below.
    trend().axis(AxisId::Y).setMajorGrid({{2, rgb(1, 2, 3), 1}, 2.5, false});
    const std::string before = looksOf(trend());
    // The trend's dialog changes these slot values along with the chart, and looksOf does not
    // cover them, so they are kept separately.
    const std::array<int32_t, 2> axisColoursBefore = Slot(kSlot).gAxisLineColor;
    const bool timeGridBefore = Slot(kSlot).gTimeGridOn;
    viewCommand<B>(16, [&](B& d) {
        // A file Qt cannot read is refused with a message and the option falls back.
        ClickOnMark(d.pictureOption(1));
        ASSERT_FALSE(env.messages.shown().empty());
        EXPECT_TRUE(env.messages.shown().back().text.endsWith(GetLangText(882)));
        EXPECT_TRUE(d.pictureOption(0).isChecked());
        EXPECT_FALSE(d.fileButton().isEnabled());
        // The refusal moved the mark back to option 0, so marking option 1 again asks for a file a
        // second time, now with a readable picture.
        fileAnswer = picture;
        ClickOnMark(d.pictureOption(1));
        EXPECT_EQ(d.picturePath(), picture);
        // Entry 2 of the placement list is stored as picture layout 1.
        selectEntry(d.placementList(), 2);

        clickCell(d.colourGrid(), 1, B::RowPlot);
        clickCell(d.colourGrid(), 1, B::RowAxisY);
        Grid& y = d.gridLines(1);
        EXPECT_EQ(y.text(1, B::RowSpacing), channelsettings::FixedNumberText(2.5, 1));
        pickEntry(y, 1, B::RowPattern, 3);
        // An emptied width becomes 10 in this dialog, not the 20 of the titles dialog.
        typeInCell(y, 1, B::RowWidth, QString());
        EXPECT_EQ(y.text(1, B::RowWidth), QStringLiteral("10"));
        // Entry 0 means in front: after Preview the Y grid's inFront is true.
        pickEntry(y, 1, B::RowFront, 0);
        EXPECT_EQ(d.gridLines(0).comboIndex(1, B::RowFront), 0) << "both grids share the front choice";
        // Pattern entry 0 is no line, which locks the colour cell of that grid.
        pickEntry(d.gridLines(0), 1, B::RowPattern, 0);
        EXPECT_TRUE(d.gridLines(0).isLocked(1, B::RowColour));
        ClickOnMark(d.followBox(0));
        ClickButton(d.previewButton());
        const platform::chart::ChartArea area = trend().chartArea();
        EXPECT_EQ(area.pictureFile(), picture);
        EXPECT_TRUE(area.isPictureShown());
        EXPECT_EQ(area.pictureLayout(), 1) << "stretched";
        EXPECT_EQ(area.plotBackground(), chosenColour);
        EXPECT_EQ(trend().axis(AxisId::Y).lineColor(), chosenColour);
        // Index 0 of the slot's axis colours belongs to the Y axis.
        EXPECT_EQ(Slot(kSlot).gAxisLineColor[0], int32_t(chosenColour));
        const platform::chart::Grid g = trend().axis(AxisId::Y).majorGrid();
        EXPECT_EQ(g.line.pattern, platform::chart::LinePattern::DashDot);
        EXPECT_EQ(g.line.width, 10);
        EXPECT_EQ(trend().axis(AxisId::X).majorGrid().line.pattern, platform::chart::LinePattern::None);
        EXPECT_TRUE(g.inFront);
        EXPECT_NE(Slot(kSlot).gTimeGridOn, timeGridBefore);
        ClickButton(d.cancelButton());
    });
    // Cancel has to undo the Preview in both places, the chart and the slot; restoring one alone
    // would leave them disagreeing.
    EXPECT_EQ(looksOf(trend()), before);
    EXPECT_EQ(Slot(kSlot).gAxisLineColor, axisColoursBefore);
    EXPECT_EQ(Slot(kSlot).gTimeGridOn, timeGridBefore);
}

// Command 21 opens the colours dialog on the bar graph. The slot's colours describe the trend
// chart, so OK here must not write them.
TEST_F(TitleColourDialogs, BarGraphColoursKeepTheTrendGlobals)
{
    const std::array<int32_t, 2> axisColours = Slot(kSlot).gAxisLineColor;
    const int32_t chartArea = Slot(kSlot).gChartAreaBackColor;
    const std::string trendBefore = looksOf(trend());
    viewCommand<B>(21, [&](B& d) {
        EXPECT_TRUE(d.colourGrid().isRowHidden(B::RowAxisY2));
        // The chart area and Y axis are picked because both have a slot value that a trend run
        // could change; a mix-up of the two charts would show in the checks after OK.
        clickCell(d.colourGrid(), 1, B::RowChartArea);
        clickCell(d.colourGrid(), 1, B::RowAxisY);
        ClickButton(d.okButton());
    });
    EXPECT_EQ(bar().chartArea().background(), chosenColour);
    EXPECT_EQ(bar().axis(AxisId::Y).lineColor(), chosenColour);
    EXPECT_EQ(Slot(kSlot).gAxisLineColor, axisColours);
    EXPECT_EQ(Slot(kSlot).gChartAreaBackColor, chartArea);
    EXPECT_EQ(looksOf(trend()), trendBefore);
}

} // namespace
