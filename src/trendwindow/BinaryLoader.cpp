#include "trendwindow/BinaryLoader.h"
#include "datafiles/TrendSlot.h"

#include "workspace/OpenFileSet.h"
#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/WindowSlots.h"
#include "datafiles/ArchiveRecords.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/ColorMaps.h"
#include "datafiles/FileKind.h"
#include "datafiles/RecorderFamilies.h"
#include "datafiles/ScaleInfo.h"
#include "datafiles/ZpSeriesFile.h"
#include "datafiles/WholeFile.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "foundation/Stopwatch.h"
#include "foundation/clsConst.h"
#include "foundation/clsINI.h"
#include "foundation/clsLibrary.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/LoadSequence.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/TrendWindowControls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <map>

using namespace datafiles;

namespace {

// The points a window can show when the constants are not loaded.
constexpr int64_t kMaximumPoints = 3600000;
// The language text of a load whose files hold no sample.
constexpr int32_t kTextNoSamples = 640;
// A file gave a channel a scale the value axis does not number: the channel takes its values' range.
constexpr int32_t kTextScalesLeftOut = 800;

} // namespace

int64_t MaximumWindowPoints()
{
    return gConst ? gConst->MaximumAlarmCount() : kMaximumPoints;
}

bool LoadCancelConfirmed(int16_t slot)
{
    QApplication::processEvents();
    return TakeLoadCancel(slot) && ShowMessage(5, GetLangText(574), QString()) == vbOK;
}

LoadResult RefuseArchiveAmongDataFiles(const QStringList& files)
{
    ShowMessage(2, NamedRefusal(GetLangText(refusal::kAlone), files), QString());
    return LoadResult::Refused;
}

datafiles::PenColorMaps DefaultPenColorMaps()
{
    static const ColorMapOfQVSeries qv;
    static const ColorMapOfQVSSeries qvs;
    static const ColorMapOfZPSeries zp;
    static const ColorMapOfYQSeries yq;
    static const ColorMapOfJXSeries jx;
    PenColorMaps maps;
    maps.QV = [](int i) { return qv.GetColor(i); };
    maps.QVS = [](int i) { return qvs.GetColor(i); };
    maps.ZP = [](int i) { return zp.GetColor(i); };
    maps.YQ = [](int i) { return yq.GetColor(i); };
    maps.JX = [](int i) { return jx.GetColor(i); };
    return maps;
}

namespace {

// What the load needs of a file's header, whatever its family.
struct FileFacts {
    vb::Date start;
    int16_t startMsec = 0;
    int32_t intervalMs = 0;
    int32_t channelCount = 0;
    int32_t dataType = 0;
    int32_t columnCount = 0;
    int32_t sampleCount = 0;
    QString deviceKey; // QV files; files of the other families share one empty key
};

FileFacts factsOf(const QvHeader& h)
{
    return {h.start, h.startMsec, h.intervalMs, h.channelCount, h.dataType, h.columnCount(), h.sampleCount, h.deviceKey};
}

FileFacts factsOf(const FamilyHeader& h)
{
    return {h.start, h.startMsec, h.intervalMs, h.channelCount, h.dataType, h.columnCount(), h.sampleCount, {}};
}

} // namespace

void frmScrollTime::UiLockSet(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ui.Toolbar1), static_cast<QWidget*>(ui.Toolbar2),
                       static_cast<QWidget*>(ui.cbxSelectCH), static_cast<QWidget*>(menuBar())})
        if (w)
            w->setEnabled(enabled);
    mUiEnabled = enabled;
}

void frmScrollTime::LoadEndEmpty()
{
    mFiles.mFileCount = 0;
    spreadReadData().Action(28);
    Slot(mWindowNo).gDataCount = 0;
    Slot(mWindowNo).gChCount = 0;
    Slot(mWindowNo).gDataChCount = 0;
    Slot(mWindowNo).gShowPoints = 0;
    Slot(mWindowNo).gScrollMax = 0;
    Slot(mWindowNo).gPenData = PenData{};
    mDataFileProperty.reset();
    BatchInfoClear();
    TrMdiForm::instance().MessageSet.clear();
    ShowProgress(false, mWindowNo, false, 0);
    ReleaseHourGlass();
    UiLockSet(true);
    GraphInit(*this);
    mComboBusy = false;
    mLoading = false;
    CaptionAtLoadEnd(false);
    mSession.notifyCleared();
}

void frmScrollTime::BatchInfoClear()
{
    mBatchInfo.Clear();
    mHasBatchInfo = false;
    // An open batch window would go on showing the batch of the data being replaced.
    if (mSatellites.batchInfo)
        mSatellites.batchInfo->close();
}

void frmScrollTime::LoadEndShown()
{
    mMouse.mMarkerAMode = false;
    mMouse.mMarkerBMode = false;
    MarkerButtonsSet();
    MarkerButtonImageSet();
    mDataOpened = true;
    if (const QPointer<frmProgress> progress = gProgressWin[size_t(mWindowNo - 1)])
        progress->SetValue(100);
    ShowProgress(false, mWindowNo, false, 0);
    TrendControlsEnable(*this);
    CaptionAtLoadEnd(true);
    // The batch information button shows when the data has batch texts.
    if (QAction* batch = ToolbarButton(1, 13))
        batch->setVisible(mHasBatchInfo);
    ReleaseHourGlass();
    UiLockSet(true);
    mComboBusy = false;
    mLoading = false;
    Form_Resize();
    mSession.notifyLoaded();
}

LoadResult frmScrollTime::GraphAfterLoad(bool scalesFromData)
{
    // The marker view and the sample list describe the data before: they close.
    UnloadWindowForms(mWindowNo, true);
    ExponentAxisStyleSet(mExponentUsed);
    if (!BuildTrendGraph()) {
        // The build noted why, unless the point limit refused it.
        if (mLoadRefused)
            LoadRefused(GetLangText(578));
        return LoadResult::Refused;
    }
    if (scalesFromData)
        AutoScaleFromData();
    if (!ChannelSeriesStyleSet())
        return LoadResult::Cancelled; // the failed load empties the table, numbers and all
    CommentLabelsSet();
    ApplyStoredGraphStyle();
    RefreshScaleMode();
    MakerGraphSet();
    // The chart holds the values now. The columns keep the names of their numbers, so that a
    // redraw of series that hold the same values again (an archive's chart states) makes none.
    spreadReadData().ReleaseAllColumnNumbers();
    return LoadResult::Loaded;
}

LoadResult frmScrollTime::LoadFileData(TrendFileSet set)
{
    mFiles = std::move(set);
    Stopwatch watch;
    watch.Start();
    if (mFiles.mFileCount < 1 || mFiles.mFileNames.isEmpty())
        return LoadResult::NotMine;
    const QString family = FileExtension(mFiles.mFileNames.first());
    if (family == u"QVB")
        return RefuseArchiveAmongDataFiles(mFiles.mFileNames.mid(0, mFiles.mFileCount));
    if (family == u"WZM")
        return LoadFileDataQVB(mFiles);

    LoadSteps steps;
    // The files are read straight into the window's tables.
    steps.failedRead = LoadSteps::FailedRead::EmptiesWindow;
    steps.files = mFiles.mFileNames.mid(0, mFiles.mFileCount);
    steps.read = [&] { return BinaryFilesRead(family); };
    steps.finish = [&] {
        if (!mScalesLeftOut.isEmpty())
            ShowMessage(2, NamedRefusal(GetLangText(kTextScalesLeftOut), mScalesLeftOut), QString());
        const int32_t elapsed = watch.ElapsedMillSeconds();
        const int32_t files = std::min<int32_t>(mFiles.mFileCount, int32_t(mFiles.mFileNames.size()));
        // Only a log file of ours: a named pipe or a device in its place is left alone.
        if (QFileInfo(gPath[0] + QStringLiteral("Debug.log")).isFile()) {
            clsINI ini;
            ini.setIniPath(gPath[0]);
            ini.setIniFileName(QStringLiteral("Debug.log"));
            // Three values: a larger file is no log of ours and is written anew.
            ini.setMaxFileBytes(64 * 1024);
            ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("ReadTime"), vb::Format(double(elapsed), QStringLiteral("#,#")) + QStringLiteral("ms"));
            ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("FileCount"), files);
            ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("TotalPoints"), Slot(mWindowNo).gDataCount);
        }
    };
    return RunLoad(steps);
}

LoadResult frmScrollTime::BinaryFilesRead(const QString& family)
{
    const size_t w = size_t(mWindowNo - 1);
    const QPointer<frmProgress> progress = gProgressWin[w];

    PenData& pen = Slot(mWindowNo).gPenData;
    pen = PenData{};
    pen.Files.assign(1, PenFile{{PenStroke{std::vector<PenPoint>(1)}}});
    mModelCode.clear();
    mScalesLeftOut.clear();
    bool exponentUsed = false;
    int16_t penKind = -1;
    TextTable& comments = TrMdiForm::instance().MessageSet;
    int commentRows = 0;
    // Column counts of the device keys met so far, in order of first appearance.
    std::vector<std::pair<QString, int32_t>> keys;
    // The header of the file before: a ZP file of unknown data width keeps its records.
    LayoutHeader before;
    clsStorage& table = spreadReadData();
    const int32_t files = std::min<int32_t>(mFiles.mFileCount, int32_t(mFiles.mFileNames.size()));

    // Files whose headers already give too many points per channel are refused before any of
    // their samples is read.
    if (FileSetSizeFromHeaders(mFiles.mFileNames.mid(0, files)).rows >= MaximumWindowPoints()) {
        LoadRefused(GetLangText(578));
        return LoadResult::Refused;
    }
    for (int32_t i = 1; i <= files; ++i) {
        if (LoadCancelCheck())
            return LoadResult::Cancelled;
        const QString path = mFiles.mFileNames[i - 1];
        LoadReading(path);
        // A file that cannot be read or whose content is damaged is named with the reason.
        const auto unreadableFile = [&](int32_t reason) {
            LoadRefused(UnreadableMessage({{path, reason}}));
            return LoadResult::Refused;
        };
        if (const int32_t reason = UnreadableReason(path))
            return unreadableFile(reason);
        auto whole = WholeFile::read(path);
        if (!whole)
            return unreadableFile(unreadable::kSystem);
        Slot(mWindowNo).gWindowTitle = gLib().getFileTitle(mFiles.mFileNames.first());
        if (i == 1)
            setWindowTitle(Slot(mWindowNo).gWindowTitle);
        HeaderFields file(whole->bytes());
        mModelCode = file.mHeaderCode;
        // The layout by the header code: the QV series, or one of the DN, ZP and YQ families.
        const HeaderKind kind = HeaderKindOf(file.mHeaderCode, CurrentOperationMode());
        const LayoutHeader layout = ReadLayoutHeader(file, kind, before);
        if (!layout.valid())
            return unreadableFile(unreadable::kDamaged);
        before = layout;
        const std::optional<QvHeader>& header = layout.qv;
        const std::optional<FamilyHeader>& family = layout.family;
        const FileFacts facts = header ? factsOf(*header) : factsOf(*family);
        if (facts.channelCount == 0) {
            LoadRefused(GetLangText(587), 3, QStringLiteral("CHCount = 0"));
            return LoadResult::Refused;
        }
        // Samples without an interval have no place on the time axis (a ZP interval that is no
        // number).
        if (facts.intervalMs <= 0)
            return unreadableFile(unreadable::kDamaged);
        if (i == 1) {
            table.Action(28);
            Slot(mWindowNo).gStartTime = facts.start;
            Slot(mWindowNo).gStartMsec = facts.startMsec;
            Slot(mWindowNo).gInterval = facts.intervalMs;
            comments.clear();
            comments.setRowCount(500);
            ChannelTableReset(mWindowNo);
            if (header)
                mDataFileProperty = QvFileProperty(file, *header, path);
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;

        // Files of one device share their channels; each further device follows the ones before.
        int32_t channelOffset = 0;
        auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == facts.deviceKey; });
        for (auto it = keys.begin(); it != known; ++it)
            channelOffset += it->second;
        if (known == keys.end())
            keys.emplace_back(facts.deviceKey, facts.columnCount);

        QvColumnForms forms;
        try {
            const ChannelTarget target{mWindowNo, CurrentOperationMode(), DefaultPenColorMaps()};
            const QvTableBases tables = header ? header->tables : QvTableBases{};
            SetupChannelsFromHeader(file, target, facts.channelCount, facts.dataType, kind, channelOffset, tables.tag,
                                    tables.unit, tables.color);
            if (ReadScaleInfo(file, target, file.mHeaderCode, facts.channelCount, facts.dataType, kind, channelOffset) > 0 &&
                !mScalesLeftOut.contains(path))
                mScalesLeftOut << path;
            const bool exponent = header ? QvColumnFormsSet(file, *header, mWindowNo, channelOffset, forms)
                                         : FamilyColumnFormsSet(*family, mWindowNo, channelOffset);
            exponentUsed = exponent || exponentUsed;
        } catch (const vb::Error&) {
            return unreadableFile(unreadable::kDamaged);
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;

        if (header) {
            commentRows = QvCommentsToTable(file, *header, comments, commentRows);
            int16_t firstPenKind = -1;
            QvPenRecordsToData(file, *header, i, files, pen, &firstPenKind);
            if (penKind < 0)
                penKind = firstPenKind;
            // The models that record pen strokes also record batch information after them.
            if (header->carriesPenRecords()) {
                mBatchInfo.ReadBatchInfo(header->batchHeader, header->batchTextsAt(), file.mFileBytes);
                mHasBatchInfo = mBatchInfo.HasBatchInfo();
            }
        }

        int32_t first = TimeToIndexOf(Slot(mWindowNo).gStartTime, Slot(mWindowNo).gStartMsec, Slot(mWindowNo).gInterval, facts.start, facts.startMsec);
        // A ZP file continues the table after a short gap or a small overlap.
        if (first >= 0 && (kind == HeaderKindZP6 || kind == HeaderKindZP12))
            first = PointRangeIndexPick(first, table.MaxRows(), Slot(mWindowNo).gInterval);
        if (first < 0 || int64_t(first) + facts.sampleCount > std::numeric_limits<int32_t>::max() - 1) {
            LoadRefused(GetLangText(560));
            return LoadResult::Refused;
        }
        // A window shows fewer points per channel than the limit; the table never grows to it.
        const int64_t rows = std::max<int64_t>(table.MaxRows(), int64_t(first) + facts.sampleCount);
        if (rows >= MaximumWindowPoints()) {
            LoadRefused(GetLangText(578));
            return LoadResult::Refused;
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;
        if (table.MaxRows() < first + facts.sampleCount)
            table.setMaxRows(first + facts.sampleCount);
        if (table.MaxCols() < 2 * (facts.columnCount + channelOffset))
            table.setMaxCols(2 * (facts.columnCount + channelOffset));

        const double share = 50.0 / files;
        const int32_t samples = std::max<int32_t>(facts.sampleCount, 1);
        // The bar and the Cancel button are served at most every 50 ms while the samples are read.
        QElapsedTimer sinceUpdate;
        sinceUpdate.start();
        // The samples' bytes are read once, in order: those of the samples in the table go back.
        const int64_t samplesAt = header ? header->dataOffset : family->dataOffset;
        const int64_t sampleBytes = header ? int64_t(header->channelCount) * header->sampleWidth() : family->recordSize;
        int32_t given = 0;
        const auto onSample = [&](int32_t done) {
            whole->discard(qsizetype(samplesAt + int64_t(given) * sampleBytes), qsizetype(samplesAt + int64_t(done) * sampleBytes));
            given = std::max(given, done);
            if (done < facts.sampleCount && sinceUpdate.elapsed() < frmProgress::kRepaintIntervalMs)
                return;
            sinceUpdate.restart();
            if (progress)
                progress->SetValue(int(double(done) / samples * share + share * (i - 1)));
            QApplication::processEvents();
        };
        if (header) {
            QvSamplesToTable(file, *header, forms, table, first, channelOffset, onSample);
        } else {
            try {
                FamilySamplesToTable(file, *family, mWindowNo, table, first, channelOffset, onSample);
            } catch (const vb::Error&) {
                return unreadableFile(unreadable::kDamaged);
            }
        }
    }

    LoadReading({});
    // Files whose headers leave no room for a sample (a DN header and no record, records longer
    // than the file) have nothing to show, unless a QV file's pen strokes are.
    if (table.MaxRows() == 0 && pen.HasPenData == 0) {
        LoadRefused(GetLangText(kTextNoSamples));
        return LoadResult::Refused;
    }

    // The messages of the window's ZP message files become comments after the files' own.
    const MsgFileSet& messageFiles = Slot(mWindowNo).gMsgFiles;
    for (int k = 0; k < std::min<int>(messageFiles.count, int(messageFiles.names.size())); ++k) {
        QApplication::processEvents();
        QFile f(messageFiles.names[k]);
        if (f.open(QIODevice::ReadOnly))
            commentRows = ZpMessagesToTable(f.read(kZpMessageFileBytes), comments, commentRows);
    }
    comments.setRowCount(commentRows);
    Slot(mWindowNo).gChCount = int16_t(std::min<int32_t>((table.MaxCols() + 1) / 2, std::numeric_limits<int16_t>::max()));
    Slot(mWindowNo).gDataCount = table.MaxRows();
    if (family == u"QVF" && pen.HasPenData != 0) {
        Slot(mWindowNo).gDataCount = std::max<int32_t>(Slot(mWindowNo).gDataCount, kPenWindowLeastPoints);
        Slot(mWindowNo).gShowPoints = kPenWindowLeastPoints;
    } else {
        Slot(mWindowNo).gShowPoints = Slot(mWindowNo).gDataCount;
    }
    Slot(mWindowNo).gScrollMax = int16_t(std::min<int32_t>(Slot(mWindowNo).gDataCount, 32767));
    Slot(mWindowNo).gDataChCount = Slot(mWindowNo).gChCount;
    mExponentUsed = exponentUsed;
    mPenKind = penKind;
    Slot(mWindowNo).gAlarmSymbolOn = false;

    if (LoadCancelCheck())
        return LoadResult::Cancelled;
    return LoadResult::Loaded;
}
