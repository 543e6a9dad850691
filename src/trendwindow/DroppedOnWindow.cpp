// Files dropped on a trend window, and the copies between the shared open-file list and the
// window's own file set.

#include "workspace/DroppedFileSort.h"
#include "datafiles/TrendSlot.h"
#include "workspace/OpenFileSet.h"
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
#include <QUrl>

void frmScrollTime::FileSetToForm()
{
    mFiles.mFileCount = gOpenFileCount;
    mFiles.mFileNames.clear();
    mFiles.mFileStart.clear();
    mFiles.mFileStartMsec.clear();
    if (mFiles.mFileCount < 1)
        return;
    // A list without a usable interval (a CSV file's: -1) leaves the one its load set.
    if (gOpenInterval > 0)
        Slot(mWindowNo).gInterval = gOpenInterval;
    for (int32_t i = 1; i <= mFiles.mFileCount; ++i) {
        mFiles.mFileNames << (i < gOpenFileName.size() ? gOpenFileName[i] : QString());
        mFiles.mFileStart.push_back(i < gOpenFileStart.size() ? gOpenFileStart[i] : 0);
        mFiles.mFileStartMsec.push_back(i < gOpenFileStartMsec.size() ? gOpenFileStartMsec[i] : 0);
    }
    mFiles.mFileType = gOpenFileType;
}

void frmScrollTime::FileSetFromForm()
{
    gOpenFileCount = std::max<int32_t>(0, std::min<int32_t>(mFiles.mFileCount, int32_t(mFiles.mFileNames.size())));
    ResizeOpenFileSet(gOpenFileCount);
    if (gOpenFileCount < 1) {
        gOpenFileType = DataFileType::None;
        return;
    }
    for (int32_t i = 1; i <= gOpenFileCount; ++i) {
        gOpenFileName[i] = mFiles.mFileNames[i - 1];
        gOpenFileStart[i] = size_t(i - 1) < mFiles.mFileStart.size() ? mFiles.mFileStart[size_t(i - 1)] : 0;
        gOpenFileStartMsec[i] = size_t(i - 1) < mFiles.mFileStartMsec.size() ? mFiles.mFileStartMsec[size_t(i - 1)] : 0;
    }
    gOpenFileType = mFiles.mFileType;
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
        ResizeOpenFileSet(1);
        gOpenFileCount = 1;
        gOpenFileName[1] = sorted.csv;
        mFiles.mFileCount = 1;
        mFiles.mFileNames = QStringList{sorted.csv};
        LoadFileDataCsv(sorted.csv);
        FileSetToForm();
        mFiles.mFileType = DataFileType::CSV;
        return false;
    }

    const int kind = sorted.firstKind();
    FillOpenFileSet(sorted.lists[size_t(kind)], DroppedFileSort::fileType(kind));
    // One file loads straight away: it asks the size question the selection dialog asks of several.
    if (gOpenFileCount == 1 && !LargeSelectionAccepted(FileSetSizeFromHeaders(gOpenFileName.mid(1, 1)))) {
        gOpenFileCount = 0;
        return false;
    }
    FileSetToForm();
    if (gOpenFileCount > 1) {
        // Several files: the user confirms the set in the selection dialog, which loads it.
        mDroppedLoaded = true;
        if (!SelectAndOpen()) {
            mFiles = kept;
            gOpenFileCount = 0;
        }
    }
    if (mLoadRefused)
        return false;
    if (gOpenFileCount == 0) {
        ShowMessage(2, GetLangText(561), GetLangText(217));
        return false;
    }
    return true;
}

bool frmScrollTime::SelectAndOpen()
{
    gCurWindow = mWindowNo;
    // The selection starts from the window's own file set; a cancel leaves the window alone.
    const bool confirmed = SelectFilesForSlot(mWindowNo, mFiles.mFileNames, mFiles.mFileType);
    if (confirmed) {
        GraphInit(*this);
        mDataOpened = true;
        FileSetToForm();
        setWindowTitle(Slot(mWindowNo).gWindowTitle);
        // By the type of the selection: an analysis archive, a CSV file or recorder data files
        // (WZM record files go on from the binary loader to their own).
        if (mFiles.mFileType == DataFileType::QVB)
            ArchiveSaveLoad(1, mFiles.mFileNames.value(0));
        else if (mFiles.mFileType == DataFileType::CSV)
            LoadFileDataCsv(mFiles.mFileNames.value(0));
        else
            LoadFileData();
    }
    QApplication::processEvents();
    SaveMarkerLineStyles();
    TitleRolaction();
    return confirmed;
}

void frmScrollTime::ArchiveBecomesFileSet(const QString& archive)
{
    ResizeOpenFileSet(1);
    gOpenFileType = DataFileType::QVB;
    gOpenFileCount = 1;
    gOpenInterval = Slot(mWindowNo).gInterval;
    gOpenFileName[1] = archive;
    Slot(mWindowNo).gWindowTitle = gLib().getFileTitle(archive);
    setWindowTitle(Slot(mWindowNo).gWindowTitle);
    FileSetToForm();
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
    if (paths.isEmpty() || !DroppedFilesOpen(paths))
        return;
    if (!mDroppedLoaded)
        LoadFileData();
    Form_Resize(); // the batch band follows the data now shown
    MarkerTextRelocate();
}
