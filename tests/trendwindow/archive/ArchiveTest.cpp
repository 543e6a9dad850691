// Analysis archives of a trend window: a loaded window saved and loaded into another slot comes
// back member by member, in the circular form with its pages; archives that are damaged,
// incomplete or carry foreign members are refused with the load message and leave no files
// behind.
#include "trendwindow/LoaderTestSupport.h"

#include "fixtures/ArchiveLies.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/ZipFixtures.h"

#include "datafiles/ArchiveRecords.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/CommentText.h"
#include "datafiles/ScaleText.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/grid/GridFile.h"
#include "platform/grid/GridSheet.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "platform/zip/Zip.h"
#include "trendwindow/ArchiveBounds.h"
#include "trendwindow/CircleArchive.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "trendwindow/graph/ViewSupport.h"
#include "workspace/OpenFileSet.h"
#include "workspace/UnreadableFiles.h"
#include "platform/files/AtomicFile.h"
#include "workspace/ShellDialog.h"
#include "workspace/dlgSelect.h"
#include "workspace/frmfileList.h"
#include "trendwindow/TrendWindowSlot.h"
#include "trendwindow/TrendSession.h"

#include <QListWidget>

#include <QComboBox>

#include <QApplication>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include "foundation/Progress.h"
#include "trendwindow/WindowProgress.h"
#include "fixtures/DropFiles.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/ProgressStops.h"
#include "fixtures/GridActions.h"
#include "trendwindow/RoundTripSteps.h"
#include "trendwindow/ScaleModeChoice.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "trendwindow/TrendWindowTestAccess.h"
#include "channelsettings/frmRECSUB.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QtEndian>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int16_t kFirstSlot = 3;
constexpr int16_t kSecondSlot = 4;
constexpr uint32_t kStart = 447330030;

const QStringList kMembers = {"TrndParaSet.sys", "FileHeader.sys", "SaveParaData.sys", "AlmStyle.sys",
                              "PenData.sys",     "BatchInfo.sys",  "chart2d1_0.oc2",   "chart2d1_1.oc2",
                              "sprd1.ss2",       "sprd2.ss2",      "Message.ss2"};

// The numbers of the data table too long for its cells, saved only where a window has them.
const QString kWideMember = QStringLiteral("WideNumbers.sys");

fixtures::QvfFile archiveSource()
{
    fixtures::QvfFile f;
    f.code = "VU3 ";
    f.start = kStart;
    f.channels = {{.tag = "T1"}, {.tag = "T2"}};
    for (int i = 0; i < 50; ++i)
        f.samples.push_back({{.code = int16_t(100 + i)}, {.code = int16_t(300 - 2 * i)}});
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 3, 0, "NOTE", 5)};
    f.penRecords = {fixtures::qvfPenRecord(kStart, 0, 1, 0x00, 0, 0)};
    f.batchHeader = fixtures::qvfBatchHeader("BATCH", "LOT", 1);
    f.tail = fixtures::qvfBatchTexts({{"TITLE", "CONTENT"}});
    return f;
}

// The window of archiveSource with `samples` samples of its two channels.
fixtures::QvfFile archiveSourceOf(int samples)
{
    fixtures::QvfFile f = archiveSource();
    f.samples.clear();
    for (int i = 0; i < samples; ++i)
        f.samples.push_back({{.code = int16_t(i % 1000)}, {.code = int16_t(1000 - i % 1000)}});
    return f;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes an archive with exactly these members (any names, any content) with libzip itself,
// compressed as libzip does by default, or at its fastest level when `fast` (large members made
// in a moment).
bool writeArchiveMembers(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members,
                         bool fast = false)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : members) {
        const zip_int64_t index =
            zip_file_add(z, name.constData(), zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                         ZIP_FL_ENC_UTF_8);
        if (fast && (index < 0 || zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0)) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

std::vector<std::pair<QByteArray, QByteArray>> memberList(const QMap<QString, QByteArray>& members)
{
    std::vector<std::pair<QByteArray, QByteArray>> list;
    for (auto it = members.begin(); it != members.end(); ++it)
        list.push_back({it.key().toUtf8(), it.value()});
    return list;
}

// What a chart state restores, item by item: the chart type, every series' points, styles,
// display state and whether it counts for the axis range, the X and Y axes' ranges and value
// labels, the chart labels. The orientation is left out (a window with pen strokes shows them
// vertically after a load), and so are the grid spacing and the number formats, which follow
// the window's size and channel settings.
std::vector<std::string> chartContent(const QByteArray& state)
{
    std::vector<std::string> facts;
    platform::chart::Chart chart;
    QByteArray bytes = state;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!chart.loadState(buffer))
        return {"unreadable"};
    platform::chart::ChartGroup group = chart.chartGroup();
    facts.push_back(QStringLiteral("type %1, %2 series").arg(group.chartType()).arg(group.seriesCount()).toStdString());
    const auto color = [](const auto& c) { return c ? QString::number(uint32_t(*c)) : QStringLiteral("-"); };
    const auto number = [](const auto& n) { return n ? QString::number(*n) : QStringLiteral("-"); };
    for (int s = 1; s <= group.seriesCount(); ++s) {
        const platform::chart::Series series = group.series(s);
        QString f = QStringLiteral("series %1 state %2%3:")
                        .arg(s)
                        .arg(series.displayState())
                        .arg(series.countsForAxes() ? "" : " (outside the axis range)");
        for (int p = 1; p <= series.pointCount(); ++p) {
            f += QStringLiteral(" (%1 %2").arg(series.x(p)).arg(series.y(p));
            const platform::chart::PointStyle style = series.pointStyle(p);
            if (!style.isEmpty())
                f += QStringLiteral(" style %1 %2 %3 %4 %5")
                         .arg(number(style.symbolShape), color(style.symbolColor), number(style.symbolSize),
                              color(style.lineColor), number(style.fillPattern));
            f += u')';
        }
        facts.push_back(f.toStdString());
    }
    for (const auto id : {platform::chart::AxisId::X, platform::chart::AxisId::Y}) {
        const platform::chart::Axis axis = chart.axis(id);
        QString f = QStringLiteral("axis %1..%2:").arg(axis.min()).arg(axis.max());
        for (const platform::chart::ValueLabel& label : axis.valueLabels())
            f += QStringLiteral(" %1=%2").arg(label.position).arg(label.text);
        facts.push_back(f.toStdString());
    }
    platform::chart::ChartLabels labels = chart.labels();
    for (int i = 1; i <= labels.count(); ++i) {
        const platform::chart::ChartLabel label = labels.item(i);
        facts.push_back(QStringLiteral("label %1 '%2' at %3 %4 %5")
                            .arg(label.name(), label.text())
                            .arg(label.attachPoint())
                            .arg(label.attachX())
                            .arg(label.isShown())
                            .toStdString());
    }
    return facts;
}

// The state a chart saves.
QByteArray savedState(const platform::chart::Chart& chart)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(chart.saveState(buffer));
    return bytes;
}

// The chart state `sound` as a chart takes it, changed by `change`, and saved again: a state as
// sound in form as the chart's own.
QByteArray chartStateChanged(const QByteArray& sound, const std::function<void(platform::chart::Chart&)>& change)
{
    platform::chart::Chart chart;
    QByteArray in = sound;
    QBuffer device(&in);
    device.open(QIODevice::ReadOnly);
    EXPECT_TRUE(chart.loadState(device));
    change(chart);
    return savedState(chart);
}

// A grid file's bytes into a sheet.
bool gridFromBytes(const QByteArray& file, platform::GridSheet& sheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return false;
    f.close();
    return sheet.loadFromFile(path);
}

// Every text of a grid file, headers included.
std::vector<std::string> gridTexts(const QByteArray& file)
{
    platform::GridSheet sheet;
    if (!gridFromBytes(file, sheet))
        return {"unreadable"};
    std::vector<std::string> texts;
    for (int r = 0; r <= sheet.maxRows(); ++r) {
        for (int c = 0; c <= sheet.maxCols(); ++c)
            texts.push_back(sheet.text(c, r).toStdString());
    }
    return texts;
}

// The message naming a damaged archive, as the message box shows it.
QString damagedText(const QString& archive)
{
    return UnreadableMessage({{archive, unreadable::kDamaged}}).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The message of an archive that opened with parts of it reset to their defaults (their names'
// text numbers), as the message box shows it.
QString resetText(const QString& archive, const QList<int32_t>& parts)
{
    QStringList names;
    for (const int32_t part : parts)
        names << GetLangText(part);
    return NamedRefusal(GetLangText(590), {archive}, names.join(QStringLiteral(", ")))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What the most comments a window keeps take at their longest in `member`: the comment table and
// the trend chart (their labels) hold each text once (three bytes a character), with a kilobyte
// of other fields.
int64_t longestComments(const QString& member, const ArchiveWindowCounts& counts)
{
    const bool holdsComments = member == u"Message.ss2" || member == u"chart2d1_0.oc2";
    return holdsComments ? counts.mostComments() * (3 * datafiles::kCommentTextMost + 1024) : 0;
}

// The counts of the window of `slot` as the record of its archive gives them.
ArchiveWindowCounts windowCounts(int16_t slot)
{
    return {Slot(slot).gDataCount, std::max<int64_t>(Slot(slot).gChCount, Slot(slot).gDataChCount)};
}

template <class T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A sound chart state or grid file made `size` bytes long by sections (records) of a kind no
// reader knows, of about `section` bytes each (a MiB unless told), before its end: it reads as
// the member it was.
fixtures::DeflatedMember paddedMember(const QString& name, const QByteArray& sound, int64_t size, int64_t section = 1 << 20)
{
    const bool chart = name.endsWith(u".oc2");
    const qsizetype end = chart ? 6 : 8;
    const int64_t head = chart ? 6 : 8;
    QByteArray first = sound.left(sound.size() - end);
    if (!chart)
        qToLittleEndian(quint64(size), first.data() + 16);
    const auto padHead = [chart](int64_t payload) {
        return chart ? littleEndian(quint16(99)) + littleEndian(quint32(payload)) : QByteArray("PAD.") + littleEndian(quint32(payload));
    };
    std::vector<std::pair<QByteArray, int64_t>> runs;
    int64_t left = size - sound.size();
    while (left - (head + section) >= head) {
        runs.push_back({padHead(section), section});
        left -= head + section;
    }
    runs.push_back({padHead(left - head), left - head});
    runs.front().first.prepend(first);
    return fixtures::deflatedRuns(runs, sound.right(end));
}

// A refusal's message naming the file it refused, as the message box shows it.
QString refusedText(int32_t text, const QString& path)
{
    return GetLangText(text) + u'\n' + path;
}

class Archive : public LoaderWindowTest {
protected:
    Archive() : LoaderWindowTest(kFirstSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        // With the names of the parts a load may reset.
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
        TrMdiForm::unload();
        GetLangText(1);
        frmScrollTime::setArchiveDialogHook([this](bool) { return dialogAnswer; });
    }
    void TearDown() override
    {
        frmScrollTime::setArchiveDialogHook({});
        Slot(kSecondSlot).gPenData = PenData{};
        datafiles::ChannelTableReset(kSecondSlot);
        for (const int16_t slot : {kFirstSlot, kSecondSlot})
            Slot(slot).gMarkerIndex = {0, 0};
        LoaderWindowTest::TearDown();
    }
    // Loads the archive into `w`, which opens it writing less than `written` bytes and taking
    // less than `memory` bytes above what was resident before.
    void expectLoadsWithin(frmScrollTime& w, const QString& archive, qint64 written, qint64 memory)
    {
        ASSERT_TRUE(fixtures::resetPeakMemory());
        const qint64 resident = fixtures::residentMemory();
        const fixtures::ProcessIo io = fixtures::processIo();
        EXPECT_TRUE(w.ArchiveSaveLoad(1, archive));
        EXPECT_LT(fixtures::processIo().writtenBytes - io.writtenBytes, written);
        EXPECT_LT(fixtures::peakMemory() - resident, memory);
    }
    // The same within 16 MiB written and 64 MiB of memory.
    void expectLoadsCheaply(frmScrollTime& w, const QString& archive) { expectLoadsWithin(w, archive, 16 << 20, 64 << 20); }
    // Loads the archive, whose `member` is of no use, into a new window of the second slot within
    // 64 MiB written and 300 MiB of memory: the parts `reset` (text numbers) are named with the
    // archive, and the rest of the first slot's window comes back.
    void expectOpensWithPartsReset(const QString& archive, const QString& member, const QList<int32_t>& reset)
    {
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        expectLoadsWithin(other, archive, 64 << 20, 300 << 20);
        EXPECT_EQ(messages.shown().size(), before + 1);
        if (messages.shown().size() > before) {
            EXPECT_EQ(messages.shown().back().text, resetText(archive, reset));
        }
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
        EXPECT_EQ(Slot(kSecondSlot).gPenData, member == u"PenData.sys" ? PenData{} : Slot(kFirstSlot).gPenData);
        EXPECT_EQ(other.comments().size(), member == u"Message.ss2" ? 0u : 1u);
    }
    QString save(frmScrollTime& w, const QString& name)
    {
        dialogAnswer = archives.path() + u'/' + name;
        EXPECT_TRUE(w.ArchiveSaveLoad(0, QStringLiteral("ignored.qvb")));
        return dialogAnswer;
    }
    // The window shown with the data loaded and saved through its command as `path`; the bytes
    // saved (none when the load fails).
    QByteArray savedThroughCommand(const QString& path)
    {
        window.show();
        if (load({archiveSource()}) != LoadResult::Loaded)
            return {};
        dialogAnswer = path;
        window.widgets().Trndsaveload[0]->trigger();
        return fileBytes(path);
    }
    // The members of an archive, by name.
    QMap<QString, QByteArray> members(const QString& archive)
    {
        QTemporaryDir dir;
        const auto r = platform::zip::extractMembers(archive, kMembers + QStringList{kCrlDataMember, kWideMember}, dir.path(), 1 << 30);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
        QMap<QString, QByteArray> m;
        for (const QString& name : r.written)
            m[name] = fileBytes(dir.path() + u'/' + name);
        return m;
    }

    // The window saved with its toolbar's Save button as `name`, and the archive dropped on
    // `other`: true when it opened there without a word.
    bool savedAndDroppedOn(frmScrollTime& other, const QString& name)
    {
        dialogAnswer = archives.filePath(name);
        window.ToolbarButton(1, 3)->trigger();
        const size_t before = messages.shown().size();
        return fixtures::DropFiles(other, {dialogAnswer}) && wordsSince(before).isEmpty();
    }
    // The texts of the messages shown since the first `from`, but for the naming of channels
    // whose values a linear value axis cannot reach (which a window of them gives as it opens and
    // as its display changes, whatever it opened from).
    QStringList wordsSince(size_t from) const
    {
        const QString naming = GetLangText(kBeyondAxisText);
        QStringList texts;
        for (size_t i = from; i < messages.shown().size(); ++i) {
            if (naming.isEmpty() || !messages.shown()[i].text.startsWith(naming))
                texts << messages.shown()[i].text;
        }
        return texts;
    }
    // How many of the messages shown since the first `from` name channels beyond the axis's reach.
    qsizetype beyondAxisNamedSince(size_t from) const
    {
        return qsizetype(messages.shown().size() - from) - wordsSince(from).size();
    }
    static constexpr int32_t kBeyondAxisText = 802;
    // A CSV file of two channels of 100 samples with three comments ("note 0" .. "note 2").
    QString notesCsv()
    {
        fixtures::CsvFile csv = fixtures::numericCsv(2, 100);
        for (int c = 0; c < 3; ++c)
            csv.comments.push_back({vb::Date(csv.start.serial + (10.0 + c) / 86400.0), -1, QStringLiteral("note %1").arg(c)});
        return folder.write(QStringLiteral("notes.csv"), csv.build());
    }
    // The bytes of one member of an archive.
    static QByteArray memberBytes(const QString& archive, const QString& name)
    {
        platform::zip::MemberReader member(archive, name);
        return member.open(QIODevice::ReadOnly) ? member.readAll() : QByteArray();
    }
    // A copy of `archive` at `path` whose member `name` holds `bytes`; the other members are
    // copied as they are stored.
    static bool copyWithMember(const QString& archive, const QString& path, const QString& name, const QByteArray& bytes)
    {
        QFile::remove(path);
        if (!QFile::copy(archive, path))
            return false;
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &error);
        if (!z)
            return false;
        const zip_int64_t at = zip_name_locate(z, name.toUtf8().constData(), 0);
        zip_source_t* source = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const bool replaced = at >= 0 && zip_file_replace(z, zip_uint64_t(at), source, 0) == 0;
        if (!replaced)
            zip_source_free(source);
        return zip_close(z) == 0 && replaced;
    }

    QTemporaryDir archives;
    QString dialogAnswer;
};

// Opens `archive` in a new window of the second slot, expecting the load to fail or succeed as
// `opens` tells, taking less than 300 MiB of memory above what was resident before (the peak
// resident memory of the process while it loads). How long it takes is measured by bench_archive.
void expectOpensCheaply(const QString& archive, bool opens)
{
    ASSERT_TRUE(fixtures::resetPeakMemory());
    const qint64 resident = fixtures::residentMemory();
    {
        frmScrollTime other(kSecondSlot);
        EXPECT_EQ(other.ArchiveSaveLoad(1, archive), opens);
    }
    EXPECT_LT(fixtures::peakMemory() - resident, int64_t(300) << 20);
}

TEST_F(Archive, SavedWindowComesBackInAnotherSlot)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    window.MarkerPlace(1, 10);
    window.MarkerPlace(2, 30);
    Slot(kFirstSlot).gAlmStyle.SymbolShape[AlmStyle::index(2, 1)] = 8;
    Slot(kFirstSlot).gChannelTable[2].Decimals = 2;
    const QString first = save(window, QStringLiteral("first.qvb"));
    const QStringList names = platform::zip::memberNames(first);
    for (const QString& m : kMembers)
        EXPECT_TRUE(names.contains(m)) << m.toStdString();
    // The horizontal form keeps no circle pages.
    EXPECT_FALSE(names.contains(kCrlDataMember));

    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, first));
    EXPECT_TRUE(messages.shown().empty()) << (messages.shown().empty() ? "" : messages.shown().front().text.toStdString());
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
    EXPECT_EQ(Slot(kSecondSlot).gChCount, Slot(kFirstSlot).gChCount);
    EXPECT_EQ(Slot(kSecondSlot).gStartTime.serial, Slot(kFirstSlot).gStartTime.serial);
    EXPECT_EQ(Slot(kSecondSlot).gMarkerIndex, Slot(kFirstSlot).gMarkerIndex);
    EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
    EXPECT_EQ(Slot(kSecondSlot).gAlmStyle.SymbolShape[AlmStyle::index(2, 1)], 8);
    EXPECT_EQ(other.batchInfo().Record(), window.batchInfo().Record());
    EXPECT_TRUE(other.hasBatchInfo());
    EXPECT_EQ(other.comments(), window.comments());
    ASSERT_FALSE(other.comments().empty());
    EXPECT_EQ(other.widgets().cbxSelectCH->currentIndex(), window.widgets().cbxSelectCH->currentIndex());
    for (int level = 0; level <= window.zoom().mZoomLevel; ++level)
        EXPECT_EQ(other.zoom().mZoomHistory[size_t(level)], window.zoom().mZoomHistory[size_t(level)]) << level;

    // Saved again from the second slot, every member holds what the first save held.
    const QMap<QString, QByteArray> before = members(first);
    const QMap<QString, QByteArray> after = members(save(other, QStringLiteral("second.qvb")));
    for (const QString& m : kMembers) {
        SCOPED_TRACE(m.toStdString());
        ASSERT_TRUE(after.contains(m));
        if (m.endsWith(u".oc2")) {
            EXPECT_EQ(chartContent(after[m]), chartContent(before[m]));
            continue;
        }
        if (m == u"sprd2.ss2") {
            EXPECT_EQ(gridTexts(after[m]), gridTexts(before[m]));
            continue;
        }
        if (m == u"SaveParaData.sys") {
            // The load shows the restored range as one more zoom level; the rest is the same.
            SaveParaData x, y;
            ASSERT_TRUE(records::decodeRecord(before[m], x));
            ASSERT_TRUE(records::decodeRecord(after[m], y));
            EXPECT_EQ(y.ZoomLevel, x.ZoomLevel + 1);
            const int pushed = y.ZoomLevel;
            EXPECT_EQ(y.ZoomRange[SaveParaData::zoomIndex(pushed, 1)], x.RangeFirst);
            EXPECT_EQ(y.ZoomRange[SaveParaData::zoomIndex(pushed, 2)], x.RangeLast);
            y.ZoomLevel = x.ZoomLevel;
            for (int k = 0; k <= 2; ++k) {
                const size_t j = SaveParaData::zoomIndex(pushed, k);
                y.ZoomRange[j] = x.ZoomRange[j];
                y.ZoomValue[j] = x.ZoomValue[j];
            }
            // There is a level to go back to now.
            y.ZoomBackEnabled = x.ZoomBackEnabled;
            y.ZoomResetEnabled = x.ZoomResetEnabled;
            EXPECT_EQ(records::encodeRecord(y), records::encodeRecord(x));
            continue;
        }
        EXPECT_EQ(after[m], before[m]);
    }
}

// The load shows its data on a new zoom level: the requested range, or without a usable request
// the range the window showed when it was saved.
TEST_F(Archive, LoadShowsTheRequestedOrTheSavedRange)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    window.SetDataRange(5, 20);
    struct Case {
        std::array<int32_t, 2> request;
        std::array<int32_t, 2> shown;
    };
    const Case cases[] = {{{0, 0}, {5, 20}}, {{3, 0}, {5, 20}}, {{10, 40}, {10, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request[0]);
        Slot(kFirstSlot).gJumpRange = c.request;
        const QString path = save(window, QStringLiteral("range.qvb"));
        frmScrollTime other(kSecondSlot);
        ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
        const auto& level = other.zoom().mZoomHistory[size_t(other.zoom().mZoomLevel)];
        EXPECT_EQ((std::array<int32_t, 2>{level[1], level[2]}), c.shown);
        EXPECT_EQ(other.widgets().Chart2D1[0]->axis(platform::chart::AxisId::X).min(), c.shown[0] - 1);
        EXPECT_EQ(other.widgets().Chart2D1[0]->axis(platform::chart::AxisId::X).max(), c.shown[1] - 1);
        EXPECT_EQ(Slot(kSecondSlot).gJumpRange, c.request);
    }
    Slot(kFirstSlot).gJumpRange = Slot(kSecondSlot).gJumpRange = {0, 0};
}

// Every file below a folder, with its path.
QStringList archiveTestFiles(const QString& root)
{
    QStringList files;
    for (const QFileInfo& info : QDir(root).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            files << archiveTestFiles(info.filePath());
        else
            files << info.filePath();
    }
    return files;
}

TEST_F(Archive, RefusedArchivesLeaveTheWindowEmptyAndNoFiles)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString good = save(window, QStringLiteral("good.qvb"));
    const QMap<QString, QByteArray> parts = members(good);
    const QByteArray whole = fileBytes(good);

    // Archives made with libzip directly: any member names, any content.
    const auto rawZip = [&](const QString& name, const std::vector<std::pair<QByteArray, QByteArray>>& m) {
        const QString path = archives.path() + u'/' + name;
        EXPECT_TRUE(writeArchiveMembers(path, m));
        return path;
    };
    QMap<QString, QByteArray> partsWithoutList = parts;
    partsWithoutList.remove(QStringLiteral("sprd2.ss2"));
    const std::vector<std::pair<QByteArray, QByteArray>> withoutList = memberList(partsWithoutList);
    std::vector<std::pair<QByteArray, QByteArray>> foreign = withoutList;
    foreign.push_back({"../sprd2.ss2", parts["sprd2.ss2"]});
    foreign.push_back({"evil.sh", "echo"});

    struct Case {
        const char* name;
        QString path;
    };
    const QString truncated = archives.path() + QStringLiteral("/truncated.qvb");
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() * 2 / 3));
    }
    QMap<QString, QByteArray> partsWithoutTable = parts;
    partsWithoutTable.remove(QStringLiteral("sprd1.ss2"));
    // The data table stored as it stands, one byte of a cell changed in the archive: only its
    // CRC tells.
    const QString changedTable = archives.path() + QStringLiteral("/changed.qvb");
    {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(changedTable).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : memberList(parts)) {
            const zip_int64_t index = zip_file_add(
                z, name.constData(), zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0), ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
        QByteArray bytes = fileBytes(changedTable);
        const QByteArray& table = parts[QStringLiteral("sprd1.ss2")];
        const qsizetype at = bytes.indexOf(table);
        ASSERT_GE(at, 0);
        bytes[at + table.size() - 3] = char(bytes[at + table.size() - 3] ^ 0x01);
        QFile f(changedTable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const Case cases[] = {
        {"truncated", truncated},
        {"missing the value list", rawZip(QStringLiteral("missing.qvb"), withoutList)},
        {"missing the data table", rawZip(QStringLiteral("notable.qvb"), memberList(partsWithoutTable))},
        {"a data table changed after it was stored", changedTable},
        {"foreign and path-carrying members", rawZip(QStringLiteral("foreign.qvb"), foreign)},
    };
    const QString work = gPath[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList workBefore = archiveTestFiles(work);
        const QStringList archivesBefore = archiveTestFiles(archives.path());
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        EXPECT_FALSE(other.ArchiveSaveLoad(1, c.path));
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, refusedText(553, c.path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
        EXPECT_EQ(other.fileSet().mFileCount, 0);
        EXPECT_FALSE(other.hasBatchInfo());
        EXPECT_EQ(archiveTestFiles(work), workBefore);
        EXPECT_EQ(archiveTestFiles(archives.path()), archivesBefore);
        EXPECT_FALSE(QFile::exists(QDir(archives.path()).filePath(QStringLiteral("../sprd2.ss2"))));
    }

    // A name that is no file: the window is left as it was.
    const size_t before = messages.shown().size();
    EXPECT_FALSE(window.ArchiveSaveLoad(1, archives.path() + QStringLiteral("/none.qvb")));
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, refusedText(106, archives.path() + QStringLiteral("/none.qvb")));
    EXPECT_GT(Slot(kFirstSlot).gDataCount, 0);
}

TEST_F(Archive, SaveCommandAddsTheExtensionAndIsOffWithoutData)
{
    window.show(); // an empty window, as the main window opens it
    QAction* menuSave = window.widgets().Trndsaveload[0];
    QAction* buttonSave = window.ToolbarButton(1, 3);
    const auto expectSaveOffered = [&](bool offered) {
        EXPECT_EQ(menuSave->isEnabled(), offered) << "File menu";
        EXPECT_EQ(buttonSave->isEnabled(), offered) << "toolbar";
    };
    // An empty window offers nothing to save, in the menu as on the toolbar.
    expectSaveOffered(false);
    dialogAnswer = archives.path() + QStringLiteral("/empty");
    menuSave->trigger();
    EXPECT_TRUE(archiveTestFiles(archives.path()).isEmpty());

    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    expectSaveOffered(true);
    struct Case {
        const char* typed;
        const char* saved;
    };
    for (const Case& c : {Case{"typed", "typed.qvb"}, Case{"Upper.QVB", "Upper.QVB"}, Case{"dotted.name", "dotted.name.qvb"}}) {
        SCOPED_TRACE(c.typed);
        dialogAnswer = archives.path() + u'/' + QString::fromLatin1(c.typed);
        menuSave->trigger();
        EXPECT_TRUE(QFileInfo(archives.path() + u'/' + QString::fromLatin1(c.saved)).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(archives.path() + QStringLiteral("/typed")));

    // Clear (toolbar button 1, confirmed): nothing of the data stays, and saving is off again.
    messages.press(0);
    window.ToolbarButton(1, 1)->trigger();
    expectSaveOffered(false);
    platform::chart::Chart& trend = *window.widgets().Chart2D1[0];
    EXPECT_TRUE(trend.chartGroup().seriesLabels().isEmpty()) << "legend";
    EXPECT_FALSE(trend.legend().isShown());
    EXPECT_TRUE(trend.axis(platform::chart::AxisId::X).valueLabels().empty()) << "time axis";
}

// The comment member of a saved archive is the comment table with its header row, so a window
// saved by the toolbar's save button and dropped back has the table a fresh load leaves.
TEST_F(Archive, CommentMemberKeepsTheTablesHeaderRow)
{
    // The header row (row 0) and the rows of a comment table, columns 1 to 4.
    const auto contents = [](const TextTable& t) {
        std::vector<QStringList> rows;
        for (int r = 0; r <= t.rowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= 4; ++c)
                row << t.text(c, r);
            rows.push_back(row);
        }
        return rows;
    };
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const std::vector<QStringList> fresh = contents(TrMdiForm::instance().MessageSet);
    ASSERT_GE(fresh.size(), 2u) << "the recording's comment";
    ASSERT_FALSE(fresh[0].join(QString()).isEmpty()) << "the header row";

    dialogAnswer = archives.path() + QStringLiteral("/comments.qvb");
    window.ToolbarButton(1, 3)->trigger();
    const QMap<QString, QByteArray> saved = members(dialogAnswer);
    ASSERT_TRUE(saved.contains(QStringLiteral("Message.ss2")));
    QTemporaryDir dir;
    QFile member(dir.filePath(QStringLiteral("Message.ss2")));
    ASSERT_TRUE(member.open(QIODevice::WriteOnly));
    member.write(saved[QStringLiteral("Message.ss2")]);
    member.close();
    TextTable stored;
    ASSERT_TRUE(stored.loadFromFile(member.fileName()));
    EXPECT_EQ(contents(stored), fresh) << "the saved member";

    TrMdiForm::instance().MessageSet.clear();
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(fixtures::DropFiles(other, {dialogAnswer}));
    EXPECT_EQ(contents(TrMdiForm::instance().MessageSet), fresh) << "after the archive's load";
}

// While the archive is compressed, the user stops the save on its progress window: with its
// Cancel button, with Escape, or with the window's close button. The progress window stays up and
// the window held until the save has ended; the old archive is left as it was, nothing beside it.
TEST_F(Archive, CancelEscapeOrTheCloseButtonWhileCompressingKeepTheOldArchive)
{
    window.show();
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString path = archives.path() + QStringLiteral("/kept.qvb");
    dialogAnswer = path;
    window.widgets().Trndsaveload[0]->trigger();
    ASSERT_TRUE(QFileInfo(path).isFile());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    // A save replaces the archive by renaming a new file over it: a new inode.
    const auto inode = [&path] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto oldInode = inode();

    for (const fixtures::ProgressStop& way : fixtures::ProgressStops()) {
        SCOPED_TRACE(way.way);
        // The save is stopped on its progress window as soon as that shows its Cancel button.
        bool pressed = false;
        bool progressStayed = false;
        bool closed = true;
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            const QPointer<frmProgress> progress = gProgressWin[kFirstSlot - 1];
            if (pressed || !progress || !progress->isVisible() || !progress->btnCancel->isVisible())
                return;
            pressed = true;
            way.stop(*progress);
            progressStayed = progress && progress->isVisible();
            closed = window.close();
        });
        presser.start(0);
        window.widgets().Trndsaveload[0]->trigger();
        presser.stop();
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(progressStayed);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(gProgressWin[kFirstSlot - 1] && gProgressWin[kFirstSlot - 1]->isVisible()) << "after the save";
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), old);
        EXPECT_EQ(inode(), oldInode);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qvb")});
    }
}

// In the first turn of the event loop that saving the window's archive runs, and that opening one
// in it runs, the user closes the window and drops a CSV file on it, its progress window showing,
// and again after pressing Escape and the close button on the progress window, which shows no
// Cancel there: the progress window stays, the window is held from the step's first turn to its
// end; it stays open and loads nothing, and the save and the opening end as they would alone (the
// archive saved opens with the window's data).
TEST_F(Archive, AWindowIsHeldWhileItsArchiveIsSavedOrOpened)
{
    window.show();
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const int32_t samples = Slot(kFirstSlot).gDataCount;
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("Level"), QStringLiteral("m")}};
    csv.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
    const QString dropped = folder.write(QStringLiteral("dropped.csv"), csv.build());
    int loads = 0;
    QObject::connect(&window.session(), &TrendSession::loaded, [&loads] { ++loads; });
    const auto inItsFirstTurn = [&](const char* what, const std::function<void()>& step) {
        SCOPED_TRACE(what);
        bool acted = false;
        std::array<bool, 2> closed{true, true};
        std::array<bool, 2> taken{true, true};
        bool progressStayed = false;
        QTimer user;
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, [&] {
            acted = true;
            for (size_t attempt = 0; attempt < 2; ++attempt) {
                if (attempt == 1) {
                    const QPointer<frmProgress> progress = gProgressWin[kFirstSlot - 1];
                    if (progress && progress->isVisible()) {
                        QTest::keyClick(progress, Qt::Key_Escape);
                        if (progress && progress->isVisible()) {
                            EXPECT_FALSE(fixtures::ClickCloseButton(*progress));
                        }
                    }
                    progressStayed = progress && progress->isVisible();
                }
                closed[attempt] = window.close();
                taken[attempt] = fixtures::DropFiles(window, {dropped});
            }
        });
        user.start(0);
        loads = 0;
        step();
        EXPECT_TRUE(acted);
        EXPECT_FALSE(closed[0]) << "with its progress showing";
        EXPECT_FALSE(taken[0]) << "with its progress showing";
        EXPECT_TRUE(progressStayed) << "after Escape and the close button";
        EXPECT_FALSE(closed[1]) << "after Escape and the close button on its progress";
        EXPECT_FALSE(taken[1]) << "after Escape and the close button on its progress";
        EXPECT_TRUE(window.isVisible());
    };
    QString saved;
    inItsFirstTurn("save", [&] { saved = save(window, QStringLiteral("held.qvb")); });
    EXPECT_EQ(loads, 0);
    inItsFirstTurn("open", [&] { EXPECT_TRUE(window.ArchiveSaveLoad(1, saved)); });
    EXPECT_EQ(loads, 1) << "the archive's opening alone";
    EXPECT_EQ(Slot(kFirstSlot).gDataCount, samples);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Archive, CancelledDialogDoesNothing)
{
    dialogAnswer.clear();
    EXPECT_TRUE(window.ArchiveSaveLoad(0, QString()));
    EXPECT_TRUE(window.ArchiveSaveLoad(1, QString()));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(archiveTestFiles(archives.path()).isEmpty());
}

} // namespace

namespace {

// Files dropped on a trend window (the slot's own window, which the archive chooser answers).
TEST_F(Archive, DroppedFilesOpenByKind)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString one = save(window, QStringLiteral("one.qvb"));
    const QString two = save(window, QStringLiteral("two.qvb"));
    const QString qvf = window.fileSet().mFileNames.first();
    const QString msg = folder.write(QStringLiteral("A.MSG"), "not a message file");

    frmScrollTime* target = TrendWindow(kSecondSlot);
    QStringList offered;
    QString choice;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        auto& chooser = static_cast<frmfileList&>(d);
        offered.clear();
        for (int i = 0; i < chooser.List1->count(); ++i)
            offered << chooser.List1->item(i)->text();
        const int row = int(offered.indexOf(choice));
        if (row < 0) {
            chooser.cancelClick();
            return;
        }
        chooser.List1->setCurrentRow(row);
        chooser.okClick();
    });

    // Nothing usable: the load message, naming the message file.
    EXPECT_FALSE(target->DroppedFilesOpen({msg}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, refusedText(553, msg));

    // One archive with a data file: the archive alone, without the chooser.
    offered.clear();
    EXPECT_TRUE(target->DroppedFilesOpen({qvf, one}));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(target->droppedLoaded());
    EXPECT_EQ(target->fileSet().mFileType, DataFileType::QVB);
    EXPECT_EQ(target->fileSet().mFileNames, QStringList{one});
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);

    // Two archives: the chooser offers both in drop order; a cancel opens nothing.
    choice.clear();
    EXPECT_FALSE(target->DroppedFilesOpen({two, one}));
    EXPECT_EQ(offered, (QStringList{two, one}));
    EXPECT_EQ(messages.shown().back().text, GetLangText(561));
    choice = two;
    EXPECT_TRUE(target->DroppedFilesOpen({two, one}));
    EXPECT_EQ(target->fileSet().mFileNames, QStringList{two});

    // One data file: handed back to the drop handler, which loads it.
    EXPECT_TRUE(target->DroppedFilesOpen({qvf}));
    EXPECT_FALSE(target->droppedLoaded());
    EXPECT_EQ(target->fileSet().mFileNames, QStringList{qvf});
    EXPECT_EQ(target->fileSet().mFileType, DataFileType::QVF);

    modal.reset();
    target->close();
    // The slot is free again for the windows of the tests that follow.
    delete target;
}

// An archive handed over at start-up or by a second start: the window is titled with the
// archive's name and its file set, like the open-file list, is that one archive. One that cannot
// be loaded leaves the window without files.
TEST_F(Archive, HandedOverArchiveBecomesTheWindowsFileSet)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString good = save(window, QStringLiteral("handed.qvb"));
    const QString damaged = folder.write(QStringLiteral("damaged.qvb"), "not a zip archive");
    struct Case {
        QString archive;
        bool loads;
    };
    for (const Case& c : {Case{good, true}, Case{damaged, false}}) {
        SCOPED_TRACE(c.archive.toStdString());
        ResetSlot(kSecondSlot);
        frmScrollTime target(kSecondSlot);
        target.handOver(HandOverFor(SingleFileSet(c.archive, DataFileType::QVB), false));
        target.show();
        QApplication::processEvents();
        if (c.loads) {
            EXPECT_EQ(target.windowTitle(), QStringLiteral("handed.qvb"));
            EXPECT_EQ(Slot(kSecondSlot).gWindowTitle, QStringLiteral("handed.qvb"));
            EXPECT_EQ(target.lastHandOver().archive, c.archive);
            EXPECT_EQ(target.fileSet().mFileCount, 1);
            EXPECT_EQ(target.fileSet().mFileNames, QStringList{c.archive});
            EXPECT_EQ(target.fileSet().mFileType, DataFileType::QVB);
            EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
        } else {
            EXPECT_EQ(target.fileSet().mFileCount, 0);
            EXPECT_TRUE(target.fileSet().mFileNames.isEmpty());
            ASSERT_FALSE(messages.shown().empty());
        }
        target.close();
    }
}

// The in-use flag an archive carries is that of the window it was saved from: the window it opens
// in stays in use, and the next hand-over goes to another window instead of replacing its data.
TEST_F(Archive, LoadedArchiveKeepsItsWindowInUse)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const int32_t points = Slot(kFirstSlot).gDataCount;
    ASSERT_FALSE(Slot(kFirstSlot).gWinUsed); // never shown: the archive says "not in use"
    const QString path = save(window, QStringLiteral("unused.qvb"));
    auto record = std::make_unique<TrndParaSet>();
    ASSERT_TRUE(records::decodeRecord(members(path)[QStringLiteral("TrndParaSet.sys")], *record));
    EXPECT_EQ(record->Head.WinUsed, 0);

    // The archive is handed to the first free window as the shell hands over files.
    for (int16_t s = 1; s < kSecondSlot; ++s)
        Slot(s).gWinUsed = true;
    ASSERT_EQ(FirstFreeWindowSlot(), kSecondSlot);
    OpenInWindow(kSecondSlot, SingleFileSet(path, DataFileType::QVB));
    QApplication::processEvents();
    frmScrollTime* target = TrendWindow(kSecondSlot);
    ASSERT_TRUE(target->isVisible());
    ASSERT_EQ(Slot(kSecondSlot).gDataCount, points);
    EXPECT_TRUE(Slot(kSecondSlot).gWinUsed);
    // Opened again through the window's own command: still in use.
    ASSERT_TRUE(target->ArchiveSaveLoad(1, path));
    EXPECT_TRUE(Slot(kSecondSlot).gWinUsed);

    // The next file goes to the next free window; the archive's window keeps its data.
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("A"), QStringLiteral("V")}};
    csv.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
    const QString nextCsv = folder.write(QStringLiteral("next.csv"), csv.build());
    const int16_t next = FirstFreeWindowSlot();
    EXPECT_NE(next, kSecondSlot);
    OpenInWindow(next, SingleFileSet(nextCsv, DataFileType::CSV));
    QApplication::processEvents();
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, points);
    EXPECT_EQ(Slot(kSecondSlot).gChCount, 2);
    EXPECT_EQ(Slot(next).gDataCount, 2);
    EXPECT_EQ(Slot(next).gChCount, 1);

    for (const int16_t s : {kSecondSlot, next}) {
        if (frmScrollTime* w = gTrendWin[size_t(s - 1)]) {
            w->close();
            delete w;
        }
    }
}

// An archive has no data-file properties: a window that showed a data file before draws the
// batch page of the archive alone, as any other window that opens it.
TEST_F(Archive, LoadDropsTheDataFilePropertiesOfTheFileBefore)
{
    fixtures::ScopedLanguageIndex german{7};
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    ASSERT_TRUE(window.dataFileProperty().has_value());
    const QString path = save(window, QStringLiteral("batch.qvb"));
    const auto page = [](frmScrollTime& w) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        w.PrintBatchInfo(image);
        return image;
    };
    const QImage withProperties = page(window);

    ASSERT_TRUE(window.ArchiveSaveLoad(1, path));
    EXPECT_FALSE(window.dataFileProperty().has_value());
    EXPECT_TRUE(window.hasBatchInfo());
    frmScrollTime fresh(kSecondSlot);
    ASSERT_TRUE(fresh.ArchiveSaveLoad(1, path));
    EXPECT_EQ(page(window), page(fresh));
    EXPECT_NE(page(window), withProperties);
}

} // namespace

namespace {

// An archive whose alarm styles are of the older 128-channel generation is read as that
// generation: level 2 of channel 1 lands where the current layout keeps it.
// The same file gives the same caption whichever way it reaches a window (handed over as by the
// command line or a second start, the selection dialog of the window's Open command, a drop); a
// file that is refused leaves the caption the window had.
TEST_F(Archive, CaptionIsTheFileNameWhicheverWayItOpens)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString archive = save(window, QStringLiteral("saved.qvb"));
    const QString recorder = window.fileSet().mFileNames.value(0);
    // A file the selection accepts by its header and the load refuses.
    const QString broken = folder.write(QStringLiteral("BROKEN.QVF"), archiveSource().build().left(2000));
    // Picks `path` in the selection dialog that the window's Open command shows.
    const auto openInDialog = [](frmScrollTime& w, const QString& path, int16_t type) {
        const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            auto& select = static_cast<dlgSelect&>(d);
            // The files shown so far leave the selection; the one file takes their place.
            select.highlightRows(1, select.rowNames(1));
            select.btnUnSelectClick();
            select.setDirPath(QFileInfo(path).absolutePath());
            select.optionClick(type);
            select.highlightRows(0, {QFileInfo(path).fileName()});
            select.btnSelectClick();
            // The list shows another folder when the selection is confirmed.
            select.setDirPath(QDir::cleanPath(QFileInfo(path).absolutePath() + QStringLiteral("/..")));
            select.btnRegisterClick();
        });
        w.ToolbarButton(1, 2)->trigger();
    };
    struct File {
        QString path;
        DataFileType type;
        int16_t option; // of the selection dialog
    };
    for (const File& f : {File{recorder, DataFileType::QVF, 0}, File{archive, DataFileType::QVB, 1}}) {
        const QString expected = QFileInfo(f.path).fileName();
        for (const char* way : {"handed over", "dialog", "drop"}) {
            SCOPED_TRACE(expected.toStdString() + " " + way);
            ResetSlot(kSecondSlot);
            Slot(kSecondSlot).gGroupName = QStringLiteral("Group 4");
            frmScrollTime w(kSecondSlot);
            if (QByteArray(way) == "handed over") {
                w.handOver(HandOverFor(SingleFileSet(f.path, f.type), false));
            }
            w.show();
            QApplication::processEvents();
            if (QByteArray(way) == "dialog") {
                openInDialog(w, f.path, f.option);
            } else if (QByteArray(way) == "drop") {
                EXPECT_TRUE(fixtures::DropFiles(w, {f.path}));
            }
            QApplication::processEvents();
            EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
            EXPECT_EQ(w.windowTitle(), expected);

            // A refused file keeps the caption.
            messages.press(0);
            const size_t before = messages.shown().size();
            openInDialog(w, broken, 0);
            EXPECT_EQ(messages.shown().size(), before + 1) << "the refusal";
            EXPECT_EQ(w.windowTitle(), expected);
            w.close();
        }
    }
}

TEST_F(Archive, OlderGenerationMemberIsConverted)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("new.qvb")));
    auto old = std::make_unique<AlmStyleOld>();
    old->SymbolShape[AlmStyleOld::index(2, 1)] = 7;
    old->SymbolColor[AlmStyleOld::index(2, 1)] = 0xFF0000;
    old->SymbolSize[AlmStyleOld::index(6, 128)] = 9;
    const QByteArray oldBytes = records::encodeRecord(*old);
    ASSERT_EQ(oldBytes.size(), 6144);

    const QString path = archives.path() + QStringLiteral("/old.qvb");
    QMap<QString, QByteArray> oldParts = parts;
    oldParts[QStringLiteral("AlmStyle.sys")] = oldBytes;
    ASSERT_TRUE(writeArchiveMembers(path, memberList(oldParts)));

    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    const AlmStyle& style = Slot(kSecondSlot).gAlmStyle;
    EXPECT_EQ(style.SymbolShape[AlmStyle::index(2, 1)], 7);
    EXPECT_EQ(style.SymbolColor[AlmStyle::index(2, 1)], 0xFF0000);
    EXPECT_EQ(style.SymbolSize[AlmStyle::index(6, 128)], 9);
}

} // namespace

namespace {

// Members in the formats of what controls kept that cannot be read: the data and the records
// come back, the rest takes its defaults, and the user is told.
TEST_F(Archive, UnreadableControlMembersTakeDefaults)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("whole.qvb")));
    for (const char* name : {"chart2d1_0.oc2", "sprd2.ss2", "Message.ss2"})
        parts[QString::fromLatin1(name)] = QByteArray("damaged");
    const QString path = archives.path() + QStringLiteral("/damaged.qvb");
    ASSERT_TRUE(writeArchiveMembers(path, memberList(parts)));

    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, resetText(path, {210, 262, 705, 704}));
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
    EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
    EXPECT_TRUE(other.comments().empty());
    EXPECT_EQ(other.widgets().Chart2D1[0]->chartGroup().seriesCount(), window.widgets().Chart2D1[0]->chartGroup().seriesCount());
}

} // namespace

namespace {

// Two channels of `samples` samples whose values tell the points apart; samples 5 and 400 of
// channel 2 carry a status word, which the chart holds as a hole.
fixtures::QvfFile circularSource(int samples)
{
    fixtures::QvfFile f;
    f.code = "VU3 ";
    f.start = kStart;
    f.channels = {{.tag = "T1", .decimals = 1}, {.tag = "T2"}};
    for (int i = 0; i < samples; ++i) {
        const bool status = i == 4 || i == 399;
        f.samples.push_back({{.code = int16_t(i % 20000 - 10000)}, {.code = int16_t(status ? 32767 : (i * 7) % 30000)}});
    }
    return f;
}

void expectSamePages(const CirclePageArray& got, const CirclePageArray& want)
{
    ASSERT_EQ(got.channels(), want.channels());
    ASSERT_EQ(got.pages(), want.pages());
    for (int32_t c = 1; c <= want.channels(); ++c) {
        for (int32_t p = 1; p <= want.pages(); ++p) {
            SCOPED_TRACE(testing::Message() << "channel " << c << " page " << p);
            EXPECT_TRUE(std::equal(want.page(c, p), want.page(c, p) + kCirclePagePoints, got.page(c, p)));
        }
    }
}

// A grid file of `cols` x `rows` cells, cell (c, r) holding r + c / 10 as a plain number.
QByteArray crlGrid(int cols, int rows, const QString& badCell = QString())
{
    platform::GridSheet sheet;
    sheet.setMaxCols(cols);
    sheet.setMaxRows(rows);
    for (int c = 1; c <= cols; ++c) {
        for (int r = 1; r <= rows; ++r)
            sheet.setText(c, r, QStringLiteral("%1.%2").arg(r).arg(c));
    }
    if (!badCell.isNull())
        sheet.setText(1, rows, badCell);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid"));
    return sheet.saveToFile(path) ? fileBytes(path) : QByteArray();
}

class ArchiveCircular : public Archive {
protected:
    void TearDown() override
    {
        Archive::TearDown();
    }
    // The loaded window in the circular form, on `page`.
    void toCircle(int32_t page)
    {
        window.formChange_Click(2);
        ASSERT_TRUE(trendview::IsCircular(*window.widgets().Chart2D1[0]));
        window.CirclePageTurn(page);
    }
    // The archive of `parts` with "crlData.sys" replaced by `member`.
    QString withCrlData(QMap<QString, QByteArray> parts, const QByteArray& member, const QString& name)
    {
        parts[kCrlDataMember] = member;
        const QString path = archives.path() + u'/' + name;
        EXPECT_TRUE(writeArchiveMembers(path, memberList(parts)));
        return path;
    }
};

TEST_F(ArchiveCircular, PagesAndPageComeBackInAnotherSlot)
{
    struct Case {
        int samples;
        int32_t page;
        const char* saveLocale; // the load runs with English settings
        bool verticalLook;      // the second slot keeps a look of the vertical form
    };
    const Case cases[] = {{720, 2, "de_DE", false}, {40000, 112, "en_US", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        ASSERT_EQ(load({circularSource(c.samples)}), LoadResult::Loaded);
        // Marker A on the page shown, B on another.
        window.MarkerPlace(1, (c.page - 1) * kCirclePagePoints + 10);
        window.MarkerPlace(2, 20);
        toCircle(c.page);
        const CirclePageArray& pages = window.circlePages();
        ASSERT_EQ(pages.at(2, 1, 5), platform::chart::kHole);
        QString path;
        {
            platform::ScopedUserLocale saving(platform::LocaleInfo::fromName(QString::fromLatin1(c.saveLocale)));
            path = save(window, QStringLiteral("circle%1.qvb").arg(c.samples));
        }
        // Row r holds data index r: row 360 the last point of page 1, row 361 the first of page 2.
        const QMap<QString, QByteArray> parts = members(path);
        ASSERT_TRUE(parts.contains(kCrlDataMember));
        platform::GridSheet grid;
        ASSERT_TRUE(gridFromBytes(parts[kCrlDataMember], grid));
        EXPECT_EQ(grid.maxCols(), 2);
        EXPECT_EQ(grid.maxRows(), c.samples);
        EXPECT_EQ(grid.text(2, 5), QStringLiteral("NoData"));
        EXPECT_EQ(grid.text(1, 360).toDouble(), pages.at(1, 1, 360));
        EXPECT_EQ(grid.text(1, 361).toDouble(), pages.at(1, 2, 1));
        // Byte for byte the grid file a sheet of these cells saves, as earlier builds read it.
        EXPECT_TRUE(grid.fileBytes() == parts[kCrlDataMember]);

        platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
        if (c.verticalLook) {
            TrndBakRecord look = DefaultTrndBak();
            look.Vertical = -1;
            ASSERT_TRUE(SaveTrndBak(kSecondSlot, look));
        }
        frmScrollTime other(kSecondSlot);
        const size_t shown = messages.shown().size();
        ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
        EXPECT_EQ(messages.shown().size(), shown);
        ASSERT_TRUE(trendview::IsCircular(*other.widgets().Chart2D1[0]));
        expectSamePages(other.circlePages(), pages);
        EXPECT_EQ(other.circlePage(), c.page);
        EXPECT_EQ(Slot(kSecondSlot).gCurPage, c.page);
        EXPECT_EQ(Slot(kSecondSlot).gScrollMax, std::min(c.samples, 32767));
        platform::chart::Series onPage = other.widgets().Chart2D1[0]->chartGroup().series(1);
        ASSERT_EQ(onPage.pointCount(), kCirclePagePoints);
        EXPECT_EQ(onPage.y(kCirclePagePoints), pages.at(1, c.page, kCirclePagePoints));

        // Saved again, the window gives the same pages and chart.
        const QMap<QString, QByteArray> again = members(save(other, QStringLiteral("again%1.qvb").arg(c.samples)));
        EXPECT_EQ(again[kCrlDataMember], parts[kCrlDataMember]);
        for (const char* chart : {"chart2d1_0.oc2", "chart2d1_1.oc2"})
            EXPECT_EQ(chartContent(again[QString::fromLatin1(chart)]), chartContent(parts[QString::fromLatin1(chart)])) << chart;

        // Back in the horizontal form the whole data is there.
        other.formChange_Click(0);
        platform::chart::Series continuous = other.widgets().Chart2D1[0]->chartGroup().series(2);
        ASSERT_EQ(continuous.pointCount(), c.samples);
        EXPECT_EQ(continuous.y(c.samples), pages.at(2, (c.samples - 1) / 360 + 1, (c.samples - 1) % 360 + 1));
        EXPECT_EQ(continuous.y(400), platform::chart::kHole);
        window.formChange_Click(0);
    }
}

// A slot that keeps the multi-scale display for later loads: an archive saved on one axis opens
// on it, circular as saved; one of an earlier build, which does not tell its mode, takes the
// slot's and shows its data continuous, as that display has no circular form.
// An archive saved in the circular form whose trend chart state places a comment's text label
// beyond any point a window has (its X 3E9, past 32 bits, or NaN): the conversion of its place
// refuses it on the way of the load, after every check before; the archive dropped on a window is
// named as damaged and the window left empty, as for any value of the archive refused on the way.
TEST_F(ArchiveCircular, ACommentLabelBeyondAnyPointNamesTheArchiveAsDamaged)
{
    fixtures::QvfFile f = circularSource(800);
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 400, 0, "NOTE", 5)};
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    toCircle(2);
    const QString saved = save(window, QStringLiteral("circle.qvb"));
    const QByteArray sound = memberBytes(saved, QStringLiteral("chart2d1_0.oc2"));
    for (const double x : {3e9, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(x);
        int placed = 0;
        const QByteArray state = chartStateChanged(sound, [&](platform::chart::Chart& chart) {
            platform::chart::ChartLabels labels = chart.labels();
            for (int i = 1; i <= labels.count(); ++i) {
                platform::chart::ChartLabel label = labels.item(i);
                if (label.name() == u"MarkerText") {
                    label.setAttachX(x);
                    ++placed;
                }
            }
        });
        ASSERT_EQ(placed, 1);
        const QString path = archives.filePath(QStringLiteral("beyond.qvb"));
        ASSERT_TRUE(copyWithMember(saved, path, QStringLiteral("chart2d1_0.oc2"), state));
        frmScrollTime other(kSecondSlot);
        other.show();
        const size_t before = messages.shown().size();
        EXPECT_TRUE(fixtures::DropFiles(other, {path}));
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, damagedText(path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
        EXPECT_EQ(other.spreadReadData().MaxRows(), 0);
        EXPECT_TRUE(other.comments().empty());
    }
}

TEST_F(ArchiveCircular, MultiScaleSlotShowsTheDataContinuous)
{
    ASSERT_EQ(load({circularSource(1000)}), LoadResult::Loaded);
    toCircle(2);
    const QString path = save(window, QStringLiteral("multi.qvb"));
    const QString earlier = archives.path() + QStringLiteral("/earlier.qvb");
    ASSERT_TRUE(writeArchiveMembers(earlier, memberList(members(path))));
    for (const bool ofEarlierBuild : {false, true}) {
        SCOPED_TRACE(ofEarlierBuild ? "earlier build" : "this build");
        // The first save of a slot's scales writes the defaults.
        MultiScaleBakRecord scales;
        ASSERT_TRUE(SaveMultiScaleBak(kSecondSlot, scales));
        scales.ScaleFlag = -1;
        scales.ScaleMode = 2;
        ASSERT_TRUE(SaveMultiScaleBak(kSecondSlot, scales));

        frmScrollTime other(kSecondSlot);
        ASSERT_TRUE(other.ArchiveSaveLoad(1, ofEarlierBuild ? earlier : path));
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(Slot(kSecondSlot).gScaleSetting.ScaleMode, ofEarlierBuild ? 2 : 0);
        EXPECT_EQ(trendview::IsCircular(*other.widgets().Chart2D1[0]), !ofEarlierBuild);
        EXPECT_EQ(other.widgets().Chart2D1[0]->chartGroup().series(1).pointCount(), ofEarlierBuild ? 1000 : 360);
        Slot(kSecondSlot).gScaleSetting = ScaleSetting{};
        // The slot's backup is the window's as it closes.
        QFile::remove(BackupFilePath(kMultiScaleBak, kSecondSlot));
    }
}

// Pages of the circular display that unpack to a gigabyte of zeros, far more than the window's
// pages hold: the archive opens in the circular form with the pages of its data, the pages named
// as reset with the archive, and nothing of them is taken out.
TEST_F(ArchiveCircular, PagesUnpackingToAGigabyteAreResetWithoutBeingTakenOut)
{
    ASSERT_EQ(load({circularSource(1000)}), LoadResult::Loaded);
    toCircle(2);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("base.qvb")));
    const QString bomb = archives.filePath(QStringLiteral("pages-bomb.qvb"));
    ASSERT_TRUE(fixtures::writeArchiveWithMember(bomb, parts, kCrlDataMember, fixtures::deflatedZeros(int64_t(1) << 30)));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    expectLoadsCheaply(other, bomb);
    ASSERT_TRUE(trendview::IsCircular(*other.widgets().Chart2D1[0]));
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, resetText(bomb, {706}));
    EXPECT_EQ(other.circlePage(), 2);
    expectSamePages(other.circlePages(), window.circlePages());
}

// The member's values replace the pages of the data; one that cannot be read leaves them and
// the rest of the archive, and the user is told.
TEST_F(ArchiveCircular, MemberValuesOrThePagesOfTheData)
{
    ASSERT_EQ(load({circularSource(1000)}), LoadResult::Loaded);
    toCircle(3);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("base.qvb")));
    struct Case {
        const char* name;
        QByteArray member;
        bool read;
    };
    const Case cases[] = {
        {"800 rows", crlGrid(2, 800), true},
        {"damaged grid file", QByteArray("PWGRID\r\n damaged"), false},
        {"three columns", crlGrid(3, 1000), false},
        {"a cell that is no number", crlGrid(2, 1000, QStringLiteral("12,5")), false},
        {"an empty cell", crlGrid(2, 1000, QStringLiteral("")), false},
        {"far more rows than the window has", crlGrid(2, 20000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shown = messages.shown().size();
        frmScrollTime other(kSecondSlot);
        const QString path = withCrlData(parts, c.member, QString::fromLatin1(c.name) + ".qvb");
        ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
        ASSERT_TRUE(trendview::IsCircular(*other.widgets().Chart2D1[0]));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
        EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
        EXPECT_EQ(Slot(kSecondSlot).gMarkerIndex, Slot(kFirstSlot).gMarkerIndex);
        EXPECT_EQ(other.circlePage(), 3);
        const CirclePageArray& pages = other.circlePages();
        if (!c.read) {
            ASSERT_EQ(messages.shown().size(), shown + 1);
            EXPECT_EQ(messages.shown().back().text, resetText(path, {706}));
            expectSamePages(pages, window.circlePages());
            continue;
        }
        EXPECT_EQ(messages.shown().size(), shown);
        // Rows 721..800 are positions 1..80 of page 3; the rest of the page has no row.
        EXPECT_EQ(pages.at(2, 1, 1), 1.2);
        EXPECT_EQ(pages.at(1, 3, 80), 800.1);
        for (int32_t k = 81; k <= kCirclePagePoints; ++k)
            EXPECT_EQ(pages.at(1, 3, k), platform::chart::kHole) << k;
        EXPECT_EQ(other.widgets().Chart2D1[0]->chartGroup().series(1).y(80), 800.1);
    }
}

// The pages of a long circular window (20,000 points) replaced by zeros, by a sound head followed
// by zeros, or by a head whose cell record claims two thousand million cells, each stated as
// large as such a window's pages can be: the member is read in place, straight from the archive,
// no further than its first bytes that cannot be sound, and nothing of it is written. The
// archive opens in the circular form on its page with the pages of its data, writing less than
// the member states (and 64 MiB) and taking less than 300 MiB of memory, the pages named as reset.
TEST_F(ArchiveCircular, PagesOfALongWindowAreReadNoFurtherThanTheyAreSound)
{
    constexpr int kPoints = 20000;
    ASSERT_EQ(load({circularSource(kPoints)}), LoadResult::Loaded);
    toCircle(40);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("long.qvb")));
    const QByteArray sound = parts.value(kCrlDataMember);
    const int64_t stated = CrlDataMostBytes(2, kPoints);
    ASSERT_GT(stated, sound.size());
    // The sound member's header and shape, stating the length of the whole member.
    QByteArray head = sound.left(platform::kGridFileHeadBytes);
    ASSERT_EQ(head.size(), platform::kGridFileHeadBytes);
    qToLittleEndian(quint64(stated), head.data() + 16);
    struct Case {
        const char* kind;
        QByteArray head; // followed by zeros up to the stated size
    };
    const Case cases[] = {
        {"zeros", QByteArray()},
        {"a sound head", head},
        {"a large count",
         head + QByteArray("CELL") + littleEndian(quint32(stated - platform::kGridFileHeadBytes - 8)) +
             littleEndian(quint32(0x7FFFFFFF))},
    };
    for (const Case& c : cases) {
        const QString path = archives.filePath(QStringLiteral("pages-%1.qvb").arg(QLatin1String(c.kind)));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(
            fixtures::writeArchiveWithMember(path, parts, kCrlDataMember, fixtures::deflatedWithZeros(c.head, stated - c.head.size())));
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        expectLoadsWithin(other, path, std::min<int64_t>(stated, 64 << 20), 300 << 20);
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, resetText(path, {706}));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, kPoints);
        EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
        ASSERT_TRUE(trendview::IsCircular(*other.widgets().Chart2D1[0]));
        EXPECT_EQ(other.circlePage(), 40);
        expectSamePages(other.circlePages(), window.circlePages());
    }
    // Sound in form and one section over what the window holds: a row more than its points, or
    // padded with sections no reader knows (as long as the pages' reader passes over) to one
    // section over the most bytes its pages take (a window's pages never take 300 MiB).
    for (const bool padded : {false, true}) {
        const QString path = archives.filePath(padded ? QStringLiteral("pages-padded.qvb") : QStringLiteral("pages-row-more.qvb"));
        SCOPED_TRACE(path.toStdString());
        if (padded) {
            const int64_t size = std::min<int64_t>(stated, int64_t(300) << 20) + 1;
            ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, kCrlDataMember, paddedMember(kCrlDataMember, sound, size, 32 << 10)));
        } else {
            QMap<QString, QByteArray> changed = parts;
            changed[kCrlDataMember] = crlGrid(2, kPoints + 1);
            ASSERT_TRUE(writeArchiveMembers(path, memberList(changed)));
        }
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        expectLoadsWithin(other, path, 64 << 20, 300 << 20);
        EXPECT_EQ(messages.shown().size(), before + 1);
        if (messages.shown().size() > before) {
            EXPECT_EQ(messages.shown().back().text, resetText(path, {706}));
        }
        ASSERT_TRUE(trendview::IsCircular(*other.widgets().Chart2D1[0]));
        expectSamePages(other.circlePages(), window.circlePages());
    }
}

} // namespace

// An archive load needs memory for what the archive holds, not for the limits its readers allow:
// it runs in a child process (this test program itself, with this test alone) whose address space
// is limited to 1 GiB. The limit is set in the child only.
TEST_F(Archive, LoadsWithinOneGigabyteOfAddressSpace)
{
    const char* childMark = "PLOTWISE_ARCHIVE_ADDRESS_LIMIT_CHILD";
    if (qEnvironmentVariableIsSet(childMark)) {
        ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
        const QString path = save(window, QStringLiteral("small.qvb"));
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
        frmScrollTime other(kSecondSlot);
        ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
        EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
        return;
    }
    fixtures::PassesAloneInAChild(childMark, "Archive.LoadsWithinOneGigabyteOfAddressSpace");
}

// An archive whose data table unpacks to far more than its own counts give, or which states a
// size of gigabytes for it, is refused with its own message before the table takes memory for it
// (less than 300 MiB); the window stays empty.
TEST_F(Archive, BombArchivesAreRefusedBeforeTheirMembersAreTakenOut)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));

    // The archive written by our own zip layer from its members, the table with 32 MiB of
    // zeros after its cells (a few kilobytes once compressed).
    QTemporaryDir staging;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        QByteArray bytes = it.value();
        if (it.key() == u"sprd1.ss2")
            bytes += QByteArray(32 << 20, '\0');
        fixtures::writeFileBytes(staging.filePath(it.key()), bytes);
    }
    const QString unpacksLarge = archives.filePath(QStringLiteral("bomb.qvb"));
    ASSERT_TRUE(platform::zip::zipFolder(staging.path(), unpacksLarge));
    ASSERT_LT(QFileInfo(unpacksLarge).size(), 1 << 20);
    QByteArray stated = fileBytes(unpacksLarge);
    ASSERT_TRUE(fixtures::statedSizeSet(stated, "sprd1.ss2", 0xC0000000u));
    const QString statesGigabytes = archives.filePath(QStringLiteral("stated.qvb"));
    fixtures::writeFileBytes(statesGigabytes, stated);

    for (const QString& bomb : {unpacksLarge, statesGigabytes}) {
        SCOPED_TRACE(bomb.toStdString());
        const size_t before = messages.shown().size();
        expectOpensCheaply(bomb, false);
        ASSERT_EQ(messages.shown().size(), before + 1);
        // The table holds (or claims) far more than its own head tells: the archive is damaged.
        EXPECT_EQ(messages.shown().back().text, damagedText(bomb));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
    }
}

// An archive whose chart states, value list, comments or pen strokes unpack to a gigabyte of zeros
// each (about a megabyte on disk), no member such as the window the archive describes (its
// channels, samples and files) holds, opens with that part reset to its defaults, named in the
// message with the archive, whether the member states more than it can hold or the size of the
// sound member: it is left in the archive, or read no further than its
// first bytes. So is a sound member one byte larger than its bound for the window (its bytes
// past what it holds in sections that no reader knows, which a reader passes over): nothing
// large is written and the load takes no memory for it; the rest comes back.
TEST_F(Archive, MembersUnpackingToAGigabyteAreResetWithoutBeingTakenOut)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    const ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    struct Case {
        const char* member;
        QList<int32_t> reset;
    };
    const Case cases[] = {
        {"chart2d1_0.oc2", {210, 262}},
        {"chart2d1_1.oc2", {210, 262}},
        {"sprd2.ss2", {705}},
        {"Message.ss2", {704}},
        {"PenData.sys", {703}},
    };
    const fixtures::DeflatedMember gigabyte = fixtures::deflatedZeros(int64_t(1) << 30);
    for (const Case& c : cases) {
        const QString member = QString::fromLatin1(c.member);
        const QByteArray sound = parts.value(member);
        ASSERT_FALSE(sound.isEmpty()) << c.member;
        // What a window of 50 samples and two channels may hold stays below 300 MiB, but for its
        // comments at their longest.
        const int64_t bound = ArchiveMemberMostBytes(member, counts);
        ASSERT_GT(bound, sound.size()) << c.member;
        EXPECT_LT(bound, (int64_t(300) << 20) + longestComments(member, counts)) << c.member;
        // Stated: one byte more than a member of its kind holds for this window, or the size of
        // the sound member.
        fixtures::DeflatedMember statesLarge = gigabyte;
        statesLarge.size = uint64_t(bound) + 1;
        fixtures::DeflatedMember statesSound = gigabyte;
        statesSound.size = uint64_t(sound.size());
        std::vector<fixtures::DeflatedMember> bombs = {statesLarge, statesSound};
        // The pen strokes have no sections to pass over.
        if (member != u"PenData.sys")
            bombs.push_back(paddedMember(member, sound, bound + 1));
        for (const fixtures::DeflatedMember& bomb : bombs) {
            const QString path = archives.filePath(QStringLiteral("%1-%2-%3.qvb").arg(member).arg(bomb.size).arg(bomb.crc));
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, member, bomb));
            ASSERT_LT(QFileInfo(path).size(), 4 << 20);
            frmScrollTime other(kSecondSlot);
            const size_t before = messages.shown().size();
            expectLoadsCheaply(other, path);
            EXPECT_EQ(messages.shown().size(), before + 1);
            if (messages.shown().size() > before) {
                EXPECT_EQ(messages.shown().back().text, resetText(path, c.reset));
            }
            EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
            EXPECT_EQ(Slot(kSecondSlot).gPenData, member == u"PenData.sys" ? PenData{} : Slot(kFirstSlot).gPenData);
            EXPECT_EQ(other.comments().size(), member == u"Message.ss2" ? 0u : 1u);
        }
    }
    // The sound member padded to its bound itself opens as it is.
    const QString member = QStringLiteral("sprd2.ss2");
    const QString path = archives.filePath(QStringLiteral("padded-to-its-bound.qvb"));
    ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, member,
                                                 paddedMember(member, parts.value(member), ArchiveMemberMostBytes(member, counts))));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    EXPECT_EQ(messages.shown().size(), before);
}

// A window of many samples (20,000: as many files, each with its comments and pen strokes, for
// all the archive tells) allows its members much: each member of its
// archive replaced by zeros, by a sound head followed by zeros, or by a head that claims a count
// of far more than such a member holds, stated within the member's bound, is read no further
// than its first bytes that cannot be sound. The archive opens writing less than 64 MiB and
// taking less than 300 MiB of memory, with that part reset and named.
TEST_F(Archive, MembersOfALongWindowAreReadNoFurtherThanTheyAreSound)
{
    ASSERT_EQ(load({archiveSourceOf(20000)}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("long.qvb")));
    const ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    ASSERT_EQ(counts.samples, 20000);

    const auto descriptor = [](int32_t count) {
        return littleEndian(qint16(1)) + littleEndian(qint32(count)) + littleEndian(qint32(0));
    };
    const auto chartHead = [&parts](const char* name) { return parts.value(QLatin1String(name)).left(12); };
    // A grid file's head of the sound member, stating `length` bytes.
    const auto gridHead = [&parts](const char* name, int64_t length) {
        QByteArray head = parts.value(QLatin1String(name)).left(platform::kGridFileHeadBytes);
        qToLittleEndian(quint64(length), head.data() + 16);
        return head;
    };
    struct Case {
        const char* member;
        const char* kind;
        QList<int32_t> reset;
        // The member's first bytes, followed by zeros up to its stated size.
        std::function<QByteArray(int64_t)> head;
    };
    const auto zeros = [](int64_t) { return QByteArray(); };
    const std::vector<Case> cases = {
        {"PenData.sys", "zeros", {703}, zeros},
        {"PenData.sys", "a sound head", {703}, [&](int64_t) { return parts.value(QStringLiteral("PenData.sys")).left(10); }},
        // Two file places, the first of three million strokes.
        {"PenData.sys", "a large count", {703}, [&](int64_t) { return descriptor(2) + descriptor(3000000); }},
        {"chart2d1_0.oc2", "zeros", {210, 262}, zeros},
        {"chart2d1_0.oc2", "a sound head", {210, 262}, [&](int64_t) { return chartHead("chart2d1_0.oc2"); }},
        // A sound head and the end: a chart of no series, not the window's.
        {"chart2d1_0.oc2", "an empty chart", {210, 262}, [&](int64_t) { return chartHead("chart2d1_0.oc2") + QByteArray(6, '\0'); }},
        // The chart group of five million series.
        {"chart2d1_0.oc2", "a large count", {210, 262}, [&](int64_t) {
             return chartHead("chart2d1_0.oc2") + littleEndian(quint16(5)) + littleEndian(quint32(16)) + littleEndian(qint32(0)) +
                    littleEndian(qint32(1)) + littleEndian(quint32(5000000)) + littleEndian(quint32(0));
         }},
        // A series section as long as the member.
        {"chart2d1_1.oc2", "a large count", {210, 262}, [&](int64_t size) {
             return chartHead("chart2d1_1.oc2") + littleEndian(quint16(6)) + littleEndian(quint32(size - 18));
         }},
        {"chart2d1_1.oc2", "a sound head", {210, 262}, [&](int64_t) { return chartHead("chart2d1_1.oc2"); }},
        {"sprd2.ss2", "a sound head", {705}, [&](int64_t size) { return gridHead("sprd2.ss2", size); }},
        {"Message.ss2", "a sound head", {704}, [&](int64_t size) { return gridHead("Message.ss2", size); }},
        // A cell record of two thousand million cells.
        {"Message.ss2", "a large count", {704}, [&](int64_t size) {
             return gridHead("Message.ss2", size) + QByteArray("CELL") + littleEndian(quint32(size - 48)) +
                    littleEndian(quint32(0x7FFFFFFF));
         }},
    };
    for (const Case& c : cases) {
        const QString member = QString::fromLatin1(c.member);
        // Zeros state a gigabyte; a member with a head what its bound allows, an empty chart its
        // own size.
        const int64_t stated = std::string(c.kind) == "zeros"            ? int64_t(1) << 30
                               : std::string(c.kind) == "an empty chart" ? 18
                                   : std::min<int64_t>(ArchiveMemberMostBytes(member, counts), int64_t(256) << 20);
        const QByteArray head = c.head(stated);
        const QString path = archives.filePath(QStringLiteral("%1-%2.qvb").arg(member, QLatin1String(c.kind)));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, member, fixtures::deflatedWithZeros(head, stated - head.size())));
        expectOpensWithPartsReset(path, member, c.reset);
    }
}

namespace {

// The same with its first chart group changed.
QByteArray chartStateChanged(const QByteArray& sound, const std::function<void(platform::chart::ChartGroup&)>& change)
{
    return chartStateChanged(sound, [&change](platform::chart::Chart& chart) {
        platform::chart::ChartGroup group = chart.chartGroup();
        change(group);
    });
}

// Series `s` of the group holding `points` points (values from 0, a unit apart) of the value `y`.
void seriesOfPoints(platform::chart::ChartGroup& group, int s, int64_t points, double y)
{
    const std::vector<double> ys(size_t(points), y);
    group.series(s).setValues(ys, 0.0, 1.0);
}

} // namespace

// An archive the program saved (300 samples of two channels) whose window record claims another
// window than its data table holds: 3,599,999 samples of 372 channels (shown and in the data) or
// of two, twice its samples, the most samples a count gives, a channel more in its data or more
// than a window shows; and one claiming 3,599,999 samples whose trend chart state holds 20 series
// of 18.9 million points each (3 GB once unpacked). Each is named as a damaged archive at once,
// before any other member is unpacked or anything is sized from its record, within 300 MiB of
// memory; the window stays empty. The archive as saved opens as before.
TEST_F(Archive, AWindowRecordOtherThanItsDataTableIsNamedAsDamagedAtOnce)
{
    ASSERT_EQ(load({archiveSourceOf(300)}), LoadResult::Loaded);
    const QString truth = save(window, QStringLiteral("truth.qvb"));
    const QMap<QString, QByteArray> parts = members(truth);
    ASSERT_EQ(Slot(kFirstSlot).gDataCount, 300);
    ASSERT_EQ(Slot(kFirstSlot).gDataChCount, 2);
    const QByteArray record = parts.value(QStringLiteral("TrndParaSet.sys"));

    struct Lie {
        const char* name;
        int32_t samples;
        int16_t shown;
        int16_t data;
        bool manyPoints = false;
    };
    const Lie lies[] = {
        {"3599999x372", 3599999, 372, 372},
        {"3599999x2", 3599999, 2, 2},
        {"600x2", 600, 2, 2},
        {"2147483647x2", 2147483647, 2, 2},
        {"300x3", 300, 3, 3},
        {"300x2-of-3", 300, 2, 3},
        {"300x373", 300, 373, 2},
        {"3599999x2-20-series", 3599999, 2, 2, true},
    };
    for (const Lie& lie : lies) {
        QMap<QString, QByteArray> lying = parts;
        lying[QStringLiteral("TrndParaSet.sys")] = fixtures::windowRecordClaiming(record, lie.samples, lie.shown, lie.data);
        const QString path = archives.filePath(QLatin1String(lie.name) + QStringLiteral(".qvb"));
        SCOPED_TRACE(path.toStdString());
        if (lie.manyPoints) {
            // 20 series (two a channel and 16 more) of as many points each as a series section
            // of a 3,599,999-point window may be long.
            const QString trend = QStringLiteral("chart2d1_0.oc2");
            const QByteArray state = chartStateChanged(lying.value(trend), [](platform::chart::ChartGroup& group) {
                group.setSeriesCount(20);
                for (int s = 1; s <= 20; ++s)
                    seriesOfPoints(group, s, 1, 0.0);
            });
            const fixtures::DeflatedMember many = fixtures::chartSeriesWidened(state, 18900000);
            ASSERT_GT(many.size, uint64_t(3000000000));
            ASSERT_TRUE(fixtures::writeArchiveWithMember(path, lying, trend, many));
            ASSERT_LT(QFileInfo(path).size(), 4 << 20);
        } else {
            ASSERT_TRUE(writeArchiveMembers(path, memberList(lying)));
        }
        const size_t before = messages.shown().size();
        expectOpensCheaply(path, false);
        ASSERT_EQ(messages.shown().size(), before + 1);
        const bool damaged = lie.shown <= 372;
        EXPECT_EQ(messages.shown().back().text, damaged ? damagedText(path) : refusedText(553, path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
    }

    // The truth: the window as it was saved, without a word.
    const size_t before = messages.shown().size();
    expectOpensCheaply(truth, true);
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, 300);
    EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
}

// A window of few samples with pen strokes shows 300 points: its record claims them over the
// fewer rows of its table, and its archive opens as it was saved.
TEST_F(Archive, AWindowOfPenStrokesOpensWithMorePointsThanItsTableHasRows)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    ASSERT_EQ(Slot(kFirstSlot).gDataCount, kPenWindowLeastPoints);
    ASSERT_LT(window.spreadReadData().MaxRows(), kPenWindowLeastPoints);
    const QString path = save(window, QStringLiteral("pen.qvb"));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, kPenWindowLeastPoints);
    EXPECT_EQ(Slot(kSecondSlot).gPenData, Slot(kFirstSlot).gPenData);
}

// A window record claiming as many samples as no window shows, with as many rows in the head of
// its data table: refused at once with the message of a window of too many points, before any
// member but its data table's head is read.
TEST_F(Archive, AWindowRecordOfTooManyPointsIsRefusedBeforeItsMembersAreRead)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    const int32_t most = int32_t(MaximumWindowPoints());
    // The data table's head of that many rows of the table's columns: no more of it is read.
    QByteArray table = parts.value(QStringLiteral("sprd1.ss2"));
    qToLittleEndian(qint32(most), table.data());
    parts[QStringLiteral("sprd1.ss2")] = table;
    parts[QStringLiteral("TrndParaSet.sys")] =
        fixtures::windowRecordClaiming(parts.value(QStringLiteral("TrndParaSet.sys")), most, Slot(kFirstSlot).gChCount, Slot(kFirstSlot).gDataChCount);
    const QString path = archives.filePath(QStringLiteral("most.qvb"));
    ASSERT_TRUE(writeArchiveMembers(path, memberList(parts)));
    const size_t before = messages.shown().size();
    expectOpensCheaply(path, false);
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, refusedText(578, path));
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
}

// Archives the program saved (100,000 samples, and the same window in the circular form with its
// time grid) whose window records give times no window has: a start time of NaN, of either
// infinity, of 1e300 days or -1e300, of 1e8 days or -1e8, on the day after 9999-12-31 or the day
// before 100-01-01; an interval of 0, -1 ms or the least 32-bit number; a time-axis label or grid
// step below 0. Each, dropped on a new window, is named as a damaged archive with its name at
// once (before its data table of 4 MB is unpacked), without a run-time error, and the window
// stays empty. The archives as saved, and those of a start on the first and on the last day a
// window shows, open without a word.
TEST_F(Archive, TimesOfAWindowRecordThatNoWindowHasAreNamedAsDamagedAtOnce)
{
    ASSERT_EQ(load({archiveSourceOf(100000)}), LoadResult::Loaded);
    const QString continuous = save(window, QStringLiteral("continuous.qvb"));
    window.formChange_Click(2);
    ASSERT_TRUE(trendview::IsCircular(window.trendChart()));
    const QString circular = save(window, QStringLiteral("circular.qvb"));
    const QString recordName = QStringLiteral("TrndParaSet.sys");
    const double firstDay = vb::DateSerial(100, 1, 1).serial;
    const double lastDay = vb::DateSerial(9999, 12, 31).serial;
    const double inf = std::numeric_limits<double>::infinity();

    struct Times {
        const char* name;
        std::function<void(TrndParaHead&)> change;
        bool circular = false;
    };
    const auto start = [](double serial) { return [serial](TrndParaHead& h) { h.StartTime = serial; }; };
    const auto interval = [](int32_t ms) { return [ms](TrndParaHead& h) { h.Interval = ms; }; };
    const Times lies[] = {
        {"start-nan", start(std::numeric_limits<double>::quiet_NaN())},
        {"start-inf", start(inf)},
        {"start-minus-inf", start(-inf)},
        {"start-1e300", start(1e300)},
        {"start-minus-1e300", start(-1e300)},
        {"start-1e8", start(1e8)},
        {"start-minus-1e8", start(-1e8)},
        {"start-after-9999", start(lastDay + 1.0)},
        {"start-before-100", start(firstDay - 1.0)},
        {"interval-0", interval(0)},
        {"interval-minus-1", interval(-1)},
        {"interval-least", interval(std::numeric_limits<int32_t>::min())},
        {"label-step-minus-1", [](TrndParaHead& h) { h.XLabelStep = -1; }},
        {"grid-step-minus-1", [](TrndParaHead& h) { h.XLabelStep2 = -1; }},
        {"circle-label-step-minus-5", [](TrndParaHead& h) {
             h.XLabelStep = -5;
             h.TimeGridOn = -1;
         }, true},
        {"circle-start-nan", start(std::numeric_limits<double>::quiet_NaN()), true},
    };
    const auto changed = [&](const Times& times) {
        const QString truth = times.circular ? circular : continuous;
        const QString path = archives.filePath(QLatin1String(times.name) + QStringLiteral(".qvb"));
        const QByteArray record = fixtures::windowRecordChanged(memberBytes(truth, recordName),
                                                                [&times](TrndParaSet& r) { times.change(r.Head); });
        EXPECT_TRUE(copyWithMember(truth, path, recordName, record));
        return path;
    };
    for (const Times& lie : lies) {
        const QString path = changed(lie);
        SCOPED_TRACE(path.toStdString());
        const size_t before = messages.shown().size();
        const int64_t unpacked = platform::zip::unpackedBytes();
        frmScrollTime other(kSecondSlot);
        other.show();
        EXPECT_TRUE(fixtures::DropFiles(other, {path}));
        EXPECT_LT(platform::zip::unpackedBytes() - unpacked, 1 << 20);
        EXPECT_EQ(messages.shown().size(), before + 1);
        if (messages.shown().size() > before) {
            EXPECT_EQ(messages.shown().back().text.toStdString(), damagedText(path).toStdString());
        }
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
        EXPECT_EQ(other.spreadReadData().MaxRows(), 0);
    }

    // The truth, and the first and the last day a window shows (at noon and at 18:00: a day
    // before day 0 counts its time forward from its whole part).
    const Times truths[] = {
        {"as-saved", [](TrndParaHead&) {}},
        {"circle-as-saved", [](TrndParaHead&) {}, true},
        {"start-on-the-first-day", start(firstDay - 0.5)},
        {"start-on-the-last-day", start(lastDay + 0.75)},
    };
    for (const Times& truth : truths) {
        const QString path = changed(truth);
        SCOPED_TRACE(path.toStdString());
        const size_t before = messages.shown().size();
        frmScrollTime other(kSecondSlot);
        other.show();
        EXPECT_TRUE(fixtures::DropFiles(other, {path}));
        EXPECT_EQ(messages.shown().size(), before);
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 100000);
        EXPECT_EQ(trendview::IsCircular(other.trendChart()), truth.circular);
    }
}

// Archives the program saved of a window of two channels over 3,599,999 and over 300,000 samples,
// whose window records claim 372 channels shown, or 129: a window over two channels shows at most
// the 128 channels the channel settings offer, as many as a load of more channels would set. Over
// 300,000 samples also with a trend chart state of every series 372 channels draw, each of every
// point (1.8 GB once unpacked). Each is named as a damaged archive before any other member is
// unpacked or anything is sized from its record, taking less than 300 MiB of memory; the window
// stays empty. The archive as saved opens as before, without a word.
TEST_F(Archive, ShownChannelsBeyondWhatAWindowOverItsTableShowsAreNamedAsDamagedAtOnce)
{
    struct Lie {
        const char* name;
        int16_t shown;
        bool everyPoint = false;
    };
    const Lie lies[] = {{"372-shown", 372}, {"129-shown", 129}, {"372-shown-every-point", 372, true}};
    const QString recordName = QStringLiteral("TrndParaSet.sys");
    const QString trend = QStringLiteral("chart2d1_0.oc2");
    for (const int32_t samples : {3599999, 300000}) {
        ASSERT_EQ(load({archiveSourceOf(samples)}), LoadResult::Loaded);
        ASSERT_EQ(Slot(kFirstSlot).gChCount, 2);
        const QString truth = save(window, QStringLiteral("truth-%1.qvb").arg(samples));
        const QByteArray record = memberBytes(truth, recordName);
        for (const Lie& lie : lies) {
            if (lie.everyPoint && samples != 300000)
                continue;
            const QByteArray lyingRecord = fixtures::windowRecordClaiming(record, samples, lie.shown, 2);
            const QString path = archives.filePath(QStringLiteral("%1-%2.qvb").arg(samples).arg(QLatin1String(lie.name)));
            SCOPED_TRACE(path.toStdString());
            if (lie.everyPoint) {
                QMap<QString, QByteArray> lying = members(truth);
                lying[recordName] = lyingRecord;
                const int series = 2 * lie.shown + int(kArchiveOtherSeries);
                const QByteArray state = chartStateChanged(lying.value(trend), [series](platform::chart::ChartGroup& group) {
                    group.setSeriesCount(series);
                    for (int s = 1; s <= series; ++s)
                        seriesOfPoints(group, s, 1, 0.0);
                });
                const fixtures::DeflatedMember every = fixtures::chartSeriesWidened(state, samples);
                ASSERT_GT(every.size, uint64_t(1800000000));
                ASSERT_TRUE(fixtures::writeArchiveWithMember(path, lying, trend, every));
                ASSERT_LT(QFileInfo(path).size(), 4 << 20);
            } else {
                ASSERT_TRUE(copyWithMember(truth, path, recordName, lyingRecord));
            }
            const size_t before = messages.shown().size();
            expectOpensCheaply(path, false);
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, damagedText(path));
            EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
        }
        const size_t before = messages.shown().size();
        {
            frmScrollTime other(kSecondSlot);
            ASSERT_TRUE(other.ArchiveSaveLoad(1, truth));
            EXPECT_EQ(other.trendChart().chartGroup().seriesCount(), window.trendChart().chartGroup().seriesCount());
        }
        EXPECT_EQ(messages.shown().size(), before);
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, samples);
        EXPECT_EQ(Slot(kSecondSlot).gChCount, 2);
    }
}

// A window of two channels whose channel settings show a copy of channel 1 in their last row (128,
// more channels than its data has): its archive, saved with the Save button and dropped on a new
// window, opens as saved without a word, showing its 128 channels.
TEST_F(Archive, AWindowShowingMoreChannelsThanItsDataHasOpensFromItsArchive)
{
    window.show();
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    roundtrip::InDialog<frmRECSUB>([&] { fixtures::ClickToolbarButton(window.widgets().Toolbar1, 4); }, [](frmRECSUB& d) {
        fixtures::pickEntry(d.grid(), frmRECSUB::ColSource, frmRECSUB::kMinRows, 1);
        fixtures::clickCell(d.grid(), frmRECSUB::ColShown, frmRECSUB::kMinRows);
        fixtures::ClickButton(d.okButton());
    });
    ASSERT_EQ(Slot(kFirstSlot).gChCount, 128);
    ASSERT_EQ(Slot(kFirstSlot).gDataChCount, 2);
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("shows-128.qvb")));
    EXPECT_EQ(Slot(kSecondSlot).gChCount, 128);
    const platform::chart::ChartGroup saved = window.trendChart().chartGroup();
    const platform::chart::ChartGroup opened = other.trendChart().chartGroup();
    ASSERT_EQ(opened.seriesCount(), saved.seriesCount());
    for (const int s : {1, 2, 128}) {
        SCOPED_TRACE(s);
        ASSERT_EQ(opened.series(s).pointCount(), saved.series(s).pointCount());
        for (int p = 1; p <= saved.series(s).pointCount(); ++p)
            ASSERT_EQ(opened.series(s).y(p), saved.series(s).y(p)) << p;
    }
    EXPECT_EQ(saved.series(128).y(1), saved.series(1).y(1));
}

// An archive whose window record and data table agree on 3,599,999 samples of 74 channels (a
// table of 4.29 GB, its zeros deflated to a thousandth), with pen strokes of 16 MiB listed before
// the table: its table states more than a window's table of those samples writes (one column slot
// more than the most), or a hundred emptied slots more, within that but more than its stored
// bytes unpack to. Each is named as damaged before anything of its members is
// unpacked (no more than the window's records and a few heads), taking less than 300 MiB of
// memory; the window stays empty.
TEST_F(Archive, ATableStatingMoreThanItsWindowWritesIsNamedAsDamagedAtOnce)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    constexpr int32_t kSamples = 3599999;
    constexpr int16_t kChannels = 74;
    parts[QStringLiteral("TrndParaSet.sys")] =
        fixtures::windowRecordClaiming(parts.value(QStringLiteral("TrndParaSet.sys")), kSamples, kChannels, kChannels);
    const QByteArray pen(16 << 20, '\0');
    ASSERT_GT(ArchiveMemberMostBytes(QStringLiteral("PenData.sys"), {kSamples, kChannels}), pen.size());
    parts[QStringLiteral("PenData.sys")] = pen;
    const fixtures::DeflatedMember table = fixtures::emptyDataTable(kSamples, 2 * kChannels);
    const int64_t block = (int64_t(table.size) - clsStorage::FileHeadBytes) / (2 * kChannels + 1);
    const int64_t most = ArchiveMemberMostBytes(QStringLiteral("sprd1.ss2"), {kSamples, kChannels});
    ASSERT_EQ(most, clsStorage::FileHeadBytes + kArchiveMostTableSlots * block);
    ASSERT_GT(int64_t(table.size), int64_t(4000000000));
    struct Lie {
        const char* name;
        uint64_t stated;
    };
    const Lie lies[] = {{"one-slot-more", uint64_t(most + block)}, {"more-than-stored", table.size + uint64_t(100 * block)}};
    for (const Lie& lie : lies) {
        fixtures::DeflatedMember stating = table;
        stating.size = lie.stated;
        const QString path = archives.filePath(QLatin1String(lie.name) + QStringLiteral(".qvb"));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, QStringLiteral("sprd1.ss2"), stating));
        ASSERT_LT(QFileInfo(path).size(), 8 << 20);
        const size_t before = messages.shown().size();
        const int64_t unpacked = platform::zip::unpackedBytes();
        expectOpensCheaply(path, false);
        EXPECT_LT(platform::zip::unpackedBytes() - unpacked, 1 << 20);
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, damagedText(path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
    }
}

// A window's data table written with the emptied column slots of as many channels as a window
// holds (the slots of 372 channels, of cells of any bytes, after its own blocks) opens from its
// archive without a word; one slot more is no table a window writes, named as damaged at once.
TEST_F(Archive, ATableOfTheMostColumnSlotsOpensAndOneSlotMoreIsDamaged)
{
    ASSERT_EQ(load({archiveSourceOf(400)}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    const QByteArray table = parts.value(QStringLiteral("sprd1.ss2"));
    const std::optional<clsStorage::FileShape> shape = clsStorage::FileShapeFromHead(table.left(clsStorage::FileHeadBytes));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->rows, Slot(kFirstSlot).gDataCount);
    const qsizetype block = 10 + 8 * (qsizetype(shape->rows) + 1);
    ASSERT_EQ(table.size(), clsStorage::FileHeadBytes + (shape->cols + 1) * block);
    // Cells of bytes that do not compress, as a table's emptied slotCount may hold.
    QByteArray cells(block - 10, Qt::Uninitialized);
    uint32_t seed = 12345;
    for (char& c : cells) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    for (const int64_t slotCount : {kArchiveMostTableSlots, kArchiveMostTableSlots + 1}) {
        QMap<QString, QByteArray> wider = parts;
        QByteArray& bytes = wider[QStringLiteral("sprd1.ss2")];
        for (int64_t c = shape->cols + 1; c < slotCount; ++c)
            bytes += table.mid(clsStorage::FileHeadBytes, 10) + cells;
        ASSERT_EQ(bytes.size(), clsStorage::FileHeadBytes + slotCount * block);
        const QString path = archives.filePath(QStringLiteral("slotCount-%1.qvb").arg(slotCount));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(writeArchiveMembers(path, memberList(wider)));
        const bool opens = slotCount == kArchiveMostTableSlots;
        const size_t before = messages.shown().size();
        expectOpensCheaply(path, opens);
        if (opens) {
            EXPECT_EQ(messages.shown().size(), before);
            EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
        } else {
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, damagedText(path));
        }
    }
}

// A window of as many channels as a window shows (372, from one recorder file), its value list,
// trend chart (two series a channel and its marker and calculation lines) and bar graph (a bar a
// channel), saved with the Save button and dropped on a new window: it opens as saved, without a
// word.
TEST_F(Archive, AWindowOfTheMostChannelsOpensFromItsArchive)
{
    fixtures::YqFile wide;
    wide.version = 3;
    for (int c = 1; c <= datafiles::kChannelEntries; ++c)
        wide.channels.push_back({.channelNo = uint16_t(c), .tag = "T" + QByteArray::number(c)});
    for (uint32_t s = 0; s < 20; ++s) {
        wide.records.push_back({1400000000 + s, {}});
        for (int c = 1; c <= datafiles::kChannelEntries; ++c)
            wide.records.back().columns.push_back({.code = int16_t(c + int(s))});
    }
    window.show();
    window.fileSet().mFileNames = {folder.write(QStringLiteral("WIDE.Y7F"), wide.build())};
    window.fileSet().mFileCount = 1;
    ASSERT_EQ(window.LoadFileData(window.fileSet()), LoadResult::Loaded);
    ASSERT_EQ(Slot(kFirstSlot).gChCount, datafiles::kChannelEntries);
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("most-channels.qvb")));
    EXPECT_EQ(Slot(kSecondSlot).gChCount, datafiles::kChannelEntries);
    EXPECT_EQ(gridTexts(other.widgets().vaSpread2->sheet().fileBytes()), gridTexts(window.widgets().vaSpread2->sheet().fileBytes()));
    EXPECT_EQ(other.trendChart().chartGroup().seriesCount(), window.trendChart().chartGroup().seriesCount());
    EXPECT_EQ(chartContent(savedState(*other.widgets().Chart2D1[1])), chartContent(savedState(*window.widgets().Chart2D1[1])));
}

// A window of as many comments as a window keeps: four recorder files of 65,535 comments each.
// Its archive is made from that of the window of the four files with one comment (dropped on the
// window, confirmed in the selection dialog, saved with the Save button): the comment repeated,
// each with a text of its own, in the comment table and as two labels in the trend chart's state,
// as the program saves the window of them all (the members compressed at libzip's fastest level).
// The archive dropped on a new window opens without a word, with every comment, the trend chart's
// labels (each comment's mark and text, where they stand) and the bar graph as they were saved.
TEST_F(Archive, AWindowOfTheMostCommentsOpensFromItsArchiveAsSaved)
{
    QStringList files;
    for (int f = 0; f < int(kArchiveFullFiles); ++f) {
        fixtures::QvfFile file = archiveSourceOf(10);
        file.start = kStart + uint32_t(100 * f);
        file.penRecords.clear();
        file.commentBlocks.clear();
        if (f == 0)
            file.commentBlocks.push_back(fixtures::qvfCommentBlock(44, file.start + 3, 0, "0", 5));
        files << folder.write(QStringLiteral("C%1.QVF").arg(f + 1), file.build());
    }
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal(
        [](ShellDialog& d) { static_cast<dlgSelect&>(d).btnRegisterClick(); });
    EXPECT_TRUE(fixtures::DropFiles(window, files));
    modal.reset();
    ASSERT_EQ(window.comments().size(), 1u);
    dialogAnswer = archives.filePath(QStringLiteral("one-comment.qvb"));
    window.ToolbarButton(1, 3)->trigger();
    QMap<QString, QByteArray> parts = members(dialogAnswer);

    constexpr int32_t kComments = int32_t(kArchiveFullFiles * 65535);
    // The most comments the window's files give.
    ASSERT_EQ(windowCounts(kFirstSlot).mostComments(), kComments);
    const auto text = [](int32_t c) { return QString::number(c); };
    const fixtures::CommentMembers made = fixtures::membersOfComments(
        parts.value(QStringLiteral("Message.ss2")), parts.value(QStringLiteral("chart2d1_0.oc2")), kComments, text);
    ASSERT_FALSE(made.table.isEmpty());
    parts[QStringLiteral("Message.ss2")] = made.table;
    parts[QStringLiteral("chart2d1_0.oc2")] = made.state;
    const QString path = archives.filePath(QStringLiteral("most-comments.qvb"));
    ASSERT_TRUE(writeArchiveMembers(path, memberList(parts), true));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    EXPECT_TRUE(fixtures::DropFiles(other, {path}));
    EXPECT_EQ(messages.shown().size(), before);

    const std::array<QString, 4> first = window.comments().front();
    const std::vector<std::array<QString, 4>>& opened = other.comments();
    ASSERT_EQ(opened.size(), size_t(kComments));
    for (int32_t c = 0; c < kComments; ++c) {
        std::array<QString, 4> expected = first;
        expected[2] = text(c);
        ASSERT_EQ(opened[size_t(c)], expected) << c;
    }
    // Each comment's two labels where the one comment's stood, and the other labels as saved.
    platform::chart::ChartLabels saved = window.trendChart().labels();
    platform::chart::ChartLabels labels = other.trendChart().labels();
    ASSERT_EQ(labels.count(), saved.count() + 2 * (kComments - 1));
    int mark = 0;
    for (int i = 1; i <= saved.count() && mark == 0; ++i)
        mark = saved.item(i).name() == u"pos" ? i : 0;
    ASSERT_GT(mark, 0);
    for (int i = 1; i <= labels.count(); ++i) {
        const int pair = i < mark ? -1 : (i - mark) / 2;
        const int from = pair < 0 ? i : pair < kComments ? mark + (i - mark) % 2 : i - 2 * (kComments - 1);
        const platform::chart::ChartLabel a = saved.item(from);
        const platform::chart::ChartLabel b = labels.item(i);
        const QString expected =
            pair >= 0 && pair < kComments && (i - mark) % 2 == 1 ? a.text().chopped(first[2].size()) + text(pair) : a.text();
        ASSERT_TRUE(a.name() == b.name() && expected == b.text() && a.attachPoint() == b.attachPoint() &&
                    a.attachX() == b.attachX() && a.attachY() == b.attachY() && a.isShown() == b.isShown())
            << i << ": " << expected.toStdString() << " " << b.text().toStdString();
    }
    EXPECT_EQ(chartContent(savedState(*other.widgets().Chart2D1[1])), chartContent(savedState(*window.widgets().Chart2D1[1])));
}

// A CSV file gives a window as many comments as it holds: more than its recorder files would give.
// An archive's window record tells no file count; its samples bound it (a file holds one sample at
// least), so that a window of two samples (the fewest a CSV file gives) stands for two files of
// 65,535 comments at most, and one comment more shows what a CSV window of 262,141 comments shows
// at half its cost. The window saved with the Save button and its archive dropped on a new window
// opens without a word, with every comment and the trend chart's labels (two a comment) as saved.
TEST_F(Archive, AWindowOfMoreCommentsThanItsFilesGiveOpensFromItsArchiveAsSaved)
{
    const int64_t comments = 2 * 65535 + 1;
    fixtures::CsvFile csv = fixtures::numericCsv(2, 2);
    for (int64_t c = 0; c < comments; ++c)
        csv.comments.push_back({vb::Date(csv.start.serial + double(c % 2) / 86400.0), -1, QString::number(c)});
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("many.csv"), csv.build())}));
    ASSERT_EQ(window.comments().size(), size_t(comments));
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("many-comments.qvb")));
    ASSERT_EQ(other.comments().size(), window.comments().size());
    EXPECT_TRUE(other.comments() == window.comments());
    EXPECT_EQ(other.trendChart().labels().count(), window.trendChart().labels().count());
}

// CSV files of one channel whose values are two neighbouring doubles, as software writing full
// double precision gives them (0.3 and 0.30000000000000004, 100 and 100.00000000000001, 1E16 and
// 10000000000000002): the channel's scale ends are too near to tell apart at their size, which is
// no damage. The window saved with the Save button and its archive dropped on a new window opens
// without a word, the channel's scale ends as the window record holds them (never one end made the
// other by fifteen digits) and its values as saved.
TEST_F(Archive, ScaleEndsTooNearForTheirSizeOpenFromTheirArchiveWithoutAWord)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.3", "0.30000000000000004"}, {"100", "100.00000000000001"}, {"1E16", "10000000000000002"}};
    window.show();
    for (const auto& [low, high] : cases) {
        SCOPED_TRACE(std::string(low) + " .. " + high);
        fixtures::CsvFile csv;
        csv.columns = {{QStringLiteral("T1"), QStringLiteral("V")}};
        csv.rows = {{QString::fromLatin1(low)}, {QString::fromLatin1(high)}, {QString::fromLatin1(low)}};
        const size_t before = messages.shown().size();
        ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("near.csv"), csv.build())}));
        const double lowEnd = *datafiles::ScaleTextNumber(QString::fromLatin1(low));
        const double highEnd = *datafiles::ScaleTextNumber(QString::fromLatin1(high));
        ASSERT_EQ(std::nextafter(lowEnd, highEnd), highEnd);
        ASSERT_EQ(datafiles::ScaleTextNumber(Slot(kFirstSlot).gChannelTable[1].ScaleHigh), highEnd);
        frmScrollTime other(kSecondSlot);
        EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("near.qvb")));
        EXPECT_EQ(messages.shown().size(), before);
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 3);
        EXPECT_EQ(other.spreadReadData().MaxRows(), 3);
        // The window record's ends as saved, each to its last digit.
        EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSecondSlot).gChannelTable[1].ScaleLow), lowEnd);
        EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSecondSlot).gChannelTable[1].ScaleHigh), highEnd);
        other.close();
    }
}

// CSV files of one channel whose values the value axis cannot number as they are: beyond its
// reach (1E+300, 1E+250, 1E+300 throughout) or apart at their size yet nearer than it divides
// (1E-300 .. 2E-300, 0 .. 5E-324). Dropped on the window, the channel's scale is what the axis shows of its values; saved
// with the Save button, the archive dropped on a new window opens without a word, with the same
// ends, and the channel settings take two axes and the multi-scale display for them without a
// word. A channel of sound values keeps the ends of its file.
TEST_F(Archive, ACsvWindowOfValuesTheAxisCannotNumberOpensFromItsArchiveWithoutAWord)
{
    // With PLOTWISE_SHOTS the window of each file and the window of its archive on two axes and in
    // the multi-scale display.
    std::optional<fixtures::SessionLanguage> language;
    if (!fixtures::picturesFolder().isEmpty())
        language.emplace(program);
    struct Case {
        const char* name;
        QStringList values;
        double low, high; // the channel's scale
        bool beyond;      // values beyond a linear axis's reach: the channel is named, not drawn
    };
    const Case cases[] = {
        {"beyond", {"0", "1E300", "5E299"}, 0, 1e249, true},
        {"of-1E250", {"-1E250", "1E250", "0"}, -1e249, 1e249, true},
        {"1E300-throughout", {"1E300", "1E300", "1E300"}, 9.99999999998e248, 1e249, true},
        {"near-1E-300", {"1E-300", "2E-300", "1.5E-300"}, -1e-249, 1e-249, false},
        {"to-the-smallest-denormal", {"0", "5E-324", "0"}, -1e-249, 1e-249, false},
        {"sound", {"-2.5", "7.5", "1"}, -2.5, 7.5, false},
    };
    const auto ends = [](int16_t slot) {
        return std::pair(datafiles::ScaleTextNumber(Slot(slot).gChannelTable[1].ScaleLow),
                         datafiles::ScaleTextNumber(Slot(slot).gChannelTable[1].ScaleHigh));
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        fixtures::CsvFile csv;
        csv.columns = {{QStringLiteral("T1"), QStringLiteral("V")}};
        for (const QString& value : c.values)
            csv.rows.push_back({value});
        const size_t before = messages.shown().size();
        ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(name + QStringLiteral(".csv"), csv.build())}));
        EXPECT_EQ(ends(kFirstSlot), std::pair(std::optional(c.low), std::optional(c.high)));
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("CsvScale-%1").arg(name)));
        }
        frmScrollTime other(kSecondSlot);
        other.show();
        const size_t opened = messages.shown().size();
        EXPECT_TRUE(savedAndDroppedOn(other, name + QStringLiteral(".qvb")));
        EXPECT_EQ(beyondAxisNamedSince(opened), c.beyond ? 1 : 0) << "the archive's window names them as it opens";
        EXPECT_EQ(ends(kSecondSlot), ends(kFirstSlot));
        ChooseScaleMode(other, 1);
        EXPECT_NE(Slot(kSecondSlot).gMultiScale, 0) << "two axes";
        EXPECT_EQ(ends(kSecondSlot), ends(kFirstSlot));
        EXPECT_EQ(wordsSince(before), QStringList());
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(other, QStringLiteral("CsvScale-%1-TwoAxes").arg(name)));
        }
        ChooseScaleMode(other, 2);
        EXPECT_EQ(Slot(kSecondSlot).gScaleSetting.ScaleMode, 2) << "the multi-scale display";
        EXPECT_EQ(ends(kSecondSlot), ends(kFirstSlot));
        EXPECT_EQ(wordsSince(before), QStringList());
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(other, QStringLiteral("CsvScale-%1-Multi").arg(name)));
        }
        other.close();
    }
}

// The archive of a CSV window of values beyond the axis's reach (0 .. 1E+300) whose window record
// gives the channel a NaN scale: the load names the channel scales, and the channel takes what the
// axis shows of its values. That window saved with the Save button opens from its archive without
// a word.
TEST_F(Archive, AChannelScaleLeftOutAtTheLoadComesBackFromTheNextArchiveWithoutAWord)
{
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("T1"), QStringLiteral("V")}};
    csv.rows = {{QStringLiteral("0")}, {QStringLiteral("1E300")}, {QStringLiteral("5E299")}};
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("beyond.csv"), csv.build())}));
    const QString saved = archives.filePath(QStringLiteral("beyond.qvb"));
    dialogAnswer = saved;
    window.ToolbarButton(1, 3)->trigger();
    const QString record = QStringLiteral("TrndParaSet.sys");
    const QByteArray noScale =
        fixtures::windowRecordWithScale(memberBytes(saved, record), 1, std::numeric_limits<double>::quiet_NaN(), 100);
    ASSERT_FALSE(noScale.isEmpty());
    const QString damaged = archives.filePath(QStringLiteral("no-scale.qvb"));
    ASSERT_TRUE(copyWithMember(saved, damaged, record, noScale));
    const size_t before = messages.shown().size();
    ASSERT_TRUE(fixtures::DropFiles(window, {damaged}));
    ASSERT_EQ(wordsSince(before), QStringList{resetText(damaged, {801})});
    EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kFirstSlot).gChannelTable[1].ScaleLow), 0.0);
    EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kFirstSlot).gChannelTable[1].ScaleHigh), 1e249);
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("again.qvb")));
    EXPECT_EQ(wordsSince(before), QStringList{resetText(damaged, {801})});
    EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSecondSlot).gChannelTable[1].ScaleHigh), 1e249);
}

// A window's comment rows with rows of four empty cells among them (no comment: no time, no text,
// no label), saved with the Save button: the archive dropped on a new window opens without a
// word, with every comment the window holds, in their order, and their labels on the trend chart.
TEST_F(Archive, EveryCommentTheSaveTakesComesBackFromItsArchive)
{
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {notesCsv()}));
    std::vector<std::array<QString, 4>>& held = TrendWindowTestAccess::comments(window);
    ASSERT_EQ(held.size(), 3u);
    const std::vector<std::array<QString, 4>> comments = held;
    held.insert(held.begin() + 1, std::array<QString, 4>{});
    held.push_back({});
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("notes.qvb")));
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(other.comments(), comments);
    EXPECT_EQ(other.trendChart().labels().count(), window.trendChart().labels().count());
    // The comment table saved states the rows the Save counted: a row a comment.
    const std::optional<platform::GridFileHead> head =
        platform::gridFileHead(memberBytes(dialogAnswer, QStringLiteral("Message.ss2")).left(platform::kGridFileHeadBytes));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->rows, 3);
}

// A window of one sample (its files may give it 65,535 comments) holding its one comment and,
// after it, more rows of four empty cells than that (no comment: the archive keeps none of them),
// its trend chart one label more than the archive of its one comment opens again (two labels a
// comment and the text labels a chart may hold besides; the extra ones named as dropped labels
// are). Saved with the Save command, it is refused before anything is written, naming the trend
// chart: the Save holds the window to the comments its archive carries, as its load reads them,
// not to its comment rows. The archive saved before stays as it was; without the extra labels the
// window is saved again and opens as saved, with its one comment.
TEST_F(Archive, TheSaveHoldsTheTrendChartToTheCommentsItsArchiveCarries)
{
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(815));
    TrMdiForm::unload();
    fixtures::QvfFile one = archiveSourceOf(1);
    one.penRecords.clear();
    one.commentBlocks = {fixtures::qvfCommentBlock(44, kStart, 0, "NOTE", 5)};
    ASSERT_EQ(load({one}), LoadResult::Loaded);
    ASSERT_EQ(window.comments().size(), 1u);
    const QString path = archives.filePath(QStringLiteral("kept.qvb"));
    dialogAnswer = path;
    window.widgets().Trndsaveload[0]->trigger();
    const QByteArray old = fileBytes(path);
    ASSERT_FALSE(old.isEmpty());
    ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    counts.comments = 1;
    const int64_t mostLabels = ArchiveChartBounds(QStringLiteral("chart2d1_0.oc2"), counts).labels;
    ASSERT_EQ(counts.mostComments(), 65535);

    const std::vector<std::array<QString, 4>> comments = window.comments();
    std::vector<std::array<QString, 4>>& held = TrendWindowTestAccess::comments(window);
    held.resize(size_t(counts.mostComments()) + 1000);
    platform::chart::Chart& trend = window.trendChart();
    const int labels = trend.labels().count();
    {
        const platform::chart::ScopedBatch batch(trend);
        platform::chart::ChartLabels all = trend.labels();
        while (all.count() <= mostLabels)
            all.add().setName(QStringLiteral("Dropped"));
    }
    const size_t before = messages.shown().size();
    window.widgets().Trndsaveload[0]->trigger();
    ASSERT_EQ(messages.shown().size(), before + 1);
    const QString why = GetLangText(210) + QStringLiteral(": ") + GetLangText(814);
    EXPECT_EQ(messages.shown().back().text,
              NamedRefusal(GetLangText(810), {path}, why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qvb")});

    trend.labels().removeIf([](const platform::chart::ChartLabel& label) { return label.name() == u"Dropped"; });
    ASSERT_EQ(trend.labels().count(), labels);
    frmScrollTime other(kSecondSlot);
    EXPECT_TRUE(savedAndDroppedOn(other, QStringLiteral("again.qvb")));
    EXPECT_EQ(other.comments(), comments);
    EXPECT_EQ(other.trendChart().labels().count(), labels);
}

// An archive of the form the build before saved for a window holding a comment row of four empty
// cells between its comments: its comment table one row longer than the comments, that row
// holding no cell, so that the comments after it stand a row further down. Dropped on a new
// window it opens without a word, with every comment, in their order, and their labels.
TEST_F(Archive, AnArchiveOfTheEarlierFormWithAnEmptyCommentRowOpensWithEveryComment)
{
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {notesCsv()}));
    ASSERT_EQ(window.comments().size(), 3u);
    const QString saved = save(window, QStringLiteral("now.qvb"));
    const QByteArray table = memberBytes(saved, QStringLiteral("Message.ss2"));
    const QByteArray earlier = fixtures::commentTableWithEmptyRowBefore(table, 2);
    ASSERT_FALSE(earlier.isEmpty());
    const std::optional<platform::GridFileHead> head = platform::gridFileHead(earlier.left(platform::kGridFileHeadBytes));
    ASSERT_TRUE(head);
    ASSERT_EQ(head->rows, 4);
    const QString path = archives.filePath(QStringLiteral("earlier.qvb"));
    ASSERT_TRUE(copyWithMember(saved, path, QStringLiteral("Message.ss2"), earlier));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    EXPECT_TRUE(fixtures::DropFiles(other, {path}));
    EXPECT_EQ(messages.shown().size(), before) << messages.shown().back().text.toStdString();
    EXPECT_EQ(other.comments(), window.comments());
    EXPECT_EQ(other.trendChart().labels().count(), window.trendChart().labels().count());
}

// Comments at their longest (4,096 characters of three bytes each in UTF-8, from a CSV file dropped
// on the window) take in the comment table and the trend chart's state no more than their
// archive allows: 64 of them, beyond the same window without comments, taken as many times as a
// window keeps comments, stay within the bytes of both members and the characters of the chart's
// labels. The window's archive opens as saved, the comments whole.
TEST_F(Archive, CommentsAtTheirLongestFitWhatTheArchiveOfTheMostCommentsAllows)
{
    constexpr int kComments = 64;
    fixtures::CsvFile csv = fixtures::numericCsv(2, 100);
    csv.utf8 = true;
    // The members of the window saved, and the characters of its trend chart's labels.
    struct Saved {
        QMap<QString, QByteArray> parts;
        int64_t labelChars = 0;
        QString archive;
    };
    const auto saved = [&](const QString& name) {
        const QString file = folder.write(name + QStringLiteral(".csv"), csv.build());
        Saved out;
        if (!fixtures::DropFiles(window, {file}))
            return out;
        platform::chart::ChartLabels labels = window.trendChart().labels();
        for (int i = 1; i <= labels.count(); ++i)
            out.labelChars += labels.item(i).text().size();
        out.archive = save(window, name + QStringLiteral(".qvb"));
        out.parts = members(out.archive);
        return out;
    };
    const Saved none = saved(QStringLiteral("none"));
    for (int c = 0; c < kComments; ++c)
        csv.comments.push_back({vb::Date(csv.start.serial + c / 86400.0), -1, QString(datafiles::kCommentTextMost, QChar(0x65E5))});
    const Saved longest = saved(QStringLiteral("longest"));
    ASSERT_EQ(window.comments().size(), size_t(kComments));
    ASSERT_EQ(window.comments().front()[2].size(), datafiles::kCommentTextMost);

    const ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    const int64_t most = counts.mostComments();
    const auto forTheMost = [most](int64_t without, int64_t with) { return without + (with - without) * most / kComments; };
    for (const char* name : {"Message.ss2", "chart2d1_0.oc2"}) {
        const QString member = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        EXPECT_LE(forTheMost(none.parts.value(member).size(), longest.parts.value(member).size()),
                  ArchiveMemberMostBytes(member, counts));
    }
    EXPECT_LE(forTheMost(none.labelChars, longest.labelChars),
              ArchiveChartBounds(QStringLiteral("chart2d1_0.oc2"), counts).labelChars);

    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    EXPECT_TRUE(fixtures::DropFiles(other, {longest.archive}));
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(other.comments(), window.comments());
}

namespace {

// The sizes of the members of an archive, by name.
std::map<QString, int64_t> memberSizes(const QMap<QString, QByteArray>& parts)
{
    std::map<QString, int64_t> sizes;
    for (auto it = parts.begin(); it != parts.end(); ++it)
        sizes[it.key()] = it.value().size();
    return sizes;
}

// A member's size as it grows with a window: a + b x samples + c x channels + d x samples x
// channels + e x comments, fitted exactly to what the writers wrote for small windows.
struct Growth {
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    double at(double samples, double channels, double comments) const
    {
        return a + b * samples + c * channels + d * samples * channels + e * comments;
    }
};

} // namespace

// What the writers write for a window against the bound each member is given for its checked
// record, over a table of window shapes up to 372 channels of 3,599,999 samples and 10 million
// comments (as many as a comment table holds), each comment of 4,096 characters of three bytes.
// The growth of each member is measured on windows the program saves (400 and 800 samples of 2
// and 6 channels; 16 comments at their longest from a CSV file) and taken at the largest
// encodings where the saved windows use smaller ones: the trend chart two series a channel of a
// point a sample, each point with its X and a point style of every field (8 + 8 + 25 bytes); the
// data table as many column slots as a window's table writes, by its own size formula; the pen
// strokes of four files full of them by theirs. The window of 74 channels of 3,599,999 samples
// with the most comments of four files writes more than 4 GiB together.
TEST_F(Archive, MemberBoundsHoldWhatTheWritersWriteForEveryWindowShape)
{
    const QStringList grown = {QStringLiteral("chart2d1_0.oc2"), QStringLiteral("chart2d1_1.oc2"),
                               QStringLiteral("sprd2.ss2"), QStringLiteral("Message.ss2")};
    // The members of the window of `samples` samples of `channels` channels, saved.
    const auto savedOf = [&](int samples, int channels) {
        fixtures::QvfFile f = archiveSource();
        f.channels.clear();
        for (int c = 0; c < channels; ++c)
            f.channels.push_back({.tag = "T" + QByteArray::number(c + 1)});
        f.samples.clear();
        for (int i = 0; i < samples; ++i) {
            f.samples.emplace_back();
            for (int c = 0; c < channels; ++c)
                f.samples.back().push_back({.code = int16_t((i * (c + 3)) % 1000)});
        }
        EXPECT_EQ(load({f}), LoadResult::Loaded);
        EXPECT_EQ(Slot(kFirstSlot).gDataCount, samples);
        return memberSizes(members(save(window, QStringLiteral("shape-%1-%2.qvb").arg(samples).arg(channels))));
    };
    const int s1 = 400, s2 = 800, c1 = 2, c2 = 6;
    const std::map<QString, int64_t> m11 = savedOf(s1, c1), m21 = savedOf(s2, c1), m12 = savedOf(s1, c2),
                                     m22 = savedOf(s2, c2);
    // The comments at their longest, from a CSV file of two channels.
    constexpr int kComments = 16;
    fixtures::CsvFile csv = fixtures::numericCsv(2, 100);
    csv.utf8 = true;
    const auto csvSaved = [&](const QString& name) {
        EXPECT_TRUE(fixtures::DropFiles(window, {folder.write(name + QStringLiteral(".csv"), csv.build())}));
        return memberSizes(members(save(window, name + QStringLiteral(".qvb"))));
    };
    const std::map<QString, int64_t> none = csvSaved(QStringLiteral("none"));
    for (int c = 0; c < kComments; ++c)
        csv.comments.push_back({vb::Date(csv.start.serial + c / 86400.0), -1, QString(datafiles::kCommentTextMost, QChar(0x65E5))});
    const std::map<QString, int64_t> longest = csvSaved(QStringLiteral("longest"));
    ASSERT_EQ(window.comments().size(), size_t(kComments));

    std::map<QString, Growth> growth;
    for (const QString& member : grown) {
        Growth g;
        const auto at = [&member](const std::map<QString, int64_t>& sizes) { return double(sizes.at(member)); };
        g.d = (at(m22) - at(m21) - at(m12) + at(m11)) / double((s2 - s1) * (c2 - c1));
        g.b = (at(m21) - at(m11)) / double(s2 - s1) - g.d * c1;
        g.c = (at(m12) - at(m11)) / double(c2 - c1) - g.d * s1;
        g.a = at(m11) - g.b * s1 - g.c * c1 - g.d * s1 * c1;
        g.e = (at(longest) - at(none)) / kComments;
        growth[member] = g;
    }
    // The largest encoding of a trend chart's point, and the most the saved windows wrote a point.
    constexpr double kLargestPoint = 8 + 8 + (4 + 1 + 4 * 5);
    ASSERT_LE(growth[QStringLiteral("chart2d1_0.oc2")].d, 2 * kLargestPoint);
    growth[QStringLiteral("chart2d1_0.oc2")].d = 2 * kLargestPoint;
    // A comment at its longest takes its text in three bytes a character at least in the table.
    ASSERT_GE(growth[QStringLiteral("Message.ss2")].e, 3 * datafiles::kCommentTextMost);

    struct Shape {
        int64_t samples;
        int64_t channels;
        int64_t comments;
    };
    const Shape shapes[] = {
        {300, 1, 0},           {400, 2, 1},
        {100000, 36, 1000},    {3599999, 74, kArchiveFullFiles * 65535},
        {3599999, 74, kArchiveFullFiles * 65535 + 1},   {3599999, 372, kArchiveFullFiles * 65535},
        {1000, 372, 10000000}, {3599999, 372, 10000000},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(QStringLiteral("%1 samples, %2 channels, %3 comments").arg(shape.samples).arg(shape.channels).arg(shape.comments).toStdString());
        const ArchiveWindowCounts counts{shape.samples, shape.channels, shape.comments};
        int64_t written = 0;
        for (const QString& member : grown) {
            const double writes = growth[member].at(double(shape.samples), double(shape.channels), double(shape.comments));
            EXPECT_LE(writes, double(ArchiveMemberMostBytes(member, counts))) << member.toStdString();
            written += int64_t(writes);
        }
        // The data table of the most column slots, by its writer's own formula.
        QByteArray head(clsStorage::FileHeadBytes, '\0');
        qToLittleEndian(qint32(shape.samples), head.data());
        qToLittleEndian(qint32(kArchiveMostTableSlots - 1), head.data() + 4);
        const int64_t table = clsStorage::FileBytesFromHead(head, 0).value_or(-1);
        EXPECT_LE(table, ArchiveMemberMostBytes(QStringLiteral("sprd1.ss2"), counts));
        written += table;
        // Four files full of pen strokes.
        EXPECT_LE(PenDataMostBytes(kArchiveFullFiles), ArchiveMemberMostBytes(QStringLiteral("PenData.sys"), counts));
        // The trend chart's reading bounds: its series, a series of every point, and its labels.
        const platform::chart::Chart::StateBounds trend = ArchiveChartBounds(QStringLiteral("chart2d1_0.oc2"), counts);
        EXPECT_GE(trend.series, 2 * shape.channels + 16);
        EXPECT_GE(trend.seriesPoints, shape.samples);
        EXPECT_GE(trend.allPoints, 2 * shape.channels * shape.samples);
        EXPECT_GE(trend.sectionBytes, int64_t(shape.samples * kLargestPoint));
        EXPECT_GE(trend.labels, 2 * shape.comments);
        EXPECT_GE(trend.labelChars, shape.comments * datafiles::kCommentTextMost);
        if (shape.channels == 74 && shape.comments == kArchiveFullFiles * 65535) {
            EXPECT_GT(written, int64_t(4) << 30);
        }
    }
}

// A comment in an archive's comment table longer than a window keeps one (as an earlier build
// could save it) comes back cut to the 4,096 characters a window keeps, without a word; a cell
// longer than any text a user can give (64 KiB) is not read: the comments are reset and named.
TEST_F(Archive, CommentsLongerThanAWindowKeepsAreCutOrLeftOut)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    const QString name = QStringLiteral("Message.ss2");
    ASSERT_EQ(window.comments().size(), 1u);
    const auto withText = [&](const QString& text) {
        platform::GridSheet sheet;
        EXPECT_TRUE(gridFromBytes(parts.value(name), sheet));
        sheet.setText(3, 1, text);
        QMap<QString, QByteArray> changed = parts;
        changed[name] = sheet.fileBytes();
        return changed;
    };
    const QString longer(datafiles::kCommentTextMost + 1000, QChar(0x65E5));
    const QString cut = archives.filePath(QStringLiteral("cut.qvb"));
    ASSERT_TRUE(writeArchiveMembers(cut, memberList(withText(longer))));
    {
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        ASSERT_TRUE(other.ArchiveSaveLoad(1, cut));
        EXPECT_EQ(messages.shown().size(), before);
        ASSERT_EQ(other.comments().size(), 1u);
        EXPECT_EQ(other.comments().front()[2], longer.left(datafiles::kCommentTextMost));
    }
    const QString left = archives.filePath(QStringLiteral("left-out.qvb"));
    ASSERT_TRUE(writeArchiveMembers(left, memberList(withText(QString(64 * 1024 + 1, u'x')))));
    expectOpensWithPartsReset(left, name, {704});
}

// A window of one sample (its files may give it 65,535 comments) saved with its one comment, whose
// archive then carries a comment table whose head states 200,000 rows, its length holding them in
// zero-filled records a reader passes over (a few kilobytes in the archive), and a trend chart
// state of 400,000 labels, as many as those rows' comments would place (150 kB in all). The
// archive dropped on a new window opens within 150 MiB of memory with its one comment: the trend
// chart may hold the labels of the comments read, not of the rows stated, and its 400,000 are
// left out with the bar graph, named in the message.
TEST_F(Archive, ACommentTableStatingRowsItDoesNotHoldGivesItsChartNoMoreLabels)
{
    fixtures::QvfFile one = archiveSourceOf(1);
    one.penRecords.clear();
    one.commentBlocks = {fixtures::qvfCommentBlock(44, kStart, 0, "NOTE", 5)};
    ASSERT_EQ(load({one}), LoadResult::Loaded);
    ASSERT_EQ(window.comments().size(), 1u);
    QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("one.qvb")));
    constexpr int32_t kStatedRows = 200000;
    constexpr int kLabels = 2 * kStatedRows;
    ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    counts.comments = kStatedRows;
    ASSERT_GE(ArchiveChartBounds(QStringLiteral("chart2d1_0.oc2"), counts).labels, kLabels + 2);
    counts.comments = 1;
    ASSERT_LT(ArchiveChartBounds(QStringLiteral("chart2d1_0.oc2"), counts).labels, kLabels);
    parts[QStringLiteral("chart2d1_0.oc2")] =
        chartStateChanged(parts.value(QStringLiteral("chart2d1_0.oc2")), [](platform::chart::Chart& chart) {
            platform::chart::ChartLabels labels = chart.labels();
            for (int i = 0; i < kLabels; ++i)
                labels.add().setName(QStringLiteral("Dropped"));
        });
    QByteArray table = parts.value(QStringLiteral("Message.ss2"));
    ASSERT_EQ(platform::gridFileHead(table.left(platform::kGridFileHeadBytes))->rows, 1);
    qToLittleEndian(kStatedRows, table.data() + 36);
    const int64_t length = int64_t(kStatedRows) * kArchiveCommentRowLeastBytes;
    const QString path = archives.filePath(QStringLiteral("stated-rows.qvb"));
    ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, QStringLiteral("Message.ss2"),
                                                 paddedMember(QStringLiteral("Message.ss2"), table, length)));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    ASSERT_TRUE(fixtures::resetPeakMemory());
    const qint64 resident = fixtures::residentMemory();
    EXPECT_TRUE(fixtures::DropFiles(other, {path}));
    EXPECT_LT(fixtures::peakMemory() - resident, int64_t(150) << 20);
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, resetText(path, {210, 262}));
    EXPECT_EQ(other.comments(), window.comments());
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, 1);
}

// The members of a long window (20,000 samples of two channels in one file) each made one section
// larger than such a window holds, and sound in form: a trend chart of every series (two a
// channel and 16 more) holding every point, a series of a point more than the window has, a
// chart of a series more than its charts draw (20), a bar graph whose series holds a bar more
// than that, a value list of a row more than a row a channel and four or a column more than 16,
// comments of a row more than four files full of them hold, pen strokes of a file more than the
// window has or of more bytes than four files full of them take; and every member that has
// sections (all but the pen strokes) padded to one section over the most bytes it may take for
// the window (below 300 MiB but for its comments at their longest). Each is reset
// with its part named, read no further than its bound, writing less than 64 MiB and taking less
// than 300 MiB of memory; the rest of the window comes back.
TEST_F(Archive, MembersOfALongWindowOneSectionOverTheirBoundsAreReset)
{
    ASSERT_EQ(load({archiveSourceOf(20000)}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("long.qvb")));
    const ArchiveWindowCounts counts = windowCounts(kFirstSlot);
    ASSERT_EQ(counts.samples, 20000);
    ASSERT_EQ(counts.channels, 2);
    const int seriesDrawn = 2 * 2 + 16;

    const auto chart = [&parts](const char* name, const std::function<void(platform::chart::ChartGroup&)>& change) {
        const QByteArray sound = parts.value(QLatin1String(name));
        return chartStateChanged(sound, change);
    };
    const auto grid = [&parts](const char* name, int rows, int cols) {
        platform::GridSheet sheet;
        QByteArray bytes = parts.value(QLatin1String(name));
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        EXPECT_TRUE(sheet.loadFrom(device));
        sheet.setMaxRows(std::max(rows, sheet.maxRows()));
        sheet.setMaxCols(std::max(cols, sheet.maxCols()));
        sheet.setText(sheet.maxCols(), sheet.maxRows(), QStringLiteral("1"));
        return sheet.fileBytes();
    };
    PenData pen;
    ASSERT_TRUE(DecodePenData(parts.value(QStringLiteral("PenData.sys")), pen));
    ASSERT_FALSE(pen.Files.empty());
    while (int64_t(pen.Files.size()) < counts.files() + 2)
        pen.Files.push_back(pen.Files.back());
    QByteArray morePlaces;
    ASSERT_TRUE(EncodePenData(pen, morePlaces));
    // A stroke of 160 points whose four texts are as long as a text of the format can be: more
    // bytes (41 MB) than four files full of pen records take.
    PenData longTexts = pen;
    longTexts.Files.resize(2);
    PenPoint longPoint;
    longPoint.PosText1 = longPoint.PosText2 = longPoint.ValueText = longPoint.ExtraText = QString(65535, u'7');
    longTexts.Files.back().Strokes.push_back(PenStroke{std::vector<PenPoint>(160, longPoint)});
    QByteArray longStroke;
    ASSERT_TRUE(EncodePenData(longTexts, longStroke));
    ASSERT_LT(longStroke.size(), 300 << 20);

    struct Case {
        const char* member;
        const char* kind;
        QList<int32_t> reset;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"chart2d1_0.oc2", "every series of every point", {210, 262}, chart("chart2d1_0.oc2", [&](platform::chart::ChartGroup& group) {
             group.setSeriesCount(seriesDrawn);
             for (int s = 1; s <= seriesDrawn; ++s)
                 seriesOfPoints(group, s, counts.samples, s);
         })},
        {"chart2d1_0.oc2", "a point more", {210, 262}, chart("chart2d1_0.oc2", [&](platform::chart::ChartGroup& group) {
             seriesOfPoints(group, 1, counts.samples + 1, 1.0);
         })},
        {"chart2d1_0.oc2", "a series more", {210, 262}, chart("chart2d1_0.oc2", [&](platform::chart::ChartGroup& group) {
             group.setSeriesCount(seriesDrawn + 1);
             seriesOfPoints(group, seriesDrawn + 1, 2, 1.0);
         })},
        {"chart2d1_1.oc2", "a series more", {210, 262}, chart("chart2d1_1.oc2", [&](platform::chart::ChartGroup& group) {
             group.setSeriesCount(seriesDrawn + 1);
         })},
        {"chart2d1_1.oc2", "a bar more", {210, 262}, chart("chart2d1_1.oc2", [&](platform::chart::ChartGroup& group) {
             seriesOfPoints(group, 1, seriesDrawn + 1, 1.0);
         })},
        {"sprd2.ss2", "a row more", {705}, grid("sprd2.ss2", int(counts.channels) + 5, 0)},
        {"sprd2.ss2", "a column more", {705}, grid("sprd2.ss2", 0, 17)},
        {"Message.ss2", "a comment more", {704}, grid("Message.ss2", 4 * 65535 + 1, 0)},
        {"PenData.sys", "a file more", {703}, morePlaces},
        {"PenData.sys", "long texts", {703}, longStroke},
    };
    for (const Case& c : cases) {
        const QString member = QString::fromLatin1(c.member);
        const QString path = archives.filePath(QStringLiteral("%1-%2.qvb").arg(member, QLatin1String(c.kind)));
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(c.bytes.isEmpty());
        QMap<QString, QByteArray> changed = parts;
        changed[member] = c.bytes;
        ASSERT_TRUE(writeArchiveMembers(path, memberList(changed)));
        expectOpensWithPartsReset(path, member, c.reset);
    }
    // Padded with sections no reader knows (which a reader passes over) to one section over the
    // most bytes the member may take for the window (below 300 MiB but for its comments at their
    // longest).
    for (const char* name : {"chart2d1_0.oc2", "chart2d1_1.oc2", "sprd2.ss2", "Message.ss2"}) {
        const QString member = QString::fromLatin1(name);
        const int64_t bound = ArchiveMemberMostBytes(member, counts);
        EXPECT_LT(bound, (int64_t(300) << 20) + longestComments(member, counts)) << name;
        const QString path = archives.filePath(QStringLiteral("%1-padded.qvb").arg(member));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, member, paddedMember(member, parts.value(member), bound + 1)));
        expectOpensWithPartsReset(path, member, member.endsWith(u".oc2") ? QList<int32_t>{210, 262}
                                                : member == u"sprd2.ss2"   ? QList<int32_t>{705}
                                                                           : QList<int32_t>{704});
    }
}

// The pages of the circular display are taken out of an archive only for a window shown in that
// form: in an archive of a window shown continuous, a gigabyte of zeros in their place is never
// unpacked and the archive opens without a word.
TEST_F(Archive, CirclePagesOfAWindowNotCircularAreNotTakenOut)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    ASSERT_FALSE(parts.contains(kCrlDataMember));
    const QString bomb = archives.filePath(QStringLiteral("pages-bomb.qvb"));
    ASSERT_TRUE(fixtures::writeArchiveWithMember(bomb, parts, kCrlDataMember, fixtures::deflatedZeros(int64_t(1) << 30)));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    expectLoadsCheaply(other, bomb);
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
}

// A window keeps the pen strokes of every file of its set, each file as many as it can count
// (65,535 pen records): with two such files, each record a stroke of its own with the longest
// texts, both files' strokes are kept. Its archive holds them all within what the load takes for
// a window of its files, and they come back in another window.
TEST_F(Archive, EveryPenStrokeOfTheWindowsFilesComesBackFromItsArchive)
{
    fixtures::QvfFile first = archiveSource();
    first.penRecords.clear();
    for (int t = 0; t < kMostPenRecords; ++t)
        first.penRecords.push_back(fixtures::qvfPenRecord(0xFFFFFFF0u - uint32_t(t), 0xFFFFFFFFu, 0xFFFF, 0x00, 0xFF, 0xFFFF));
    fixtures::QvfFile second = first;
    second.start = kStart + 3600;
    ASSERT_EQ(load({first, second}), LoadResult::Loaded);
    const PenData& pen = Slot(kFirstSlot).gPenData;
    EXPECT_EQ(pen.PenRecordCount, 2 * kMostPenRecords);
    ASSERT_EQ(pen.Files.size(), 3u);
    EXPECT_EQ(pen.Files[1].Strokes.size(), size_t(kMostPenRecords) + 1);
    EXPECT_EQ(pen.Files[2].Strokes.size(), size_t(kMostPenRecords) + 1);

    const QString path = save(window, QStringLiteral("most-pen-strokes.qvb"));
    const qsizetype memberBytes = members(path).value(QStringLiteral("PenData.sys")).size();
    EXPECT_GT(memberBytes, PenDataMostBytes(2) / 2);
    EXPECT_LE(memberBytes, PenDataMostBytes(2));
    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(Slot(kSecondSlot).gPenData, pen);
}

// A window that held more channels before keeps their emptied column slots in its data table,
// which the table writes after its own blocks: its archive loads as any other.
TEST_F(Archive, AWindowThatHeldMoreChannelsSavesAnArchiveThatLoads)
{
    fixtures::QvfFile wide = archiveSource();
    wide.channels = {{.tag = "W1"}, {.tag = "W2"}, {.tag = "W3"}, {.tag = "W4"}, {.tag = "W5"}, {.tag = "W6"}};
    wide.samples.clear();
    for (int i = 0; i < 80; ++i)
        wide.samples.push_back({{.code = int16_t(i)}, {.code = int16_t(i)}, {.code = int16_t(i)},
                                {.code = int16_t(i)}, {.code = int16_t(i)}, {.code = int16_t(i)}});
    ASSERT_EQ(load({wide}), LoadResult::Loaded);
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QString path = save(window, QStringLiteral("narrower.qvb"));
    const clsStorage& saved = window.spreadReadData();
    ASSERT_EQ(saved.MaxCols(), 4);
    // The emptied slots of the wider data are written after the table's own five blocks.
    const qsizetype block = 10 + 8 * (qsizetype(saved.MaxRows()) + 1);
    EXPECT_GT(members(path).value(QStringLiteral("sprd1.ss2")).size(), 8 + 5 * block);

    frmScrollTime other(kSecondSlot);
    const size_t before = messages.shown().size();
    ASSERT_TRUE(other.ArchiveSaveLoad(1, path));
    EXPECT_EQ(messages.shown().size(), before);
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, Slot(kFirstSlot).gDataCount);
    const clsStorage& back = other.spreadReadData();
    ASSERT_EQ(back.MaxCols(), 4);
    ASSERT_EQ(back.MaxRows(), saved.MaxRows());
    for (int32_t col = 1; col <= 4; ++col)
        for (int32_t row = 0; row <= back.MaxRows(); ++row)
            ASSERT_EQ(QByteArray(back.CellBytes(col, row), 8), QByteArray(saved.CellBytes(col, row), 8)) << col << " " << row;
}

// A member padded with junk after its content (a record, the data table) is a damaged archive,
// named as such; it is not an archive too large for a window.
TEST_F(Archive, PaddedMembersAreNamedAsDamaged)
{
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    const QByteArray junk(100 * 1024, 'J');
    for (const char* member : {"TrndParaSet.sys", "FileHeader.sys", "sprd1.ss2"}) {
        SCOPED_TRACE(member);
        QMap<QString, QByteArray> padded = parts;
        padded[QLatin1String(member)] += junk;
        const QString path = archives.filePath(QStringLiteral("padded-%1.qvb").arg(QLatin1String(member)));
        ASSERT_TRUE(writeArchiveMembers(path, memberList(padded)));
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        EXPECT_FALSE(other.ArchiveSaveLoad(1, path));
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, damagedText(path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
    }
}

// A member that cannot be made (a scale text that is no number) stops the save before anything
// is written: the message names the archive, which stays as it was, with nothing beside it.
TEST_F(Archive, SaveWithAMemberThatCannotBeMadeKeepsTheOldArchive)
{
    const QString path = archives.filePath(QStringLiteral("kept.qvb"));
    const QByteArray old = savedThroughCommand(path);
    ASSERT_FALSE(old.isEmpty());
    const size_t before = messages.shown().size();
    Slot(kFirstSlot).gChannelTable[1].ScaleLow = QStringLiteral("low");
    window.widgets().Trndsaveload[0]->trigger();
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_TRUE(messages.shown().back().text.startsWith(path + u'\n')) << messages.shown().back().text.toStdString();
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qvb")});
}

// A window its archive cannot hold, saved with the Save command, is refused before anything is
// written, the message naming the archive, the part of the window and why: comments past what one
// part of an archive can hold (350,000 comments of 4,096 three-byte characters, as a CSV file's
// comments may be: 4.3 GB of comment table, all one shared text, so that the test takes no
// gigabytes of memory), and a bar graph of more series than an archive of this window opens
// again. (Any count of comments is opened again: the load learns it from the comment table.)
// The archive saved before stays as it was, with nothing beside it, and the window keeps what it
// holds; as it was, it is saved again.
TEST_F(Archive, AWindowItsArchiveCannotHoldIsRefusedAtSaveBeforeAnythingIsWritten)
{
    // With the texts of the refusal.
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(815));
    TrMdiForm::unload();
    const QString path = archives.filePath(QStringLiteral("kept.qvb"));
    const QByteArray old = savedThroughCommand(path);
    ASSERT_FALSE(old.isEmpty());
    const int32_t points = Slot(kFirstSlot).gDataCount;
    const std::vector<std::array<QString, 4>> comments = window.comments();
    ASSERT_EQ(comments.size(), 1u);
    std::array<QString, 4> longest = comments.front();
    longest[2] = QString(datafiles::kCommentTextMost, QChar(0x65E5));
    std::vector<std::array<QString, 4>>& held = TrendWindowTestAccess::comments(window);
    platform::chart::Chart& bar = *window.widgets().Chart2D1[1];
    const int barSeries = bar.chartGroup().seriesCount();
    const int64_t mostSeries = ArchiveChartBounds(QStringLiteral("chart2d1_1.oc2"), windowCounts(kFirstSlot)).series;
    struct Case {
        const char* what;
        std::function<void()> change;
        int32_t part;
        int32_t why;
    };
    const Case cases[] = {
        {"comments past what a part of an archive holds", [&] { held.assign(350000, longest); }, 704, 813},
        {"a bar graph of more series than an archive of this window opens again",
         [&] { bar.chartGroup().setSeriesCount(int(mostSeries + 1)); }, 262, 814},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const size_t held_ = held.size();
        const size_t before = messages.shown().size();
        ASSERT_TRUE(fixtures::resetPeakMemory());
        const qint64 resident = fixtures::residentMemory();
        window.widgets().Trndsaveload[0]->trigger();
        EXPECT_LT(fixtures::peakMemory() - resident, qint64(512) << 20);
        ASSERT_EQ(messages.shown().size(), before + 1);
        const QString why = GetLangText(c.part) + QStringLiteral(": ") + GetLangText(c.why);
        EXPECT_EQ(messages.shown().back().text,
                  NamedRefusal(GetLangText(810), {path}, why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qvb")});
        EXPECT_EQ(held.size(), held_);
        EXPECT_EQ(Slot(kFirstSlot).gDataCount, points);
        held = comments;
        bar.chartGroup().setSeriesCount(barSeries);
    }
    const size_t before = messages.shown().size();
    window.widgets().Trndsaveload[0]->trigger();
    EXPECT_EQ(messages.shown().size(), before);
}

// An archive that cannot be written (a full disk, at each step of the write): the save names
// the file and the cause, and the archive saved before stays as it was, with nothing beside it.
TEST_F(Archive, SaveOnAFullDiskNamesTheArchiveAndWhy)
{
    const QString path = archives.filePath(QStringLiteral("kept.qvb"));
    const QByteArray old = savedThroughCommand(path);
    ASSERT_FALSE(old.isEmpty());
    for (const auto step : {platform::WriteStep::Create, platform::WriteStep::Write, platform::WriteStep::Sync,
                            platform::WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        const size_t before = messages.shown().size();
        platform::injectWriteFailure(step);
        window.widgets().Trndsaveload[0]->trigger();
        platform::clearWriteFailure();
        ASSERT_EQ(messages.shown().size(), before + 1);
        const QString text = messages.shown().back().text;
        EXPECT_EQ(text, GetLangText(760) + u'\n' + path + QStringLiteral(": ") + qt_error_string(ENOSPC));
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qvb")});
    }
}

// An archive whose data table states 16 GiB, with a head whose counts agree (a few bytes of real
// content), is named as damaged before the table takes memory for it: the load runs in a child
// process (this test alone) with 1 GiB of address space. The window stays empty.
TEST_F(Archive, TableStatingGigabytesIsRefusedBeforeItIsRead)
{
    const char* childMark = "PLOTWISE_ARCHIVE_STATED_TABLE_CHILD";
    if (qEnvironmentVariableIsSet(childMark)) {
        ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
        const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
        // 2^21 rows of 1024 column slots: 16 GiB of cells.
        QByteArray head(8, '\0');
        qToLittleEndian<qint32>((1 << 21) - 1, head.data());
        qToLittleEndian<qint32>(1023, head.data() + 4);
        const std::optional<int64_t> stated = clsStorage::FileBytesFromHead(head, 0);
        ASSERT_TRUE(stated);
        ASSERT_GT(*stated, int64_t(16) << 30);
        const QString path = archives.filePath(QStringLiteral("states16g.qvb"));
        // The table holds its head as one stored block but states its whole size.
        fixtures::DeflatedMember table = fixtures::storedBlock(head + QByteArray(64, '\0'));
        table.size = uint64_t(*stated);
        table.crc = 0;
        ASSERT_TRUE(fixtures::writeArchiveWithMember(path, parts, QStringLiteral("sprd1.ss2"), table));
        ASSERT_LT(QFileInfo(path).size(), 1 << 20);

        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        EXPECT_FALSE(other.ArchiveSaveLoad(1, path));
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, damagedText(path));
        EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
        EXPECT_EQ(other.spreadReadData().MaxRows(), 0);
        return;
    }
    fixtures::PassesAloneInAChild(childMark, "Archive.TableStatingGigabytesIsRefusedBeforeItIsRead");
}

// A window showing data opens an archive whose data table is sound but a member it cannot do
// without (a record of the window) is damaged: while the message is shown the window still holds
// its own table (what it repaints matches what its views describe); afterwards it is empty.
TEST_F(Archive, DamagedMemberLeavesTheWindowsTableUntilTheWindowEmpties)
{
    // The window's own data has more rows than the archive's table, so that a swap shows.
    fixtures::QvfFile longer = archiveSource();
    for (int i = 0; i < 30; ++i)
        longer.samples.push_back(longer.samples.back());
    ASSERT_EQ(load({longer}), LoadResult::Loaded);
    const QString good = save(window, QStringLiteral("longer.qvb"));
    ASSERT_EQ(load({archiveSource()}), LoadResult::Loaded);
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("good.qvb")));
    QByteArray stored;
    {
        // The archive with its members stored as they stand, one byte of the channels' record
        // changed: its CRC fails.
        const QString plain = archives.filePath(QStringLiteral("plain.qvb"));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(plain).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            const zip_int64_t index = zip_file_add(
                z, it.key().toUtf8().constData(),
                zip_source_buffer(z, it.value().constData(), zip_uint64_t(it.value().size()), 0), ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
        stored = fileBytes(plain);
    }
    const QByteArray list = parts[QStringLiteral("FileHeader.sys")];
    ASSERT_GT(list.size(), 64);
    const qsizetype at = stored.indexOf(list);
    ASSERT_GE(at, 0);
    stored[at + list.size() / 2] = char(stored[at + list.size() / 2] ^ 0x10);
    const QString damaged = archives.filePath(QStringLiteral("damaged.qvb"));
    fixtures::writeFileBytes(damaged, stored);

    // The other window shows the data first.
    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, good));
    const int32_t rows = other.spreadReadData().MaxRows();
    ASSERT_EQ(rows, 80);

    // The table the window holds while the message shows.
    int32_t rowsWhileShown = -1;
    const MessageBoxHook recorder = messageBoxHook();
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        rowsWhileShown = other.spreadReadData().MaxRows();
        recorder(box);
    });
    const size_t before = messages.shown().size();
    EXPECT_FALSE(other.ArchiveSaveLoad(1, damaged));
    boxes.reset();
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, refusedText(553, damaged));
    EXPECT_EQ(rowsWhileShown, rows);
    EXPECT_EQ(Slot(kSecondSlot).gDataCount, 0);
    EXPECT_EQ(other.spreadReadData().MaxRows(), 0);
}

namespace {

// A CSV file whose values are written at full precision (15 to 19 significant digits, as many
// programs write a double), of more rows than one piece of the loader's: every value is exact in
// the window, the chart's and the table's, each shown with every digit of its text; its archive
// brings every one back exact, with the same text. Channel D is a smooth signal whose cells all
// read as numbers of a few decimals (its cells alone would make a compact chart series).
TEST_F(Archive, FullPrecisionValuesAreExactAfterTheLoadAndTheArchive)
{
    constexpr int rows = 40000;
    const char* const shown[] = {"45.237955396219824", "-0.00012345678901234567", "1.234567890123456E-13",
                                 "1203636163289062", "-987654.3210987654", "6.02214076E+23"};
    std::mt19937_64 random(96);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("A"), QStringLiteral("u")},
                   {QStringLiteral("B"), QStringLiteral("u")},
                   {QStringLiteral("C"), QStringLiteral("u")},
                   {QStringLiteral("D"), QStringLiteral("u")}};
    constexpr int channels = 4;
    std::vector<std::array<QString, channels>> texts(rows);
    for (int row = 0; row < rows; ++row) {
        for (int ch = 0; ch < 3; ++ch) {
            char bytes[64];
            const double v = mantissa(random) * std::pow(10.0, int(random() % 12) - 5);
            const char* end = std::to_chars(bytes, bytes + sizeof bytes, v, ch == 1 ? std::chars_format::scientific
                                                                                   : std::chars_format::fixed)
                                  .ptr;
            texts[size_t(row)][size_t(ch)] = row < 6 ? QString::fromLatin1(shown[(row + ch) % 6])
                                             : row % 5 == 0 ? QString::number(row % 1000) // short values between
                                                            : QString::fromLatin1(bytes, qsizetype(end - bytes));
        }
        char smooth[64];
        const double d = 50 * std::sin(row / 1000.0 * 4) + 3;
        texts[size_t(row)][3] = QString::fromLatin1(smooth, std::to_chars(smooth, smooth + sizeof smooth, d).ptr - smooth);
        csv.rows.push_back({texts[size_t(row)][0], texts[size_t(row)][1], texts[size_t(row)][2], texts[size_t(row)][3]});
    }
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("full.csv"), csv.build())}));
    const QString separator = platform::userLocale().decimalSeparator;
    const auto expectExact = [&](frmScrollTime& w) {
        const clsStorage& table = w.spreadReadData();
        ASSERT_EQ(table.MaxRows(), rows);
        for (int row = 1; row <= rows; ++row) {
            for (int ch = 1; ch <= channels; ++ch) {
                const QByteArray text = texts[size_t(row - 1)][size_t(ch - 1)].toLatin1();
                double expected = 0.0;
                ASSERT_EQ(std::from_chars(text.constData(), text.constData() + text.size(), expected).ec, std::errc());
                double value = NAN;
                ASSERT_TRUE(table.GetNumber(2 * ch, row, value));
                ASSERT_EQ(value, expected) << text.constData();
                ASSERT_EQ(w.widgets().Chart2D1[0]->chartGroup().series(ch).y(row), expected) << text.constData();
            }
        }
        for (int row = 1; row <= 6; ++row) {
            for (int ch = 1; ch <= channels; ++ch) {
                QString text;
                ASSERT_TRUE(table.GetText(2 * ch, row, text));
                EXPECT_EQ(text, QString(texts[size_t(row - 1)][size_t(ch - 1)]).replace(u'.', separator)) << row << " " << ch;
            }
        }
    };
    expectExact(window);
    const QString archive = save(window, QStringLiteral("full.qvb"));
    {
        frmScrollTime other(kSecondSlot);
        ASSERT_TRUE(other.ArchiveSaveLoad(1, archive));
        expectExact(other);
    }
    // Without the chart's state (damaged), the chart takes the numbers of the table again.
    QMap<QString, QByteArray> parts = members(archive);
    parts[QStringLiteral("chart2d1_0.oc2")] = QByteArray("damaged");
    const QString withoutChart = archives.filePath(QStringLiteral("full without chart.qvb"));
    ASSERT_TRUE(writeArchiveMembers(withoutChart, memberList(parts)));
    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, withoutChart));
    expectExact(other);
}

// Numbers longer than a cell in every arrangement a CSV column can hold them (in every row, in most
// rows of a run of rows and none after, in a row here and there), over more rows than a run, keep
// every digit in the window that opens the file and in the window that opens its archive: the
// table's texts in the user's decimal separator and the chart's values, exact.
TEST_F(Archive, EveryDigitOfNumbersLongerThanACellComesBackHoweverManyAColumnHolds)
{
    constexpr int kRows = 20000;
    const auto shortest = [](double v) {
        char text[32];
        return QString::fromLatin1(text, std::to_chars(text, text + sizeof text, v).ptr - text);
    };
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("Every"), QStringLiteral("u")},
                   {QStringLiteral("Some"), QStringLiteral("u")},
                   {QStringLiteral("First"), QStringLiteral("u")}};
    size_t wide = 0;
    for (int r = 0; r < kRows; ++r) {
        const double v = 100.0 + 50.0 * std::sin(r * 0.001);
        const QStringList row = {shortest(v), r % 97 == 0 ? shortest(v / 7.0) : QString::number(r % 50) + QStringLiteral(".5"),
                                 r < 12000 ? shortest(-v / 3.0) : QStringLiteral("7.25")};
        for (const QString& text : row)
            wide += text.size() > 8 ? 1 : 0;
        csv.rows.push_back(row);
    }
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("digits.csv"), csv.build())}));
    const auto expectEveryDigit = [&](frmScrollTime& w) {
        const clsStorage& table = w.spreadReadData();
        ASSERT_EQ(table.MaxRows(), kRows);
        EXPECT_EQ(table.WideNumberCount(), wide);
        const platform::chart::ChartGroup group = w.widgets().Chart2D1[0]->chartGroup();
        const QString separator = platform::userLocale().decimalSeparator;
        for (int row = 1; row <= kRows; ++row) {
            for (int ch = 1; ch <= 3; ++ch) {
                const QString& written = csv.rows[size_t(row - 1)][ch - 1];
                const QByteArray bytes = written.toLatin1();
                double exact = 0.0;
                std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), exact);
                QString text;
                ASSERT_TRUE(table.GetText(2 * ch, row, text));
                ASSERT_EQ(text, QString(written).replace(u'.', separator)) << "channel " << ch << " row " << row;
                ASSERT_EQ(group.series(ch).y(row), exact) << "channel " << ch << " row " << row;
            }
        }
    };
    expectEveryDigit(window);
    const QString archive = save(window, QStringLiteral("digits.qvb"));
    frmScrollTime other(kSecondSlot);
    ASSERT_TRUE(other.ArchiveSaveLoad(1, archive));
    expectEveryDigit(other);
}

// A window of numbers longer than a cell of its data table keeps them in a member of their own.
// Without it (an archive of an earlier build) the archive opens as before, with the numbers as
// the cells hold them; a member no load knows is passed by, as an earlier build passes this one
// by. A member of the numbers that does not hold what it states is damage of the data.
TEST_F(Archive, NumbersLongerThanACellComeBackAndTheirArchiveOpensWithoutOrBesideTheirMember)
{
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("Peta"), QStringLiteral("u")}, {QStringLiteral("Neg"), QStringLiteral("u")}};
    csv.rows = {{QStringLiteral("1203636163289062"), QStringLiteral("-123.4567")}, {QStringLiteral("2"), QStringLiteral("-1.5")}};
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("wide.csv"), csv.build())}));
    const QMap<QString, QByteArray> parts = members(save(window, QStringLiteral("wide.qvb")));
    ASSERT_TRUE(parts.contains(kWideMember));
    const QByteArray wide = parts[kWideMember];

    const std::vector<double> whole = {1203636163289062, -123.4567, 2, -1.5};
    const std::vector<double> cells = {1.2E+15, -123.457, 2, -1.5};
    QByteArray countLies = wide;
    countLies[16] = char(0x7F); // a count of numbers far beyond the bytes
    struct Case {
        const char* name;
        QMap<QString, QByteArray> members;
        bool opens;
        std::vector<double> values;
    };
    QMap<QString, QByteArray> without = parts;
    without.remove(kWideMember);
    QMap<QString, QByteArray> beside = parts;
    beside[QStringLiteral("Later.sys")] = QByteArray("a member of a later build");
    QMap<QString, QByteArray> cutShort = parts;
    cutShort[kWideMember].chop(1);
    QMap<QString, QByteArray> lying = parts;
    lying[kWideMember] = countLies;
    // The numbers in the form an earlier build saved them, and so with a number rewritten: its
    // cell, "-123.457", does not show it.
    QMap<QString, QByteArray> earlier = parts;
    earlier[kWideMember] = fixtures::wideNumbersEarlierForm(2, 4, {{2, 1, 0, 1203636163289062.0}, {4, 1, 4, -123.4567}});
    QMap<QString, QByteArray> rewritten = parts;
    rewritten[kWideMember] = fixtures::wideNumbersEarlierForm(2, 4, {{2, 1, 0, 1203636163289062.0}, {4, 1, 4, -124.4567}});
    const Case cases[] = {{"as saved", parts, true, whole},
                          {"without the member", without, true, cells},
                          {"beside a member of a later build", beside, true, whole},
                          {"as an earlier build saved it", earlier, true, whole},
                          {"member cut short", cutShort, false, {}},
                          {"member stating more numbers", lying, false, {}},
                          {"a number its cell does not show", rewritten, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = archives.filePath(QStringLiteral("case.qvb"));
        QFile::remove(path);
        ASSERT_TRUE(writeArchiveMembers(path, memberList(c.members)));
        frmScrollTime other(kSecondSlot);
        const size_t before = messages.shown().size();
        ASSERT_EQ(other.ArchiveSaveLoad(1, path), c.opens);
        if (!c.opens) {
            // Damage of the data table, named as every member fault is.
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, refusedText(553, path));
            continue;
        }
        std::vector<double> values;
        for (int row = 1; row <= 2; ++row) {
            for (int ch = 1; ch <= 2; ++ch)
                values.push_back(other.widgets().Chart2D1[0]->chartGroup().series(ch).y(row));
        }
        EXPECT_EQ(values, c.values);
    }
}

} // namespace
