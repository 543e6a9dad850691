// The one load sequence of the four loaders, through files dropped on a trend window: every way a
// load fails ends with the message its loader gives and with the window as it was (a CSV file that
// could not be read) or empty (recorder files, record files, archives); every successful load
// shows the same lifecycle to an observer of the window.
#include "LoaderTestSupport.h"

#include "datafiles/TrendSlot.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendWindowControls.h"
#include "workspace/UnreadableFiles.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t kSlot = 8;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30
const QDateTime kFirst(QDate(2014, 3, 5), QTime(10, 20, 30));

QString S(const char* text) { return QString::fromUtf8(text); }

fixtures::QvfFile qvf(int samples)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 10;
    f.channels = {{.tag = "T1"}, {.tag = "T2"}};
    for (int s = 0; s < samples; ++s)
        f.samples.push_back({{.code = int16_t(100 + s)}, {.code = int16_t(200 + s)}});
    return f;
}

fixtures::WzmFile wzm(int records)
{
    fixtures::WzmFile f;
    f.channels = {{"TAG1", "mm", 0, 1000, 1}, {"TAG2", "mm", 0, 1000, 1}};
    f.addRecords(kFirst, 1, records, [](int k, int c) { return float(k) + float(c) / 10; });
    return f;
}

fixtures::CsvFile csv(int rows)
{
    return fixtures::numericCsv(2, rows);
}

// What the window shows of its data, one "name=value" entry each.
std::vector<std::string> windowState(frmScrollTime& w)
{
    const auto text = [](const char* name, const QString& value) { return (S(name) + u'=' + value).toStdString(); };
    const clsStorage& t = w.spreadReadData();
    return {text("caption", w.windowTitle()),
            text("title", Slot(kSlot).gWindowTitle),
            text("points", QString::number(Slot(kSlot).gDataCount)),
            text("channels", QString::number(Slot(kSlot).gChCount)),
            text("table", QStringLiteral("%1 x %2").arg(t.MaxRows()).arg(t.MaxCols())),
            text("first cell", cell(t, 2, 1)),
            text("tag", Slot(kSlot).gFileHeader[1].Tag)};
}

// Watches one window's load as a user sees it: the window locked and unlocked (its toolbar), the
// progress window shown and gone.
class LifecycleWatch : public QObject {
public:
    explicit LifecycleWatch(frmScrollTime& window) : m_toolbar(window.widgets().Toolbar1)
    {
        qApp->installEventFilter(this);
    }
    ~LifecycleWatch() override { qApp->removeEventFilter(this); }
    // What was seen, in order: "locked, progress shown, ...".
    std::string seen() const { return m_seen.join(QStringLiteral(", ")).toStdString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto note = [this](const char* what) {
            if (m_seen.isEmpty() || m_seen.back() != S(what))
                m_seen << S(what);
        };
        if (watched->inherits("frmProgress") && event->type() == QEvent::Show)
            note("progress shown");
        else if (watched->inherits("frmProgress") && event->type() == QEvent::Hide)
            note("progress gone");
        else if (watched == m_toolbar && event->type() == QEvent::EnabledChange)
            note(m_toolbar->isEnabled() ? "unlocked" : "locked");
        return false;
    }

private:
    QToolBar* m_toolbar;
    QStringList m_seen;
};

class LoadSequence : public loader_test::LoaderTest {
protected:
    void TearDown() override
    {
        frmScrollTime::setArchiveDialogHook({});
        LoaderTest::TearDown();
        Slot(kSlot).gPenData = PenData{};
        datafiles::ChannelTableReset(kSlot);
        Slot(kSlot).gMarkerIndex = {0, 0};
    }
    // The window's data as the drop of the file leaves it.
    void drop(const QString& path)
    {
        fixtures::DropFiles(window, {path});
        QApplication::processEvents();
    }
    // An archive of the window holding a small CSV file.
    QString archive()
    {
        drop(folder.write(S("for-archive.csv"), csv(4).build()));
        const QString path = folder.path(S("saved.qvb"));
        frmScrollTime::setArchiveDialogHook([path](bool) { return path; });
        EXPECT_TRUE(window.ArchiveSaveLoad(0, QString()));
        return path;
    }
    // The first two thirds of an archive.
    QString cutShort(const QString& archive)
    {
        QFile whole(archive);
        EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        return folder.write(S("cut.qvb"), bytes.left(bytes.size() * 2 / 3));
    }

    frmScrollTime window{kSlot};
};

TEST_F(LoadSequence, FailedLoadsLeaveTheWindowAsTheirLoaderDeclares)
{
    auto noChannels = qvf(3);
    noChannels.channelCountField = 0;
    auto badDecimals = wzm(6);
    badDecimals.channels[1].decimals = 7;
    // One channel whose header declares as many samples as a window takes no more (two bytes a
    // sample: too few for them, so that only the limit can refuse it before they are read).
    fixtures::QvfFile atLimit;
    atLimit.start = kStart;
    atLimit.interval = 10;
    atLimit.channels = {{.tag = "T1"}};
    atLimit.sampleCountField = 3600000;
    atLimit.tail = QByteArray(2 * 3600000, '\0');
    // One channel of as many rows as a window takes no more.
    const QByteArray date = fixtures::CsvFile::dateText(vb::Date(45296.5)).toLatin1();
    QByteArray csvAtLimit = "Date,Time,A [V]\r\n" + date + ",12:00:00,1\r\n" + date + ",12:00:01,2\r\n";
    csvAtLimit += QByteArray("x\r\n").repeated(3600000 - 2);
    fixtures::CsvFile ragged = csv(3);
    ragged.rows[2] = {S("5")};
    const QString good = archive();
    const QString damaged = cutShort(good);

    enum class Leaves { AsItWas, Empty };
    const auto cancelConfirmed = [] {
        Slot(kSlot).gLoadCancel = true;
        return 0; // OK: stop
    };
    struct Case {
        const char* name;
        QString goodFile; // loaded first
        QString failing;
        std::function<int()> before; // a button to press in the next message box, -1 none
        QString message; // "%1": the failing file, which a refusal names
        Leaves leaves;
    };
    const QString goodQvf = folder.write(S("good.QVF"), qvf(3).build());
    const QString goodWzm = folder.write(S("good.WZM"), wzm(5).build());
    const QString goodCsv = folder.write(S("good.csv"), csv(3).build());
    const Case cases[] = {
        {"recorder file without channels", goodQvf, folder.write(S("none.QVF"), noChannels.build()), {},
         GetLangText(587) + S("\n%1: CHCount = 0"), Leaves::Empty},
        {"recorder file over the point limit", goodQvf, folder.write(S("limit.QVF"), atLimit.build()), {},
         GetLangText(578) + S("\n%1"), Leaves::Empty},
        {"recorder file, Cancel confirmed", goodQvf, folder.write(S("cancel.QVF"), qvf(4).build()), cancelConfirmed,
         GetLangText(574), Leaves::Empty},
        {"record file with decimals outside 0..4", goodWzm, folder.write(S("decimals.WZM"), badDecimals.build()), {},
         GetLangText(560) + S("\n%1: ") + GetLangText(unreadable::kDamaged), Leaves::Empty},
        {"record file, Cancel confirmed", goodWzm, folder.write(S("cancel.WZM"), wzm(6).build()), cancelConfirmed,
         GetLangText(574), Leaves::Empty},
        {"CSV file with a ragged row", goodCsv, folder.write(S("ragged.csv"), ragged.build()), {},
         GetLangText(491) + S("\n%1"), Leaves::AsItWas},
        {"CSV file over the point limit", goodCsv, folder.write(S("limit.csv"), csvAtLimit), {},
         GetLangText(578) + S("\n%1"), Leaves::AsItWas},
        {"CSV file, Cancel confirmed", goodCsv, folder.write(S("cancel.csv"), csv(5).build()), cancelConfirmed,
         GetLangText(574), Leaves::AsItWas},
        {"CSV file of too many channels, declined", goodCsv,
         folder.write(S("wide.csv"), fixtures::numericCsv(130, 2).build()), [] { return 1; },
         GetLangText(492) + S("\n\n") + GetLangText(490), Leaves::AsItWas},
        {"archive that is no zip", goodQvf, folder.write(S("nozip.qvb"), QByteArray(300, 'x')), {},
         GetLangText(553) + S("\n%1"), Leaves::Empty},
        {"archive cut short", good, damaged, {}, GetLangText(553) + S("\n%1"), Leaves::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop(c.goodFile);
        ASSERT_GT(Slot(kSlot).gDataCount, 0);
        const auto before = windowState(window);
        if (c.before)
            messages.press(c.before());
        const size_t shown = messages.shown().size();
        drop(c.failing);
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().text, QString(c.message).replace(S("%1"), c.failing));
        if (c.leaves == Leaves::AsItWas) {
            EXPECT_EQ(windowState(window), before);
        } else {
            EXPECT_EQ(Slot(kSlot).gDataCount, 0);
            EXPECT_EQ(Slot(kSlot).gChCount, 0);
            EXPECT_EQ(window.spreadReadData().MaxRows(), 0);
        }
        EXPECT_TRUE(window.uiEnabled());
        EXPECT_FALSE(window.loading());
        EXPECT_FALSE(window.comboBusy() && c.leaves == Leaves::Empty);
        EXPECT_EQ(window.hourGlassCount(), 0);
        EXPECT_FALSE(gProgressWin[kSlot - 1] && gProgressWin[kSlot - 1]->isVisible());
    }
}

TEST_F(LoadSequence, EveryKindOfLoadRunsTheSameLifecycle)
{
    const QString archivePath = archive();
    struct Case {
        const char* name;
        QString path;
        const char* title;
    };
    const Case cases[] = {
        {"recorder file", folder.write(S("seen.QVF"), qvf(3).build()), "seen.QVF"},
        {"record file", folder.write(S("seen.WZM"), wzm(5).build()), "seen.WZM"},
        {"CSV file", folder.write(S("seen.csv"), csv(3).build()), "seen.csv"},
        {"archive", archivePath, "saved.qvb"},
    };
    const std::string lifecycle = "locked, progress shown, progress gone, unlocked";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifecycleWatch watch(window);
        drop(c.path);
        EXPECT_EQ(watch.seen(), lifecycle);
        EXPECT_GT(Slot(kSlot).gDataCount, 0);
        EXPECT_EQ(window.windowTitle(), S(c.title));
        EXPECT_EQ(window.fileSet().mFileNames, QStringList{c.path});
        EXPECT_TRUE(window.dataOpened());
        EXPECT_TRUE(messages.shown().empty());
    }
}

} // namespace

namespace {

// A name holding "\" (a character like any other on Linux) is shown whole: the window's title is
// all that follows the last "/", whatever kind of file it opened.
TEST_F(LoadSequence, NameWithABackslashIsShownWhole)
{
    const QString archivePath = archive();
    const QString slashedArchive = folder.path(S("back\\slash.qvb"));
    ASSERT_TRUE(QFile::copy(archivePath, slashedArchive));
    const struct {
        const char* name;
        QString path;
        const char* title;
    } cases[] = {
        {"recorder file", folder.write(S("back\\slash.QVF"), qvf(3).build()), "back\\slash.QVF"},
        {"record file", folder.write(S("a\\b\\c.WZM"), wzm(5).build()), "a\\b\\c.WZM"},
        {"CSV file", folder.write(S("back\\slash.csv"), csv(3).build()), "back\\slash.csv"},
        {"archive", slashedArchive, "back\\slash.qvb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drop(c.path);
        ASSERT_GT(Slot(kSlot).gDataCount, 0);
        EXPECT_EQ(window.windowTitle(), S(c.title));
        EXPECT_TRUE(messages.shown().empty());
    }
}

} // namespace
