// The graph profile: a window's look saved and loaded again, a file with keys missing, and a
// file with a value that does not fit.

#include "AppearanceFixture.h"

#include "appearance/Profile.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace appearance_test;
using appearance::Profile;
using platform::chart::rgb;

namespace {

// Saves the look of a trend window and its bar graph to a profile file, changes the look and loads
// the file again. restyle() gives a numbered look whose texts and numbers follow from the variant,
// so a check can tell whether a value came from the file or from the later restyle. The usual
// order is therefore restyle, Save, restyle with another variant, Load. A missing key leaves its
// setting alone, but one value that does not fit stops the whole load with a message.
class ProfileFile : public Appearance {
protected:
    // The base class comes first, as it prepares the window the tests use. A failed ASSERT here
    // keeps the test body from running without a folder.
    void SetUp() override
    {
        Appearance::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Gives an empty array when the file cannot be opened, so the tests assert that Save succeeded
    // before they compare contents.
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A look unlike the fixture's defaults in every part the profile keeps.
    void restyle(int variant)
    {
        const platform::chart::Rgb c = rgb(10 * variant, 20 + variant, 200 - variant);
        trend().setBackgroundColor(c);
        trend().chartArea().setPlotBackground(rgb(250, 250, variant));
        trend().header().setText(QStringLiteral("Header %1").arg(variant));
        // Border type, legend and bar chart type depend only on whether the variant is odd or
        // even. Two looks that must differ in every part need one of each, such as 3 and 6 or 1
        // and 2.
        trend().footer().setBorder({variant % 2 ? 1 : 4, 2 + variant});
        trend().axis(AxisId::Y).setTitle(QStringLiteral("Level %1").arg(variant));
        trend().axis(AxisId::Y).setMax(100 + variant);
        trend().axis(AxisId::Y).setLabelInterval(2.5 * variant);
        trend().axis(AxisId::X).setLineColor(c);
        trend().chartGroup().series(2).setLine({4, c, 3 + variant});
        trend().legend().setShown(variant % 2 == 1);
        trend().legend().setAnchor(variant % 2 ? 32 : 2);
        trend().chartGroup().series(Slot(kSlot).gChCount + 1).setLineColor(c);
        bar().chartGroup().setChartType(variant % 2 ? platform::chart::ChartType::StackingBar
                                                    : platform::chart::ChartType::Bar);
        bar().chartArea().setClusterWidth(40 + variant);
        bar().footer().setText(QStringLiteral("Bars %1").arg(variant));
        bar().axis(AxisId::Y).setTitle(QStringLiteral("Value %1").arg(variant));
        // Stays within 1 to 4: variant 3 gives 4, variant 6 gives 3.
        Slot(kSlot).gSidePanelPos = int16_t(1 + variant % 4);
    }
    QTemporaryDir dir;
};

TEST_F(ProfileFile, ASavedProfileLoadsBackEverySetting)
{
    const QString first = dir.filePath(QStringLiteral("profile.prf"));
    const QString second = dir.filePath(QStringLiteral("again.prf"));
    restyle(3);
    ASSERT_TRUE(Profile(first).Save(*window));
    EXPECT_TRUE(bytes(first).contains("[Channel 6]"));
    EXPECT_TRUE(bytes(first).contains("Potision=4"));
    restyle(6);
    ASSERT_TRUE(Profile(first).Load(*window));
    EXPECT_EQ(trend().header().text(), QStringLiteral("Header 3"));
    EXPECT_TRUE(trend().header().isShown());
    // Variant 3 makes the width 3 + 3 = 6; the 9 of variant 6 would mean that Load left it alone.
    EXPECT_EQ(trend().chartGroup().series(2).line().width, 6);
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 4);
    ASSERT_TRUE(Profile(second).Save(*window));
    // Comparing the two files covers every key that Save writes, including those with no check of
    // their own here.
    EXPECT_EQ(bytes(second), bytes(first)) << "the loaded window saves the same file";
}

TEST_F(ProfileFile, MissingKeysAreSkippedAndTheFileIsOnlyRead)
{
    const QString path = dir.filePath(QStringLiteral("profile.prf"));
    restyle(1);
    ASSERT_TRUE(Profile(path).Save(*window));
    ASSERT_TRUE(platform::ini::removeKey(path, QStringLiteral("GraphHeader"), QStringLiteral("Text")));
    ASSERT_TRUE(platform::ini::removeSection(path, QStringLiteral("Channel 2")));
    // Read after the removals, so a Load that wrote missing keys back into the file would be
    // noticed.
    const QByteArray before = bytes(path);
    restyle(2);
    ASSERT_TRUE(Profile(path).Load(*window));
    EXPECT_EQ(trend().header().text(), QStringLiteral("Header 2")) << "no key: the setting stays";
    // The section of channel 2 is gone, so the width stays at 3 + 2 = 5 from variant 2 instead of
    // the saved 4.
    EXPECT_EQ(trend().chartGroup().series(2).line().width, 5);
    EXPECT_EQ(trend().axis(AxisId::Y).title(), QStringLiteral("Level 1"));
    EXPECT_EQ(bytes(path), before);
    EXPECT_TRUE(env.messages.shown().empty());

    // No file: nothing happens.
    EXPECT_FALSE(Profile(dir.filePath(QStringLiteral("none.prf"))).Load(*window));
    EXPECT_TRUE(env.messages.shown().empty());
}

TEST_F(ProfileFile, AValueThatDoesNotFitRefusesTheWholeFile)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Covers too few colour parts, a colour part above 255, words where a number or a flag
    // belongs, and a number out of range.
    for (const Case& c : {Case{"Graph", "PlotAreaBackColor", "255,0"}, Case{"Graph", "ControlBackColor", "1,2,300"},
                          Case{"AxisY", "Max", "high"}, Case{"Legend", "IsShow", "Yes"},
                          Case{"BarGraph", "ClusterWidth", "500"}, Case{"Channel 3", "Pattern", "x"}}) {
        SCOPED_TRACE(c.key);
        const QString path = dir.filePath(QStringLiteral("bad.prf"));
        // All cases share one path. Starting without the file keeps the bad value of the case
        // before out of this one.
        QFile::remove(path);
        restyle(1);
        ASSERT_TRUE(Profile(path).Save(*window));
        ASSERT_TRUE(platform::ini::writeValue(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                              QString::fromLatin1(c.value)));
        restyle(2);
        const size_t shown = env.messages.shown().size();
        EXPECT_FALSE(Profile(path).Load(*window));
        ASSERT_EQ(env.messages.shown().size(), shown + 1);
        const QString text = env.messages.shown().back().text;
        EXPECT_TRUE(text.startsWith(GetLangText(883)));
        EXPECT_TRUE(text.contains(QStringLiteral("Key     = %1").arg(QString::fromLatin1(c.key))));
        EXPECT_TRUE(text.contains(QStringLiteral("Value   = %1").arg(QString::fromLatin1(c.value))));
        // The header's own key is valid in each of these files, yet variant 2 stays: one bad value
        // holds back the good ones too.
        EXPECT_EQ(trend().header().text(), QStringLiteral("Header 2")) << "nothing applied";
    }
}

TEST_F(ProfileFile, ColourTexts)
{
    EXPECT_EQ(Profile::ColorToRgbText(rgb(255, 255, 225)), QStringLiteral("255,255,225"));
    EXPECT_EQ(Profile::ColorToRgbText(0x80000000u | rgb(1, 2, 3)), QStringLiteral("1,2,3")) << "the flag byte dropped";
    uint32_t c = 0;
    // Parts after the third are ignored, while fewer than three or a negative one make the call
    // return false.
    EXPECT_TRUE(Profile::RgbTextToColor(QStringLiteral("1,2,3,4"), c));
    EXPECT_EQ(c, rgb(1, 2, 3));
    EXPECT_FALSE(Profile::RgbTextToColor(QStringLiteral("1,2"), c));
    EXPECT_FALSE(Profile::RgbTextToColor(QStringLiteral("-1,2,3"), c));
}

} // namespace
