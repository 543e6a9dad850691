// The search window on a loaded trend window, through its controls: opening it from the trend
// window's toolbar, the controls of each item, searches that list hits or say there are none,
// and the jump from a hit to the trend chart.
#include "views/frmSearch.h"
#include "views/SearchResultList.h"

#include "trendwindow/TrendWindowData.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/TypedNumbers.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/SettingsFiles.h"
#include "workspace/WindowSlots.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 9;

// Picks an entry of a list cell as the user does; the cell keeps it.
void pickEntry(platform::Grid& g, int col, int row, int index)
{
    fixtures::pickEntry(g, col, row, index);
    ASSERT_EQ(g.comboIndex(col, row), index);
}


class SearchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        datafiles::ChannelTableReset(kSlot);
        Slot(kSlot).gInterval = 1000;
        Slot(kSlot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial + vb::TimeSerial(10, 0, 0).serial);
        window.fileSet().mFileCount = 1;
        window.fileSet().mFileType = DataFileType::CSV;
        gTrendWin[kSlot - 1] = &window;
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        if (search)
            delete search.data();
        gTrendWin[kSlot - 1] = nullptr;
    }

    // 1000 samples: channel 1 counts 0..99 over and over, channel 2 is 7 throughout.
    void loadCounts(int samples = 1000)
    {
        std::vector<QString> counts, sevens;
        for (int i = 0; i < samples; ++i) {
            counts.push_back(QString::number(i % 100));
            sevens.push_back(QStringLiteral("7"));
        }
        FillTrendData(window, {counts, sevens});
        ASSERT_TRUE(window.BuildTrendGraph());
        window.RefreshScaleMode();
        TrendControlsEnable(window);
    }
    // Three samples of one channel: sample 1 with alarms of level 1 (kind 3) and 2 (kind 1),
    // sample 2 "OVER" with an alarm of level 2 (kind 1), sample 3 without.
    void loadAlarms()
    {
        std::vector<QString> values{QStringLiteral("1"), QStringLiteral("OVER"), QStringLiteral("3")};
        FillTrendData(window, {values}, {{QStringLiteral("3100"), QStringLiteral("0100"), QString()}});
        ASSERT_TRUE(window.BuildTrendGraph());
        window.RefreshScaleMode();
        TrendControlsEnable(window);
    }
    frmSearch& open()
    {
        window.ToolbarButton(1, 7)->trigger();
        QApplication::processEvents();
        search = qobject_cast<frmSearch*>(window.satellites().search.data());
        if (!search)
            throw std::runtime_error("no search window");
        return *search;
    }
    // Runs `act` once, from the search's progress step at 100 percent (the first channel searched
    // to its end, the next one not begun).
    void atFullProgress(std::function<void()> act)
    {
        auto* poll = new QTimer(search);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, [this, poll, act] {
            if (search->Pbar1->value() == 100) {
                poll->stop();
                act();
            }
        });
        poll->start();
    }
    // The window showing `values` (C form) in the session's own texts as channel 1 and a channel
    // of 7s, and its search window open on the item that compares with a typed value.
    frmSearch& openOnValues(const std::vector<QString>& values)
    {
        std::vector<QString> shown, sevens;
        for (const QString& v : values) {
            shown.push_back(QString(v).replace(u'.', platform::userLocale().decimalSeparator));
            sevens.push_back(QStringLiteral("7"));
        }
        FillTrendData(window, {shown, sevens});
        EXPECT_TRUE(window.BuildTrendGraph());
        window.RefreshScaleMode();
        TrendControlsEnable(window);
        frmSearch& s = open();
        pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
        return s;
    }
    void runSearch()
    {
        QTest::mouseClick(search->cmdSearch, Qt::LeftButton);
        QApplication::processEvents();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    std::vector<int32_t> hitIndices() const
    {
        std::vector<int32_t> out;
        for (const search::SearchHit& h : search->results().hits)
            out.push_back(h.index);
        return out;
    }
    int centralHeight() const { return search->centralWidget()->height(); }
    QString dateTime(int32_t index) const
    {
        const IndexTimeTexts t = GetIndexTime(index, kSlot);
        return t.date + QLatin1Char(' ') + t.time;
    }

    TrendWindowServices env;
    // The texts are there before the window reads its first one.
    bool texts = (TrMdiForm::unload(), env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)), true);
    fixtures::RecorderFolder folder;
    frmScrollTime window{kSlot};
    QPointer<frmSearch> search;
};

} // namespace

TEST_F(SearchWindow, OpensOnceFromItsButtonAndStartsAtTheShownRange)
{
    loadCounts();
    window.session().showRange(100, 400);
    frmSearch& s = open();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.WindowSlot, kSlot);
    EXPECT_EQ(s.windowTitle(), GetLangText(68));
    EXPECT_EQ(s.SpreadConditions->comboIndex(1, 1), 0);
    EXPECT_EQ(s.SpreadConditions->text(2, 1), QStringLiteral("CH1"));
    EXPECT_EQ(s.SpreadConditions->cellType(2, 1).items,
              (QStringList{QStringLiteral("CH1"), QStringLiteral("CH2"), GetLangText(91)}));
    EXPECT_TRUE(s.gamen_1->isChecked());
    EXPECT_EQ(centralHeight(), frmSearch::kCompactHeight / 15);
    // Samples 100 and 400 (data indices 99 and 399) at 1 s from 10:00:00.
    EXPECT_EQ(s.vaSpread3[0]->text(1, 1), QStringLiteral("03/05/2024"));
    EXPECT_EQ(s.vaSpread3[0]->text(1, 2), QStringLiteral("10:01:39"));
    EXPECT_EQ(s.vaSpread3[1]->text(1, 2), QStringLiteral("10:06:39"));

    // The same window again; after a close a new one, back at its first item.
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemComment);
    window.ToolbarButton(1, 7)->trigger();
    EXPECT_EQ(window.satellites().search.data(), &s);
    QTest::mouseClick(s.cmdClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(search);
    EXPECT_FALSE(window.satellites().search);
    frmSearch& again = open();
    EXPECT_EQ(again.SpreadConditions->comboIndex(1, 1), 0);
}

TEST_F(SearchWindow, ALoadClearsTheHitsAndTheWindowsCloseClosesIt)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    QTest::keyClicks(s.Text1, QStringLiteral("42"));
    runSearch();
    ASSERT_EQ(hitIndices().size(), 10u);
    ASSERT_TRUE(s.vaSpread1->isVisibleTo(&s));

    // A CSV file of 20 samples loaded into the window: the hits of the data before go, and the
    // period is that of the new data (20 samples a second apart from 12:00:00).
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("Level"), QStringLiteral("m")}};
    for (int i = 0; i < 20; ++i)
        file.rows.push_back({QString::number(i)});
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(QStringLiteral("level.csv"), file.build())), LoadResult::Loaded);
    ASSERT_TRUE(search);
    EXPECT_TRUE(hitIndices().empty());
    EXPECT_FALSE(s.vaSpread1->isVisibleTo(&s));
    EXPECT_EQ(s.vaSpread3[0]->text(1, 2), QStringLiteral("12:00:00"));
    EXPECT_EQ(s.vaSpread3[1]->text(1, 2), QStringLiteral("12:00:19"));

    window.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(search);
}

// The window emptied by its Clear command, or by a damaged file dropped on it: the hits go, and
// the marker view and the sample list, which show the data that went, close.
TEST_F(SearchWindow, EmptyingTheWindowClearsTheHitsAndClosesTheDataViews)
{
    const QString damaged = folder.write(QStringLiteral("damaged.qvb"), QByteArray(300, 'x'));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Clear command",
         [&] {
             env.messages.press(0); // Yes
             fixtures::ClickToolbarButton(window.widgets().Toolbar1, 1);
         }},
        {"damaged file dropped", [&] { EXPECT_TRUE(fixtures::DropFiles(window, {damaged})); }},
    };
    for (const auto& [name, empty] : cases) {
        SCOPED_TRACE(name);
        window.fileSet().mFileCount = 1;
        window.fileSet().mFileType = DataFileType::CSV;
        loadCounts();
        frmSearch& s = open();
        pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
        s.Text1->clear();
        QTest::keyClicks(s.Text1, QStringLiteral("42"));
        runSearch();
        ASSERT_EQ(hitIndices().size(), 10u);
        fixtures::ClickToolbarButton(window.widgets().Toolbar1, 6);
        fixtures::ClickToolbarButton(window.widgets().Toolbar1, 5);
        QApplication::processEvents();
        ASSERT_TRUE(window.satellites().markerView);
        ASSERT_TRUE(window.satellites().sampleList);

        empty();
        QApplication::processEvents();
        ASSERT_EQ(window.fileSet().mFileCount, 0);
        ASSERT_TRUE(search);
        EXPECT_TRUE(hitIndices().empty());
        EXPECT_FALSE(s.vaSpread1->isVisibleTo(&s));
        EXPECT_EQ(centralHeight(), frmSearch::kCompactHeight / 15);
        EXPECT_FALSE(window.satellites().markerView && window.satellites().markerView->isVisible());
        EXPECT_FALSE(window.satellites().sampleList && window.satellites().sampleList->isVisible());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SearchWindow, EachItemShowsItsOwnControls)
{
    loadCounts();
    frmSearch& s = open();
    const auto shown = [&](int i) { return s.Option1[size_t(i)]->isVisibleTo(&s); };
    const auto top = [&](int i) { return s.Option1[size_t(i)]->y(); };

    pickEntry(*s.SpreadConditions, 1, 1, search::ItemComment);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(shown(3));
    EXPECT_EQ((std::array<int, 3>{top(0), top(2), top(3)}), (std::array<int, 3>{0, 24, 48}));
    EXPECT_EQ(s.Option1[2]->text(), GetLangText(93));
    EXPECT_EQ(s.Option1[3]->text(), GetLangText(94));
    EXPECT_EQ(s.Label1->text(), GetLangText(81));
    EXPECT_TRUE(s.Text1->isVisibleTo(&s));
    EXPECT_TRUE(s.SpreadConditions->isColHidden(2));

    pickEntry(*s.SpreadConditions, 1, 1, search::ItemAlarm);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(s.Combo1->isVisibleTo(&s));
    EXPECT_EQ(s.Label3->x(), 4440 / 15);
    EXPECT_EQ(s.Label3->text(), GetLangText(83));
    QStringList levels;
    for (int i = 0; i < s.Combo1->count(); ++i)
        levels << s.Combo1->itemText(i);
    const QString alarm = GetLangText(229);
    EXPECT_EQ(levels, (QStringList{GetLangText(91), alarm + "1", alarm + "2", alarm + "3", alarm + "4"}));
    EXPECT_FALSE(s.SpreadConditions->isColHidden(2));

    // The marker item: statistic D between the markers asks for a channel and inside or outside.
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemMarker);
    EXPECT_EQ(s.SpreadConditions->text(2, 0), GetLangText(231));
    EXPECT_FALSE(s.Combo1->isVisibleTo(&s));
    pickEntry(*s.SpreadConditions, 2, 1, 5);
    EXPECT_TRUE(s.Combo1->isVisibleTo(&s));
    EXPECT_EQ(s.Label3->text(), GetLangText(70));
    EXPECT_EQ(s.Combo1->count(), 3);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(s.Option1[0]->text(), GetLangText(87));
    EXPECT_EQ(s.Option1[1]->text(), GetLangText(88));
    pickEntry(*s.SpreadConditions, 2, 1, 0);
    EXPECT_FALSE(s.Combo1->isVisibleTo(&s));
    EXPECT_FALSE(shown(0));
    // An emptied cell is back at its first entry: statistic E, then marker A again.
    pickEntry(*s.SpreadConditions, 2, 1, 6);
    EXPECT_TRUE(s.Combo1->isVisibleTo(&s));
    s.SpreadConditions->setActiveCell(2, 1);
    QTest::keyClick(s.SpreadConditions->view(), Qt::Key_Delete);
    EXPECT_EQ(s.SpreadConditions->comboIndex(2, 1), 0);
    EXPECT_FALSE(s.Combo1->isVisibleTo(&s));

    // A value range shows the second input; the period range the second period cell.
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    EXPECT_FALSE(s.Text2->isVisibleTo(&s));
    fixtures::ClickOnMark(*s.Option1[3]);
    EXPECT_TRUE(s.Text2->isVisibleTo(&s));
    EXPECT_EQ(s.Label1->text(), GetLangText(83));
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemPeriod);
    EXPECT_TRUE(s.SpreadConditions->isColHidden(2));
    EXPECT_TRUE(s.vaSpread3[0]->isVisibleTo(&s));
    EXPECT_FALSE(s.vaSpread3[1]->isVisibleTo(&s));
    fixtures::ClickOnMark(*s.Option1[3]);
    EXPECT_TRUE(s.vaSpread3[1]->isVisibleTo(&s));
}

TEST_F(SearchWindow, AValueSearchListsItsHitsAndAClickShowsOne)
{
    loadCounts();
    window.session().showRange(1, 101); // 100 points wide
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    QTest::keyClicks(s.Text1, QStringLiteral("42"));
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{42, 142, 242, 342, 442, 542, 642, 742, 842, 942}));
    EXPECT_TRUE(s.vaSpread1->isVisibleTo(&s));
    EXPECT_FALSE(s.Frame6->isVisibleTo(&s));
    EXPECT_EQ(centralHeight(), frmSearch::kResultsHeight / 15);
    EXPECT_EQ(s.vaSpread1->maxRows(), 10);
    EXPECT_EQ(s.vaSpread1->maxCols(), 3);
    EXPECT_TRUE(s.vaSpread1->isColHidden(1));
    EXPECT_EQ(s.vaSpread1->text(2, 0), GetLangText(77));
    EXPECT_EQ(s.vaSpread1->text(3, 0), GetLangText(200));
    EXPECT_EQ(s.vaSpread1->text(1, 5), QStringLiteral("442"));
    EXPECT_EQ(s.vaSpread1->text(2, 5), dateTime(442));
    EXPECT_EQ(s.vaSpread1->text(3, 5), QStringLiteral("42"));

    // A click on row 5: sample index 442 in the middle of a range of the same width.
    fixtures::clickCell(*s.vaSpread1, 2, 5);
    EXPECT_EQ(trend().axis(AxisId::X).min(), 392.0);
    EXPECT_EQ(trend().axis(AxisId::X).max(), 492.0);
    EXPECT_EQ(trend().marker(QStringLiteral("X")).value(), 442.0);
    EXPECT_TRUE(trend().marker(QStringLiteral("X")).isShown());
    EXPECT_EQ(window.widgets().lblDateTemp->text(), dateTime(442));
    EXPECT_EQ(window.zoom().mZoomLevel, 0);

    // The arrow key moves to the next row and the chart follows.
    QTest::keyClick(s.vaSpread1->view(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(trend().marker(QStringLiteral("X")).value(), 542.0);
    EXPECT_EQ(trend().axis(AxisId::X).min(), 492.0);

    // A hit near the start: the range starts at the first sample.
    fixtures::clickCell(*s.vaSpread1, 2, 1);
    EXPECT_EQ(trend().axis(AxisId::X).min(), 0.0);
    EXPECT_EQ(trend().axis(AxisId::X).max(), 100.0);
    EXPECT_EQ(trend().marker(QStringLiteral("X")).value(), 42.0);
}

TEST_F(SearchWindow, SearchesWithoutHitsOrWithAnUnusableValueSaySo)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    QTest::keyClicks(s.Text1, QStringLiteral("42"));
    runSearch();
    ASSERT_EQ(s.results().hits.size(), 10u);

    struct Case {
        const char* typed;
        int icon;
        int text;
    } cases[] = {{"1000", 3, 101}, {"abc", 2, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        s.Text1->clear();
        QTest::keyClicks(s.Text1, QString::fromLatin1(c.typed));
        const size_t before = env.messages.shown().size();
        runSearch();
        ASSERT_EQ(env.messages.shown().size(), before + 1);
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(c.text));
        EXPECT_EQ(env.messages.shown().back().title, GetLangText(68));
        EXPECT_EQ(env.messages.shown().back().icon, c.icon);
        EXPECT_TRUE(s.results().hits.empty());
        EXPECT_FALSE(s.vaSpread1->isVisibleTo(&s));
        EXPECT_FALSE(s.Frame6->isVisibleTo(&s));
        EXPECT_EQ(centralHeight(), frmSearch::kCompactHeight / 15);
    }
}

TEST_F(SearchWindow, BandOfAChannelIsWrittenIntoTheInputs)
{
    loadCounts(100); // 0..99: mean 49.5, deviation 28.866...
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemStatD);
    fixtures::ClickOnMark(*s.Option1[1]); // outside
    runSearch();
    EXPECT_EQ(s.Text1->text(), QStringLiteral("20.6339299522779"));
    EXPECT_EQ(s.Text2->text(), QStringLiteral("78.3660700477221"));
    std::vector<int32_t> outside;
    for (int i = 0; i <= 20; ++i)
        outside.push_back(i);
    for (int i = 79; i <= 99; ++i)
        outside.push_back(i);
    EXPECT_EQ(hitIndices(), outside);
}

TEST_F(SearchWindow, MarkerAndCommentSearches)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemMarker);
    window.session().placeMarker(1, 10);
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{9}));
    EXPECT_EQ(s.vaSpread1->maxCols(), 2);

    // Marker B is not placed.
    pickEntry(*s.SpreadConditions, 2, 1, 1);
    runSearch();
    EXPECT_TRUE(s.results().hits.empty());
    EXPECT_EQ(env.messages.shown().back().text, GetLangText(101));

    // The minimum between B and A, B left of A: the values 25..30 of samples 26..31 (B at 26).
    window.session().placeMarker(1, 31);
    window.session().placeMarker(2, 26);
    pickEntry(*s.SpreadConditions, 2, 1, 3); // statistic B between the markers
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{25}));
    EXPECT_EQ(s.results().kind, search::ItemStatB);
    EXPECT_EQ(s.vaSpread1->text(3, 0), GetLangText(200));
    EXPECT_EQ(Slot(kSlot).gStatRange, (std::array<int32_t, 2>{25, 30}));

    // Comments: only marker texts and dropped labels, at their samples.
    ChartLabels labels = trend().labels();
    ChartLabel marker = labels.add();
    marker.setName(QStringLiteral("MarkerText"));
    marker.setText(QStringLiteral("Pump ON"));
    marker.setAttachDataCoord(4.5, 0);
    ChartLabel dropped = labels.add();
    dropped.setName(QStringLiteral("Dropped"));
    dropped.setText(QStringLiteral("valve"));
    dropped.setAttachDataIndex(1, 300);
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemComment);
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{5, 299})); // 5.5 rounds to 6, sample 6
    EXPECT_EQ(s.vaSpread1->text(3, 1), QStringLiteral("Pump ON"));
    fixtures::ClickOnMark(*s.Option1[2]); // contains
    QTest::keyClicks(s.Text1, QStringLiteral("pump"));
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{5}));
}

TEST_F(SearchWindow, AlarmRowsListTheLevelsAndTheValue)
{
    loadAlarms();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemAlarm);
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(s.vaSpread1->maxCols(), 4);
    EXPECT_EQ(s.vaSpread1->text(3, 0), GetLangText(228));
    EXPECT_EQ(s.vaSpread1->text(4, 0), GetLangText(200));
    const QString level = GetLangText(229);
    // All levels: each level's name and kind followed by a blank, untrimmed.
    EXPECT_EQ(s.vaSpread1->text(3, 1), level + "1 " + AlarmKindText(3) + " " + level + "2 " + AlarmKindText(1) + " ");
    EXPECT_EQ(s.vaSpread1->text(3, 2), level + "2 " + AlarmKindText(1) + " ");
    EXPECT_EQ(s.vaSpread1->text(4, 1), QStringLiteral("1"));
    EXPECT_EQ(s.vaSpread1->text(4, 2), QStringLiteral("OVER"));

    // One level asked for: its name and kind end the line.
    struct Case {
        int level;
        std::vector<int32_t> hits;
        QString first;
    } cases[] = {
        {1, {0}, level + "1 " + AlarmKindText(3) + "\r\n"},
        {2, {0, 1}, level + "2 " + AlarmKindText(1) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s.Combo1->setCurrentIndex(c.level);
        runSearch();
        EXPECT_EQ(hitIndices(), c.hits);
        EXPECT_EQ(s.vaSpread1->text(3, 1), c.first);
    }
}

TEST_F(SearchWindow, CirclePagesAreSearchedAndJumpedToPageByPage)
{
    loadCounts(800);
    window.formChange_Click(2);
    ASSERT_EQ(trend().chartGroup().chartType(), ChartType::Circle);
    ASSERT_EQ(Slot(kSlot).gCurPage, 1);
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    QTest::keyClicks(s.Text1, QStringLiteral("42"));
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{42, 142, 242, 342})); // page 1 only

    // Period from a time: the rest of the page.
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemPeriod);
    fixtures::ClickOnMark(*s.Option1[1]);
    runSearch();
    EXPECT_EQ(s.results().hits.size(), 360u);

    // A comment on page 3 is found from there and the jump turns the page back.
    window.CirclePageTurn(3);
    ChartLabel dropped = trend().labels().add();
    dropped.setName(QStringLiteral("Dropped"));
    dropped.setText(QStringLiteral("late"));
    dropped.setAttachDataIndex(1, 5);
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemComment);
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{724}));
    window.CirclePageTurn(1);
    fixtures::clickCell(*s.vaSpread1, 2, 1);
    EXPECT_EQ(Slot(kSlot).gCurPage, 3);
    EXPECT_EQ(trend().marker(QStringLiteral("X")).value(), 4.0);
    EXPECT_EQ(window.widgets().lblDateTemp->text(), dateTime(724));
}

TEST_F(SearchWindow, MultiScaleComparesEngineeringValues)
{
    FillTrendData(window, {{QStringLiteral("50"), QStringLiteral("150"), QStringLiteral("100")}});
    ASSERT_TRUE(window.BuildTrendGraph());
    window.RefreshScaleMode();
    TrendControlsEnable(window);
    Slot(kSlot).gChannelTable[1].ScaleLow = QStringLiteral("0");
    Slot(kSlot).gChannelTable[1].ScaleHigh = QStringLiteral("200");
    Slot(kSlot).gMultiScale = -1; // the chart plots 25 75 50 %
    window.CH_DataSet();
    window.ScaleCalculateSet();
    ASSERT_EQ(trend().chartGroup().series(1).y(2), 75);

    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    QTest::keyClicks(s.Text1, QStringLiteral("150"));
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{1}));
    EXPECT_EQ(s.vaSpread1->text(3, 1), QStringLiteral("150"));

    // The band in engineering units: mean 100, deviation 40.82 (at its own fifteenth digit,
    // 40.8248290463863).
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemStatD);
    runSearch();
    EXPECT_EQ(s.Text1->text(), QStringLiteral("59.1751709536137"));
    EXPECT_EQ(s.Text2->text(), QStringLiteral("140.824829046386"));
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{2}));
}

TEST_F(SearchWindow, CancelStopsTheSearchAndListsWhatItFound)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    pickEntry(*s.SpreadConditions, 2, 1, 2); // all channels
    fixtures::ClickOnMark(*s.Option1[1]);
    QTest::keyClicks(s.Text1, QStringLiteral("0"));
    fixtures::CsvFile other;
    other.columns = {{QStringLiteral("Level"), QStringLiteral("m")}};
    other.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
    const QString dropped = folder.write(QStringLiteral("other.csv"), other.build());
    // Cancel is pressed once channel 1 has been searched.
    atFullProgress([&] {
        EXPECT_TRUE(s.Frame6->isVisible());
        // The trend window takes no commands while its data is being searched, nor a file
        // dropped on it.
        EXPECT_FALSE(window.widgets().Toolbar1->isEnabled());
        EXPECT_FALSE(fixtures::DropFiles(window, {dropped}));
        QTest::mouseClick(s.cmdCancel, Qt::LeftButton);
    });
    runSearch();
    // Every sample of channel 1 is a hit; channel 2 was never searched.
    EXPECT_EQ(s.results().hits.size(), 1000u);
    EXPECT_EQ(s.vaSpread1->maxRows(), 1000);
    EXPECT_FALSE(s.Frame6->isVisibleTo(&s));
    EXPECT_TRUE(s.cmdSearch->isEnabled());
    EXPECT_TRUE(window.widgets().Toolbar1->isEnabled());

    // The next search runs to its end.
    runSearch();
    EXPECT_EQ(s.results().hits.size(), 2000u);
}

TEST_F(SearchWindow, ClosingTheTrendWindowDuringASearchWaitsForTheSearch)
{
    loadCounts(5000);
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemValue);
    pickEntry(*s.SpreadConditions, 2, 1, 2); // all channels
    fixtures::ClickOnMark(*s.Option1[1]);
    QTest::keyClicks(s.Text1, QStringLiteral("0"));
    // The trend window is closed while the search is between its channels: the search goes out
    // of sight and stops, the window keeps its data until the search has returned.
    bool closed = true;
    atFullProgress([&] {
        closed = window.close();
        EXPECT_FALSE(s.isVisible());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.session().dataTableIfMade());
    });
    runSearch();
    EXPECT_FALSE(closed);
    // The search closes once it has returned, and the window after it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(search);
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.satellites().search);
}

TEST_F(SearchWindow, HelpTakesTheWindowFromTheTop)
{
    loadCounts();
    frmSearch& s = open();
    EXPECT_TRUE(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    s.gamen_1->trigger();
    EXPECT_FALSE(s.gamen_1->isChecked());
    EXPECT_FALSE(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    s.gamen_1->trigger();
    EXPECT_TRUE(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    s.help->trigger();
    EXPECT_FALSE(s.gamen_1->isChecked());
    EXPECT_FALSE(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SearchWindow, PeriodCalendarsSpeakTheProgramsLanguage)
{
    struct Restore {
        int16_t index = gLangIndex;
        ~Restore() { gLangIndex = index; }
    } restore;
    gLangIndex = 7;
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemPeriod);
    platform::Grid& start = *s.vaSpread3[0];
    fixtures::doubleClickCell(start, 1, 1);
    auto* editor = start.view()->viewport()->findChild<QDateEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->calendarWidget(), nullptr);
    EXPECT_EQ(editor->calendarWidget()->locale().language(), QLocale::German);
    EXPECT_EQ(editor->date(), QDate(2024, 3, 5));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();

    // Both period cells' calendars name the days and months with the program's own texts, the
    // week starting where the calendar starts it (Monday in German).
    for (size_t cell = 0; cell < 2; ++cell) {
        SCOPED_TRACE(cell);
        const fixtures::CalendarTexts shown = fixtures::openCalendar(*s.vaSpread3[cell], 1, 1);
        QStringList days;
        for (int i = 0; i < 7; ++i)
            days.push_back(GetLangText(500 + (i + 1) % 7));
        EXPECT_EQ(shown.days, days);
        EXPECT_EQ(shown.month, GetLangText(526 + 2)); // March
    }
}

TEST_F(SearchWindow, PeriodsTypedIntoTheCells)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemPeriod);
    // The user types a time into a period cell and confirms it.
    const auto typeTime = [&](int cell, QTime time) {
        platform::Grid& g = *s.vaSpread3[size_t(cell)];
        fixtures::doubleClickCell(g, 1, 2);
        auto* editor = g.view()->viewport()->findChild<QTimeEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setTime(time);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(g.text(1, 2), time.toString(QStringLiteral("HH:mm:ss")));
    };
    fixtures::ClickOnMark(*s.Option1[3]);
    typeTime(0, QTime(10, 0, 10));
    typeTime(1, QTime(10, 0, 5)); // earlier than the first: the two are swapped
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(s.vaSpread1->maxCols(), 2);

    // At a time before the first sample: nothing.
    fixtures::ClickOnMark(*s.Option1[0]);
    typeTime(0, QTime(9, 59, 0));
    runSearch();
    EXPECT_TRUE(s.results().hits.empty());
    EXPECT_EQ(env.messages.shown().back().text, GetLangText(101));

    // Up to a time.
    fixtures::ClickOnMark(*s.Option1[2]);
    typeTime(0, QTime(10, 0, 2));
    runSearch();
    EXPECT_EQ(hitIndices(), (std::vector<int32_t>{0, 1, 2}));

    // Between two times that both lie before the data: no hits (not an unusable input).
    fixtures::ClickOnMark(*s.Option1[3]);
    typeTime(0, QTime(9, 59, 0));
    typeTime(1, QTime(9, 58, 0));
    const size_t before = env.messages.shown().size();
    runSearch();
    EXPECT_TRUE(s.results().hits.empty());
    ASSERT_EQ(env.messages.shown().size(), before + 1);
    EXPECT_EQ(env.messages.shown().back().text, GetLangText(101));
    EXPECT_EQ(env.messages.shown().back().title, GetLangText(68));
    EXPECT_FALSE(s.Frame6->isVisibleTo(&s));
}

TEST_F(SearchWindow, RangeStatisticWithoutAMarkerSaysSoOnce)
{
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemMarker);
    pickEntry(*s.SpreadConditions, 2, 1, 2); // the maximum between the markers
    window.session().placeMarker(1, 31);
    window.session().placeMarker(2, 26);
    // Both lines stand on the chart, but marker B has lost its sample (the statistics range of
    // the window is out of date): the range cannot be measured.
    Slot(kSlot).gMarkerIndex[1] = 0;
    Slot(kSlot).gStatRange = {-1, -1};
    const size_t before = env.messages.shown().size();
    runSearch();
    ASSERT_EQ(env.messages.shown().size(), before + 1);
    EXPECT_EQ(env.messages.shown().back().text, GetLangText(565));
    EXPECT_NE(env.messages.shown().back().title, GetLangText(68)) << "the program's own title, not the search's";
    EXPECT_TRUE(s.results().hits.empty());
    EXPECT_FALSE(s.Frame6->isVisibleTo(&s));
    EXPECT_FALSE(s.vaSpread1->isVisibleTo(&s));
    EXPECT_EQ(Slot(kSlot).gStatRange, (std::array<int32_t, 2>{-1, -1}));
}

// Pictures of the search window's period cells and the calendar of its first date.
TEST_F(SearchWindow, PicturesOfThePeriodCalendar)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    loadCounts();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemPeriod);
    fixtures::SessionLanguage::save(s, QStringLiteral("search_period"));
    platform::Grid& start = *s.vaSpread3[0];
    start.window()->activateWindow();
    start.setActiveCell(1, 1);
    start.view()->setFocus();
    QTest::keyClick(start.view(), Qt::Key_F2);
    auto* editor = qobject_cast<QDateEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F4);
    QApplication::processEvents();
    fixtures::SessionLanguage::save(*editor->calendarWidget()->window(), QStringLiteral("search_calendar"));
    QTest::keyClick(editor->calendarWidget(), Qt::Key_Escape);
    QApplication::processEvents();
}

// Pictures of alarm search results, all levels and one level.
TEST_F(SearchWindow, PicturesOfAlarmRows)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    loadAlarms();
    frmSearch& s = open();
    pickEntry(*s.SpreadConditions, 1, 1, search::ItemAlarm);
    runSearch();
    fixtures::SessionLanguage::save(s, QStringLiteral("search_alarms_all"));
    s.Combo1->setCurrentIndex(2);
    runSearch();
    fixtures::SessionLanguage::save(s, QStringLiteral("search_alarms_level2"));
}

// The table of typed numbers (fixtures/TypedNumbers.h) as the value searched for, in German,
// English and Japanese sessions: the samples equal to the number the session means are found; a
// text the session refuses brings the search's message and searches nothing.
TEST_F(SearchWindow, ATypedValueIsSearchedAsTheSessionMeansIt)
{
    const double kSamples[] = {1000, 1, 1800.5, 2345.6, 1.5, 1500, 800.5, 0.5};
    constexpr int32_t kCount = int32_t(std::size(kSamples));
    for (const char* session : fixtures::kTypedNumberSessions) {
        const fixtures::ScopedSession user(session);
        // The samples twice over.
        std::vector<QString> values;
        for (int i = 0; i < 2 * kCount; ++i)
            values.push_back(QString::number(kSamples[i % kCount]));
        frmSearch& s = openOnValues(values);
        fixtures::ClickOnMark(*s.Option1[0]);
        for (const fixtures::TypedNumberCase& c : fixtures::typedNumberCases()) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            const std::optional<double> meant = c.meant(session);
            s.Text1->clear();
            QTest::keyClicks(s.Text1, QString::fromLatin1(c.typed));
            const size_t before = env.messages.shown().size();
            runSearch();
            if (!meant) {
                ASSERT_EQ(env.messages.shown().size(), before + 1);
                EXPECT_EQ(env.messages.shown().back().text, GetLangText(102));
                EXPECT_TRUE(s.results().hits.empty());
                continue;
            }
            EXPECT_EQ(env.messages.shown().size(), before);
            const int32_t at = int32_t(std::find(std::begin(kSamples), std::end(kSamples), *meant) - std::begin(kSamples));
            ASSERT_LT(at, kCount);
            EXPECT_EQ(hitIndices(), (std::vector<int32_t>{at, at + kCount}));
        }
    }
}

// A value typed into the search with either decimal mark, in German, English and Japanese
// sessions: the value meant is searched; a text that is no plain number is refused with the
// search's message, never searched ten times as large.
TEST_F(SearchWindow, ATypedValueIsSearchedWithEitherMarkInEverySession)
{
    struct Case {
        const char* value;
        const char* upTo; // a range up to this value; nullptr: the value itself
        std::vector<int32_t> hits;
        int message; // 0: none
    };
    const Case cases[] = {
        {"840.1", nullptr, {1, 6, 11, 16}, 0},
        {"840,1", nullptr, {1, 6, 11, 16}, 0},
        {"840.05", "840,25", {1, 2, 6, 7, 11, 12, 16, 17}, 0},
        {"840,35", "840.4", {4, 9, 14, 19}, 0},
        {"840.1.1", nullptr, {}, 102},
        {"840,1", "1.840.5", {}, 102},
    };
    for (const char* session : {"de_DE", "en_US", "ja_JP"}) {
        const fixtures::ScopedSession user(session);
        // 20 samples: 840.0, 840.1, ... 840.4, over and over.
        std::vector<QString> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(QStringLiteral("840.%1").arg(i % 5));
        frmSearch& s = openOnValues(values);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(session) + " " + c.value + (c.upTo ? std::string(" .. ") + c.upTo : std::string()));
            fixtures::ClickOnMark(*s.Option1[c.upTo ? 3 : 0]);
            s.Text1->clear();
            QTest::keyClicks(s.Text1, QString::fromLatin1(c.value));
            if (c.upTo) {
                s.Text2->clear();
                QTest::keyClicks(s.Text2, QString::fromLatin1(c.upTo));
            }
            const size_t before = env.messages.shown().size();
            runSearch();
            if (c.message) {
                ASSERT_EQ(env.messages.shown().size(), before + 1);
                EXPECT_EQ(env.messages.shown().back().text, GetLangText(c.message));
                EXPECT_TRUE(s.results().hits.empty());
            } else {
                EXPECT_EQ(env.messages.shown().size(), before);
                EXPECT_EQ(hitIndices(), c.hits);
            }
        }
    }
}
