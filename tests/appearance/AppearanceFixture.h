#pragma once
// A trend window of six channels (the channel settings' window) with the chart appearance
// dialogs opened as a user opens them, and comparable snapshots of what the dialogs change.

#include "channelsettings/ChannelSettingsFixture.h"

#include "foundation/SharedState.h"
#include "foundation/clsLibrary.h"

#include <QLineEdit>
#include <QRadioButton>

#include <optional>
#include <string>

namespace appearance_test {

using namespace channelsettings_test;

inline std::string axisText(Chart& chart, AxisId id)
{
    const Axis a = chart.axis(id);
    const platform::chart::Grid major = a.majorGrid();
    return QStringList{QString::number(a.min()), QString::number(a.max()), QString::number(a.isMinAutomatic()),
                       QString::number(a.isMaxAutomatic()), QString::number(a.isLogarithmic()),
                       QString::number(a.isReversed()), QString::number(a.isPercent()), QString::number(a.isShown()),
                       QString::number(a.labelInterval()), QString::number(a.isLabelIntervalAutomatic()),
                       QString::number(a.subGridInterval()), QString::number(a.isSubGridIntervalAutomatic()),
                       QString::number(a.labelRotationAngle()), QString::number(a.originPlacement()),
                       QString::number(a.intervalMode()), QString::number(a.numberFormat()),
                       QString::number(a.precision()), QString::number(a.isPrecisionAutomatic()),
                       QString::number(major.spacing), QString::number(major.spacingAutomatic),
                       a.labelFont().toString(), QString::number(a.valueLabelColor()),
                       QString::number(a.startAngle())}
        .join(QLatin1Char(' '))
        .toStdString();
}

class Appearance : public ChannelSettings {
protected:
    void SetUp() override
    {
        ChannelSettings::SetUp();
        // Texts up to the dialogs' own messages.
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
        TrMdiForm::unload();
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            ++commonDialogs;
            d.accepted = answerCommonDialogs;
            if (d.kind == LibraryDialog::Kind::Colour)
                d.colour = int32_t(chosenColour);
            if (d.kind == LibraryDialog::Kind::Font)
                d.font = chosenFont;
        });
    }
    void TearDown() override
    {
        clsLibrary::setDialogHook({});
        ChannelSettings::TearDown();
    }
    Chart& trend() { return *window->widgets().Chart2D1[0]; }
    Chart& bar() { return *window->widgets().Chart2D1[1]; }
    // Opens dialog D with view command `command` of the window's second toolbar.
    template <class D>
    void viewCommand(int command, const std::function<void(D&)>& use)
    {
        openWith<D>([&] { window->ToolbarButton(2, command)->trigger(); }, use);
    }
    std::string yAxes(Chart& chart) { return axisText(chart, AxisId::Y) + " | " + axisText(chart, AxisId::Y2); }

    int commonDialogs = 0;
    bool answerCommonDialogs = true;
    platform::chart::Rgb chosenColour = platform::chart::rgb(0, 160, 0);
    LibraryFont chosenFont{QStringLiteral("Serif"), 13.5, true, false, false, false};
};

inline void typeBox(QLineEdit& box, const QString& text)
{
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
    QApplication::processEvents();
}

// The message a number box's refused text gets, as the box shows it: text 557 and the line of
// what the box takes (text `takes`) from low to high.
inline QString boxRefusal(int takes, int low, int high)
{
    QString range = GetLangText(takes);
    range.replace(QStringLiteral("%1"), QString::number(low)).replace(QStringLiteral("%2"), QString::number(high));
    return GetLangText(557) + u'\n' + range;
}

// A text typed into a number box and the number a German and an English session take of it;
// nothing where the box refuses it. A Japanese session reads as an English one.
struct TypedBoxCase {
    const char* typed;
    std::optional<int> german;
    std::optional<int> english;
    std::optional<int> meant(const char* session) const { return std::string(session) == "de_DE" ? german : english; }
    std::string trace(const char* session) const { return std::string(session) + " \"" + typed + "\""; }
};

// Picks entry `index` of a drop-down list with the keyboard.
inline void selectEntry(QComboBox& box, int index)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(&box, Qt::Key_Down);
    QApplication::processEvents();
}

using fixtures::ClickOnMark;

} // namespace appearance_test
