// What a window keeps after the user enters a mode and leaves it again (the value list as side
// panel, the circular form, calculation lines, a zoom, titles): its slot, the backups its close
// writes and the archive it saves hold what the same file freshly loaded holds.
#include "LoaderTestSupport.h"
#include "RoundTripSteps.h"

#include "appearance/frmBarGraphViewSetting.h"
#include "appearance/frmGraphTitleSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "datafiles/ArchiveRecords.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/RecordFile.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/zip/Zip.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/frmMarkerView.h"
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace platform::chart;

namespace {

// Each trip loads one small recording into two windows of the same slot, one after the other. The
// first is recorded as loaded, the second after a mode has been entered and left. Recording reads
// the slot and chart while the window is open, then saves and unpacks an archive, then closes the
// window and reads its backups. That order matters, because the archive needs the open window and
// the backups are read only after the close. The two records are then compared part by part.
constexpr int16_t kSlot = 9;
constexpr uint32_t kStart = 447330030;

// Three channels of 800 samples a second apart, with a pattern that tells the points apart.
fixtures::QvfFile threeChannels()
{
    fixtures::QvfFile f;
    f.start = kStart;
    // The interval counts tenths of a second, so 10 gives the one-second step.
    f.interval = 10;
    for (int c = 0; c < 3; ++c)
        f.channels.push_back({.tag = QByteArray("CH") + QByteArray::number(c + 1), .scaleHigh = 1000});
    for (int s = 0; s < 800; ++s) {
        auto& row = f.samples.emplace_back();
        // Channel c starts 130 * c higher and climbs by 7 a sample, wrapping at 1000: sample 0
        // holds 0, 130, 260 and sample 143 holds 1, 131, 261. As 7 and 1000 share no factor, no
        // value repeats within a channel's 800 samples.
        for (int c = 0; c < 3; ++c)
            row.push_back({.code = int16_t((s * 7 + 130 * c) % 1000)});
    }
    return f;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a user meets later of a window: its slot's settings and its chart's flags and overlay
// series; of the archive it saves, the window's settings record, the zoom levels and page of its
// view record, and its chart as a fresh chart reads it back; the backups its close writes.
struct Kept {
    QStringList slot;
    // Keyed by member name. The settings record is held as raw bytes, the view record as the text
    // of selected fields.
    std::map<QString, QByteArray> archive;
    QStringList archivedChart;
    std::map<QString, QByteArray> backups;
};

// Serves both the live chart and the one read back from an archive, so the channel count is passed
// in rather than taken from a window.
QStringList chartFacts(Chart& trend, int channels)
{
    const Axis y = trend.axis(AxisId::Y);
    QStringList facts{QStringLiteral("series %1").arg(trend.chartGroup().seriesCount()),
                      QStringLiteral("y automatic %1 %2").arg(y.isMinAutomatic()).arg(y.isMaxAutomatic()),
                      QStringLiteral("header %1 '%2' footer %3 '%4'")
                          .arg(trend.header().isShown())
                          .arg(trend.header().text())
                          .arg(trend.footer().isShown())
                          .arg(trend.footer().text())};
    // The marker lines, calculation lines and range series over the channels: their points.
    for (int s = channels + 1; s <= trend.chartGroup().seriesCount(); ++s)
        facts << QStringLiteral("series %1: %2 points").arg(s).arg(trend.chartGroup().series(s).pointCount());
    return facts;
}

// Reads the window's chart as well as its slot, so it has to run before the window closes.
QStringList slotAndChart(frmScrollTime& w)
{
    const TrendSlot& s = Slot(w.slotNumber());
    const auto pair = [](const auto& a) { return QStringLiteral("%1 %2").arg(a[0]).arg(a[1]); };
    return QStringList{QStringLiteral("side panel %1 list %2").arg(s.gSidePanelPos).arg(s.gSidePanelList),
                       QStringLiteral("pages %1 page %2").arg(s.gPageCount).arg(s.gCurPage),
                       QStringLiteral("calc %1 channels ").arg(s.gCalcOn) + pair(s.gCalcLineCh),
                       QStringLiteral("statistics range ") + pair(s.gStatRange),
                       QStringLiteral("markers ") + pair(s.gMarkerIndex),
                       QStringLiteral("jump ") + pair(s.gJumpRange),
                       QStringLiteral("time grid %1").arg(s.gTimeGridOn)} +
           chartFacts(*w.widgets().Chart2D1[0], s.gChCount);
}

// The zoom levels and the circle page of an archive's view record.
QByteArray viewRecordFacts(const QString& path)
{
    SaveParaData r;
    // A record that fails to load yields a word no real record produces, so it cannot pass for one
    // with zero fields.
    if (records::loadRecordFile(path, r) != records::RecordLoad::Read)
        return QByteArrayLiteral("unread");
    QByteArray facts = QByteArray::number(r.ZoomLevel) + " page " + QByteArray::number(r.CirclePage) + " zoom";
    for (const int32_t v : r.ZoomRange)
        facts += ' ' + QByteArray::number(v);
    // Doubles are written with Qt's default six significant digits; smaller differences do not
    // show.
    for (const double v : r.ZoomValue)
        facts += ' ' + QByteArray::number(v);
    return facts;
}

class ModeReturnState : public LoaderWindowTest {
protected:
    // The base also builds a window of this slot, which the test leaves unloaded. Passing the slot
    // makes the base's TearDown clear its pen data and channel table.
    ModeReturnState() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        // Texts up to the dialogs' own.
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
        TrMdiForm::unload();
        // The hook stands in for the file dialog and reads archivePath when it is called, so the
        // path must be set before the save command is triggered.
        frmScrollTime::setArchiveDialogHook([this](bool) { return archivePath; });
    }
    void TearDown() override
    {
        // Both hooks are set on the class, not on a window, and the archive one captures this
        // fixture. They are emptied here so that none is called after the fixture is gone.
        ShellDialog::setModalHook({});
        frmScrollTime::setArchiveDialogHook({});
        LoaderWindowTest::TearDown();
    }

    void loadInto(frmScrollTime& w)
    {
        w.resize(1000, 700);
        w.show();
        // Every load rewrites the same name with the same bytes, so neither path nor content can
        // account for a difference between the two windows.
        w.fileSet().mFileNames = {folder.write(QStringLiteral("F1.QVF"), threeChannels().build())};
        w.fileSet().mFileCount = 1;
        // ASSERT_EQ returns from the enclosing function, which must therefore be void; this is why
        // the helpers that assert return nothing.
        ASSERT_EQ(w.LoadFileData(w.fileSet()), LoadResult::Loaded);
        w.session().placeMarker(1, 100);
        w.session().placeMarker(2, 300);
        QApplication::processEvents();
    }
    // The window's slot, then its archive saved through the File menu, then its backups as it
    // closes.
    Kept keptOf(frmScrollTime& w, const QString& name)
    {
        Kept k;
        k.slot = slotAndChart(w);
        archivePath = archives.path() + u'/' + name + QStringLiteral(".qvb");
        w.widgets().Trndsaveload[0]->trigger();
        QTemporaryDir dir;
        const QStringList members = platform::zip::memberNames(archivePath);
        // This function returns a value, so the checks are EXPECT ones and the rest still runs
        // after a failure.
        EXPECT_FALSE(members.isEmpty());
        const auto r = platform::zip::extractMembers(archivePath, members, dir.path(), 1 << 30);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
        k.archive[QStringLiteral("TrndParaSet.sys")] = fileBytes(dir.path() + QStringLiteral("/TrndParaSet.sys"));
        k.archive[QStringLiteral("SaveParaData.sys")] = viewRecordFacts(dir.path() + QStringLiteral("/SaveParaData.sys"));
        Chart archived;
        EXPECT_TRUE(archived.loadStateFile(dir.path() + QStringLiteral("/chart2d1_0.oc2")));
        // The channel count is taken from the live slot, while the window is still open.
        k.archivedChart = chartFacts(archived, Slot(kSlot).gChCount);
        w.close();
        // Both windows share the slot and so the backup paths. The bytes are copied now, before
        // the next window can write there.
        for (const QString& stem : {QStringLiteral("TrndBak"), QStringLiteral("MultiScaleBak")})
            k.backups[stem] = fileBytes(BackupFilePath(stem, kSlot));
        return k;
    }
    static void titles(frmScrollTime& w, const QString& header, const QString& footer)
    {
        using T = appearance::frmGraphTitleSetting;
        roundtrip::TypeTitles(w.ToolbarButton(2, 14), {{T::EntryHeader, header}, {T::EntryFooter, footer}});
    }
    // Entry 0 of the panel row shows the panel and entry 1 removes it. The kind counts only when
    // the panel is shown; 2 is the value list.
    static void sidePanel(frmScrollTime& w, bool on, int kind)
    {
        using V = appearance::frmBarGraphViewSetting;
        roundtrip::InDialog<V>([&] { w.ToolbarButton(1, 8)->trigger(); }, [&](V& d) {
            fixtures::pickEntry(d.grid(), 1, V::RowPanel, on ? 0 : 1);
            if (on)
                fixtures::pickEntry(d.grid(), 1, V::RowKind, kind);
            fixtures::ClickButton(d.okButton());
        });
    }
    // The dialog is reached through the marker view, which must be open first. Channel 0 takes the
    // lines away again: it is picked in both groups and the statistic cells are left alone.
    static void calculationLines(frmScrollTime& w, int channel)
    {
        w.ToolbarButton(1, 6)->trigger();
        QApplication::processEvents();
        auto* view = qobject_cast<frmMarkerView*>(w.satellites().markerView.data());
        ASSERT_NE(view, nullptr);
        roundtrip::InDialog<frmCalcLineSet>([&] { fixtures::ClickToolbarButton(view->widgets().Toolbar1, 7); }, [&](frmCalcLineSet& d) {
            for (int group = 0; group < 2; ++group) {
                fixtures::pickEntry(d.grid(group), 1, 1, channel);
                if (channel != 0)
                    for (int col = frmCalcLineSet::kFirstStatCol; col <= frmCalcLineSet::kLastStatCol; ++col)
                        fixtures::clickCell(d.grid(group), col, 1);
            }
            fixtures::ClickButton(d.okButton());
        });
        view->close();
        QApplication::processEvents();
    }
    static void form(frmScrollTime& w, int index)
    {
        // The menu's handler runs before the entry is checked. An explicitly disabled QAction
        // ignores trigger(), so without the check the trip could stay in the old form and still
        // compare equal.
        w.menuzoom_Click();
        ASSERT_TRUE(w.widgets().formChange[size_t(index)]->isEnabled());
        w.widgets().formChange[size_t(index)]->trigger();
        QApplication::processEvents();
    }
    static void zoomByBand(frmScrollTime& w)
    {
        roundtrip::ZoomByBand(*w.widgets().Chart2D1[0]);
        // Without a real zoom the reset would have nothing to undo.
        ASSERT_EQ(w.zoom().mZoomLevel, 1);
    }

    QTemporaryDir archives;
    QString archivePath;
};

} // namespace

TEST_F(ModeReturnState, ThereAndBackKeepsWhatAFreshLoadKeeps)
{
    struct Trip {
        const char* name;
        // Each trip asserts halfway that the mode was really entered; otherwise a step that did
        // nothing would match the fresh load.
        std::function<void(frmScrollTime&)> go;
    };
    const std::vector<Trip> trips = {
        {"value list beside the chart, then no side panel",
         [](frmScrollTime& w) {
             sidePanel(w, true, 2);
             ASSERT_EQ(Slot(kSlot).gSidePanelList, 1);
             sidePanel(w, false, 0);
         }},
        {"circular form and back",
         [](frmScrollTime& w) {
             // Index 0 is the horizontal form a load starts in, 2 the circular one.
             form(w, 2);
             ASSERT_EQ(w.widgets().Chart2D1[0]->chartGroup().chartType(), ChartType::Circle);
             form(w, 0);
         }},
        {"calculation lines on and off",
         [](frmScrollTime& w) {
             calculationLines(w, 2);
             ASSERT_EQ(Slot(kSlot).gCalcLineCh[0], 2);
             calculationLines(w, 0);
         }},
        {"zoom in and reset",
         [](frmScrollTime& w) {
             zoomByBand(w);
             // This button resets the zoom completely, unlike its neighbour, button 1, which steps
             // back.
             w.ToolbarButton(2, 2)->trigger();
             ASSERT_EQ(w.zoom().mZoomLevel, 0);
         }},
        {"titles on and off",
         [](frmScrollTime& w) {
             titles(w, QStringLiteral("Kiln"), QStringLiteral("Line 2"));
             ASSERT_EQ(w.widgets().Chart2D1[0]->header().text(), QStringLiteral("Kiln"));
             titles(w, QString(), QString());
         }},
    };
    for (const Trip& trip : trips) {
        SCOPED_TRACE(trip.name);
        // Declared outside the block so that the record outlives the first window, which is
        // destroyed before the second one takes the slot.
        Kept fresh;
        {
            frmScrollTime w(kSlot);
            loadInto(w);
            fresh = keptOf(w, QStringLiteral("fresh"));
        }
        frmScrollTime w(kSlot);
        loadInto(w);
        trip.go(w);
        const Kept back = keptOf(w, QStringLiteral("back"));
        EXPECT_EQ(back.slot, fresh.slot);
        EXPECT_EQ(back.archivedChart, fresh.archivedChart);
        // Both records are filled by keptOf with the same keys, so at() finds each member.
        for (const auto& [member, bytes] : fresh.archive)
            EXPECT_EQ(back.archive.at(member), bytes) << "archive member " << member.toStdString();
        // Compared inside EXPECT_TRUE so that a mismatch names the backup instead of printing its
        // binary content.
        for (const auto& [stem, bytes] : fresh.backups)
            EXPECT_TRUE(back.backups.at(stem) == bytes) << "backup " << stem.toStdString();
    }
}
