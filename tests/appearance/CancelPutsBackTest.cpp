// Every settings dialog of a trend window with a Preview, used as a user would: every control
// changed, Preview, Cancel. The charts' whole saved state is as it was before the dialog opened,
// whatever field of the chart the dialog changed.

#include "AppearanceFixture.h"

#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmBarGraphViewSetting.h"
#include "appearance/frmGraphTitleSetting.h"
#include "appearance/frmLegendSetting.h"
#include "appearance/frmTrndStyleSet.h"
#include "appearance/frmXlblSet.h"
#include "appearance/frmYAxesStyle.h"
#include "channelsettings/frmAlarmSymbolSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "foundation/Message.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace appearance_test;
using appearance::SettingsDialog;

namespace {

QByteArray savedState(const Chart& chart)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(chart.saveState(buffer));
    return bytes;
}

bool usable(const QWidget& w)
{
    return w.isVisible() && w.isEnabled();
}

// A value of a number cell within its range that differs from what it holds.
QString otherNumber(const Grid& g, int col, int row)
{
    const platform::CellType& type = g.cellType(col, row);
    const double low = type.minimum, high = type.maximum;
    double value = std::floor(low + (high - low) / 3);
    if (g.text(col, row) == QString::number(value))
        value = low;
    return QString::number(value);
}

// Changes every cell the user can change: the next entry of a list, another number, a tick
// toggled, a colour chosen in a locked colour cell.
void changeEveryCell(Grid& g)
{
    for (int row = 1; row <= g.maxRows(); ++row) {
        for (int col = 1; col <= g.maxCols(); ++col) {
            if (g.isColHidden(col) || g.isRowHidden(row))
                continue;
            const platform::CellType& type = g.cellType(col, row);
            if (g.isLocked(col, row)) {
                if (type.kind == platform::CellKind::Text || type.kind == platform::CellKind::StaticText)
                    clickCell(g, col, row);
                continue;
            }
            switch (type.kind) {
            case platform::CellKind::Text:
                // Free number texts: falling from row to row (a maximum above its minimum).
                typeInCell(g, col, row, QString::number(std::max(100 - 10 * row, 0)));
                break;
            case platform::CellKind::ComboList:
                if (!type.items.isEmpty())
                    pickEntry(g, col, row, (g.comboIndex(col, row) + 1) % int(type.items.size()));
                break;
            case platform::CellKind::Integer:
            case platform::CellKind::Number:
                typeInCell(g, col, row, otherNumber(g, col, row));
                break;
            case platform::CellKind::CheckBox:
                clickCell(g, col, row);
                break;
            default: break;
            }
        }
    }
}

// Every control of the dialog, as the user reaches it.
void changeEveryControl(SettingsDialog& d)
{
    const QList<QPushButton*> own = {&d.okButton(), &d.cancelButton(), &d.previewButton(), &d.helpButton()};
    for (Grid* g : d.findChildren<Grid*>()) {
        if (usable(*g))
            changeEveryCell(*g);
    }
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
        if (usable(*box) && !box->parentWidget()->inherits("QAbstractItemView"))
            ClickOnMark(*box);
    }
    for (QRadioButton* option : d.findChildren<QRadioButton*>()) {
        if (usable(*option) && !option->isChecked())
            ClickOnMark(*option);
    }
    for (QComboBox* list : d.findChildren<QComboBox*>()) {
        if (usable(*list) && list->count() > 1 && !qobject_cast<Grid*>(list->parentWidget()))
            selectEntry(*list, (list->currentIndex() + 1) % list->count());
    }
    for (QLineEdit* box : d.findChildren<QLineEdit*>()) {
        if (usable(*box) && !qobject_cast<QComboBox*>(box->parentWidget()) && !box->isReadOnly())
            typeBox(*box, QStringLiteral("3"));
    }
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
        if (usable(*b) && !own.contains(b))
            ClickButton(*b); // font and colour choosers: the hook answers them
    }
}

struct DialogCase {
    const char* name;
    // How the user opens it from the window.
    std::function<void(frmScrollTime&)> open;
};

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class CancelPutsBack : public Appearance, public ::testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override
    {
        Appearance::SetUp();
        // A message (a refused entry) is answered, so that the dialog stays open.
        setMessageBoxHook([this](frmMessageBox& box) {
            ++messages;
            ADD_FAILURE() << box.message().toStdString();
        });
    }
    void TearDown() override
    {
        setMessageBoxHook({});
        Appearance::TearDown();
    }
    int messages = 0;
};

TEST_P(CancelPutsBack, EveryControlChangedPreviewedAndCancelled)
{
    const QByteArray trendBefore = savedState(trend());
    const QByteArray barBefore = savedState(bar());
    bool previewChanged = false;
    openWith<SettingsDialog>([&] { GetParam().open(*window); },
                             [&](SettingsDialog& d) {
                                 changeEveryControl(d);
                                 ClickButton(d.previewButton());
                                 previewChanged = savedState(trend()) != trendBefore || savedState(bar()) != barBefore;
                                 ClickButton(d.cancelButton());
                             });
    EXPECT_TRUE(previewChanged) << "the changed controls reached a chart";
    EXPECT_EQ(messages, 0) << "every changed control holds a value the dialog takes";
    EXPECT_TRUE(savedState(trend()) == trendBefore) << "trend chart";
    EXPECT_TRUE(savedState(bar()) == barBefore) << "bar graph";
}

void toolbar(frmScrollTime& w, int bar, int button)
{
    w.ToolbarButton(bar, button)->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CancelPutsBack,
    ::testing::Values(DialogCase{"LineStyles", [](frmScrollTime& w) { toolbar(w, 2, 10); }},
                      DialogCase{"YAxes", [](frmScrollTime& w) { toolbar(w, 2, 11); }},
                      DialogCase{"TimeLabels", [](frmScrollTime& w) { toolbar(w, 2, 13); }},
                      DialogCase{"Titles", [](frmScrollTime& w) { toolbar(w, 2, 14); }},
                      DialogCase{"Legend", [](frmScrollTime& w) { toolbar(w, 2, 15); }},
                      DialogCase{"Colours", [](frmScrollTime& w) { toolbar(w, 2, 16); }},
                      DialogCase{"BarView", [](frmScrollTime& w) { toolbar(w, 1, 8); }},
                      DialogCase{"AlarmSymbols", [](frmScrollTime& w) { toolbar(w, 1, 11); }},
                      DialogCase{"CalcLines",
                                 [](frmScrollTime& w) {
                                     frmCalcLineSet dialog(w, &w);
                                     dialog.showModal();
                                 }}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// The dialogs whose Cancel always puts the chart back (the legend, titles, colours and bar-graph
// view): closed by the window frame after a Preview, the charts keep what the Preview showed;
// Cancel after a Preview puts them back.
class FrameKeepsThePreview : public CancelPutsBack {};

TEST_P(FrameKeepsThePreview, EveryControlChangedPreviewedThenTheFrameOrCancel)
{
    const QByteArray trendBefore = savedState(trend());
    const QByteArray barBefore = savedState(bar());
    // Cancel first, so that the frame starts from the charts of the opening too.
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "the frame" : "Cancel");
        QByteArray trendPreviewed, barPreviewed;
        openWith<SettingsDialog>([&] { GetParam().open(*window); },
                                 [&](SettingsDialog& d) {
                                     changeEveryControl(d);
                                     ClickButton(d.previewButton());
                                     trendPreviewed = savedState(trend());
                                     barPreviewed = savedState(bar());
                                     if (byFrame)
                                         d.close();
                                     else
                                         ClickButton(d.cancelButton());
                                 });
        ASSERT_TRUE(trendPreviewed != trendBefore || barPreviewed != barBefore) << "the Preview changed a chart";
        EXPECT_EQ(messages, 0);
        if (byFrame) {
            EXPECT_TRUE(savedState(trend()) == trendPreviewed) << "trend chart as previewed";
            EXPECT_TRUE(savedState(bar()) == barPreviewed) << "bar graph as previewed";
            // The next opening keeps the previewed state as its own: Cancel without a Preview keeps it.
            openWith<SettingsDialog>([&] { GetParam().open(*window); },
                                     [&](SettingsDialog& d) { ClickButton(d.cancelButton()); });
            EXPECT_TRUE(savedState(trend()) == trendPreviewed) << "trend chart kept by the next Cancel";
            EXPECT_TRUE(savedState(bar()) == barPreviewed) << "bar graph kept by the next Cancel";
        } else {
            EXPECT_TRUE(savedState(trend()) == trendBefore) << "trend chart put back";
            EXPECT_TRUE(savedState(bar()) == barBefore) << "bar graph put back";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FrameKeepsThePreview,
    ::testing::Values(DialogCase{"Legend", [](frmScrollTime& w) { toolbar(w, 2, 15); }},
                      DialogCase{"Titles", [](frmScrollTime& w) { toolbar(w, 2, 14); }},
                      DialogCase{"Colours", [](frmScrollTime& w) { toolbar(w, 2, 16); }},
                      DialogCase{"BarView", [](frmScrollTime& w) { toolbar(w, 1, 8); }}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace

// The Y-axes dialog keeps the points of the marker lines only (the two series after the
// channels): a series it does not change, such as the values between the markers, holds after
// Cancel the points it has then, and none of them was copied at the open.
TEST_F(Appearance, YAxesCancelPutsBackOnlyTheMarkerLines)
{
    const int n = Slot(kSlot).gChCount;
    ChartGroup group = trend().chartGroup();
    if (group.seriesCount() < n + 15)
        group.setSeriesCount(n + 15);
    group.series(n + 1).setValues(std::vector<double>{1, 1}, std::vector<double>{-5, 5});
    const std::vector<double> xs{0, 1, 2}, ys{3, 4, 5};
    viewCommand<appearance::frmYAxesStyle>(11, [&](appearance::frmYAxesStyle& d) {
        ClickButton(d.previewButton());
        // Meanwhile the values between the markers are made anew and a marker line changes: only
        // the marker line comes back.
        group.series(n + 1).setValues(xs, ys);
        group.series(n + 15).setValues(xs, ys);
        ClickButton(d.cancelButton());
    });
    ASSERT_EQ(group.series(n + 1).pointCount(), 2);
    EXPECT_EQ(group.series(n + 1).y(2), 5);
    EXPECT_EQ(group.series(n + 1).x(1), 1);
    ASSERT_EQ(group.series(n + 15).pointCount(), 3);
    EXPECT_EQ(group.series(n + 15).y(3), 5);
}
