#include "workspace/UnreadableFiles.h"

#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "workspace/FileSetRules.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool DriveOfFileAnswers(const QString& path)
{
    return path.isEmpty() || AskFolder(QFileInfo(path).absolutePath()) != FolderState::NotAnswering;
}

int32_t UnreadableReason(const QString& path)
{
    using namespace unreadable;
    if (path.isEmpty())
        return kMissing;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= PATH_MAX)
        return kTooLong;
    if (!DriveOfFileAnswers(path))
        return kNotAnswering;
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        switch (error) {
        case ELOOP: return kLinkLoop;
        case ENAMETOOLONG: return kTooLong;
        case EACCES: return kNoPermission; // a folder on the way that may not be searched
        case ENOENT:
        case ENOTDIR:
            if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
                return kBrokenLink;
            // A name whose bytes were not UTF-8 arrives with replacement characters: no file has it.
            return path.contains(QChar::ReplacementCharacter) ? kBadName : kMissing;
        default: return kSystem;
        }
    }
    if (S_ISDIR(st.st_mode))
        return kFolder;
    if (!S_ISREG(st.st_mode))
        return refusal::kNotRegular;
    if (st.st_size == 0)
        return kEmpty;
    // Permissions are tried by opening: the owner's bits do not bind every user (root).
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? kNoPermission : kSystem;
    ::close(fd);
    return 0;
}

bool IsUnreadableReason(int32_t textNumber)
{
    return (textNumber >= unreadable::kEmpty && textNumber <= unreadable::kSystem) || textNumber == unreadable::kNotAnswering;
}

QString UnreadableMessage(const UnreadableFiles& files)
{
    if (files.isEmpty())
        return {};
    NamedFileList list;
    list.addText(GetLangText(files.size() == 1 ? unreadable::kOneFile : unreadable::kSeveralFiles));
    for (qsizetype i = 0; i < files.size() && list.hasRoom(); ++i)
        list.addFile(files.at(i).path + QStringLiteral(": ") + GetLangText(files.at(i).reason));
    list.addLeftOut(files.size() - std::min(files.size(), NamedFileList::kMostFiles));
    return list.text();
}

QString RefusalMessage(int32_t textNumber, const QString& path)
{
    if (IsUnreadableReason(textNumber))
        return UnreadableMessage({{path, textNumber}});
    return NamedRefusal(GetLangText(textNumber), {path});
}

namespace {

// Whether the message names the file: its name as a whole, on a line of its own or before the
// ": " of its reason ("a.qvf" is not named by a line of "a.qvf.bak").
bool NamesFile(const QString& text, const QString& path)
{
    if (path.isEmpty())
        return true;
    for (qsizetype at = text.indexOf(path); at >= 0; at = text.indexOf(path, at + 1)) {
        const qsizetype end = at + path.size();
        const bool starts = at == 0 || text.at(at - 1) == u'\n';
        const bool ends = end == text.size() || text.at(end) == u'\r' || text.at(end) == u'\n' ||
                          QStringView(text).mid(end).startsWith(QLatin1String(": "));
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

QString NamedRefusal(const QString& text, const QStringList& paths, const QString& detail)
{
    if (std::all_of(paths.cbegin(), paths.cend(), [&text](const QString& path) { return NamesFile(text, path); }))
        return text;
    NamedFileList list;
    list.addText(text);
    // One file takes what is wrong after its name, as the files that cannot be read do.
    if (!detail.isEmpty() && paths.size() == 1) {
        list.addFile(paths.first() + QStringLiteral(": ") + detail);
        return list.text();
    }
    list.addFiles(paths);
    return detail.isEmpty() ? list.text() : list.text() + QStringLiteral("\r\n") + detail;
}

bool RefusedFiles::add(const QString& path, int32_t textNumber)
{
    if (textNumber == refusal::kNotRegular)
        notRegular << path;
    else if (IsUnreadableReason(textNumber))
        unreadable << UnreadableFile{path, textNumber};
    else
        return false;
    return true;
}

QString LeftOutMessage(const UnreadableFiles& files)
{
    QList<int32_t> reasons;
    for (const UnreadableFile& f : files) {
        if (!reasons.contains(f.reason))
            reasons << f.reason;
    }
    NamedFileList list;
    for (const int32_t reason : reasons) {
        if (reason != reasons.first())
            list.addText(QString());
        list.addText(GetLangText(reason));
        for (const UnreadableFile& f : files) {
            if (f.reason == reason)
                list.addFile(f.path);
        }
    }
    return list.text();
}

void ReportRefusedFiles(const RefusedFiles& refused)
{
    if (!refused.unreadHandOffs.isEmpty()) {
        NamedFileList list;
        list.addText(GetLangText(unreadable::kHandOffUnread));
        for (const QStringList& named : refused.unreadHandOffs)
            list.addFiles(named);
        ShowMessage(2, list.text(), QString());
    }
    ReportFiles(refusal::kNotRegular, refused.notRegular);
    if (!refused.unreadable.isEmpty())
        ShowMessage(2, UnreadableMessage(refused.unreadable), QString());
    if (!refused.leftOut.isEmpty())
        ShowMessage(2, LeftOutMessage(refused.leftOut), QString());
}
