#include "trendwindow/LoadSequence.h"
#include "datafiles/TrendSlot.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/WindowSlots.h"

LoadResult frmScrollTime::RunLoad(const LoadSteps& steps)
{
    // Until the load has ended, however it ends, nothing else opens files in its turns.
    const WindowLoadRuns running;
    // The window is held from the load's first turn to its end, whether its progress window shows
    // or not (it closes before a failure's message): no close, no dropped file, no command reaches
    // it.
    const WindowHold hold(*this, WindowHold::Close::Refused);
    const bool leavesWindow = steps.failedRead == LoadSteps::FailedRead::LeavesWindow;
    // A load that leaves the window as it was gives the channel selector back as it found it.
    const bool comboBusy = mComboBusy;
    mLoadFailure = {};
    mLoadReading.clear();
    ShowHourGlass();
    mLoading = true;
    mComboBusy = true;
    UiLockSet(false);
    // A large file takes a moment to read: the progress window shows from the start.
    ShowProgress(true, mWindowNo, steps.cancellable, steps.cancellable ? 1 : 0);

    if (!leavesWindow)
        LoadedDataForget();
    LoadResult result = steps.read();
    if (result != LoadResult::Loaded)
        return LoadFailedEnd(result, leavesWindow, comboBusy, steps);
    if (leavesWindow)
        LoadedDataForget();
    if (steps.fill && (result = steps.fill()) != LoadResult::Loaded)
        return LoadFailedEnd(result, false, comboBusy, steps);
    if ((result = GraphAfterLoad(steps.scalesFromData)) != LoadResult::Loaded)
        return LoadFailedEnd(result, false, comboBusy, steps);
    if (steps.afterBuild && (result = steps.afterBuild()) != LoadResult::Loaded)
        return LoadFailedEnd(result, false, comboBusy, steps);
    LoadEndShown();
    if (steps.finish)
        steps.finish();
    ChannelsBeyondAxisName(true);
    return LoadResult::Loaded;
}

LoadResult frmScrollTime::LoadFailedEnd(LoadResult result, bool leavesWindow, bool comboBusy, const LoadSteps& steps)
{
    ShowProgress(false, mWindowNo, false, 0);
    // A load of named files ends without them only by the user's choice (Cancelled) or with its
    // cause told: a step that gave none has the files named all the same.
    if (mLoadFailure.kind == 0 && result != LoadResult::Cancelled)
        mLoadFailure = {3, GetLangText(kTextDataNotOpened), {}};
    if (mLoadFailure.kind != 0) {
        const QStringList named = mLoadReading.isEmpty() ? steps.files : QStringList{mLoadReading};
        ShowMessage(mLoadFailure.kind, NamedRefusal(mLoadFailure.text, named, mLoadFailure.detail), QString());
    }
    mLoadFailure = {};
    mLoadReading.clear();
    if (steps.failed)
        steps.failed();
    if (leavesWindow) {
        ReleaseHourGlass();
        UiLockSet(true);
        mComboBusy = comboBusy;
        mLoading = false;
        return result;
    }
    if (result == LoadResult::Cancelled)
        Slot(mWindowNo).gMsgFiles = MsgFileSet{};
    LoadEndEmpty();
    return result;
}

void frmScrollTime::LoadRefused(const QString& message, int16_t kind, const QString& detail)
{
    mLoadFailure = {kind, message, detail};
}

void frmScrollTime::LoadReading(const QString& path)
{
    mLoadReading = path;
}

bool frmScrollTime::LoadCancelCheck()
{
    return LoadCancelConfirmed(mWindowNo);
}

void frmScrollTime::LoadedDataForget()
{
    mDataFileProperty.reset();
    BatchInfoClear();
}
