// Files dropped on a trend window: the set they form becomes the window's own file set.

#include "workspace/DroppedFileSort.h"
#include "datafiles/TrendSlot.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"
#include "datafiles/FileKind.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibrary.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <utility>

void frmScrollTime::TakeFileSet(const FileSet& set)
{
    if (set.files.isEmpty()) {
        const DataFileType kind = mFiles.mFileType;
        mFiles = TrendFileSet{};
        mFiles.mFileType = kind;
        return;
    }
    // A set without a usable interval (a CSV file's: -1) leaves the one its load set.
    if (set.files.first().interval > 0)
        Slot(mWindowNo).gInterval = set.files.first().interval;
    mFiles = TrendFileSet::of(set);
}

bool frmScrollTime::DroppedFilesOpen(const QStringList& paths)
{
    mLoadRefused = false;
    mDroppedLoaded = false;
    // The window's set, put back when a selection is cancelled.
    const TrendFileSet kept = mFiles;

    MsgFileSet& msgFiles = Slot(mWindowNo).gMsgFiles;
    msgFiles = MsgFileSet{};
    const bool jx = gCommon && gCommon->OperationMode() == 34;
    const DroppedFileSort sorted = SortDroppedFiles(paths, jx, msgFiles);
    if (!DroppedFilesUsable(sorted))
        return false;

    if (!sorted.archives.isEmpty()) {
        const QString archive = sorted.archives.size() == 1 ? sorted.archives.first()
                                                            : ChooseDroppedArchive(mWindowNo, sorted.archives);
        mDroppedLoaded = true;
        if (archive.isEmpty()) {
            ShowMessage(2, GetLangText(561), GetLangText(217));
            return false;
        }
        if (!ArchiveSaveLoad(1, archive))
            return false;
        ArchiveBecomesFileSet(archive);
        return true;
    }

    if (!sorted.csv.isEmpty()) {
        // The loader makes the file the window's set; a refused file still names it.
        if (LoadFileDataCsv(sorted.csv) != LoadResult::Loaded)
            mFiles = TrendFileSet::single(sorted.csv, DataFileType::CSV);
        return false;
    }

    const int kind = sorted.firstKind();
    const FileSet set = GatherFileSet(sorted.lists[size_t(kind)], DroppedFileSort::fileType(kind), AddMode::Drop);
    // One file loads straight away: it asks the size question the selection dialog asks of several.
    if (set.files.size() == 1 && !LargeSelectionAccepted(FileSetSizeFromHeaders({set.files.first().path})))
        return false;
    TakeFileSet(set);
    bool opened = !set.files.isEmpty();
    if (set.files.size() > 1) {
        // Several files: the user confirms the set in the selection dialog, which loads it.
        mDroppedLoaded = true;
        opened = SelectAndOpen();
        if (!opened)
            mFiles = kept;
    }
    if (mLoadRefused)
        return false;
    if (!opened) {
        ShowMessage(2, GetLangText(561), GetLangText(217));
        return false;
    }
    return true;
}

bool frmScrollTime::SelectAndOpen(LoadResult* loaded)
{
    // The selection starts from the window's own file set; a cancel leaves the window alone.
    const std::optional<FileSet> chosen = SelectFilesForSlot(mWindowNo, mFiles.mFileNames, mFiles.mFileType);
    const bool confirmed = chosen.has_value();
    if (confirmed) {
        GraphInit(*this);
        mDataOpened = true;
        TakeFileSet(*chosen);
        setWindowTitle(Slot(mWindowNo).gWindowTitle);
        // By the type of the selection: an analysis archive, a CSV file or recorder data files
        // (WZM record files go on from the binary loader to their own).
        LoadResult result = LoadResult::Refused;
        if (mFiles.mFileType == DataFileType::QVB)
            result = ArchiveSaveLoad(1, mFiles.mFileNames.value(0)) ? LoadResult::Loaded : LoadResult::Refused;
        else if (mFiles.mFileType == DataFileType::CSV)
            result = LoadFileDataCsv(mFiles.mFileNames.value(0));
        else
            result = LoadFileData(mFiles);
        if (loaded)
            *loaded = result;
    }
    QApplication::processEvents();
    SaveMarkerLineStyles();
    TitleRolaction();
    return confirmed;
}

void frmScrollTime::ArchiveBecomesFileSet(QString archive)
{
    mFiles = TrendFileSet::single(archive, DataFileType::QVB);
    Slot(mWindowNo).gWindowTitle = gLib().getFileTitle(archive);
    setWindowTitle(Slot(mWindowNo).gWindowTitle);
}

void frmScrollTime::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmScrollTime::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    if (paths.isEmpty())
        return;
    if (AnyWindowLoads() && !mLoading) {
        // Looked at again a tick later until no load runs; the window's last drop is the one.
        const bool looking = !mDropWaiting.isEmpty();
        mDropWaiting = paths;
        if (!looking)
            QTimer::singleShot(100, this, [this] { OpenDropWaiting(); });
        return;
    }
    OpenDroppedFiles(paths);
}

void frmScrollTime::OpenDropWaiting()
{
    if (mDropWaiting.isEmpty())
        return;
    if (!isVisible()) {
        mDropWaiting.clear();
        return;
    }
    if (AnyWindowLoads()) {
        QTimer::singleShot(100, this, [this] { OpenDropWaiting(); });
        return;
    }
    OpenDroppedFiles(std::exchange(mDropWaiting, QStringList()));
}

void frmScrollTime::OpenDroppedFiles(const QStringList& paths)
{
    if (!DroppedFilesOpen(paths))
        return;
    if (!mDroppedLoaded)
        LoadFileData(mFiles);
    Form_Resize(); // the batch band follows the data now shown
    MarkerTextRelocate();
}
