// The trend window's loader of WZM record files: every file of the window's file set in turn,
// each placed on the window's time axis at the stamp of its own first record, into the data
// table and the channel tables; then the graph is built and the channel lines styled.

#include "trendwindow/BinaryLoader.h"
#include "datafiles/TrendSlot.h"

#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/WindowSlots.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/ColorMaps.h"
#include "datafiles/FileKind.h"
#include "datafiles/RecordFile.h"
#include "datafiles/WindowTables.h"
#include "datafiles/WzmRecordFile.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "trendwindow/LoadSequence.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <limits>

using namespace datafiles;
using platform::chart::Chart;

namespace {

// The trend chart collects its changes while a load runs and draws them once at the end,
// whichever way the load ends.
class ChartBatch {
public:
    explicit ChartBatch(Chart* chart) : m_chart(chart)
    {
        if (m_chart)
            m_chart->setBatch(true);
    }
    ~ChartBatch()
    {
        if (m_chart)
            m_chart->setBatch(false);
    }
    ChartBatch(const ChartBatch&) = delete;
    ChartBatch& operator=(const ChartBatch&) = delete;

private:
    QPointer<Chart> m_chart;
};


int32_t RecordChannelColor(int index)
{
    static const ColorMapOfQVSeries qv;
    return qv.GetColor(index);
}

// Without a trend backup record of the slot the trend chart shows its legend, black on white.
void RecordLegendDefault(Chart* chart, int16_t slot)
{
    TrndBakRecord record;
    int16_t status = 0;
    LoadTrndBak(slot, record, status);
    if (!chart || status == 0)
        return;
    platform::chart::Legend legend = chart->legend();
    legend.setShown(true);
    legend.setBackground(platform::chart::rgb(255, 255, 255));
    legend.setForeground(platform::chart::rgb(0, 0, 0));
}

} // namespace

LoadResult frmScrollTime::LoadFileDataQVB(TrendFileSet set)
{
    mFiles = std::move(set);
    if (mFiles.mFileCount < 1 || mFiles.mFileNames.isEmpty())
        return LoadResult::NotMine;
    mFiles.mFileType = DataFileType::WZM;
    if (FileExtension(mFiles.mFileNames.first()) == u"QVB")
        return RefuseArchiveAmongDataFiles(mFiles.mFileNames.mid(0, mFiles.mFileCount));

    mZoom.mZoomIdle = false;
    const ChartBatch batch(ui.Chart2D1[0]);
    bool channelsCapped = false;
    LoadSteps steps;
    // The files are read straight into the window's tables.
    steps.failedRead = LoadSteps::FailedRead::EmptiesWindow;
    steps.files = mFiles.mFileNames.mid(0, mFiles.mFileCount);
    steps.read = [&] { return RecordFilesRead(channelsCapped); };
    steps.afterBuild = [&] {
        RecordLegendDefault(ui.Chart2D1[0], mWindowNo);
        mZoom.mZoomIdle = true;
        return LoadResult::Loaded;
    };
    steps.finish = [&] {
        if (channelsCapped)
            ShowMessage(3, GetLangText(492), QString());
    };
    return RunLoad(steps);
}

LoadResult frmScrollTime::RecordFilesRead(bool& channelsCapped)
{
    const size_t w = size_t(mWindowNo - 1);
    const QPointer<frmProgress> progress = gProgressWin[w];

    // Record files carry no comments, pen strokes, batch texts or file properties: none of an
    // earlier load stays.
    Slot(mWindowNo).gPenData = PenData{};
    TrMdiForm::instance().MessageSet.clear();
    mModelCode.clear();
    mExponentUsed = false;
    mPenKind = -1;

    // The event loop, the progress bar and the Cancel button are served at most every 50 ms.
    QElapsedTimer sincePoll;
    const auto cancelled = [&](bool now) {
        if (!now && sincePoll.isValid() && sincePoll.elapsed() < frmProgress::kRepaintIntervalMs)
            return false;
        sincePoll.start();
        return LoadCancelCheck();
    };
    // The refusal's text, and the reason where the file is at fault.
    const auto refused = [&](int text, int32_t reason = 0) {
        LoadRefused(GetLangText(text), 3, reason == 0 ? QString() : GetLangText(reason));
        return LoadResult::Refused;
    };
    const auto damaged = [&] { return refused(560, unreadable::kDamaged); };

    clsStorage& table = spreadReadData();
    const int32_t files = std::min<int32_t>(mFiles.mFileCount, int32_t(mFiles.mFileNames.size()));
    // Files whose headers already give too many points per channel are refused unread.
    if (FileSetSizeFromHeaders(mFiles.mFileNames.mid(0, files)).rows >= MaximumWindowPoints())
        return refused(578);
    for (int32_t i = 1; i <= files; ++i) {
        if (cancelled(false))
            return LoadResult::Cancelled;
        const QString path = mFiles.mFileNames[i - 1];
        LoadReading(path);
        Slot(mWindowNo).gWindowTitle = gLib().getFileTitle(mFiles.mFileNames.first());
        if (i == 1)
            setWindowTitle(Slot(mWindowNo).gWindowTitle);
        const auto bytes = records::readFileBytes(path, QFileInfo(path).size());
        if (!bytes) {
            const int32_t why = UnreadableReason(path);
            return refused(560, IsUnreadableReason(why) ? why : unreadable::kSystem);
        }
        const HeaderFields file(*bytes);
        const auto layout = ReadWzmLayout(file);
        const auto start = layout ? RecordTimeStampText(file, *layout, 1) : std::nullopt;
        if (!start)
            return damaged();
        channelsCapped = channelsCapped || layout->channelsCapped();
        if (i == 1) {
            const auto interval = WzmRecordInterval(file, *layout);
            if (!interval)
                return damaged();
            table.Action(28);
            Slot(mWindowNo).gStartTime = *start;
            Slot(mWindowNo).gStartMsec = 0;
            Slot(mWindowNo).gInterval = *interval;
            ChannelTableReset(mWindowNo);
        }
        if (cancelled(false))
            return LoadResult::Cancelled;

        const auto decimals = WzmChannelDecimals(file, *layout);
        if (!decimals)
            return damaged();
        try {
            ReadRecordChannels(file, *layout, mWindowNo, RecordChannelColor);
        } catch (const vb::Error&) {
            return damaged();
        }
        try {
            ReadRecordScaleValues(file, *layout, *decimals, mWindowNo);
        } catch (const vb::Error&) {
            // A scale that is no number: the file is damaged, and named.
            LoadRefused(UnreadableMessage({{path, unreadable::kDamaged}}));
            return LoadResult::Refused;
        }
        if (cancelled(false))
            return LoadResult::Cancelled;

        // The file's samples stand at the time of its own first record.
        const int32_t first = TimeToIndexOf(Slot(mWindowNo).gStartTime, Slot(mWindowNo).gStartMsec, Slot(mWindowNo).gInterval, *start, 0);
        if (first < 0)
            return refused(560);
        const int64_t rows = std::max<int64_t>(table.MaxRows(), int64_t(first) + layout->recordCount);
        const int64_t channels = std::max<int64_t>(table.MaxCols() / 2, layout->readChannels());
        // The graph build refuses a point count per channel that reaches the limit.
        if (rows >= MaximumWindowPoints())
            return refused(578);
        table.setMaxRows(int32_t(rows));
        table.setMaxCols(int32_t(2 * channels));

        const double share = 50.0 / files;
        const WzmRecordsEnd end =
            WzmRecordsToTable(file, *layout, *decimals, Slot(mWindowNo).gInterval, table, first, [&](int32_t done) {
                if (sincePoll.isValid() && sincePoll.elapsed() < frmProgress::kRepaintIntervalMs)
                    return false;
                if (progress)
                    progress->SetValue(int(share * done / layout->recordCount + share * (i - 1)));
                return cancelled(true);
            });
        if (end == WzmRecordsEnd::Stopped)
            return LoadResult::Cancelled;
        if (end == WzmRecordsEnd::IntervalBreak)
            return refused(493);
        if (end == WzmRecordsEnd::BadStamp)
            return damaged();
    }
    LoadReading({});

    const int32_t columns = std::min<int32_t>(table.MaxCols(), 744);
    Slot(mWindowNo).gChCount = int16_t(columns / 2);
    Slot(mWindowNo).gDataCount = table.MaxRows();
    Slot(mWindowNo).gShowPoints = Slot(mWindowNo).gDataCount;
    Slot(mWindowNo).gScrollMax = int16_t(std::min<int32_t>(Slot(mWindowNo).gDataCount, 32767));
    Slot(mWindowNo).gDataChCount = Slot(mWindowNo).gChCount;
    Slot(mWindowNo).gAlarmSymbolOn = false;

    if (cancelled(true))
        return LoadResult::Cancelled;
    return LoadResult::Loaded;
}
