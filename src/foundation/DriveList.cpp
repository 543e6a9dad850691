/*
 * Fills drive lists, opens the drives and folders a user picks, and reports drives that give no
 * answer in time. Questions about a folder go to platform::askFolder with kFolderOpenBound. The
 * opening functions run the caller's `open` first and ask about the folder only after a refusal,
 * to tell a silent drive from other causes. WithWriteCause reads the platform's record of the last
 * failed write, so it belongs right after the write it explains.
 */
#include "foundation/DriveList.h"

#include "foundation/DataFolder.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Drives.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

QString driveText(const QString& root, bool answering)
{
    return answering ? root : root + u' ' + GetLangText(993);
}

} // namespace

void SayDriveDoesNotAnswer(const QString& path)
{
    ShowMessage(3, GetLangText(994) + u'\n' + path, QString());
}

FolderState AskFolder(const QString& folder, bool enter)
{
    const platform::FolderAnswer answer = platform::askFolder(folder, kFolderOpenBound);
    if (!answer.answered)
        return FolderState::NotAnswering;
    // `enterable` counts only when `enter` is set, so a folder that is readable but not enterable
    // is Opens for one caller and Refused for another.
    return answer.isFolder && answer.readable && (!enter || answer.enterable) ? FolderState::Opens : FolderState::Refused;
}

void FillDriveList(QComboBox& list)
{
    for (const platform::Drive& drive : platform::listDrives(kDriveListBound)) {
        // Filling a list again adds only new roots; items already there keep their text, mark
        // included.
        if (list.findData(drive.root) < 0)
            list.addItem(driveText(drive.root, drive.answering), drive.root);
    }
}

QString DriveOfFolder(const QComboBox& list, const QString& folder)
{
    std::vector<QString> roots;
    for (int i = 0; i < list.count(); ++i)
        roots.push_back(list.itemData(i).toString());
    return platform::driveOfPath(roots, QDir::cleanPath(QDir(folder).absolutePath()));
}

void ShowDriveOf(QComboBox& list, const QString& folder)
{
    const int drive = list.findData(DriveOfFolder(list, folder));
    // setCurrentIndex does not emit QComboBox::activated, so a handler on that signal does not
    // open the drive again.
    if (drive >= 0)
        list.setCurrentIndex(drive);
}

bool OpenChosenDrive(QComboBox& list, const QString& root, const std::function<bool(const QString&)>& open)
{
    const bool opened = open(root);
    // A refusal asks once more: a drive that did not answer is known at once (its question is
    // still out), any other answers quickly.
    const bool answering = opened || AskFolder(root) != FolderState::NotAnswering;
    // The text is rebuilt from the root each time, so the mark goes once the drive answers. A root
    // that is not in the list changes no item.
    if (const int item = list.findData(root); item >= 0)
        list.setItemText(item, driveText(root, answering));
    if (opened)
        return true;
    if (answering)
        ShowMessage(3, GetLangText(576), QString());
    else
        SayDriveDoesNotAnswer(root);
    return false;
}

void ChooseDrive(QComboBox& list, int index, const QString& openFolder, const std::function<bool(const QString&)>& open)
{
    // The root comes from the item's data, since its text may carry the mark of a silent drive.
    if (!OpenChosenDrive(list, list.itemData(index).toString(), open))
        ShowDriveOf(list, openFolder);
}

bool OpenChosenFolder(const QString& folder, const std::function<bool(const QString&)>& open)
{
    if (open(folder))
        return true;
    if (AskFolder(folder) == FolderState::NotAnswering)
        SayDriveDoesNotAnswer(folder);
    return false;
}

QStringList PathsThatAnswer(const QStringList& paths)
{
    QStringList answering;
    QStringList answered;
    QStringList silent;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        // With /a silent, the paths /a/1, /a/2 and /b/3 cost two questions and one message, and
        // /b/3 is returned.
        if (silent.contains(folder))
            continue;
        if (!answered.contains(folder)) {
            if (AskFolder(folder) == FolderState::NotAnswering) {
                silent << folder;
                SayDriveDoesNotAnswer(folder);
                continue;
            }
            answered << folder;
        }
        answering << path;
    }
    return answering;
}

QString FolderThatAnswers(const QString& proposed)
{
    if (proposed.isEmpty() || AskFolder(proposed) != FolderState::NotAnswering)
        return proposed;
    SayDriveDoesNotAnswer(proposed);
    const QString data = LoadDataFolder();
    // The program folder is the last resort and is given back without being asked.
    return AskFolder(data) != FolderState::NotAnswering ? data : gPath[0];
}

bool StandsThere(const QString& path)
{
    return platform::askFolder(path, kFolderOpenBound).exists;
}

QString WithWriteCause(const QString& message)
{
    const platform::WriteFailure failure = platform::lastWriteFailure();
    if (failure.renameAsked)
        return failure.path + QStringLiteral("\r\n") + GetLangText(kTextInPlaceOnceTheDriveAnswers);
    if (failure.path.isEmpty())
        return message;
    // With madeIn "/data" the added line reads "/data: " and the cause; without it, the cause
    // alone.
    const QString where = failure.madeIn.isEmpty() ? QString() : failure.madeIn + QStringLiteral(": ");
    return message + QStringLiteral("\r\n") + where + (failure.notAnswering ? GetLangText(994) : failure.reason);
}
