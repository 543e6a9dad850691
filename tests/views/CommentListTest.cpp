// The comment list of a trend window, opened with its toolbar button on a loaded recorder file
// with comments: the rows, picking, editing, deleting and moving the comments on the chart.

#include "trendwindow/LoaderTestSupport.h"

#include "datafiles/CommentText.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "views/frmCommentMove.h"
#include <QPointer>
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 4;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// One channel, `count` samples a second apart from kStart (value = sample number), and three
// comments: at 5 s, at 2 s and at 70 s, in that order in the file.
fixtures::QvfFile commentedFile(int count = 100)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 10;
    f.channels = {{.tag = "FLOW", .unit = "m3/h", .scaleLow = 0, .scaleHigh = 100, .colour = 3},
                  {.tag = "TEMP", .unit = "degC", .scaleLow = 0, .scaleHigh = 100, .colour = 6}};
    for (int s = 0; s < count; ++s)
        f.samples.push_back({fixtures::QvfValue{int16_t(s % 100), 0, 0, 0}, fixtures::QvfValue{int16_t(50), 0, 0, 0}});
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 5, 0, "Valve open", 7),
                       fixtures::qvfCommentBlock(44, kStart + 2, 0, "Pump on", 3),
                       fixtures::qvfCommentBlock(44, kStart + 70, 0, "Alarm reset", 10)};
    return f;
}

class CommentList : public LoaderWindowTest {
protected:
    CommentList() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        TrMdiForm::unload(); // the language table written for the test is read
        window.resize(1100, 700);
        window.show();
        ASSERT_EQ(load({commentedFile()}), LoadResult::Loaded);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete window.satellites().commentList.data();
        TrMdiForm::unload(); // the comments of the file and the test's language table go
        LoaderWindowTest::TearDown();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    Chart& bar() { return *window.widgets().Chart2D1[1]; }

    // The comment list through toolbar button 10.
    frmCommentMove& open()
    {
        QAction* command = window.ToolbarButton(1, 10);
        EXPECT_TRUE(command->isEnabled());
        QTest::mouseClick(window.widgets().Toolbar1->widgetForAction(command), Qt::LeftButton);
        auto* list = qobject_cast<frmCommentMove*>(window.satellites().commentList.data());
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // Column `col` of every row of the list.
    static QStringList column(const frmCommentMove& list, int col)
    {
        QStringList texts;
        for (int r = 1; r <= list.grid().maxRows(); ++r)
            texts << list.grid().text(col, r);
        return texts;
    }
    static void clickRow(frmCommentMove& list, int row)
    {
        QTest::mouseClick(list.grid().view()->viewport(), Qt::LeftButton, {},
                          fixtures::cellCentre(list.grid(), frmCommentMove::ColText, row));
    }
    // A right click on a row; the pop-up then closes with its delete item or without a choice.
    static void rightClickRow(frmCommentMove& list, int row, bool chooseDelete)
    {
        QTimer::singleShot(0, [&list, chooseDelete] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, &list.rowMenu());
            if (chooseDelete)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&list.deleteAction()).center());
            else
                menu->close();
        });
        QTest::mouseClick(list.grid().view()->viewport(), Qt::RightButton, {}, fixtures::cellCentre(list.grid(), 3, row));
    }
    static void clickArrow(frmCommentMove& list, int button)
    {
        QTest::mouseClick(&list.moveButton(button), Qt::LeftButton);
    }
    // The label of a list row.
    static ChartLabel labelOf(Chart& chart, const frmCommentMove& list, int row)
    {
        const auto label = chart.labels().findById(list.grid().text(frmCommentMove::ColLabel, row).toInt());
        EXPECT_TRUE(label.has_value());
        return *label;
    }
    // A comment dropped on a chart: attached to a series and point.
    static ChartLabel dropLabel(Chart& chart, int series, int point, const QString& text)
    {
        ChartLabel label = chart.labels().add();
        label.setName(QStringLiteral("Dropped"));
        label.setAttachMethod(AttachMethod::DataIndex);
        label.setAttachDataIndex(series, point);
        label.setText(text);
        return label;
    }

    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

} // namespace

TEST(CommentText, StripTimePrefix)
{
    struct Case {
        const char* text;
        const char* time;
        const char* expected;
    };
    const Case cases[] = {
        {"12:34 note", "12:34", "note"},
        {"12:35 note", "12:34", "12:35 note"}, // another minute: the text stays whole
        {"note", "12:34", "note"},             // no blank
        {"12:34", "12:34", "12:34"},
        {"12:34  two blanks", "12:34", " two blanks"},
        {"12:34 a b", "12:34", "a b"},
        {"note 12:34", "", "note 12:34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frmCommentMove::StripTimePrefix(QString::fromUtf8(c.text), QString::fromUtf8(c.time)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(CommentList, ListsTheCommentsInTheOrderOfTheirTimes)
{
    // A comment dropped on the trend chart before the first one of the file, with the prefix of
    // its own minute and one with another minute's prefix.
    dropLabel(trend(), 2, 2, QStringLiteral("10:20 early"));
    dropLabel(trend(), 1, 90, QStringLiteral("09:00 late"));
    frmCommentMove& list = open();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.windowTitle(), QStringLiteral("en:6"));
    EXPECT_TRUE(list.topMostAction().isChecked());
    EXPECT_FALSE(list.viewMenuAction().isVisible()) << "no comment on the bar graph";
    EXPECT_EQ(column(list, 3),
              (QStringList{"early", "Pump on", "Valve open", "Alarm reset", "09:00 late"}));
    const QStringList times = column(list, 2);
    ASSERT_EQ(times.size(), 5);
    const char* clocks[] = {" 10:20:31", " 10:20:32", " 10:20:35", " 10:21:40", " 10:21:59"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(times[i].endsWith(QLatin1String(clocks[i]))) << times[i].toStdString();
    EXPECT_EQ(column(list, 1), (QStringList{"1", "2", "5", "70", "89"}));
    EXPECT_EQ(list.grid().text(2, 0), QStringLiteral("en:77"));
    EXPECT_TRUE(list.grid().isColHidden(1));
    EXPECT_TRUE(list.grid().isColHidden(4));

    // A second command shows the same list.
    EXPECT_EQ(&open(), &list);
}

// The list is written in its window's font size (the comments here have no font of their own).
TEST_F(CommentList, ListIsWrittenInTheWindowsFontSize)
{
    frmCommentMove& list = open();
    ASSERT_GT(list.grid().maxRows(), 0);
    const double windowSize = list.font().pointSizeF();
    for (int row = 1; row <= list.grid().maxRows(); ++row) {
        for (int col : {int(frmCommentMove::ColTime), int(frmCommentMove::ColText)}) {
            const QFont shown = list.grid().cellFont(list.grid().cellInfo(col, row));
            EXPECT_DOUBLE_EQ(shown.pointSizeF(), windowSize) << "row " << row << ", column " << col;
        }
    }
}

TEST_F(CommentList, HiddenLabelsAndOtherNamesAreNotListed)
{
    dropLabel(trend(), 1, 10, QStringLiteral("hidden")).setShown(false);
    ChartLabel other = trend().labels().add();
    other.setName(QStringLiteral("OnBar"));
    frmCommentMove& list = open();
    EXPECT_EQ(column(list, 3), (QStringList{"Pump on", "Valve open", "Alarm reset"}));
}

TEST_F(CommentList, PickingARowMarksItsTimeOnTheTrendChart)
{
    frmCommentMove& list = open();
    clickRow(list, 3);
    EXPECT_EQ(list.grid().activeRow(), 3);
    EXPECT_EQ(list.grid().backColor(2, 3), platform::RGB(255, 255, 128));
    EXPECT_EQ(list.grid().backColor(2, 1), platform::RGB(255, 255, 255));
    const CursorMarker marker = trend().marker(QStringLiteral("X"));
    EXPECT_TRUE(marker.isShown());
    EXPECT_EQ(marker.value(), 70.0);
    EXPECT_TRUE(window.widgets().lblDateTemp->text().endsWith(QLatin1String("10:21:40")))
        << window.widgets().lblDateTemp->text().toStdString();
}

TEST_F(CommentList, EditingTheTextKeepsTheTimePrefixOnTheLabel)
{
    frmCommentMove& list = open();
    clickRow(list, 2);
    QTest::keyClick(list.grid().view(), Qt::Key_S, Qt::ShiftModifier);
    QWidget* editor = list.grid().view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("hut"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list.grid().text(3, 2), QStringLiteral("shut"));
    EXPECT_EQ(labelOf(trend(), list, 2).text(), QStringLiteral("10:20 shut"));
}

TEST_F(CommentList, RightClickDeletesTheRowUnderThePointerAfterConfirmation)
{
    frmCommentMove& list = open();
    const int before = trend().labels().count();
    clickRow(list, 1); // the highlighted row is another one than the one right-clicked

    rightClickRow(list, 3, false); // the pop-up closed without a choice
    EXPECT_EQ(trend().labels().count(), before);
    EXPECT_TRUE(messages.shown().empty());

    messages.press(1); // Cancel
    rightClickRow(list, 3, true);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("en:573"));
    EXPECT_EQ(trend().labels().count(), before);

    messages.press(0); // OK
    rightClickRow(list, 3, true);
    // The marker text and its "pos" mark are gone; the list is filled again.
    EXPECT_EQ(trend().labels().count(), before - 2);
    EXPECT_EQ(column(list, 3), (QStringList{"Pump on", "Valve open"}));

    // A dropped comment goes alone.
    dropLabel(trend(), 1, 3, QStringLiteral("mine"));
    list.close();
    frmCommentMove& again = open();
    ASSERT_EQ(column(again, 3), (QStringList{"Pump on", "mine", "Valve open"}));
    messages.press(0);
    rightClickRow(again, 2, true);
    EXPECT_EQ(column(again, 3), (QStringList{"Pump on", "Valve open"}));
    EXPECT_EQ(trend().labels().count(), before - 2);
}

namespace {

// A window command whose dialog the user closes at once: the window's common tail still runs and
// puts the comment pairs back to their heights.
void runClosedAlarmSymbolCommand(frmScrollTime& window)
{
    const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& dialog) { dialog.reject(); });
    window.CommandExecute(11);
}

} // namespace

TEST_F(CommentList, ADeletedMarkerTextTakesNoOtherCommentsHeight)
{
    frmCommentMove& list = open();
    const double alarmHeight = labelOf(trend(), list, 3).attachY();
    messages.press(0);
    rightClickRow(list, 2, true); // the first comment of the file (Valve open) goes
    ASSERT_EQ(column(list, 3), (QStringList{"Pump on", "Alarm reset"}));
    // A command of the window puts the pairs back to their heights.
    runClosedAlarmSymbolCommand(window);
    EXPECT_DOUBLE_EQ(labelOf(trend(), list, 2).attachY(), alarmHeight);
}

TEST_F(CommentList, ArrowsMoveAMarkerTextWithItsMarkAndRenewItsTime)
{
    frmCommentMove& list = open();
    clickRow(list, 2); // Valve open at 5 s
    ChartLabel text = labelOf(trend(), list, 2);
    ChartLabel mark = trend().labels().item(text.position() - 1);
    ASSERT_EQ(mark.name(), QStringLiteral("pos"));

    clickArrow(list, 0); // right
    EXPECT_EQ(text.attachX(), 6.0);
    EXPECT_EQ(mark.attachX(), 6.0);
    EXPECT_EQ(list.grid().text(1, 2), QStringLiteral("6"));
    EXPECT_TRUE(list.grid().text(2, 2).endsWith(QLatin1String(" 10:20:36")));
    EXPECT_EQ(text.text(), QStringLiteral("10:20 Valve open"));

    const Axis y = trend().axis(AxisId::Y);
    const double height = text.attachY();
    clickArrow(list, 2); // up by a hundredth of the span
    EXPECT_DOUBLE_EQ(text.attachY(), std::min(height + (y.max() - y.min()) / 100.0, y.max()));
    EXPECT_DOUBLE_EQ(mark.attachY(), text.attachY());
    // The new height survives the axes putting the pairs back.
    const double raised = text.attachY();
    runClosedAlarmSymbolCommand(window);
    EXPECT_DOUBLE_EQ(text.attachY(), raised);

    for (int i = 0; i < 10; ++i)
        clickArrow(list, 1); // left, stops at 0
    EXPECT_EQ(text.attachX(), 0.0);
    EXPECT_EQ(mark.attachX(), 0.0);
    EXPECT_TRUE(list.grid().text(2, 2).endsWith(QLatin1String(" 10:20:30")));
}

TEST_F(CommentList, ArrowsFollowTheDisplayForm)
{
    // A dropped comment on channel 2 at sample 50, moved by each arrow in each display form.
    struct Case {
        const char* name;
        int form;
        int button;
        int series, point;
    };
    const Case cases[] = {
        {"horizontal right", 0, 0, 2, 51}, {"horizontal left", 0, 1, 2, 49},
        {"horizontal up", 0, 2, 1, 50},    {"horizontal down", 0, 3, 2, 50}, // channel 2 is the last
        {"vertical up", 1, 2, 2, 51},      {"vertical down", 1, 3, 2, 49},
        {"vertical right", 1, 0, 1, 50},   {"circular right", 2, 0, 2, 51},
        {"circular left", 2, 1, 2, 49},    {"circular up", 2, 2, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.formChange_Click(c.form);
        ChartLabel label = dropLabel(trend(), 2, 50, QStringLiteral("10:21 probe"));
        frmCommentMove& list = open();
        const QStringList texts = column(list, 3);
        const int row = int(texts.indexOf(QStringLiteral("probe"))) + 1;
        ASSERT_GT(row, 0);
        clickRow(list, row);
        clickArrow(list, c.button);
        EXPECT_EQ(label.attachSeries(), c.series);
        EXPECT_EQ(label.attachPoint(), c.point);
        trend().labels().remove(label.position());
        list.close();
    }
}

TEST_F(CommentList, RightStepsStopAtTheLastPointOfTheCircularPage)
{
    // 1000 samples: page 3 is the last and holds 280 of them.
    ASSERT_EQ(load({commentedFile(1000)}), LoadResult::Loaded);
    window.formChange_Click(2);
    window.CirclePageTurn(3);
    ChartLabel label = dropLabel(trend(), 1, 279, QStringLiteral("end"));
    frmCommentMove& list = open();
    ASSERT_EQ(column(list, 3), (QStringList{"end"}));
    EXPECT_EQ(list.grid().text(1, 1), QStringLiteral("278"));
    EXPECT_TRUE(list.grid().text(2, 1).endsWith(QLatin1String(" 10:37:08"))) << "data index 998";
    clickRow(list, 1);
    clickArrow(list, 0);
    clickArrow(list, 0);
    EXPECT_EQ(label.attachPoint(), 280);
    EXPECT_TRUE(list.grid().text(2, 1).endsWith(QLatin1String(" 10:37:09")));
    // With the X axis turning the other way the arrows turn with it.
    trend().axis(AxisId::X).setReversed(false);
    clickArrow(list, 0);
    EXPECT_EQ(label.attachPoint(), 279);
}

TEST_F(CommentList, AHeldArrowRepeatsFasterAndDrawsAtTheRelease)
{
    frmCommentMove& list = open();
    clickRow(list, 3); // Alarm reset at 70 s
    ChartLabel text = labelOf(trend(), list, 3);
    QToolButton& right = list.moveButton(0);
    const auto tick = [&list] {
        QTimerEvent event(list.longPressTimer().timerId());
        QCoreApplication::sendEvent(const_cast<QTimer*>(&list.longPressTimer()), &event);
    };

    QApplication::processEvents();
    const int draws = trend().fullDrawCount();
    QTest::mousePress(&right, Qt::LeftButton);
    EXPECT_TRUE(list.longPressTimer().isActive());
    EXPECT_EQ(list.longPressTimer().interval(), 200);
    EXPECT_TRUE(trend().isBatched()) << "nothing is drawn while the button is held";
    std::vector<int> intervals;
    for (int i = 0; i < 12; ++i) {
        tick();
        intervals.push_back(list.longPressTimer().interval());
    }
    EXPECT_EQ(intervals, (std::vector<int>{180, 160, 140, 120, 100, 80, 60, 40, 20, 20, 20, 20}));
    EXPECT_EQ(text.attachX(), 82.0);
    QTest::mouseRelease(&right, Qt::LeftButton);
    EXPECT_FALSE(list.longPressTimer().isActive());
    EXPECT_FALSE(trend().isBatched());
    EXPECT_EQ(text.attachX(), 83.0) << "the click at the release makes one more step";
    QApplication::processEvents();
    EXPECT_EQ(trend().fullDrawCount(), draws) << "only the label layer is drawn again";

    // The right mouse button repeats as well, without a click at its release.
    QTest::mousePress(&right, Qt::RightButton);
    EXPECT_EQ(list.longPressTimer().interval(), 200);
    tick();
    tick();
    QTest::mouseRelease(&right, Qt::RightButton);
    EXPECT_EQ(text.attachX(), 85.0);
    EXPECT_FALSE(trend().isBatched());
}

TEST_F(CommentList, BarGraphCommentsAreListedByChannelAndMarker)
{
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 0;
    window.Form_Resize();
    ChartLabel onB = dropLabel(bar(), 2, 2, QStringLiteral("hot"));
    dropLabel(bar(), 1, 1, QStringLiteral("cold"));
    frmCommentMove& list = open();
    ASSERT_TRUE(list.viewMenuAction().isVisible());
    list.graphAction(1).trigger();
    EXPECT_EQ(list.graphIndex(), 1);
    EXPECT_TRUE(list.graphAction(1).isChecked());
    EXPECT_FALSE(list.graphAction(0).isChecked());
    EXPECT_EQ(column(list, 2), (QStringList{"No1-A", "No2-B"}));
    EXPECT_EQ(column(list, 3), (QStringList{"cold", "hot"}));
    // Choosing the chart shown again changes nothing.
    list.graphAction(1).trigger();
    EXPECT_TRUE(list.graphAction(1).isChecked());

    clickRow(list, 2);
    clickArrow(list, 3); // down: marker B is the last series
    EXPECT_EQ(onB.attachSeries(), 2);
    clickArrow(list, 2); // up
    EXPECT_EQ(onB.attachSeries(), 1);
    EXPECT_EQ(list.grid().text(2, 2), QStringLiteral("No2-A"));
    EXPECT_EQ(onB.text(), QStringLiteral("hot"));

    // A held arrow on the bar graph moves once, at its release.
    QTest::mousePress(&list.moveButton(0), Qt::LeftButton);
    EXPECT_FALSE(list.longPressTimer().isActive());
    QTest::mouseRelease(&list.moveButton(0), Qt::LeftButton);
    EXPECT_EQ(onB.attachPoint(), 2) << "two channels: the last bar";
    clickArrow(list, 1);
    EXPECT_EQ(onB.attachPoint(), 1);
}

TEST_F(CommentList, AListNeverShownServesTheReadersOfTheComments)
{
    frmCommentMove list(window);
    list.FillCommentList();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(column(list, 3), (QStringList{"Pump on", "Valve open", "Alarm reset"}));
    const QStringList times = column(list, 2);
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[0].split(QLatin1Char(' ')).size(), 2) << "date, one blank, time";
    EXPECT_EQ(window.satellites().commentList, nullptr) << "it is not the window's open list";
}

TEST_F(CommentList, FollowsTheLoadsOfItsWindowAndClosesWithIt)
{
    QPointer<frmCommentMove> list = &open();
    ASSERT_EQ(column(*list, 3), (QStringList{"Pump on", "Valve open", "Alarm reset"}));

    // Other data loaded into the window: the open list shows its comments at once.
    fixtures::QvfFile other = commentedFile(50);
    other.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 9, 0, "Filter changed", 5)};
    ASSERT_EQ(load({other}), LoadResult::Loaded);
    ASSERT_TRUE(list);
    EXPECT_EQ(column(*list, 3), (QStringList{"Filter changed"}));
    EXPECT_EQ(labelOf(trend(), *list, 1).text().right(14), QStringLiteral("Filter changed"));

    // The window closes: the list goes with it.
    window.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);
    EXPECT_FALSE(window.satellites().commentList);
}

// A list of thousands of comments: every row is made from its comment's label when it is shown
// or read, in the order of their times; the comment column is as wide as the widest comment
// wherever it stands; the picked row stays marked however far the list is moved.
TEST_F(CommentList, ThousandsOfCommentsAreListedFromTheirLabels)
{
    fixtures::QvfFile many = commentedFile(3000);
    many.commentBlocks.clear();
    QStringList texts;
    const QByteArray wide = "A comment wider than any other " + QByteArray(120, 'W');
    many.commentBlockSize = uint32_t(wide.size()) + 16;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray text = i == 1200 ? wide : "Note " + QByteArray::number(i + 1);
        many.commentBlocks.push_back(fixtures::qvfCommentBlock(many.commentBlockSize, kStart + uint32_t(i), 0, text, 7));
        texts << QString::fromLatin1(text);
    }
    ASSERT_EQ(load({many}), LoadResult::Loaded);
    frmCommentMove& list = open();
    ASSERT_EQ(list.grid().maxRows(), 2000);
    EXPECT_EQ(column(list, frmCommentMove::ColText), texts);
    EXPECT_TRUE(list.grid().text(frmCommentMove::ColTime, 2000).endsWith(QLatin1String(" 10:53:49")));
    const QFontMetrics fm(list.grid().cellFont(list.grid().cellInfo(frmCommentMove::ColText, 1201)));
    EXPECT_GE(list.grid().colWidthToPixels(list.grid().colWidth(frmCommentMove::ColText)),
              fm.horizontalAdvance(QString::fromLatin1(wide)));

    clickRow(list, 5);
    EXPECT_EQ(list.grid().text(frmCommentMove::ColText, 1900), QStringLiteral("Note 1900"));
    EXPECT_EQ(list.grid().backColor(2, 1900), platform::RGB(255, 255, 255));
    EXPECT_EQ(list.grid().backColor(2, 5), platform::RGB(255, 255, 128)) << "still marked";
    EXPECT_EQ(labelOf(trend(), list, 1900).text(), QStringLiteral("10:52 Note 1900"));
}

// Pictures of a window of 2,000 comments and one of 4,096 characters, with its comment list.
TEST_F(CommentList, PicturesOfManyComments)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(program);
    fixtures::QvfFile many = commentedFile(3000);
    many.commentBlockSize = 12 + datafiles::kCommentTextMost;
    many.commentBlocks.clear();
    for (int i = 0; i < 2000; ++i) {
        QByteArray text = "Note " + QByteArray::number(i + 1);
        if (i == 1000)
            while (text.size() < datafiles::kCommentTextMost)
                text += " a comment of the most characters a window keeps,";
        many.commentBlocks.push_back(fixtures::qvfCommentBlock(many.commentBlockSize, kStart + uint32_t(i), 0,
                                                               text.left(datafiles::kCommentTextMost), 7));
    }
    ASSERT_EQ(load({many}), LoadResult::Loaded);
    QApplication::processEvents();
    fixtures::SessionLanguage::save(window, QStringLiteral("comments_window"));
    frmCommentMove& list = open();
    list.resize(700, 420);
    clickRow(list, 1001);
    QApplication::processEvents();
    fixtures::SessionLanguage::save(list, QStringLiteral("comments_list"));
    fixtures::SessionLanguage::save(window, QStringLiteral("comments_window_marked"));
}
