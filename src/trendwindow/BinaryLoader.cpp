#include "trendwindow/BinaryLoader.h"

#include "app/OpenFileSet.h"
#include "app/WindowSlots.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/ColorMaps.h"
#include "datafiles/FileKind.h"
#include "datafiles/ScaleInfo.h"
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
#include "trendwindow/TimeConversions.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/TrendWindowControls.h"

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

datafiles::PenColorMaps qvColorMaps()
{
    static const ColorMapOfQVSeries qv;
    static const ColorMapOfQVSSeries qvs;
    PenColorMaps maps;
    maps.QV = [](int i) { return qv.GetColor(i); };
    maps.QVS = [](int i) { return qvs.GetColor(i); };
    return maps;
}

} // namespace

void frmScrollTime::UiLockSet(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(Toolbar1), static_cast<QWidget*>(Toolbar2),
                       static_cast<QWidget*>(cbxSelectCH), static_cast<QWidget*>(menuBar())})
        if (w)
            w->setEnabled(enabled);
    mUiEnabled = enabled;
}

bool frmScrollTime::LoadCancelCheck()
{
    QApplication::processEvents();
    if (!TakeLoadCancel(mWindowNo))
        return false;
    if (ShowMessage(5, GetLangText(574), QString()) != vbOK)
        return false;
    gMsgFiles[size_t(mWindowNo - 1)] = MsgFileSet{};
    LoadEndEmpty();
    return true;
}

void frmScrollTime::LoadEndEmpty()
{
    mFileCount = 0;
    spreadReadData().Action(28);
    gDataCount[size_t(mWindowNo - 1)] = 0;
    gChCount[size_t(mWindowNo - 1)] = 0;
    gDataChCount[size_t(mWindowNo - 1)] = 0;
    gShowPoints[size_t(mWindowNo - 1)] = 0;
    gScrollMax[size_t(mWindowNo - 1)] = 0;
    gPenData[size_t(mWindowNo - 1)] = PenData{};
    mDataFileProperty.reset();
    TrMdiForm::instance().MessageSet.clear();
    ShowProgress(false, mWindowNo, false, 0);
    ReleaseHourGlass();
    UiLockSet(true);
    GraphInit(*this);
    mComboBusy = false;
    mLoading = false;
}

void frmScrollTime::LoadRefused(const QString& message)
{
    ShowMessage(3, message, QString());
    LoadEndEmpty();
}

LoadResult frmScrollTime::LoadFileData()
{
    const size_t w = size_t(mWindowNo - 1);
    Stopwatch watch;
    watch.Start();
    if (mFileCount < 1 || mFileNames.isEmpty())
        return LoadResult::NotMine;
    const QString family = FileExtension(mFileNames.first());
    if (family == u"QVB" || family == u"WZM")
        return LoadResult::NotMine;

    ShowHourGlass();
    ShowProgress(true, mWindowNo, true, 1);
    const QPointer<frmProgress> progress = gProgressWin[w];
    mLoading = true;
    mComboBusy = true;
    UiLockSet(false);

    PenData& pen = gPenData[w];
    pen = PenData{};
    pen.Files.assign(1, PenFile{{PenStroke{std::vector<PenPoint>(1)}}});
    mDataFileProperty.reset();
    mModelCode.clear();
    bool exponentUsed = false;
    int16_t penKind = -1;
    TextTable& comments = TrMdiForm::instance().MessageSet;
    int commentRows = 0;
    // Column counts of the device keys met so far, in order of first appearance.
    std::vector<std::pair<QString, int32_t>> keys;
    clsStorage& table = spreadReadData();
    const int32_t files = std::min<int32_t>(mFileCount, int32_t(mFileNames.size()));

    for (int32_t i = 1; i <= files; ++i) {
        if (LoadCancelCheck())
            return LoadResult::Cancelled;
        const QString path = mFileNames[i - 1];
        const auto whole = WholeFile::read(path);
        if (!whole) {
            LoadRefused(GetLangText(561));
            return LoadResult::Refused;
        }
        gWindowTitle[w] = gLib().getFileTitle(mFileNames.first());
        if (i == 1)
            setWindowTitle(gWindowTitle[w]);
        HeaderFields file(whole->bytes());
        mModelCode = file.mHeaderCode;
        if (HeaderKindOf(file.mHeaderCode, CurrentOperationMode()) != HeaderKindQV) {
            // Only the QV series is read here so far.
            LoadRefused(GetLangText(561));
            return LoadResult::Refused;
        }
        QvRefusal refusal;
        const auto header = ReadQvHeader(file, refusal);
        if (refusal == QvRefusal::NoChannels) {
            LoadRefused(GetLangText(587) + QStringLiteral("\nCHCount = 0"));
            return LoadResult::Refused;
        }
        if (!header) {
            LoadRefused(GetLangText(561));
            return LoadResult::Refused;
        }
        if (i == 1) {
            table.Action(28);
            gStartTime[w] = header->start;
            gStartMsec[w] = header->startMsec;
            gInterval[w] = header->intervalMs;
            comments.clear();
            comments.setRowCount(500);
            ChannelTableReset(mWindowNo);
            mDataFileProperty = QvFileProperty(file, *header, path);
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;

        // Files of one device share their channels; each further device follows the ones before.
        int32_t channelOffset = 0;
        auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == header->deviceKey; });
        for (auto it = keys.begin(); it != known; ++it)
            channelOffset += it->second;
        if (known == keys.end())
            keys.emplace_back(header->deviceKey, header->columnCount());

        QvColumnForms forms;
        try {
            const ChannelTarget target{mWindowNo, CurrentOperationMode(), qvColorMaps()};
            SetupChannelsFromHeader(file, target, header->channelCount, header->dataType, HeaderKindQV, channelOffset,
                                    header->tables.tag, header->tables.unit, header->tables.color);
            ReadScaleInfo(file, target, header->code, header->channelCount, header->dataType, HeaderKindQV,
                          channelOffset);
            exponentUsed = QvColumnFormsSet(file, *header, mWindowNo, channelOffset, forms) || exponentUsed;
        } catch (const vb::Error&) {
            LoadRefused(GetLangText(561));
            return LoadResult::Refused;
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;

        commentRows = QvCommentsToTable(file, *header, comments, commentRows);
        int16_t kind = -1;
        QvPenRecordsToData(file, *header, i, files, pen, &kind);
        if (penKind < 0)
            penKind = kind;

        const int32_t first = TimeToIndexOf(gStartTime[w], gStartMsec[w], gInterval[w], header->start, header->startMsec);
        if (first < 0 || int64_t(first) + header->sampleCount > std::numeric_limits<int32_t>::max() - 1) {
            LoadRefused(GetLangText(560));
            return LoadResult::Refused;
        }
        // The table is not grown beyond the points a window can show.
        const int64_t rows = std::max<int64_t>(table.MaxRows(), int64_t(first) + header->sampleCount);
        const int64_t channels = std::max<int64_t>(table.MaxCols() / 2, int64_t(header->columnCount()) + channelOffset);
        if (rows * channels > (gConst ? gConst->MaximumAlarmCount() : kMaximumPoints)) {
            LoadRefused(GetLangText(578));
            return LoadResult::Refused;
        }
        if (LoadCancelCheck())
            return LoadResult::Cancelled;
        if (table.MaxRows() < first + header->sampleCount)
            table.setMaxRows(first + header->sampleCount);
        if (table.MaxCols() < 2 * (header->columnCount() + channelOffset))
            table.setMaxCols(2 * (header->columnCount() + channelOffset));

        const double share = 50.0 / files;
        const int32_t samples = std::max<int32_t>(header->sampleCount, 1);
        // The bar and the Cancel button are served at most every 50 ms while the samples are read.
        QElapsedTimer sinceUpdate;
        sinceUpdate.start();
        QvSamplesToTable(file, *header, forms, table, first, channelOffset, [&](int32_t done) {
            if (done < header->sampleCount && sinceUpdate.elapsed() < frmProgress::kRepaintIntervalMs)
                return;
            sinceUpdate.restart();
            if (progress)
                progress->SetValue(int(double(done) / samples * share + share * (i - 1)));
            QApplication::processEvents();
        });
    }

    comments.setRowCount(commentRows);
    gChCount[w] = int16_t(std::min<int32_t>((table.MaxCols() + 1) / 2, std::numeric_limits<int16_t>::max()));
    gDataCount[w] = table.MaxRows();
    if (family == u"QVF" && pen.HasPenData != 0) {
        gDataCount[w] = std::max<int32_t>(gDataCount[w], 300);
        gShowPoints[w] = 300;
    } else {
        gShowPoints[w] = gDataCount[w];
    }
    gScrollMax[w] = int16_t(std::min<int32_t>(gDataCount[w], 32767));
    gDataChCount[w] = gChCount[w];
    mExponentUsed = exponentUsed;
    mPenKind = penKind;
    gAlarmSymbolOn[w] = false;

    if (LoadCancelCheck())
        return LoadResult::Cancelled;
    if (gBuildTrendGraph && !gBuildTrendGraph(*this)) {
        LoadEndEmpty();
        return LoadResult::Refused;
    }
    mMarkerAMode = false;
    mMarkerBMode = false;
    mDataOpened = true;
    if (progress)
        progress->SetValue(100);
    ShowProgress(false, mWindowNo, false, 0);
    TrendControlsEnable(*this);
    ReleaseHourGlass();
    UiLockSet(true);
    mComboBusy = false;
    mLoading = false;
    Form_Resize();

    const int32_t elapsed = watch.ElapsedMillSeconds();
    if (QFile::exists(gPath[0] + QStringLiteral("Debug.log"))) {
        clsINI ini;
        ini.setIniPath(gPath[0]);
        ini.setIniFileName(QStringLiteral("Debug.log"));
        ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("ReadTime"), vb::Format(double(elapsed), QStringLiteral("#,#")) + QStringLiteral("ms"));
        ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("FileCount"), files);
        ini.putIniData(QStringLiteral("FileReadLog"), QStringLiteral("TotalPoints"), gDataCount[w]);
    }
    return LoadResult::Loaded;
}
