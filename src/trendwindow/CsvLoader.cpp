#include "trendwindow/CsvLoader.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/LoadedNumbers.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/CommentText.h"
#include "datafiles/Sec2000.h"
#include "datafiles/NumberText.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/ScaleText.h"
#include "datafiles/clsCSV.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "foundation/clsLibrary.h"
#include "platform/files/DelimitedText.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/memory/MemoryRoom.h"
#include "platform/memory/PageMapping.h"
#include "platform/parallel/ParallelFor.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/LoadSequence.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/UnreadableFiles.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <new>
#include <thread>
#include <utility>

using namespace datafiles;

namespace {

// Language texts of the load's messages.
constexpr int kTextNotCsvData = 491;
constexpr int kTextTooManyPoints = 578;
constexpr int kTextChannelQuestion = 492;
constexpr int kTextChannelsLeftOut = 490;
constexpr int kTextQuestionTitle = 268;
constexpr int kTextDatesUntold = 641;

// The causes a refusal names after the file: its size against the memory the program can have,
// the memory its load needs, a change while it was read.
constexpr int kTextFileTooLarge = 866;
constexpr int kTextMemoryNeeded = 867;
constexpr int kTextOutOfMemory = 591;
constexpr int kTextFileChanged = 868;

constexpr int kTextCommentsLeftOut = 715;
constexpr int kTextLine = 716;
constexpr int kTextMoreLines = 717;

constexpr QLatin1StringView kAlarmUnit("AL");

// The runtime's error of a field that is missing.
constexpr int kErrSubscript = 9;
// How much of a comment left out its message shows, and how many it names.
constexpr qsizetype kUnreadShown = 80;
constexpr size_t kUnreadNamed = 10;
// The longest comment line a window's comment can come from: its date and time, and its text of
// at most kCommentTextMost characters, each of at most three bytes, quoted with its quotes doubled.
constexpr qsizetype kCommentLineMostBytes = 3 * datafiles::kCommentTextMost + 2 + 256;

// The least memory a channel-point of a load takes: its cell in the table and its number.
constexpr uint64_t kLeastPointBytes = 12;

// Why a load stopped before it changed the window.
struct CsvStop {
    enum Kind { Refused, Declined, Cancelled };
    CsvStop(Kind k, int t = 0, QString d = {}) : kind(k), text(t), detail(std::move(d)) {}
    Kind kind;
    int text = 0;   // language text of a refusal
    QString detail; // what is wrong with the file, told after its name ("" where the text says it)
};

// Megabytes of a size, rounded up or down, in the user's form ("1,234").
QString megabytesText(uint64_t bytes, bool up)
{
    constexpr uint64_t mb = 1000000;
    return vb::Format(double(up ? (bytes + mb - 1) / mb : bytes / mb), QStringLiteral("#,##0"));
}

// The refusal of a load that needs more memory than is free; where the figures cannot say so (the
// load ran out of memory beyond what it was known to need), the want of memory alone.
CsvStop memoryRefusal(uint64_t needs, uint64_t free)
{
    if (needs <= free)
        return {CsvStop::Refused, kTextDataNotOpened, GetLangText(kTextOutOfMemory)};
    return {CsvStop::Refused, kTextDataNotOpened,
            GetLangText(kTextMemoryNeeded).arg(megabytesText(needs, true), megabytesText(free, false))};
}

// The refusal of a file the reader could not take, by the cause it found (a file that could not be
// read by the reason it cannot be read now, "the system could not read it" where none shows);
// 491 where it found none beyond the format.
CsvStop readerRefusal(const clsCSV& csv)
{
    const clsCSV::Fault& fault = csv.fault();
    switch (fault.cause) {
    case clsCSV::Fault::TooLarge:
        return {CsvStop::Refused, kTextDataNotOpened,
                GetLangText(kTextFileTooLarge).arg(megabytesText(fault.bytes, true), megabytesText(fault.room, false))};
    case clsCSV::Fault::NoMemory:
        return memoryRefusal(fault.bytes, fault.room);
    case clsCSV::Fault::Changed:
        return {CsvStop::Refused, unreadable::kOneFile, GetLangText(kTextFileChanged)};
    case clsCSV::Fault::Unreadable: {
        const int32_t why = UnreadableReason(csv.fileName());
        return {CsvStop::Refused, unreadable::kOneFile,
                GetLangText(IsUnreadableReason(why) ? why : unreadable::kSystem)};
    }
    case clsCSV::Fault::None:
        break;
    }
    return {CsvStop::Refused, kTextNotCsvData};
}

// The decimals a number text shows: the characters between its first decimal mark and the next
// one (or its end).
int decimalsOf(QByteArrayView cell, char mark)
{
    // Cells are short: a plain walk is quicker than a search.
    const char* begin = cell.data();
    const char* end = begin + cell.size();
    const char* point = std::find(begin, end, mark);
    if (point == end)
        return 0;
    return int(std::find(point + 1, end, mark) - point - 1);
}

// The four-digit alarm cells of alarm texts, made once per distinct text.
class AlarmCells {
public:
    explicit AlarmCells(const clsCSV& csv) : m_csv(csv) {}
    const clsStorage::Cell& of(QByteArrayView text)
    {
        auto it = m_cells.find(text);
        if (it == m_cells.end())
            it = m_cells.emplace(text.toByteArray(), clsStorage::MakeCell(clsCSV::AlmDataCnv(m_csv.decode(text)))).first;
        return it->second;
    }

private:
    const clsCSV& m_csv;
    std::map<QByteArray, clsStorage::Cell, std::less<>> m_cells;
};

// An alarm column of the file and the channel whose alarm cells it gives.
struct AlarmSource {
    int32_t field;   // 0-based field of the data rows
    int32_t channel; // 1-based
};

// Alarm columns ("<tag> AL") give the alarm cells of the value channel of the same tag among the
// channels loaded; the first such column of a channel counts.
std::vector<AlarmSource> alarmSources(const clsCSV& csv, int32_t channels)
{
    std::vector<AlarmSource> sources;
    const auto& entries = csv.channels();
    for (size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].unit != kAlarmUnit)
            continue;
        const QString tag = entries[j].tag.trimmed();
        for (int32_t k = 1; k <= channels && size_t(k) <= entries.size(); ++k) {
            const auto& value = entries[size_t(k) - 1];
            if (value.unit == kAlarmUnit || value.tag.trimmed() != tag)
                continue;
            const bool taken = std::any_of(sources.begin(), sources.end(), [k](const AlarmSource& s) { return s.channel == k; });
            if (!taken)
                sources.push_back({int32_t(j) + 2, k});
            break;
        }
    }
    return sources;
}

// A scale end taken from a cell, as a text of the user's settings: a plain number's decimal mark
// becomes the user's decimal separator, so that the scale texts read back as the file's values.
QString scaleText(QByteArrayView cell, char mark)
{
    QString text = QString::fromLatin1(cell);
    double value = 0.0;
    if (!datafiles::PlainNumber(cell, mark, value))
        return text;
    const qsizetype point = text.indexOf(QLatin1Char(mark));
    if (point >= 0)
        text.replace(point, 1, platform::userLocale().decimalSeparator);
    return text;
}

} // namespace

void CsvScaleRun::take(QByteArrayView cell, bool isNumber, double value)
{
    if (!isNumber) {
        reset = true;
        low = 0.0;
        high = 100.0;
        lowText = "0";
        highText = "100";
        decimals = 1;
        return;
    }
    if (value < low) {
        low = value;
        lowText = cell;
    }
    if (value > high) {
        high = value;
        highText = cell;
    }
    decimals = int16_t(std::clamp<int>(decimalsOf(cell, mark), decimals, kCsvMaximumDecimals));
}

void CsvScaleRun::keepTexts()
{
    const qsizetype lowSize = lowText.size();
    const qsizetype highSize = highText.size();
    kept = lowText.toByteArray() + highText.toByteArray();
    lowText = QByteArrayView(kept.constData(), lowSize);
    highText = QByteArrayView(kept.constData() + lowSize, highSize);
}

void CsvChannelScale::merge(const CsvScaleRun& run)
{
    if (run.reset) {
        low = run.low;
        high = run.high;
        lowText = scaleText(run.lowText, run.mark);
        highText = scaleText(run.highText, run.mark);
        decimals = run.decimals;
        return;
    }
    if (run.low < low) {
        low = run.low;
        lowText = scaleText(run.lowText, run.mark);
    }
    if (run.high > high) {
        high = run.high;
        highText = scaleText(run.highText, run.mark);
    }
    decimals = std::max(decimals, run.decimals);
}

namespace {

constexpr int32_t kRowsPerChunk = 16384;
// The rows after which a chunk tells how far it has read the file.
constexpr int32_t kReleaseRows = 1024;
// How a chunk gives back the bytes of the file it has read: each return stops every processor
// that runs the program's threads to flush its address cache, and a return of part of a huge page
// splits it, whose rows left to read are then read more slowly: returns of a few rows each cost
// more processor time than reading the rows. So a chunk gives back the whole huge pages its rows
// have passed (the file's buffer starts on one), and the rest at its end; the bytes read
// meanwhile, up to a huge page a thread, are held. Except in the first chunk each thread takes,
// while the file is still held almost whole: where rows take more bytes in the file than in the
// table the load's peak comes then, and those chunks give back every kFirstReleaseBytes.
constexpr qsizetype kReleaseBlock = qsizetype(platform::pages::kHugePage);
constexpr qsizetype kFirstReleaseBytes = qsizetype(128) * 1024;

// The rows of one chunk into the table, the number of each value cell into the loaded numbers,
// which the graph takes instead of reading the cells again, and the numbers longer than their
// cells into the table beside their cells (the loaded numbers name their rows). The quick
// form, which may run on any thread, uses only the cells it can make from the bytes alone (short
// ASCII texts, plain numbers of any length, empty alarm texts) and answers false when a row needs
// more; the full form, on the user-interface thread, takes every row and throws CsvStop for a row
// with too few fields.
class ChunkFiller {
public:
    ChunkFiller(const clsCSV& csv, const std::vector<AlarmSource>& alarms, int32_t fieldsNeeded, clsStorage& table,
                int32_t channels, datafiles::LoadedNumbers& numbers)
        : m_csv(csv), m_alarms(alarms), m_fieldsNeeded(fieldsNeeded), m_table(table), m_channels(channels),
          m_numbers(numbers),
          m_separator(platform::userLocale().decimalSeparator),
          m_separatorByte(m_separator.size() == 1 && m_separator[0].unicode() < 0x80 ? char(m_separator[0].unicode()) : 0),
          m_fieldSeparator(csv.separator()), m_fileMark(csv.decimalMark()),
          m_noAlarm(clsStorage::MakeCell(clsCSV::AlmDataCnv(QString())))
    {
        for (int32_t k = 1; k <= channels; ++k) {
            table.SetCommonCell(2 * k - 1, m_noAlarm, 1, table.MaxRows());
        }
    }

    // Rows first..last (from 1) from the line at `pos`; `runs` gets one scale run per channel.
    // `release`, where given, is told every kReleaseRows rows where the rows done so far end.
    bool fill(qsizetype pos, int32_t first, int32_t last, std::vector<CsvScaleRun>& runs, AlarmCells* full,
              const std::function<void(qsizetype)>& release = {}) const
    {
        CsvScaleRun empty;
        empty.mark = m_fileMark;
        runs.assign(size_t(m_channels), empty);
        // What an earlier fill of the chunk kept beside its cells goes (a quick fill that stopped).
        m_table.RestartFillWide(first);
        clsStorage::ValueCell made;
        std::vector<datafiles::LoadedNumbers::Run> numbers = m_numbers.runs(m_channels, first);
        std::vector<QByteArrayView> fields;
        QByteArrayView line;
        const QByteArrayView bytes = m_csv.bytes();
        for (int32_t r = first; r <= last; ++r) {
            clsCSV::nextLineIn(bytes, pos, line);
            clsCSV::splitFields(line, fields, m_fieldSeparator);
            if (fields.size() < size_t(m_fieldsNeeded)) {
                if (!full)
                    return false;
                throw CsvStop{CsvStop::Refused, kTextNotCsvData};
            }
            for (int32_t k = 1; k <= m_channels; ++k) {
                const QByteArrayView cell = fields[size_t(k) + 1];
                // The file's numbers have its own decimal mark ("." or, in a file separated by
                // ";", ",") under any settings; the cells hold them as texts of the user's
                // settings, as every other loader writes them and as the cells are read back.
                double value = 0.0;
                datafiles::PlainDecimal decimal;
                const bool plain = datafiles::PlainNumber(cell, m_fileMark, value, &decimal);
                bool number = plain;
                if (!number && !cell.isEmpty()) {
                    if (!full)
                        return false;
                    number = clsCSV::cellNumber(cell, value, m_fileMark);
                }
                runs[size_t(k) - 1].take(cell, number, value);
                const qsizetype point = plain && m_separatorByte != m_fileMark ? cell.indexOf(m_fileMark) : -1;
                if (cell.size() <= 8 && isAscii(cell) && (point < 0 || m_separatorByte != 0)) {
                    clsStorage::Cell text;
                    text.fill(' ');
                    std::copy(cell.begin(), cell.end(), text.begin());
                    if (point >= 0)
                        text[size_t(point)] = m_separatorByte;
                    m_table.FillCell(2 * k, r, text);
                    // The cell holds the file's text (its point as the user's separator): a plain
                    // number reads back as what was read here.
                    numbers[size_t(k) - 1].add(plain ? value : cell.isEmpty() ? kNoNumber : clsStorage::NumberOfCell(text));
                } else {
                    // A plain number longer than its cell is made from its bytes on any thread.
                    if (!plain || !clsStorage::PlainValueCell(cell, m_fileMark, value, decimal, made)) {
                        if (!full)
                            return false;
                        QString text = m_csv.decode(cell);
                        if (point >= 0)
                            text.replace(point, 1, m_separator);
                        made = clsStorage::MakeValueCell(text);
                    }
                    m_table.FillCell(2 * k, r, made.cell);
                    // A number longer than its cell is kept whole beside it, and read from there.
                    if (made.wide) {
                        m_table.FillWide(2 * k, r, made.number, made.form);
                        numbers[size_t(k) - 1].keep();
                    } else {
                        numbers[size_t(k) - 1].add(made.number);
                    }
                }
                m_table.FillCell(2 * k - 1, r, m_noAlarm);
            }
            for (const AlarmSource& a : m_alarms) {
                const QByteArrayView text = fields[size_t(a.field)];
                if (text.isEmpty())
                    continue;
                if (!full)
                    return false;
                m_table.FillCell(2 * a.channel - 1, r, full->of(text));
            }
            if (release && (r - first + 1) % kReleaseRows == 0)
                release(pos);
        }
        return true;
    }

private:
    static constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    static bool isAscii(QByteArrayView text)
    {
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    const clsCSV& m_csv;
    const std::vector<AlarmSource>& m_alarms;
    int32_t m_fieldsNeeded;
    clsStorage& m_table;
    int32_t m_channels;
    datafiles::LoadedNumbers& m_numbers;
    QString m_separator;  // the user's decimal separator
    char m_separatorByte; // the same as one ASCII byte, 0 when it is none
    char m_fieldSeparator; // the file's field separator
    char m_fileMark;       // the file's decimal mark
    clsStorage::Cell m_noAlarm;
};

// Fills the data table and the channel scales from the data rows, whose chunks start at
// `chunks` (the rows ending before `dataEnd`). Worker threads take the chunks they can in the quick form while this thread serves
// the progress bar and the Cancel button every 50 ms; the chunks they left are then done here in
// the full form, and the scale runs are taken in row order. Throws CsvStop; vb::Error where the
// file's bytes given back cannot be read again as they were (clsCSV::RestoreBytes).
void fillTable(clsCSV& csv, const std::vector<qsizetype>& chunks, qsizetype dataEnd, int16_t slot,
               const std::vector<AlarmSource>& alarms, int32_t fieldsNeeded, CsvWindowData& data)
{
    const int32_t rows = data.table.MaxRows();
    datafiles::LoadedNumbers numbers(data.channels, rows, kRowsPerChunk, platform::userLocale().decimalSeparator);
    const ChunkFiller filler(csv, alarms, fieldsNeeded, data.table, data.channels, numbers);
    const auto chunkCount = int32_t(chunks.size());
    const auto lastRow = [&](int32_t c) { return std::min(rows, (c + 1) * kRowsPerChunk); };
    std::vector<std::vector<CsvScaleRun>> runs(chunks.size());
    std::vector<char> done(chunks.size(), 0);
    // A chunk's rows are a run of the table's wide numbers (kRowsPerChunk rows from a multiple of
    // it), filled by the thread that fills the chunk.
    static_assert(kRowsPerChunk == datafiles::WideColumn::kRunRows);
    data.table.PrepareFillWide();
    const QPointer<frmProgress> progress = gProgressWin[size_t(slot - 1)];

    // The bar and the Cancel button are served at the start, then at most every 50 ms.
    QElapsedTimer sinceUpdate;
    const auto serve = [&](int64_t rowsDone, bool always) {
        if (!always && sinceUpdate.elapsed() < frmProgress::kRepaintIntervalMs)
            return false;
        sinceUpdate.restart();
        if (progress)
            progress->SetValue(int(rowsDone * 50 / std::max(rows, 1)));
        return LoadCancelConfirmed(slot);
    };
    sinceUpdate.start();
    if (serve(0, true))
        throw CsvStop{CsvStop::Cancelled};

    std::atomic<int64_t> rowsDone{0};
    // The bytes of the file each chunk gave back.
    std::vector<std::vector<clsCSV::Released>> released(chunks.size());
    const auto chunkEnd = [&](int32_t c) { return c + 1 < chunkCount ? chunks[size_t(c) + 1] : dataEnd; };
    static const qsizetype page = qsizetype(platform::pages::rounded(1));
    const int threads = platform::hardwareThreads();
    const auto work = [&](int32_t c) {
        // The rows in the table are read no more: their part of the file goes back as they are
        // filled (see kReleaseBlock), so that the file and the table are never held whole at
        // once, nor a chunk of each on every thread. The scale runs keep their texts first.
        qsizetype from = chunks[size_t(c)];
        // Bytes of a chunk filled in the quick form are never read again: they go back unsummed.
        const auto release = [&](qsizetype to, bool readAgain = true) {
            if (to < chunkEnd(c)) {
                if (c >= threads)
                    to = to / kReleaseBlock * kReleaseBlock;
                else if (to - from < kFirstReleaseBytes)
                    return;
            }
            if (to <= from)
                return;
            for (CsvScaleRun& run : runs[size_t(c)])
                run.keepTexts();
            if (const clsCSV::Released r = csv.ReleaseBytes(from, to, readAgain); readAgain && r.from < r.to)
                released[size_t(c)].push_back(r);
            // Only whole pages went back: the one `to` falls in goes with the next bytes.
            from = std::max(from, to / page * page);
        };
        try {
            done[size_t(c)] =
                filler.fill(chunks[size_t(c)], c * kRowsPerChunk + 1, lastRow(c), runs[size_t(c)], nullptr, release);
            if (done[size_t(c)])
                release(chunkEnd(c), false);
        } catch (...) {
            done[size_t(c)] = 0; // done again in the full form, which reports what failed
        }
        rowsDone += lastRow(c) - c * kRowsPerChunk;
    };
    // The chunks go to the program's worker threads; this thread serves the progress window.
    platform::ParallelJob job(chunkCount > 1 ? chunkCount : 0, threads,
                              [](void* context, int c) { (*static_cast<decltype(work)*>(context))(c); },
                              const_cast<void*>(static_cast<const void*>(&work)));
    platform::ThreadPool& pool = platform::ThreadPool::program();
    pool.start(job);
    bool cancelled = false;
    while (!pool.idle(job)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!cancelled && serve(rowsDone, false)) {
            cancelled = true;
            job.stop();
        }
    }
    pool.finish(job);
    if (cancelled)
        throw CsvStop{CsvStop::Cancelled};

    AlarmCells alarmCells(csv);
    for (int32_t c = 0; c < chunkCount; ++c) {
        if (!done[size_t(c)]) {
            // The chunk's bytes given back are read from the file again (unless it changed).
            csv.RestoreBytes(released[size_t(c)]);
            filler.fill(chunks[size_t(c)], c * kRowsPerChunk + 1, lastRow(c), runs[size_t(c)], &alarmCells);
            if (serve(int64_t(lastRow(c)), false))
                throw CsvStop{CsvStop::Cancelled};
        }
        for (int32_t k = 0; k < data.channels; ++k)
            data.scales[size_t(k)].merge(runs[size_t(c)][size_t(k)]);
    }
    data.table.FinishFillWide();
    data.table.AdoptLoadedNumbers(std::move(numbers));
}

// Reads the file into `data`. Throws CsvStop for a file that is refused, a question declined or
// a Cancel confirmed; vb::Error for faults of the reader (refused by the caller).
void readCsv(clsCSV& csv, const QString& path, int16_t slot, CsvWindowData& data)
{
    csv.SetFileName(path);
    csv.FileOpenCSV();
    data.title = gLib().getFileTitle(path);
    data.start = csv.GetSTimeCSV();
    if (data.start == vb::Date(-1.0))
        throw CsvStop{CsvStop::Refused, csv.datesUntold() ? kTextDatesUntold : kTextNotCsvData};
    data.startMsec = int16_t(std::clamp(csv.startFraction() * 100, 0, 999));
    data.intervalMs = csv.GetIntervalCSV();
    if (data.intervalMs < 100)
        throw CsvStop{CsvStop::Refused, kTextNotCsvData};

    // The data rows run from the line after the header to the first empty line. A window takes
    // fewer samples than the point limit, so counting stops there.
    const int64_t limit = MaximumWindowPoints();
    csv.Rewind();
    QByteArrayView line;
    csv.nextRecord(line); // the header
    clsCSV::DataRows counted = csv.CountDataRows(limit, kRowsPerChunk);
    const int64_t rows = counted.rows;
    const std::vector<qsizetype> chunks = std::move(counted.chunks); // where each run of kRowsPerChunk rows starts
    const bool sectionEnd = counted.sectionEnd;                      // the data section ended at an empty line
    data.channels = csv.GetChCount();
    if (data.channels < 1)
        throw CsvStop{CsvStop::Refused, kTextNotCsvData};
    if (data.channels > kCsvMaximumChannels) {
        frmMessageBox box;
        const QString text = GetLangText(kTextChannelQuestion) + QStringLiteral("\n\n") + GetLangText(kTextChannelsLeftOut);
        if (box.MsgBox(text, 4, GetLangText(kTextQuestionTitle)) != vbYes)
            throw CsvStop{CsvStop::Declined};
        data.channels = kCsvMaximumChannels;
    }
    const int32_t n = data.channels;
    if (rows >= limit)
        throw CsvStop{CsvStop::Refused, kTextTooManyPoints};
    const auto d = int32_t(rows);
    // The table takes at least a cell and a number a channel-point beside the file held now: a
    // load that the memory free cannot hold is refused before it is made.
    const uint64_t fileBytes = uint64_t(csv.bytes().size());
    const uint64_t tableBytes = uint64_t(d) * uint64_t(n) * kLeastPointBytes;
    if (tableBytes >= uint64_t(clsCSV::kRoomCheckedFrom)) {
        const uint64_t free = platform::memoryRoom().free;
        if (tableBytes > free)
            throw memoryRefusal(fileBytes + tableBytes, fileBytes + free);
    }

    for (int32_t k = 1; k <= n; ++k) {
        data.tags.push_back(csv.GetTagName(k));
        data.units.push_back(csv.GetUnitName(k));
    }
    data.scales.assign(size_t(n), CsvChannelScale{});
    const std::vector<AlarmSource> alarms = alarmSources(csv, n);
    int32_t fieldsNeeded = n + 2;
    for (const AlarmSource& a : alarms)
        fieldsNeeded = std::max(fieldsNeeded, a.field + 1);

    data.table.setMaxRows(d);
    data.table.setMaxCols(2 * n);

    fillTable(csv, chunks, counted.end, slot, alarms, fieldsNeeded, data);

    // The comment section: after the empty line two heading lines, then one comment a record up
    // to the next empty line: date, time (with tenths after a "."), text. The export quotes a
    // comment text that holds the separator, a quote or a line break. A comment that cannot be
    // read, or whose text is longer than a window keeps, is left out and named; the data opens.
    // A line too long to hold such a comment is not decoded at all.
    if (sectionEnd && csv.nextRecord(line) && csv.nextRecord(line)) {
        for (int64_t at = csv.lineNumber(); csv.nextRecord(line) && !line.isEmpty(); at = csv.lineNumber()) {
            try {
                if (line.size() > kCommentLineMostBytes)
                    vb::raise(kErrSubscript);
                const QStringList fields = csv.recordFields(line);
                if (fields.size() < 3 || fields[2].size() > datafiles::kCommentTextMost)
                    vb::raise(kErrSubscript);
                const QString time = fields[1];
                const qsizetype point = time.indexOf(QLatin1Char('.'));
                const QString whole = point < 0 ? time : time.left(point);
                const int32_t msec = point < 0 ? 0 : int32_t(vb::CInt(time.mid(point + 1).section(QLatin1Char('.'), 0, 0))) * 100;
                // The comment's time as the comment table keeps it: a stored date text.
                data.comments.push_back({vb::StoredDateText(csv.rowDate(fields[0], whole)), vb::CStr(msec), fields[2],
                                         QStringLiteral("5")});
            } catch (const vb::Error&) {
                // The first few are named, the others counted.
                if (data.unreadComments.size() < kUnreadNamed)
                    data.unreadComments.push_back({at, csv.decode(line.first(std::min<qsizetype>(line.size(), kUnreadShown)))});
                ++data.unreadCommentCount;
            }
        }
    }
    csv.FileCloseCSV();
}

// The message that names the comments of a file that were left out: each by its line and the
// start of its text, the first few of them.
QString CommentsLeftOutMessage(const QString& path, const CsvWindowData& data)
{
    QStringList lines{GetLangText(kTextCommentsLeftOut), path};
    for (const CsvUnreadComment& unread : data.unreadComments) {
        QString text = unread.text;
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        lines << GetLangText(kTextLine).arg(unread.line) + QStringLiteral(": ") + text;
    }
    const int64_t more = data.unreadCommentCount - int64_t(data.unreadComments.size());
    if (more > 0)
        lines << GetLangText(kTextMoreLines).arg(more);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

LoadResult frmScrollTime::LoadFileDataCsv(QString path)
{
    CsvWindowData data;
    LoadSteps steps;
    // The file is read into `data`; the window changes only once all of it was read.
    steps.failedRead = LoadSteps::FailedRead::LeavesWindow;
    steps.scalesFromData = false;
    steps.files = {path};
    steps.read = [&] { return CsvFileRead(path, data); };
    steps.fill = [&] {
        CsvWindowFill(path, data);
        return LoadResult::Loaded;
    };
    steps.finish = [&] {
        if (data.unreadCommentCount > 0)
            ShowMessage(2, CommentsLeftOutMessage(path, data), QString());
    };
    return RunLoad(steps);
}

LoadResult frmScrollTime::CsvFileRead(const QString& path, CsvWindowData& data)
{
    // A file that cannot be read (gone, empty, a folder, ...) is named with the reason.
    if (const int32_t why = UnreadableReason(path)) {
        LoadRefused(RefusalMessage(why, path));
        return LoadResult::Refused;
    }
    clsCSV csv;
    const auto refuse = [this](const CsvStop& stop) {
        if (stop.kind != CsvStop::Refused)
            return LoadResult::Cancelled;
        LoadRefused(GetLangText(stop.text), 3, stop.detail);
        return LoadResult::Refused;
    };
    try {
        readCsv(csv, path, mWindowNo, data);
    } catch (const CsvStop& stop) {
        return refuse(stop);
    } catch (const vb::Error&) {
        return refuse(readerRefusal(csv));
    } catch (const std::bad_alloc&) {
        // What the load needs at least: the file and the table it was making.
        const uint64_t fileBytes = uint64_t(std::max<qsizetype>(csv.bytes().size(), 0));
        const uint64_t tableBytes = uint64_t(data.table.MaxRows()) * uint64_t(std::max(data.channels, 0)) * kLeastPointBytes;
        return refuse(memoryRefusal(fileBytes + tableBytes, fileBytes + platform::memoryRoom().free));
    }
    return LoadResult::Loaded;
}

void frmScrollTime::CsvWindowFill(const QString& path, CsvWindowData& data)
{
    // Everything checked: the file replaces what the window held.
    const int32_t n = data.channels;
    ChannelTableReset(mWindowNo);
    FileHeader& header = Slot(mWindowNo).gFileHeader;
    ChannelSetting& settings = Slot(mWindowNo).gChannelTable;
    const PenColorMaps colors = DefaultPenColorMaps();
    for (int32_t k = 1; k <= n; ++k) {
        header[k].setTag(data.tags[size_t(k) - 1]);
        header[k].setUnit(data.units[size_t(k) - 1]);
        header[k].Color = GetPenColorQV(colors, mModelCode, (k - 1) % 12);
        // The channel's scale is the range of its values, in the file's texts; values the value
        // axis cannot number as they are (1E+300, 1E-300 .. 2E-300) take what it shows of them.
        const CsvChannelScale& scale = data.scales[size_t(k) - 1];
        const auto [low, high] = datafiles::ScaleEndsOfValues(scale.low, scale.high);
        const bool ownEnds = low == scale.low && high == scale.high;
        settings[k].ScaleLow = ownEnds ? scale.lowText : vb::CStr(low);
        settings[k].ScaleHigh = ownEnds ? scale.highText : vb::CStr(high);
        settings[k].Decimals = scale.decimals;
    }
    spreadReadData() = std::move(data.table);
    TextTable& comments = TrMdiForm::instance().MessageSet;
    comments.clear();
    comments.setRowCount(int(data.comments.size()));
    for (size_t i = 0; i < data.comments.size(); ++i)
        for (int c = 0; c < 4; ++c)
            comments.setCell(int(i) + 1, c + 1, data.comments[i][c]);

    Slot(mWindowNo).gWindowTitle = data.title;
    setWindowTitle(data.title);
    Slot(mWindowNo).gStartTime = data.start;
    Slot(mWindowNo).gStartMsec = data.startMsec;
    Slot(mWindowNo).gInterval = data.intervalMs;
    Slot(mWindowNo).gDataCount = spreadReadData().MaxRows();
    Slot(mWindowNo).gShowPoints = Slot(mWindowNo).gDataCount;
    Slot(mWindowNo).gScrollMax = int16_t(std::min<int32_t>(Slot(mWindowNo).gDataCount, 32767));
    Slot(mWindowNo).gChCount = int16_t(n);
    Slot(mWindowNo).gDataChCount = int16_t(n);
    Slot(mWindowNo).gAlarmSymbolOn = false;
    Slot(mWindowNo).gPenData = PenData{};
    mFiles.mFileNames = QStringList{path};
    mFiles.mFileCount = 1;
    mFiles.mFileStart = {DateToSec2000(data.start)};
    mFiles.mFileStartMsec = {data.startMsec};
    mFiles.mFileType = DataFileType::CSV;
    mExponentUsed = false;
    mPenKind = -1;
}
