// The analysis archive of a trend window: one zip file holding the window's data table, chart
// states, value list, comments, per-window records and view state. Saving hands each member to
// the archive as it is made (compressed on the program's threads meanwhile) and writes a new
// archive renamed over the old one; loading takes the known members into a private temporary
// folder and restores the window from them.

#include "platform/files/PathChecks.h"
#include "datafiles/TrendSlot.h"
#include "workspace/WindowSlots.h"
#include "datafiles/ArchiveGenerations.h"
#include "datafiles/ArchiveMembers.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/CommentText.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/clsLibrary.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/SaveFolders.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/zip/Zip.h"
#include "trendwindow/ArchiveBounds.h"
#include "trendwindow/ArchiveRecordTimes.h"
#include "trendwindow/ArchiveShown.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/CircleArchive.h"
#include "trendwindow/LoadSequence.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"
#include "workspace/UnreadableFiles.h"

#include <QAction>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <limits>
#include <array>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using platform::chart::AxisId;
using platform::chart::Chart;

namespace {

const QString kArchiveTrendChart = QStringLiteral("chart2d1_0.oc2");
const QString kArchiveBarChart = QStringLiteral("chart2d1_1.oc2");
const QString kArchiveDataTable = QStringLiteral("sprd1.ss2");
// The numbers of the data table too long for its cells (clsStorage::SaveWideNumbersTo); an
// archive without it holds none (and a load of an earlier program passes it by: its window shows
// the numbers as its cells keep them).
const QString kArchiveWideNumbers = QStringLiteral("WideNumbers.sys");
const QString kArchiveValueList = QStringLiteral("sprd2.ss2");
const QString kArchiveComments = QStringLiteral("Message.ss2");
const QString kArchivePenData = QStringLiteral("PenData.sys");

const QString kArchiveWindowRecord = QStringLiteral("TrndParaSet.sys");

// The members a load cannot do without, in the order they are checked.
const QStringList kArchiveRequiredMembers = {
    kArchiveTrendChart,
    kArchiveBarChart,
    kArchiveWindowRecord,
    QStringLiteral("SaveParaData.sys"),
    QStringLiteral("FileHeader.sys"),
    QStringLiteral("AlmStyle.sys"),
    kArchiveDataTable,
    kArchiveValueList};

// The archive was not saved: its file could not be written (named after it with the cause).
constexpr int32_t kTextArchiveNotSaved = 760;
// The archive was not saved: it would not open again as the window is (named after it with the
// part of the window and why).
constexpr int32_t kTextArchiveCannotHold = 810;
// Why: a part takes more than the load gives it for the window; a part passes what a field of its
// file can state; a part holds more rows, series, points or labels than the load takes for the
// window.
constexpr int32_t kTextPartPassesItsBound = 811;
constexpr int32_t kTextPartPassesItsFile = 813;
constexpr int32_t kTextPartHoldsTooMuch = 814;
// The window's data and records, as a part of it.
constexpr int32_t kTextWindowData = 815;
// The window would hold more points than a window shows.
constexpr int32_t kTextWindowTooManyPoints = 578;
// The parts of a window an archive load may reset, as the message names them.
constexpr int32_t kTextPenStrokes = 703;
constexpr int32_t kTextComments = 704;
constexpr int32_t kTextValueList = 705;
constexpr int32_t kTextCirclePages = 706;
constexpr int32_t kTextShownState = 720;
constexpr int32_t kTextChannelScales = 801;
// The parts, in the order a message names them: the trend and bar graphs, the value list, the
// comments, the pen strokes, the batch information, the pages of the circular display, the
// display settings (scale mode, side panel, calculation lines), the channels' scales.
constexpr std::array<int32_t, 9> kArchivePartTexts = {210, 262, kTextValueList, kTextComments, kTextPenStrokes, 420,
                                                      kTextCirclePages, kTextShownState, kTextChannelScales};

// What the members `limits` may hold together once taken out: each its own bound.
int64_t limitsTotal(const QList<platform::zip::MemberLimit>& limits)
{
    int64_t total = 0;
    for (const platform::zip::MemberLimit& limit : limits)
        total += limit.maxBytes;
    return total;
}

// A chart state's head: the size it states when the head is one of a chart state.
std::optional<int64_t> chartStateHeadSize(const QByteArray& head, int64_t stated)
{
    return platform::chart::IsStateHead(head) ? std::optional<int64_t>(stated) : std::nullopt;
}

// A grid file's head: the length it tells, when its shape is within `shapeFits`.
using GridFits = std::function<bool(const platform::GridFileHead&)>;
std::function<std::optional<int64_t>(const QByteArray&, int64_t)> gridHeadSize(GridFits shapeFits)
{
    return [shapeFits](const QByteArray& bytes, int64_t) -> std::optional<int64_t> {
        const std::optional<platform::GridFileHead> head = platform::gridFileHead(bytes);
        if (!head || !shapeFits(*head))
            return std::nullopt;
        return int64_t(head->length);
    };
}

// The records of the window, taken out first: what the other members may hold follows from the
// counts they give. Each may hold its record size (of either generation); a record that states
// more, or unpacks to more than it states, is damaged.
QList<platform::zip::MemberLimit> archiveRecordLimits()
{
    const auto record = [](const QString& name, int64_t oldBytes, int64_t bytes) {
        return platform::zip::MemberLimit{name, std::max(oldBytes, bytes), 0, {}};
    };
    return {
        record(kArchiveWindowRecord, TrndParaSetOld::RecordBytes, TrndParaSet::RecordBytes),
        record(QStringLiteral("FileHeader.sys"), FileHeaderSysOld::RecordBytes, FileHeaderSys::RecordBytes),
        record(QStringLiteral("SaveParaData.sys"), SaveParaDataOld::RecordBytes, SaveParaData::RecordBytes),
        record(QStringLiteral("AlmStyle.sys"), AlmStyleOld::RecordBytes, AlmStyle::RecordBytes),
    };
}

// The counts of the window a window record describes, which the bounds of the other members
// follow: at a load those of the record the archive holds, at a save those of the record saved.
ArchiveWindowCounts archiveWindowCounts(const TrndParaHead& head)
{
    ArchiveWindowCounts counts;
    counts.samples = head.DataCount;
    counts.channels = std::max(head.ChCount, head.DataChCount);
    return counts;
}

// The window record against the data table the archive carries, before any other member is
// unpacked or anything is sized from the record: Ok when the table's head (read in place, its
// rows and columns; nothing is sized from the size the archive states) holds exactly the samples
// and data channels of the record, and a window over them shows as many channels as the record;
// Damaged when it holds others or shows more, or the table states more than its stored bytes
// unpack to; NotZip when the record's counts are none a window has, or the table or its head
// cannot be read (the load fails as it would at them). What the table may state for the record
// is checked with the other members (ArchiveMemberMostBytes).
platform::zip::ExtractStatus archiveRecordAgainstTable(const QString& path, const TrndParaHead& record)
{
    using platform::zip::ExtractStatus;
    const auto channels = [](int16_t count) { return count >= 0 && count <= datafiles::kChannelEntries; };
    if (record.DataCount < 0 || !channels(record.ChCount) || !channels(record.DataChCount))
        return ExtractStatus::NotZip;
    platform::zip::MemberReader table(path, kArchiveDataTable);
    if (!table.open(QIODevice::ReadOnly))
        return table.overstated() ? ExtractStatus::Damaged : ExtractStatus::NotZip;
    const std::optional<clsStorage::FileShape> shape = clsStorage::FileShapeFromHead(table.read(clsStorage::FileHeadBytes));
    if (!shape)
        return ExtractStatus::NotZip;
    const bool fits = ArchiveRecordFitsTable(record.DataCount, record.ChCount, record.DataChCount, shape->rows, shape->cols);
    return fits ? ExtractStatus::Ok : ExtractStatus::Damaged;
}

// The rows of the archive's comment table that its window may hold (ArchiveCommentRows): as its
// head states them when the table's length holds them, read in place from the head alone; none
// when the archive holds no comment table, or one whose head is no grid file's or tells another
// length than the archive states (the table is then checked and left out by its limit).
int64_t archiveCommentRows(const QString& path)
{
    platform::zip::MemberReader member(path, kArchiveComments);
    if (!member.open(QIODevice::ReadOnly))
        return 0;
    const std::optional<platform::GridFileHead> head = platform::gridFileHead(member.read(platform::kGridFileHeadBytes));
    if (!head || int64_t(head->length) != member.size())
        return 0;
    return ArchiveCommentRows(head->rows, member.size());
}

// A grid member of the window, read in place: at most `maxBytes`, of the length its head tells,
// and of a shape within `fits`.
platform::zip::MemberLimit archiveGridLimit(const QString& name, int64_t maxBytes, GridFits fits)
{
    return {name, maxBytes, platform::kGridFileHeadBytes, gridHeadSize(std::move(fits)), true, true};
}

// The comment table: a row a comment, of four columns. Its load takes it first, as many rows as
// the table states (`counts` with those comments); the members whose bounds follow the comments
// are held to the rows it truly holds.
platform::zip::MemberLimit archiveCommentsLimit(const ArchiveWindowCounts& counts)
{
    const int64_t mostComments = counts.mostComments();
    return archiveGridLimit(kArchiveComments, ArchiveMemberMostBytes(kArchiveComments, counts),
                            [mostComments](const auto& head) { return head.rows <= mostComments && head.cols <= 16; });
}

// What the other members may hold for the window the records and the comments read describe
// (ArchiveMemberMostBytes): the batch record what the window's can take; the data table what its
// counts give, and no more than a window's table of its samples writes (it is read in place,
// straight into the window's table). The pen strokes, chart states and value list are read in
// place too, each decoded as it is unpacked, section by section. A member the window can do
// without that states more than its bound, or whose head is not of its kind, is left in the
// archive and reset, as is one that unpacks to more than it states; the data table is damaged.
// The comments (archiveCommentsLimit) and the pages of the circular display
// (archiveCirclePagesLimit) are not checked here.
QList<platform::zip::MemberLimit> archiveMemberLimits(const ArchiveWindowCounts& counts)
{
    using platform::zip::MemberLimit;
    const auto bound = [&counts](const QString& name) { return ArchiveMemberMostBytes(name, counts); };
    const auto chart = [&bound](const QString& name) {
        return MemberLimit{name, bound(name), platform::chart::kStateHeadBytes, &chartStateHeadSize, true, true};
    };
    const int64_t listRows = counts.channels + 4;
    return {
        {kArchivePenData, bound(kArchivePenData), 0, {}, true, true},
        {QStringLiteral("BatchInfo.sys"), clsBatchInfo::kMostFileBytes, 0, {}, false, true},
        {kArchiveShownMember, kArchiveShownMostBytes, 0, {}, false, true},
        chart(kArchiveTrendChart),
        chart(kArchiveBarChart),
        archiveGridLimit(kArchiveValueList, bound(kArchiveValueList),
                         [listRows](const auto& head) { return head.rows <= listRows && head.cols <= 16; }),
        {kArchiveDataTable, bound(kArchiveDataTable), clsStorage::FileHeadBytes, &clsStorage::FileBytesFromHead, true},
        {kArchiveWideNumbers, bound(kArchiveWideNumbers), 0, {}, true},
    };
}

// The pages of the circular display: as many cells as the window shows, a grid file of a column
// a channel and no more rows than the window's points, read in place only when the window is
// loaded in that form.
platform::zip::MemberLimit archiveCirclePagesLimit(int16_t w)
{
    const int32_t channels = Slot(w).gChCount;
    const int32_t points = Slot(w).gDataCount;
    return archiveGridLimit(kCrlDataMember, CrlDataMostBytes(channels, points),
                            [channels, points](const auto& head) { return head.cols == channels && head.rows <= points; });
}

frmScrollTime::ArchiveDialogHook& archiveDialogHook()
{
    static frmScrollTime::ArchiveDialogHook hook;
    return hook;
}

// The extraction folder of the folder table points at a private folder while one load runs.
class ArchiveExtractFolder {
public:
    explicit ArchiveExtractFolder(const QString& folder) : m_old(gPath[2]) { gPath[2] = folder; }
    ~ArchiveExtractFolder() { gPath[2] = m_old; }
    ArchiveExtractFolder(const ArchiveExtractFolder&) = delete;
    ArchiveExtractFolder& operator=(const ArchiveExtractFolder&) = delete;

private:
    QString m_old;
};

// Members of the older 128-channel generation are converted into the current layout in place.
template <class Member>
bool archiveMemberToCurrent()
{
    Member member;
    if (!member.CheckOldFileSize())
        return true;
    return member.ReadFile() && member.CopyStructure() && member.WriteFile();
}

bool archiveOlderGenerationConvert()
{
    if (ArchiveOldFormat())
        return true;
    return archiveMemberToCurrent<clsAlmStyle>() && archiveMemberToCurrent<clsFileHeader>() &&
           archiveMemberToCurrent<clsSaveParaData>() && archiveMemberToCurrent<clsTrndParaSet>();
}

// The comment rows of a comment table (columns time, milliseconds, text, display position).
std::vector<std::array<QString, 4>> archiveCommentRows(const TextTable& table)
{
    std::vector<std::array<QString, 4>> rows;
    for (int row = 1; row <= table.rowCount(); ++row) {
        std::array<QString, 4> cells;
        for (int c = 0; c < 4; ++c)
            cells[size_t(c)] = table.cell(row, c + 1);
        rows.push_back(cells);
    }
    return rows;
}

// Whether a comment row is a comment: it holds a text in one of its cells. A row of empty cells
// is none; its table writes no cell of it, and the archive keeps no row of it.
bool archiveCommentHolds(const std::array<QString, 4>& row)
{
    return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
}

// The comment rows of a comment member, read cell by cell: a cell no longer than any text a user
// can give is taken, its text cut to what a window keeps of a comment (as a recorder file's
// longer comment is). A row is added as its first cell with a text is read, and rows without one
// are none (archiveCommentHolds): the cells come row after row, so the rows never take more
// memory than the cells read give, whatever the table's head states. A longer cell, a row past
// the table's shape or before one read already, or any unsound record leaves the member unread.
bool archiveCommentRowsRead(QIODevice& member, std::vector<std::array<QString, 4>>& rows)
{
    constexpr qint64 kCellBytes = 64 * 1024;
    constexpr qint64 kOtherRecordBytes = 4 << 20;
    platform::GridCellReader reader;
    reader.mostTextBytes = kCellBytes;
    reader.mostOtherRecordBytes = kOtherRecordBytes;
    int64_t shapeRows = 0;
    int64_t lastRow = 0;
    reader.shape = [&rows, &shapeRows, &lastRow](int32_t, int32_t count) {
        rows.clear();
        shapeRows = count;
        lastRow = 0;
        return true;
    };
    reader.cell = [&rows, &shapeRows, &lastRow](int32_t col, int32_t row, QByteArrayView text) {
        if (row < 1 || col < 1 || col > 4 || text.isEmpty())
            return true;
        if (row > shapeRows || row < lastRow)
            return false;
        if (row > lastRow) {
            rows.emplace_back();
            lastRow = row;
        }
        rows.back()[size_t(col - 1)] = QString::fromUtf8(text).left(datafiles::kCommentTextMost);
        return true;
    };
    return platform::readGridFileCells(member, reader);
}

// The comments of `rows` into a comment table, a row each (rows that are no comment are left out).
void archiveCommentRowsPut(const std::vector<std::array<QString, 4>>& rows, TextTable& table)
{
    table.clear();
    int row = 0;
    for (const std::array<QString, 4>& comment : rows) {
        if (!archiveCommentHolds(comment))
            continue;
        ++row;
        for (int c = 0; c < 4; ++c)
            table.setCell(row, c + 1, comment[size_t(c)]);
    }
}

// The name of the part of a window a member holds (a text number), as a message names it when
// the member was reset.
int32_t archivePartText(const QString& member)
{
    if (member == kArchiveTrendChart)
        return 210;
    if (member == kArchiveBarChart)
        return 262;
    if (member == kArchiveValueList)
        return kTextValueList;
    if (member == kArchiveComments)
        return kTextComments;
    if (member == kCrlDataMember)
        return kTextCirclePages;
    if (member == u"BatchInfo.sys")
        return 420;
    if (member == kArchiveShownMember)
        return kTextShownState;
    return kTextPenStrokes;
}

// The bytes a member's fill writes, handed on while they stay within `most`: the write that
// would pass it fails, and `passed` hears once the bytes it would have made of the member. The
// first `keep` bytes are kept (the head).
class BoundedMemberDevice : public QIODevice {
public:
    BoundedMemberDevice(QIODevice& out, int64_t most, qsizetype keep, std::function<void(int64_t)> passed)
        : m_out(out), m_most(most), m_keep(keep), m_passed(std::move(passed))
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    int64_t written() const { return m_written; }
    const QByteArray& head() const { return m_head; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (length > m_most - m_written) {
            if (m_passed)
                std::exchange(m_passed, {})(m_written + length);
            return -1;
        }
        if (m_head.size() < m_keep)
            m_head.append(data, qsizetype(std::min<qint64>(length, m_keep - m_head.size())));
        m_written += length;
        return m_out.write(data, length) == length ? length : -1;
    }

private:
    QIODevice& m_out;
    int64_t m_most;
    qsizetype m_keep;
    std::function<void(int64_t)> m_passed;
    QByteArray m_head;
    int64_t m_written = 0;
};

// What an archive being saved holds, checked as its members are made against what its load will
// take, with the very limits the load gives them (archiveRecordLimits, archiveCommentsLimit and
// archiveMemberLimits for the counts of the window record saved and the comments saved,
// archiveCirclePagesLimit), so that the window is never saved into an archive that will not open
// again as it is: each member within its limit, and a member whose head the load asks its size of
// telling it. A member passing its limit is stopped where it passes it; the save is then refused
// with `refusal` (the part of the window and why), before anything is written.
class ArchiveSaveCheck {
public:
    // `comments`: the comments of the comment table saved (archiveCommentHolds), as many as its
    // load reads from that table.
    ArchiveSaveCheck(platform::zip::MemberSink out, int16_t w, int64_t comments)
        : m_out(std::move(out)), m_window(w), m_comments(comments)
    {
    }

    // The members go through the check on their way to the archive.
    platform::zip::MemberSink sink()
    {
        return [this](const QString& name, const platform::zip::MemberFill& fill) { return add(name, fill); };
    }
    // Whether a member of `bytes` (known before it is made) fits its limits; else refused.
    bool fits(const QString& name, int64_t bytes)
    {
        const platform::zip::MemberLimit limit = limitOf(name);
        if (bytes > limit.maxBytes)
            refuse(name, GetLangText(kTextPartPassesItsBound).arg(megabytes(limit.maxBytes)));
        return refusal.isEmpty();
    }
    // The save is refused at the member `name` for `why`: the first refusal is kept.
    void refuse(const QString& name, const QString& why)
    {
        if (refusal.isEmpty())
            refusal = partName(name) + QStringLiteral(": ") + why;
    }
    // The counts of the window, as the record saved gives them (the window record is the first
    // member saved), and its comments.
    const ArchiveWindowCounts& counts() const { return m_counts; }

    QString refusal;

private:
    platform::zip::MemberLimit limitOf(const QString& name) const
    {
        for (const platform::zip::MemberLimit& limit : archiveRecordLimits()) {
            if (limit.name == name)
                return limit;
        }
        if (name == kCrlDataMember)
            return archiveCirclePagesLimit(m_window);
        if (name == kArchiveComments)
            return archiveCommentsLimit(m_counts);
        for (const platform::zip::MemberLimit& limit : archiveMemberLimits(m_counts)) {
            if (limit.name == name)
                return limit;
        }
        // A member the load does not take is not held to anything.
        return {name, std::numeric_limits<int64_t>::max(), 0, {}};
    }
    bool add(const QString& name, const platform::zip::MemberFill& fill)
    {
        if (!refusal.isEmpty())
            return false;
        const platform::zip::MemberLimit limit = limitOf(name);
        const bool record = name == kArchiveWindowRecord;
        int64_t written = 0;
        QByteArray head;
        const bool made = m_out(name, [&](QIODevice& device) {
            BoundedMemberDevice bounded(device, limit.maxBytes,
                                        record ? qsizetype(TrndParaSet::RecordBytes) : qsizetype(limit.headBytes),
                                        [&](int64_t bytes) { fits(name, bytes); });
            const bool filled = fill(bounded);
            written = bounded.written();
            head = bounded.head();
            return filled;
        });
        if (!made)
            return false;
        if (limit.sizeFromHead && (head.size() < limit.headBytes || limit.sizeFromHead(head, written) != written)) {
            refuse(name, GetLangText(kTextPartHoldsTooMuch));
            return false;
        }
        if (record) {
            auto saved = std::make_unique<TrndParaSet>();
            if (!records::decodeRecord(head, *saved)) {
                refuse(name, GetLangText(kTextPartHoldsTooMuch));
                return false;
            }
            m_counts = archiveWindowCounts(saved->Head);
            m_counts.comments = m_comments;
        }
        return true;
    }
    static QString megabytes(int64_t bytes) { return QString::number(bytes >> 20); }
    static QString partName(const QString& name)
    {
        const QList<platform::zip::MemberLimit> records = archiveRecordLimits();
        const bool data = name == kArchiveDataTable || name == kArchiveWideNumbers ||
                          std::any_of(records.begin(), records.end(), [&name](const auto& limit) { return limit.name == name; });
        return GetLangText(data ? kTextWindowData : archivePartText(name));
    }

    platform::zip::MemberSink m_out;
    int16_t m_window;
    int64_t m_comments;
    ArchiveWindowCounts m_counts;
};

} // namespace

void frmScrollTime::setArchiveDialogHook(ArchiveDialogHook hook) { archiveDialogHook() = std::move(hook); }

QString frmScrollTime::ArchiveFileAsk(bool save)
{
    if (archiveDialogHook())
        return archiveDialogHook()(save);
    // Both dialogs start where the last archive was saved or opened, else beside the data; a save
    // suggests the data file's name.
    return AskFileOfKind(SaveKind::Archive, this, QString(), QStringLiteral("QVB|*.qvb"), mFiles.mFileNames.value(0),
                         QStringLiteral("qvb"), !save);
}

namespace {

// An archive is always saved as "*.qvb": the selection dialog and the archive chooser list only
// those.
QString withArchiveExtension(const QString& path)
{
    return path.isEmpty() || path.endsWith(QStringLiteral(".qvb"), Qt::CaseInsensitive) ? path
                                                                                         : path + QStringLiteral(".qvb");
}

} // namespace

bool frmScrollTime::ArchiveFilesExist(const QStringList& elsewhere) const
{
    return std::all_of(kArchiveRequiredMembers.begin(), kArchiveRequiredMembers.end(), [&elsewhere](const QString& name) {
        return name == kArchiveDataTable || elsewhere.contains(name) || QFileInfo(gPath[2] + name).isFile();
    });
}

bool frmScrollTime::ArchiveSaveLoad(int16_t mode, QString name)
{
    QString opened;
    try {
        if (mode == 0) {
            const QString path = withArchiveExtension(ArchiveFileAsk(true));
            return path.isEmpty() || ArchiveSave(path);
        }
        opened = name.isEmpty() ? ArchiveFileAsk(false) : name;
        return opened.isEmpty() || ArchiveLoad(opened);
    } catch (const vb::Error& e) {
        // A chart or control refused a value on the way: the window is left as after a failure.
        ShowProgress(false, mWindowNo, false, 0);
        if (opened.isEmpty()) {
            ShowMessage(2, QString::number(e.number()) + u':' + QString::fromUtf8(e.what()), QString());
            return false;
        }
        // The value came from the archive being opened (its checks let no other through): the
        // archive is damaged, and the window shows nothing of it, however far the load went.
        mComments.clear();
        LoadEndEmpty();
        ShowMessage(2, UnreadableMessage({{opened, unreadable::kDamaged}}), QString());
        return false;
    }
}

void frmScrollTime::CommentsKeep() { mComments = archiveCommentRows(TrMdiForm::instance().MessageSet); }

void frmScrollTime::CommentsToTable() const { archiveCommentRowsPut(mComments, TrMdiForm::instance().MessageSet); }

bool frmScrollTime::ArchiveSave(const QString& path)
{
    // The program's end waits for the save, its progress shown, until it has ended.
    const platform::SaveUnderway save;
    const int16_t w = mWindowNo;
    UnloadWindowForms(w, true);
    // The window is held from the save's first turn to its end, whether its progress window shows
    // or not (it closes before a failure's message).
    const WindowHold hold(*this, WindowHold::Close::Refused);
    ShowProgress(true, w, false, 0);
    // Each member goes to the archive as it is made; its bytes are compressed on the program's
    // threads while the next ones are made.
    platform::clearLastWriteFailure();
    platform::zip::ArchiveWriter archive(path);
    // The wide numbers' rests repeat little beyond runs of a byte.
    archive.setPacking(kArchiveWideNumbers, platform::zip::Packing::Numbers);
    // Each member within what the archive's load will take for this window: a window it cannot
    // hold is refused, naming the part that passes and why, before anything is written.
    ArchiveSaveCheck check(archive.sink(), w, std::count_if(mComments.begin(), mComments.end(), archiveCommentHolds));
    const platform::zip::MemberSink out = check.sink();
    const auto chartState = [this, &check](int index, const QString& name) {
        return [this, &check, index, name](QIODevice& device) {
            if (ui.Chart2D1[index]->saveState(device, ArchiveChartBounds(name, check.counts())))
                return true;
            check.refuse(name, GetLangText(kTextPartHoldsTooMuch));
            return false;
        };
    };
    // A grid member is measured before it is made.
    const auto grid = [&check, &out](const QString& name, const platform::GridSheet& sheet) {
        const std::optional<qint64> bytes = platform::gridFileSize(sheet, false);
        if (!bytes)
            check.refuse(name, GetLangText(kTextPartPassesItsFile));
        return bytes && check.fits(name, *bytes) && out(name, MemberBytes(sheet.fileBytes()));
    };
    bool ok = SaveTrndParaSet(w, out) && SaveFileHeader(w, out) && ViewStateSave(out) && AlmStyleSave(out) &&
              SavePenData(w, out) && mBatchInfo.Save(out) &&
              out(kArchiveShownMember, MemberBytes(ArchiveShownBytes(ArchiveShownTake())));
    // The pages of the circular display only while it is shown.
    ok = ok && (!trendview::IsCircular(*ui.Chart2D1[0]) || SaveCrlData(w, mPageData, out));
    ok = ok && out(kArchiveTrendChart, chartState(0, kArchiveTrendChart)) &&
         out(kArchiveBarChart, chartState(1, kArchiveBarChart)) &&
         out(kArchiveDataTable, [this](QIODevice& device) { return spreadReadData().SaveTo(device); }) &&
         (spreadReadData().WideNumberCount() == 0 ||
          out(kArchiveWideNumbers, [this](QIODevice& device) { return spreadReadData().SaveWideNumbersTo(device); })) &&
         grid(kArchiveValueList, ui.vaSpread2->sheet());
    if (ok) {
        // The member is the comment table as the loaders leave it, header row included.
        TextTable comments;
        TrMdiForm::instance().CommentHeadersWrite(comments);
        archiveCommentRowsPut(mComments, comments);
        ok = grid(kArchiveComments, comments);
    }
    if (!ok) {
        ShowProgress(false, w, false, 0);
        if (!check.refusal.isEmpty())
            ShowMessage(2, NamedRefusal(GetLangText(kTextArchiveCannotHold), {path}, check.refusal), QString());
        else
            ShowMessage(2, path + QStringLiteral("\r\n") + GetLangText(562), QString());
        return false;
    }
    // Compressing a large window takes a moment: the bar shows how far it is, and Cancel stops it
    // with the old archive (if any) left as it was.
    TakeLoadCancel(w);
    ShowProgress(true, w, true, 1);
    const QPointer<frmProgress> bar = gProgressWin[size_t(w - 1)];
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool cancelled = false;
    const bool written = archive.finish(
        [&bar](double done) {
            if (bar)
                bar->SetValue(int(done * 100));
        },
        [&] {
            if (sinceEvents.elapsed() >= frmProgress::kRepaintIntervalMs) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            cancelled = cancelled || TakeLoadCancel(w);
            return cancelled;
        });
    ShowProgress(false, w, false, 0);
    if (cancelled)
        return false;
    if (!written) {
        // The file that could not be written, and why (a full disk, a folder gone).
        const platform::WriteFailure failure = platform::lastWriteFailure();
        if (failure.path.isEmpty())
            ShowMessage(2, path + QStringLiteral("\r\n") + GetLangText(562), QString());
        else if (failure.renameAsked)
            ShowMessage(2, WithWriteCause(path), QString());
        else
            ShowMessage(2,
                        GetLangText(kTextArchiveNotSaved) + u'\n' + failure.path + QStringLiteral(": ") +
                            (failure.notAnswering ? GetLangText(994) : failure.reason),
                        QString());
        return false;
    }
    TitleRolaction();
    return true;
}

// What the steps of one archive load hand on to each other.
struct ArchiveLoadRun {
    QString path;
    // A private folder of our naming: removed on every way out of the load, and at the next start
    // when the program was killed in between.
    QTemporaryDir folder{QDir::tempPath() + u'/' + platform::temporaryPrefix(QStringLiteral("plotwise-archive")) +
                         QStringLiteral("XXXXXX")};
    // The counts of the window the archive holds (its record "TrndParaSet.sys").
    ArchiveWindowCounts counts;
    // The parts of the window (text numbers of their names) whose members could not be read or
    // were left out: they take their defaults, and the user is told once the window shows.
    QList<int32_t> resetParts;
    void reset(int32_t part)
    {
        if (!resetParts.contains(part))
            resetParts << part;
    }
    // The members read in place (decoded as they are unpacked) that the archive holds within
    // their bounds.
    QStringList inPlace;
    // The chart states of the trend chart and the bar graph, read while the data table is.
    std::optional<Chart::ReadState> trendState;
    std::optional<Chart::ReadState> barState;
    // The comments of the archive's comment table, read before the chart states that mark them.
    std::vector<std::array<QString, 4>> comments;
    // The data table was read whole from the archive.
    bool tableRead = false;
    PenData pen;
    bool circular = false;
    int32_t circlePage = 0;
    bool placingA = false;
    bool placingB = false;
    // What the window showed beyond its records and chart states (nothing in an archive of an
    // earlier build).
    std::optional<ArchiveShown> shown;
    // The Y range as the saved chart state gave it, and whether it is the window's again: a
    // percent range of per-channel scales is not put back on axes of values.
    bool yRangeKept = true;
    double yMax = 0.0;
    double yMin = 0.0;
    bool yMaxAuto = false;
    bool yMinAuto = false;
    // The channels whose scale ends in the window record are no scale (NaN, infinite ...), and the
    // range of their values they take instead (low and high texts), once the graph drew them.
    std::vector<int16_t> scalesLeftOut;
    std::vector<std::pair<QString, QString>> scalesOfData;
};

namespace {

void archiveYRangeBack(Chart& trend, const ArchiveLoadRun& run)
{
    if (!run.yRangeKept)
        return;
    platform::chart::Axis y = trend.axis(AxisId::Y);
    y.setMax(run.yMax);
    y.setMin(run.yMin);
    y.setMaxAutomatic(run.yMaxAuto);
    y.setMinAutomatic(run.yMinAuto);
}

} // namespace

namespace {

enum class InPlaceRead { Missing, Read, Unreadable };

// A member read in place by `read`, decoded as it is unpacked: missing when the archive does not
// hold it within its bound `mostBytes` (or it was reset already); read when `read` took it
// whole, and the member held exactly the bytes it states with its CRC.
InPlaceRead archiveMemberRead(const ArchiveLoadRun& run, const QString& name, int64_t mostBytes,
                              const std::function<bool(QIODevice&)>& read)
{
    if (!run.inPlace.contains(name))
        return InPlaceRead::Missing;
    platform::zip::MemberReader member(run.path, name, mostBytes);
    if (!member.open(QIODevice::ReadOnly))
        return InPlaceRead::Unreadable;
    bool read_ = false;
    try {
        read_ = read(member) && member.pos() == member.size() && member.complete();
    } catch (const std::bad_alloc&) {
        read_ = false;
    }
    return read_ ? InPlaceRead::Read : InPlaceRead::Unreadable;
}

// The same within the bound of its kind for the window (ArchiveMemberMostBytes).
InPlaceRead archiveMemberRead(const ArchiveLoadRun& run, const QString& name, const std::function<bool(QIODevice&)>& read)
{
    return archiveMemberRead(run, name, ArchiveMemberMostBytes(name, run.counts), read);
}

// The comments of the archive's comment table into `run`, read in place before the members whose
// bounds follow them, and those bounds held to the rows it truly holds; a table that cannot be
// read or passes its limit is left out and its part named. False when the archive cannot be read.
bool archiveCommentsTake(ArchiveLoadRun& run)
{
    // The table is checked within what its head states, when its length holds that many rows.
    ArchiveWindowCounts stated = run.counts;
    stated.comments = archiveCommentRows(run.path);
    const platform::zip::MemberLimit limit = archiveCommentsLimit(stated);
    const platform::zip::ExtractResult checked = platform::zip::checkLimitedMembers(run.path, {limit}, limit.maxBytes);
    if (checked.status != platform::zip::ExtractStatus::Ok)
        return false;
    run.inPlace += checked.inPlace;
    std::vector<std::array<QString, 4>> comments;
    const InPlaceRead read = archiveMemberRead(run, kArchiveComments, limit.maxBytes, [&comments](QIODevice& member) {
        return archiveCommentRowsRead(member, comments);
    });
    if (read == InPlaceRead::Unreadable || !checked.reset.isEmpty())
        run.reset(archivePartText(kArchiveComments));
    run.comments = read == InPlaceRead::Read ? std::move(comments) : std::vector<std::array<QString, 4>>{};
    // The window holds the comments read: what follows them is held to these.
    run.counts.comments = int64_t(run.comments.size());
    return true;
}

} // namespace

bool frmScrollTime::ArchiveLoad(QString path)
{
    const int16_t w = mWindowNo;
    const QScopedValueRollback<bool> archiveLoading(mArchiveLoading, true);
    if (!FileExistsEx(path)) {
        ShowMessage(2, NamedRefusal(GetLangText(106), {path}), QString());
        CaptionAtLoadEnd(false);
        return false;
    }
    // Titled with the archive's name, however it was opened.
    Slot(w).gWindowTitle = gLib().getFileTitle(path);
    ArchiveLoadRun run;
    run.path = path;
    // The folder table's extraction folder is the private one while the load runs.
    std::optional<ArchiveExtractFolder> extractHere;
    if (run.folder.isValid())
        extractHere.emplace(run.folder.path() + u'/');

    LoadSteps steps;
    // An archive that cannot be taken out leaves the window empty, as every failure after it.
    steps.failedRead = LoadSteps::FailedRead::EmptiesWindow;
    steps.cancellable = false;
    steps.scalesFromData = false;
    steps.files = {path};
    const auto step = [](bool done) { return done ? LoadResult::Loaded : LoadResult::Refused; };
    steps.read = [&] { return step(ArchiveMembersTake(run)); };
    steps.fill = [&] { return step(ArchiveTablesFill(run)); };
    steps.afterBuild = [&] { return step(ArchiveViewRestore(run)); };
    steps.finish = [&] { ArchiveShownFinish(run); };
    steps.failed = [this] { mComments.clear(); };
    return RunLoad(steps) == LoadResult::Loaded;
}

bool frmScrollTime::ArchiveMembersTake(ArchiveLoadRun& run)
{
    const QString& path = run.path;
    platform::zip::ExtractStatus refusal = platform::zip::ExtractStatus::NotZip;
    const auto fail = [&] {
        if (refusal == platform::zip::ExtractStatus::Damaged)
            LoadRefused(UnreadableMessage({{path, unreadable::kDamaged}}), 2);
        else
            LoadRefused(GetLangText(553), 2);
        return false;
    };
    if (!run.folder.isValid())
        return fail();
    // The window's records first: their counts tell what the other members may hold.
    const platform::zip::ExtractResult records =
        platform::zip::extractLimitedMembers(path, archiveRecordLimits(), run.folder.path(), limitsTotal(archiveRecordLimits()));
    refusal = records.status;
    if (records.status != platform::zip::ExtractStatus::Ok || !archiveOlderGenerationConvert())
        return fail();
    {
        auto window = std::make_unique<TrndParaSet>();
        if (records::loadRecordFile(gPath[2] + kArchiveWindowRecord, *window) != records::RecordLoad::Read) {
            refusal = platform::zip::ExtractStatus::NotZip;
            return fail();
        }
        // Times no window has (a start on no day the program's dates hold) are damage, named at
        // once: the window's times would fail in the middle of the load.
        if (!ArchiveRecordTimesShown(window->Head)) {
            refusal = platform::zip::ExtractStatus::Damaged;
            return fail();
        }
        // What the other members may hold follows from the record's counts: they are the data
        // table's, and within what a window shows, before anything else is read.
        refusal = archiveRecordAgainstTable(path, window->Head);
        if (refusal != platform::zip::ExtractStatus::Ok)
            return fail();
        if (window->Head.DataCount >= MaximumWindowPoints()) {
            LoadRefused(GetLangText(kTextWindowTooManyPoints));
            return false;
        }
        run.counts = archiveWindowCounts(window->Head);
    }
    // What the sizes the archive states refuse (a data table larger than its bound for the window,
    // or than its head tells) is refused before anything is unpacked: neither the comments nor the
    // table are read for minutes beside a refusal known at once. (What a member the window can do
    // without may hold is judged once the comments are read.)
    const QList<platform::zip::MemberLimit> beforeComments = archiveMemberLimits(run.counts);
    const platform::zip::ExtractResult checked =
        platform::zip::checkLimitedMembers(path, beforeComments, limitsTotal(beforeComments));
    refusal = checked.status;
    if (refusal != platform::zip::ExtractStatus::Ok)
        return fail();
    const bool wideNumbers = checked.inPlace.contains(kArchiveWideNumbers);
    // The comments then, in place: a window of a CSV file holds as many as the file gave, and the
    // members that mark them (the labels of the trend chart) may hold as many as the comment table
    // truly holds, not as many as its head states.
    if (!archiveCommentsTake(run)) {
        refusal = platform::zip::ExtractStatus::NotZip;
        return fail();
    }
    const QList<platform::zip::MemberLimit> limits = archiveMemberLimits(run.counts);
    // The other members are taken out into the folder while the data table is read beside them, in
    // place from the archive as it is unpacked (it must hold exactly its stated bytes, checked by
    // its CRC; the emptied column slots after its blocks are passed over). The table read becomes
    // the window's only once both succeeded: until then the window shows (and repaints) the table
    // it had. A failure of either leaves the window empty.
    platform::zip::ExtractResult taken;
    clsStorage data;
    platform::parallelFor(2, [&](int part) {
        if (part == 0) {
            taken = platform::zip::extractLimitedMembers(path, limits, run.folder.path(), limitsTotal(limits));
            if (taken.status != platform::zip::ExtractStatus::Ok)
                return;
            // The chart states are decoded here as they are unpacked, for the charts to take
            // once the graph is built.
            run.inPlace = taken.inPlace;
            const auto chartState = [&run](const QString& name, std::optional<Chart::ReadState>& state) {
                const InPlaceRead read = archiveMemberRead(run, name, [&state, &run, &name](QIODevice& member) {
                    state = Chart::readState(member, ArchiveChartBounds(name, run.counts));
                    return state.has_value();
                });
                if (read != InPlaceRead::Read)
                    state.reset();
            };
            chartState(kArchiveTrendChart, run.trendState);
            chartState(kArchiveBarChart, run.barState);
            return;
        }
        // The table sizes its buffers from the size the archive states, which its limit held to its
        // bound above; the reader takes no more.
        platform::zip::MemberReader table(path, kArchiveDataTable, ArchiveMemberMostBytes(kArchiveDataTable, run.counts));
        try {
            run.tableRead =
                table.open(QIODevice::ReadOnly) && data.LoadFrom(table, false) && table.skipRest() && table.complete();
            // Its wide numbers, in place too: damaged ones are damage of the table.
            if (run.tableRead && wideNumbers) {
                platform::zip::MemberReader wide(path, kArchiveWideNumbers,
                                                 ArchiveMemberMostBytes(kArchiveWideNumbers, run.counts));
                run.tableRead = wide.open(QIODevice::ReadOnly) && data.LoadWideNumbersFrom(wide) && wide.complete();
            }
            // The numbers of its columns then, a cell with a wide number not read for one.
            if (run.tableRead)
                data.AdoptNumbersOfCells();
        } catch (const std::bad_alloc&) {
            run.tableRead = false;
        }
    });
    refusal = taken.status;
    if (taken.status != platform::zip::ExtractStatus::Ok || !ArchiveFilesExist(taken.reset + taken.inPlace))
        return fail();
    for (const QString& member : taken.reset)
        run.reset(archivePartText(member));
    if (run.tableRead)
        spreadReadData() = std::move(data);
    return true;
}

bool frmScrollTime::ArchiveTablesFill(ArchiveLoadRun& run)
{
    const int16_t w = mWindowNo;
    const auto fail = [this] {
        LoadRefused(GetLangText(553), 2);
        return false;
    };
    // The data and the records: without them there is nothing to show.
    GraphInit(*this);
    run.scalesLeftOut.clear();
    if (!run.tableRead || !LoadTrndParaSet(w, &run.scalesLeftOut) || !LoadFileHeader(w) || !AlmStyleLoad())
        return fail();
    if (!run.scalesLeftOut.empty())
        run.reset(kTextChannelScales);
    // Members in our own formats of what controls once kept: one that cannot be read leaves
    // its defaults, and the user is told once the window shows.
    // An archive without pen strokes leaves the window none.
    Slot(w).gPenData = PenData{};
    const int64_t files = run.counts.files();
    if (archiveMemberRead(run, kArchivePenData, [w, files](QIODevice& member) { return LoadPenData(w, member, files); }) ==
        InPlaceRead::Unreadable) {
        Slot(w).gPenData = PenData{};
        run.reset(archivePartText(kArchivePenData));
    }
    mComments = std::move(run.comments);
    CommentsToTable();
    if (!mBatchInfo.Load())
        run.reset(archivePartText(QStringLiteral("BatchInfo.sys")));
    ArchiveShownLoad shown = ArchiveShownRead(gPath[2] + kArchiveShownMember);
    run.shown = std::move(shown.shown);
    if (shown.leftOut)
        run.reset(archivePartText(kArchiveShownMember));
    mHasBatchInfo = mBatchInfo.HasBatchInfo();

    // The graph is built from the data as after any load, then takes the saved chart states.
    run.pen = Slot(w).gPenData;
    // The Y axes in exponent form when a channel of the archive's data is in one (the saved chart
    // states say so again when they are read).
    mExponentUsed = false;
    for (int16_t c = 1; c <= std::min<int16_t>(Slot(w).gChCount, datafiles::kChannelEntries); ++c) {
        const int16_t kind = Slot(w).gFileHeader[c].FormatKind;
        mExponentUsed = mExponentUsed || (kind >= 1 && kind <= 4);
    }
    return true;
}

bool frmScrollTime::ArchiveViewRestore(ArchiveLoadRun& run)
{
    const int16_t w = mWindowNo;
    const auto fail = [this] {
        LoadRefused(GetLangText(553), 2);
        return false;
    };
    // The channels whose scale ends were left out take the range of their values as the build
    // drew them (without a scale, the values themselves).
    if (!run.scalesLeftOut.empty()) {
        AutoScaleFromData();
        for (const int16_t c : run.scalesLeftOut)
            run.scalesOfData.emplace_back(Slot(w).gChannelTable[c].ScaleLow, Slot(w).gChannelTable[c].ScaleHigh);
    }
    // The build derives some tables from the data; the records say what the window held.
    Slot(w).gPenData = run.pen;
    if (!LoadTrndParaSet(w) || !LoadFileHeader(w) || !AlmStyleLoad())
        return fail();
    for (size_t i = 0; i < run.scalesOfData.size(); ++i) {
        datafiles::ChannelSettingEntry& e = Slot(w).gChannelTable[run.scalesLeftOut[i]];
        std::tie(e.ScaleLow, e.ScaleHigh) = run.scalesOfData[i];
    }
    Chart* trend = ui.Chart2D1[0];
    // A sound chart state of the trend chart holds a series a channel, that of the bar graph its
    // bars: one of no series (a head and an empty chart) is of another window.
    const auto chartTake = [](Chart& chart, std::optional<Chart::ReadState>& state, int leastSeries) {
        if (!state || state->seriesCount() < leastSeries)
            return false;
        chart.takeState(std::move(*state));
        state.reset();
        return true;
    };
    if (!chartTake(*trend, run.trendState, std::max<int>(Slot(w).gChCount, 1)) || !chartTake(*ui.Chart2D1[1], run.barState, 1)) {
        // Both charts are built anew from the data.
        run.reset(archivePartText(kArchiveTrendChart));
        run.reset(archivePartText(kArchiveBarChart));
        CH_DataSet();
        ScaleCalculateSet();
    }
    // A chart saved in the circular form holds the one page it showed: the load goes on with the
    // continuous data and takes the circular form again once the window shows.
    run.circular = trendview::IsCircular(*trend);
    if (run.circular) {
        formChange_Click(0);
        ShowProgress(true, w, false, 0);
    }
    trend->setBatch(true);
    if (archiveMemberRead(run, kArchiveValueList, [this](QIODevice& member) { return ui.vaSpread2->loadFrom(member); }) !=
        InPlaceRead::Read) {
        run.reset(archivePartText(kArchiveValueList));
        DataListBuild();
    }
    if (!ViewStateLoad())
        return fail();
    run.circlePage = mCirclePage;
    Slot(w).gAlarmSymbolOn = trend->chartGroup().hasPointStyles();
    TrndBakRestore();
    if (run.shown) {
        Slot(w).gSidePanelList = run.shown->sidePanelList;
        Slot(w).gSidePanelPos = run.shown->sidePanelPos;
    }

    // The scale mode redraws the series; the Y range stays as the chart state gave it. Without
    // the archive's own mode (an archive of an earlier build) the slot's is taken: when that
    // shows the values themselves where the archive held percents of the channels' scales, the
    // axis takes the limits of the values, as a load of the data gives them.
    platform::chart::Axis y = trend->axis(AxisId::Y);
    run.yMax = y.max();
    run.yMin = y.min();
    run.yMaxAuto = y.isMaxAutomatic();
    run.yMinAuto = y.isMinAutomatic();
    const bool savedInPercent = Slot(w).gMultiScale != 0;
    if (run.shown)
        ArchiveScaleModeRestore(*run.shown);
    else
        RefreshScaleMode();
    run.yRangeKept = run.shown || savedInPercent == (Slot(w).gMultiScale != 0);
    if (run.yRangeKept)
        archiveYRangeBack(*trend, run);
    else
        ArchiveValueAxisSet();
    // The refresh cleared the marker lines and the bar graph of their values: placed again.
    for (int16_t kind = 1; kind <= 2; ++kind) {
        if (Slot(w).gMarkerIndex[size_t(kind - 1)] >= 1)
            MarkerPlace(kind, Slot(w).gMarkerIndex[size_t(kind - 1)]);
    }
    HiddenChannelSeriesSet();
    if (run.shown)
        ArchiveCalcLinesRestore(*run.shown);

    if (ui.Toolbar1 && ui.Toolbar1->actions().size() >= 13)
        ui.Toolbar1->actions()[12]->setVisible(mHasBatchInfo);
    // The placing flags are the view state's, not those of a fresh load.
    run.placingA = mMouse.mMarkerAMode;
    run.placingB = mMouse.mMarkerBMode;
    return true;
}

void frmScrollTime::ArchiveValueAxisSet()
{
    platform::chart::Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
    y.setMinAutomatic(true);
    y.setMaxAutomatic(true);
    platform::chart::Grid grid = y.majorGrid();
    grid.spacing = 0.0;
    grid.spacingAutomatic = true;
    y.setMajorGrid(grid);
    mYGridKept.reset();
    // The titles were the mode's (a channel's name over its scale, or none beside the columns).
    y.setTitle(QString());
    ui.Chart2D1[0]->axis(AxisId::Y2).setTitle(QString());
    for (auto& level : mZoom.mZoomY) {
        level[1] = y.min();
        level[2] = y.max();
    }
}

void frmScrollTime::ArchiveShownFinish(ArchiveLoadRun& run)
{
    const int16_t w = mWindowNo;
    mMouse.mMarkerAMode = run.placingA;
    mMouse.mMarkerBMode = run.placingB;
    Slot(w).gScrollMax = int16_t(std::min<int32_t>(Slot(w).gDataCount, 32767));
    // The new zoom level shows the requested range, or without one (no request, or the page
    // number the circular form takes) the range the archive showed: an empty request would
    // show no point at all.
    const std::array<int32_t, 2> request = Slot(w).gJumpRange;
    if (request[0] < 1 || request[1] < request[0])
        Slot(w).gJumpRange = {mZoom.mRangeStart, mZoom.mRangeEnd};
    // The level shows axis Y as the archive's window drew it: a range the chart derives from the
    // data comes out otherwise for the size of this window.
    if (run.yRangeKept && run.shown && run.shown->valueRange) {
        platform::chart::Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
        const auto [low, high] = *run.shown->valueRange;
        // A range only the other kind of axis shows as it is came from no window of ours.
        if (platform::chart::IsShownAxisRange(low, high, y.isLogarithmic())) {
            y.setMax(high);
            y.setMin(low);
        } else {
            run.reset(archivePartText(kArchiveShownMember));
        }
    }
    ZoomHistoryPush();
    Slot(w).gJumpRange = request;
    if (run.circular) {
        // The pages of the circular display are read only now that the window shows in that
        // form, in place from the archive cell by cell, within what its pages hold.
        const platform::zip::ExtractResult pages = platform::zip::extractLimitedMembers(
            run.path, {archiveCirclePagesLimit(w)}, run.folder.path(), archiveCirclePagesLimit(w).maxBytes);
        if (pages.status != platform::zip::ExtractStatus::Ok || !pages.reset.isEmpty())
            run.reset(archivePartText(kCrlDataMember));
        else
            run.inPlace += pages.inPlace;
        if (!ArchiveCircleRestore(run))
            run.reset(archivePartText(kCrlDataMember));
        // The Y range of the pages as saved, not that of the whole data, with the marker lines
        // over it.
        archiveYRangeBack(*ui.Chart2D1[0], run);
        MarkerLineFit(*this);
    }
    TitleRolaction();
    // The archive, and what of it took its defaults.
    if (!run.resetParts.isEmpty()) {
        QStringList parts;
        for (const int32_t part : kArchivePartTexts) {
            if (run.resetParts.contains(part))
                parts << GetLangText(part);
        }
        ShowMessage(2, NamedRefusal(GetLangText(590), {run.path}, parts.join(QStringLiteral(", "))), QString());
    }
}

void frmScrollTime::TrndBakRestore()
{
    TrndBakRecord record{};
    int16_t status = 0;
    LoadTrndBak(mWindowNo, record, status);
    if (status == 0) {
        // The slot's look, in the form the archive's chart was saved in (a window with pen
        // strokes too), with the side panel's place and the axes' channels of the archive.
        Chart& trend = *ui.Chart2D1[0];
        record.ChartType = int16_t(trend.chartGroup().chartType());
        record.Vertical = trend.chartArea().isInverted() ? -1 : 0;
        record.SidePanelPos = Slot(mWindowNo).gSidePanelPos;
        record.YAxisChannel = Slot(mWindowNo).gYAxisCh[0];
        record.Y2AxisChannel = Slot(mWindowNo).gYAxisCh[1];
        ApplyGraphStyle(record);
        return;
    }
    platform::chart::Legend legend = ui.Chart2D1[0]->legend();
    legend.setShown(true);
    legend.setBackground(0xFFFFFF);
    legend.setForeground(0);
}

bool frmScrollTime::ArchiveCircleRestore(const ArchiveLoadRun& run)
{
    const int16_t w = mWindowNo;
    // The multi-scale display of the slot has no circular form: the data shows continuous.
    if (Slot(w).gScaleSetting.ScaleMode == 2)
        return true;
    formChange_Click(2);
    if (!trendview::IsCircular(*ui.Chart2D1[0]))
        return false;
    CirclePageArray saved;
    const InPlaceRead read = archiveMemberRead(run, kCrlDataMember, archiveCirclePagesLimit(w).maxBytes,
                                               [w, &saved](QIODevice& member) {
                                                   return LoadCrlData(w, member, saved) == CrlDataLoad::Read;
                                               });
    // The member's pages replace those of the data when they are the same shape.
    const bool fits = read == InPlaceRead::Read && saved.channels() == mPageData.channels() &&
                      saved.pages() == mPageData.pages();
    if (fits)
        mPageData = std::move(saved);
    CirclePageTurn(std::clamp<int32_t>(run.circlePage, 1, mPageData.pages()));
    return read == InPlaceRead::Missing || fits;
}
