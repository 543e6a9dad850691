#pragma once
// The drive lists of the folder dialogs (the data-file selection, the FTP file manager, the local
// folder picker) and the opening of a folder or drive there. The list holds this system's drives,
// each named by its root, a drive that does not answer marked so (language text 993). A folder
// is opened only after it answered within a bound (platform/files/Drives.h): the user never waits
// on a drive for more than about a second, and a drive or folder whose drive did not answer is
// not opened, and the user who chose it is told so (text 994 with the path).
//
// The same holds for the folder a save, open or folder dialog proposes (FolderThatAnswers): it is
// asked before the dialog, or anything else, looks at it.
//
// Failure: nothing here fails. A drive chosen in the list that cannot be opened gives message
// 576; the caller decides what the list shows then.

#include "platform/files/Drives.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QComboBox;

// How long a drive list waits on all drives at once, and an opening on a folder's drive.
inline constexpr std::chrono::milliseconds kDriveListBound{300};
inline constexpr std::chrono::milliseconds kFolderOpenBound = platform::kFolderAnswerBound;

// What a folder answers to a dialog that would open it: it opens (a folder, readable, and when
// `enter` is set its entries can be looked at), it is refused (missing, no folder, not readable),
// or its drive gives no answer within kFolderOpenBound.
enum class FolderState { Opens, Refused, NotAnswering };
FolderState AskFolder(const QString& folder, bool enter = false);

// Fills a drive list with this system's drives (each item's data is the root; "/" is always
// there), the ones that did not answer within kDriveListBound marked so.
void FillDriveList(QComboBox& list);
// The drive of the list that holds `folder` (the longest root above it; the folder need not
// exist, and is not looked at).
QString DriveOfFolder(const QComboBox& list, const QString& folder);
// Shows in the list the drive that holds `folder` (nothing changes when none does).
void ShowDriveOf(QComboBox& list, const QString& folder);

// The user chose the drive `root` (an item of `list`, or a path of the caller's): `open` opens
// it. True when it did; otherwise the user is told why (the drive does not answer, or message
// 576) and false. The drive's item in the list shows whether it answered.
bool OpenChosenDrive(QComboBox& list, const QString& root, const std::function<bool(const QString&)>& open);
// The user chose drive `index` of the list: OpenChosenDrive; when it did not open, the list shows
// the drive of `openFolder` (the folder still open) again.
void ChooseDrive(QComboBox& list, int index, const QString& openFolder, const std::function<bool(const QString&)>& open);
// The user chose a folder (in a folder list or tree): `open` opens it. True when it did; when its
// drive did not answer the user is told so; any other refusal is quiet.
bool OpenChosenFolder(const QString& folder, const std::function<bool(const QString&)>& open);
// The files of `paths` whose folders answer, in their order (each folder asked once, within
// kFolderOpenBound); the user is told once of each folder whose drive did not answer. For files a
// dialog would read on its own (a window's files it starts from): reading one on a drive that
// does not answer would wait on it.
QStringList PathsThatAnswer(const QStringList& paths);
// The folder a save, open or folder dialog starts in: `proposed` (its drive asked within
// kFolderOpenBound), unless its drive gave no answer; then the user is told so (text 994 with the
// folder) and the data folder is proposed instead, or the program folder when that does not
// answer either. A folder that answers is given back as it is, missing or not; "" stays "".
QString FolderThatAnswers(const QString& proposed);

// Tells the user that the drive of `path` (a file, a folder or a drive) does not answer: text 994
// with the path.
void SayDriveDoesNotAnswer(const QString& path);

// Whether something stands at `path` (a file the user is asked about replacing), its drive asked
// within kFolderOpenBound; false when the drive gives no answer (the write that follows then
// fails with that cause).
bool StandsThere(const QString& path);

// The message of a file the user asked for that could not be written (`message`, which names the
// file), with the cause of the last failed write of this thread below it: the system's reason, or
// text 994 where the drive gave no answer, with the folder the file was being made in where it
// failed there. A file whose drive stopped answering only after its rename had been asked for did
// not fail: the message then names it and says that it appears under its name once the drive
// answers (text 998) instead. Callers clear the last failure before they write.
QString WithWriteCause(const QString& message);
// The text of a file that appears under its name once its drive answers.
inline constexpr int kTextInPlaceOnceTheDriveAnswers = 998;
