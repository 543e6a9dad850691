// A marker hidden and shown again with the marker line styles, a scale mode left for one Y axis
// again: the value list beside the chart, on screen and as printed after the page, is the list it
// was before.
#include "PrintWindowSupport.h"

#include "trendwindow/RoundTripSteps.h"
#include "trendwindow/ScaleModeChoice.h"

#include "channelsettings/frmMarkerViewSetting.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/grid/Grid.h"
#include "printing/frmPrintSet.h"

#include <QAction>
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

constexpr int16_t kSlot = 9;

class MarkerListReturn : public printtest::PrintWindowTest {
protected:
    MarkerListReturn() : PrintWindowTest(kSlot) {}
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        platform::setPdfFileChooser({});
        PrintWindowTest::TearDown();
    }
    std::string listTexts()
    {
        const platform::Grid& list = *window.widgets().vaSpread2;
        QStringList texts;
        for (int r = 0; r <= list.maxRows(); ++r)
            for (int c = 0; c <= list.maxCols(); ++c)
                texts << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(list.text(c, r));
        return texts.join(u'\n').toStdString();
    }
    // The recording loaded, the value list beside the chart, markers A and B placed.
    void showValueList()
    {
        window.resize(1000, 700);
        window.show();
        ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
        Slot(kSlot).gSidePanelPos = 2;
        Slot(kSlot).gSidePanelList = 1;
        window.Form_Resize();
        window.session().placeMarker(1, 5);
        window.session().placeMarker(2, 20);
    }
    // Ticks or clears "shown" of marker `marker` in the marker line styles and presses OK.
    void markerShown(int marker)
    {
        roundtrip::InDialog<frmMarkerViewSetting>(window.ToolbarButton(2, 9), [&](frmMarkerViewSetting& d) {
            fixtures::clickCell(d.grid(), marker, 1);
            fixtures::ClickButton(d.okButton());
        });
    }
    // The text of the value list as printed after the page.
    QString printedList()
    {
        QStringList jobs;
        platform::setPdfOutputPath(QString());
        platform::setPdfFileChooser([&] {
            jobs << env.dir.path() + QStringLiteral("/job%1.pdf").arg(jobs.size() + 1);
            return jobs.last();
        });
        withPrintWindow([](frmPrintSet& print) { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton); });
        platform::setPdfFileChooser({});
        return jobs.size() == 2 ? printtest::pdfText(jobs[1]) : QString();
    }
};

} // namespace

TEST_F(MarkerListReturn, AMarkerHiddenAndShownLeavesTheValueListAsItWas)
{
    showValueList();
    const std::string before = listTexts();
    const QString printedBefore = printedList();
    ASSERT_FALSE(printedBefore.isEmpty());
    ASSERT_FALSE(printedBefore.contains(GetLangText(179)));

    for (const int marker : {1, 2}) {
        SCOPED_TRACE(marker);
        markerShown(marker);
        ASSERT_EQ(window.widgets().vaSpread2->text(3, 1), GetLangText(179)) << "hidden: A-B has no values";
        markerShown(marker);
        EXPECT_EQ(listTexts(), before);
        const QString printed = printedList();
        EXPECT_EQ(printed.toStdString(), printedBefore.toStdString());
        EXPECT_FALSE(printed.contains(GetLangText(179)));
    }
}

// The standard deviation, a value of the channel in every display, stays listed on per-channel
// scales (the multi-scale and Y/Y2 displays) and is printed as before once the window is back on
// one Y axis.
TEST_F(MarkerListReturn, AScaleModeLeftForOneAxisLeavesTheValueListAsItWas)
{
    showValueList();
    const std::string before = listTexts();
    const QString printedBefore = printedList();
    // The standard deviation of the first channel is printed.
    const QString deviation = window.widgets().vaSpread2->text(7, 3);
    ASSERT_FALSE(deviation.isEmpty());
    ASSERT_TRUE(printedBefore.contains(deviation));

    for (const int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        ChooseScaleMode(window, mode);
        EXPECT_FALSE(window.widgets().vaSpread2->isColHidden(7)) << "in the channel's units: listed";
        EXPECT_EQ(window.widgets().vaSpread2->text(7, 3), deviation) << "the same deviation as on one axis";
        ChooseScaleMode(window, 0);
        EXPECT_FALSE(window.widgets().vaSpread2->isColHidden(7));
        EXPECT_EQ(listTexts(), before);
        const QString printed = printedList();
        EXPECT_EQ(printed.toStdString(), printedBefore.toStdString());
        EXPECT_TRUE(printed.contains(deviation));
    }
}

// The value list printed after the page in an English and a German session (regional settings
// as the pictures set them, over the services of the start): its statistics, values below 1
// among them, are printed as the list shows them, the same numbers in both sessions.
TEST_F(MarkerListReturn, PrintedStatisticsInEnglishAndGerman)
{
    fixtures::QvfFile file = printtest::recording(false);
    for (fixtures::QvfChannel& c : file.channels)
        c.decimals = 3; // T1 0.100..0.149, T2 0.200..0.141
    window.resize(1000, 700);
    window.show();
    QStringList english;
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::SessionLanguage session(program, platform::LocaleInfo::fromName(QString::fromLatin1(name)));
        ASSERT_EQ(load({file}), LoadResult::Loaded);
        Slot(kSlot).gSidePanelPos = 2;
        Slot(kSlot).gSidePanelList = 1;
        window.Form_Resize();
        const platform::Grid& list = *window.widgets().vaSpread2;
        QStringList statistics;
        for (int r = 3; r <= 4; ++r)
            for (int c = 4; c <= 8; ++c)
                statistics << list.text(c, r);
        const QString printed = printedList();
        ASSERT_FALSE(printed.isEmpty());
        for (const QString& text : statistics)
            EXPECT_TRUE(printed.contains(text)) << "printed: " << text.toStdString();
        if (english.isEmpty()) {
            english = statistics;
            EXPECT_EQ(english.value(4).toStdString(), "0.123") << "the lower median of T1";
        } else {
            english.replaceInStrings(QStringLiteral("."), QStringLiteral(","));
            EXPECT_EQ(statistics.join(u' ').toStdString(), english.join(u' ').toStdString());
        }
    }
}
