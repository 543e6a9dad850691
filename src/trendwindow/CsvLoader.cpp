#include "trendwindow/CsvLoader.h"

#include "app/WindowSlots.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/Sec2000.h"
#include "datafiles/clsCSV.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "foundation/clsLibrary.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <map>
#include <new>

using namespace datafiles;

namespace {

// Language texts of the load's messages.
constexpr int kTextNotCsvData = 491;
constexpr int kTextTooManyPoints = 578;
constexpr int kTextChannelQuestion = 492;
constexpr int kTextChannelsLeftOut = 490;
constexpr int kTextQuestionTitle = 268;

constexpr QLatin1StringView kAlarmUnit("AL");

// Why a load stopped before it changed the window.
struct CsvStop {
    enum Kind { Refused, Declined, Cancelled } kind;
    int text = 0; // language text of a refusal
};

// The cell of a text as it stands in the file: short ASCII texts are copied as they are, anything
// else goes the way of clsStorage::SetText (numbers fitted to 8 characters, the rest cut).
clsStorage::Cell cellOf(const clsCSV& csv, QByteArrayView text)
{
    if (text.size() <= 8) {
        bool ascii = true;
        for (const char c : text)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            clsStorage::Cell cell;
            cell.fill(' ');
            std::copy(text.begin(), text.end(), cell.begin());
            return cell;
        }
    }
    return clsStorage::MakeCell(csv.decode(text));
}

// The decimals a number text shows: the characters between its first "." and the next one (or
// its end).
int decimalsOf(QByteArrayView cell)
{
    const qsizetype point = cell.indexOf('.');
    if (point < 0)
        return 0;
    const qsizetype next = cell.indexOf('.', point + 1);
    return int((next < 0 ? cell.size() : next) - point - 1);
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

} // namespace

void CsvChannelScale::take(QByteArrayView cell, bool isNumber, double value)
{
    if (!isNumber) {
        low = 0.0;
        high = 100.0;
        lowText = QStringLiteral("0");
        highText = QStringLiteral("100");
        decimals = 1;
        return;
    }
    if (value < low) {
        low = value;
        lowText = QString::fromLatin1(cell);
    }
    if (value > high) {
        high = value;
        highText = QString::fromLatin1(cell);
    }
    decimals = int16_t(std::clamp<int>(decimalsOf(cell), decimals, kCsvMaximumDecimals));
}

namespace {

// Reads the file into `data`. Throws CsvStop for a file that is refused, a question declined or
// a Cancel confirmed; vb::Error for faults of the reader (refused by the caller).
void readCsv(clsCSV& csv, const QString& path, int16_t slot, CsvWindowData& data)
{
    csv.SetFileName(path);
    csv.FileOpenCSV();
    data.title = gLib().getFileTitle(path);
    data.start = csv.GetSTimeCSV();
    if (data.start == vb::Date(-1.0))
        throw CsvStop{CsvStop::Refused, kTextNotCsvData};
    data.startMsec = int16_t(std::clamp(csv.startFraction() * 100, 0, 999));
    data.intervalMs = csv.GetIntervalCSV();
    if (data.intervalMs < 100)
        throw CsvStop{CsvStop::Refused, kTextNotCsvData};

    // The data rows run from the line after the header to the first empty line. A window takes
    // fewer samples than the point limit, so counting stops there.
    const int64_t limit = MaximumWindowPoints();
    csv.Rewind();
    QByteArrayView line;
    csv.nextLine(line);
    int64_t rows = 0;
    while (rows < limit && csv.nextLine(line) && !line.isEmpty())
        ++rows;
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
    if (rows >= limit || rows * n > limit)
        throw CsvStop{CsvStop::Refused, kTextTooManyPoints};
    const auto d = int32_t(rows);

    ShowProgress(true, slot, true, 1);
    const QPointer<frmProgress> progress = gProgressWin[size_t(slot - 1)];

    for (int32_t k = 1; k <= n; ++k) {
        data.tags.push_back(csv.GetTagName(k));
        data.units.push_back(csv.GetUnitName(k));
    }
    data.scales.assign(size_t(n), CsvChannelScale{});
    const std::vector<AlarmSource> alarms = alarmSources(csv, n);
    int32_t fieldsNeeded = n + 2;
    for (const AlarmSource& a : alarms)
        fieldsNeeded = std::max(fieldsNeeded, a.field + 1);

    clsStorage& table = data.table;
    table.setMaxRows(d);
    table.setMaxCols(2 * n);
    AlarmCells alarmCells(csv);
    const clsStorage::Cell noAlarm = alarmCells.of({});

    csv.Rewind();
    csv.nextLine(line);
    std::vector<QByteArrayView> fields;
    // The bar and the Cancel button are served at the first row, then at most every 50 ms.
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    for (int32_t r = 1; r <= d; ++r) {
        csv.nextLine(line);
        clsCSV::splitFields(line, fields);
        if (fields.size() < size_t(fieldsNeeded))
            throw CsvStop{CsvStop::Refused, kTextNotCsvData};
        for (int32_t k = 1; k <= n; ++k) {
            const QByteArrayView cell = fields[size_t(k) + 1];
            double value = 0.0;
            const bool number = clsCSV::cellNumber(cell, value);
            data.scales[size_t(k) - 1].take(cell, number, value);
            table.SetCell(2 * k, r, cellOf(csv, cell));
            table.SetCell(2 * k - 1, r, noAlarm);
        }
        for (const AlarmSource& a : alarms)
            table.SetCell(2 * a.channel - 1, r, alarmCells.of(fields[size_t(a.field)]));
        if (r == 1 || sinceUpdate.elapsed() >= frmProgress::kRepaintIntervalMs) {
            sinceUpdate.restart();
            if (progress)
                progress->SetValue(int(int64_t(r) * 50 / d));
            if (LoadCancelConfirmed(slot))
                throw CsvStop{CsvStop::Cancelled};
        }
    }

    // The comment section: after the empty line two heading lines, then one comment a line up to
    // the next empty line: date, time (with tenths after a "."), text.
    if (csv.nextLine(line) && csv.nextLine(line) && csv.nextLine(line)) {
        while (csv.nextLine(line) && !line.isEmpty()) {
            clsCSV::splitFields(line, fields);
            if (fields.size() < 3)
                throw CsvStop{CsvStop::Refused, kTextNotCsvData};
            const QString time = csv.decode(fields[1]);
            const qsizetype point = time.indexOf(QLatin1Char('.'));
            const QString whole = point < 0 ? time : time.left(point);
            const int32_t msec = point < 0 ? 0 : int32_t(vb::CInt(time.mid(point + 1).section(QLatin1Char('.'), 0, 0))) * 100;
            data.comments.push_back({csv.decode(fields[0]) + QLatin1Char(' ') + whole, vb::CStr(msec),
                                     csv.decode(fields[2]), QStringLiteral("5")});
        }
    }
    csv.FileCloseCSV();
}

} // namespace

LoadResult frmScrollTime::LoadFileDataCsv(const QString& path)
{
    const size_t w = size_t(mWindowNo - 1);
    gCurWindow = mWindowNo;
    ShowHourGlass();
    const bool comboBusy = mComboBusy;
    mLoading = true;
    mComboBusy = true;
    UiLockSet(false);
    // Ends a load that changed nothing.
    const auto endUnchanged = [&] {
        ShowProgress(false, mWindowNo, false, 0);
        ReleaseHourGlass();
        UiLockSet(true);
        mComboBusy = comboBusy;
        mLoading = false;
    };

    CsvWindowData data;
    try {
        clsCSV csv;
        readCsv(csv, path, mWindowNo, data);
    } catch (const CsvStop& stop) {
        endUnchanged();
        if (stop.kind != CsvStop::Refused)
            return LoadResult::Cancelled;
        ShowMessage(3, GetLangText(stop.text), QString());
        return LoadResult::Refused;
    } catch (const vb::Error&) {
        endUnchanged();
        ShowMessage(3, GetLangText(kTextNotCsvData), QString());
        return LoadResult::Refused;
    } catch (const std::bad_alloc&) {
        endUnchanged();
        ShowMessage(3, GetLangText(kTextNotCsvData), QString());
        return LoadResult::Refused;
    }

    // Everything checked: the file replaces what the window held.
    const int32_t n = data.channels;
    ChannelTableReset(mWindowNo);
    FileHeader& header = gFileHeader[mWindowNo];
    ChannelSetting& settings = gChannelTable[mWindowNo];
    const PenColorMaps colors = QvPenColorMaps();
    for (int32_t k = 1; k <= n; ++k) {
        header[k].setTag(data.tags[size_t(k) - 1]);
        header[k].setUnit(data.units[size_t(k) - 1]);
        header[k].Color = GetPenColorQV(colors, mModelCode, (k - 1) % 12);
        const CsvChannelScale& scale = data.scales[size_t(k) - 1];
        settings[k].ScaleLow = scale.lowText;
        settings[k].ScaleHigh = scale.highText;
        settings[k].Decimals = scale.decimals;
    }
    spreadReadData() = std::move(data.table);
    TextTable& comments = TrMdiForm::instance().MessageSet;
    comments.clear();
    comments.setRowCount(int(data.comments.size()));
    for (size_t i = 0; i < data.comments.size(); ++i)
        for (int c = 0; c < 4; ++c)
            comments.setCell(int(i) + 1, c + 1, data.comments[i][c]);

    gWindowTitle[w] = data.title;
    setWindowTitle(data.title);
    gStartTime[w] = data.start;
    gStartMsec[w] = data.startMsec;
    gInterval[w] = data.intervalMs;
    gDataCount[w] = spreadReadData().MaxRows();
    gShowPoints[w] = gDataCount[w];
    gScrollMax[w] = int16_t(std::min<int32_t>(gDataCount[w], 32767));
    gChCount[w] = int16_t(n);
    gDataChCount[w] = int16_t(n);
    gAlarmSymbolOn[w] = false;
    gPenData[w] = PenData{};
    mFileNames = QStringList{path};
    mFileCount = 1;
    mFileStart = {DateToSec2000(data.start)};
    mFileStartMsec = {data.startMsec};
    mFileType = 5;
    mDataFileProperty.reset();
    mExponentUsed = false;
    mPenKind = -1;

    if (gBuildTrendGraph && !gBuildTrendGraph(*this)) {
        LoadEndEmpty();
        return LoadResult::Refused;
    }
    TrndBakRecord style;
    int16_t status = 2;
    LoadTrndBak(mWindowNo, style, status);
    if (gApplyGraphStyle)
        gApplyGraphStyle(*this, status == 0 ? &style : nullptr);

    LoadEndShown(*this);
    return LoadResult::Loaded;
}
