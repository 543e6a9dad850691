#include "app/MainSUB.h"

#include "platform/files/AtomicFile.h"

#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/UnreadableFiles.h"
#include "app/TrendWindowCommands.h"
#include "app/frmMain.h"
#include "foundation/Language.h"
#include "printing/PrintSettings.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "foundation/GuardedApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

bool jxMarkerPresent()
{
    return FileExistsEx(gPath[0] + QStringLiteral("JXmode.ini"));
}

// The lock of the running program is a regular file of ours. Anything else in its place (a link,
// to a file of the user's as much as to a named pipe, a device or nothing; a named pipe; an empty
// folder) is no lock: reading it to see who holds it would wait for ever, read the user's file or
// find nobody, so it goes (a link itself, never what it points at) and the start takes the lock
// anew. A folder with something in it is the user's and stays: the start cannot run then and says
// so. Gives "" when the place is free or holds a regular file, else the line naming what is in
// the way.
QString clearLockPlace(const QString& path)
{
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        QDir().rmdir(path);
    else if (platform::clearNonFileAt(path))
        return {};
    const QFileInfo left(path);
    if ((!left.exists() && !left.isSymLink()) || (left.isFile() && !left.isSymLink()))
        return {};
    const int32_t reason = UnreadableReason(path);
    return IsUnreadableReason(reason) ? path + QStringLiteral(": ") + GetLangText(reason) : path;
}

// A lock file that names no owner is no running program's: one that lost its content (the
// machine went off while a start wrote it) or other text in its place would otherwise hold every
// start for ever. A start writing its lock at this moment gives it its owner at once; the file is
// read again a few times before it goes, and it goes under the lock of its removal that a start
// holds until it has taken the lock anew, so that a start never removes the lock of another.
// True when this start now holds the lock.
bool takeLockOfNoOwner(QLockFile& lock, const QString& path)
{
    const auto ownerNamed = [&lock] {
        qint64 pid = 0;
        QString host;
        QString application;
        return lock.getLockInfo(&pid, &host, &application);
    };
    for (int look = 0; look < 5; ++look) {
        if (ownerNamed())
            return false;
        if (!QFileInfo::exists(path))
            return lock.tryLock(0);
        QThread::msleep(50);
    }
    QLockFile removal(path + QStringLiteral(".rmlock"));
    if (!removal.tryLock(2000) || ownerNamed())
        return false;
    return (!QFileInfo::exists(path) || lock.removeStaleLockFile()) && lock.tryLock(0);
}

// A start that cannot go on says why on its error output and, where there is a screen to show
// it on, in a message.
void tellStartFailure(const QString& text)
{
    std::fprintf(stderr, "plotwise: %s\n", qPrintable(text));
    if (QGuiApplication::platformName() != u"offscreen")
        ShowMessage(3, text, QString());
}

} // namespace

void InitJxMode()
{
    if (!gCommon)
        return;
    gCommon->setOperationMode(0);
    if (jxMarkerPresent())
        gCommon->setOperationMode(34);
    if (gCommon->OperationMode() == 34) {
        gIniFile = QStringLiteral("JXmode.ini");
        gIniFolder = gPath[0];
        gProgramTitle.suffix = QStringLiteral(" VORNA for JX");
        gLib().getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), gProgramTitle.jxTitle);
    } else {
        gProgramTitle.suffix.clear();
    }
}

QString SplitPathName(const QString& path, QString& baseName, QString& fileName)
{
    baseName.clear();
    fileName.clear();
    const qsizetype len = path.size();
    qsizetype i = 0;
    qsizetype extLen = 0;
    while (i < len) {
        const QChar c = path.at(len - 1 - i);
        if (c == u'/')
            break;
        ++i;
        if (extLen == 0 && i < len && path.at(len - 1 - i) == u'.')
            extLen = i + 1;
    }
    fileName = path.right(i);
    baseName = extLen > 0 && extLen <= fileName.size() ? fileName.left(fileName.size() - extLen) : fileName;
    return path.left(len - i);
}

QString BuildFolderTable(const QString& appDataFolder)
{
    QString base = appDataFolder;
    while (base.endsWith(u'/'))
        base.chop(1);
    gPath[4] = base + QStringLiteral("/analysis/");
    gPath[1] = gPath[4] + QStringLiteral("TrndSet/");
    gPath[2] = gPath[4] + QStringLiteral("TrndZip/");
    gPath[3] = gPath[4] + QStringLiteral("WK/");
    for (int i = 4; i >= 1; --i) {
        if (!DirExistsEx(gPath[i]) && !QDir().mkpath(gPath[i]))
            return gPath[i];
    }
    return {};
}

FileSet TakeCommandLine(const QStringList& arguments)
{
    CommandLineFiles named = ParseCommandLine(arguments);
    ReportRefusedFiles(named.refused);
    return std::move(named.set);
}

int Main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plotwise"));
    QApplication::setOrganizationName(QStringLiteral("Plotwise"));
    QApplication::setApplicationVersion(QStringLiteral(PLOTWISE_VERSION));

    gConst = std::make_unique<clsConst>();
    gCommon = std::make_unique<clsCommon>();
    InitProgramFolder();
    const QString missing = BuildFolderTable(gLib().getSPFolder(26));
    if (!missing.isEmpty()) {
        ShowMessage(3, GetLangText(589) + QStringLiteral("\r\n") + missing, QString());
        return 1;
    }

    // Each argument names one file, exactly as the file manager or the shell gave it.
    const QStringList arguments = QApplication::arguments().mid(1);

    // One running instance: a second start hands its files over and ends.
    const QString lockPath = gPath[4] + QStringLiteral("plotwise.lock");
    if (const QString inTheWay = clearLockPlace(lockPath); !inTheWay.isEmpty()) {
        // Whatever this start would hand over, nobody would read: it ends with the cause.
        tellStartFailure(GetLangText(756) + u'\n' + inTheWay);
        return 1;
    }
    QLockFile instanceLock(lockPath);
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0) && !takeLockOfNoOwner(instanceLock, lockPath)) {
        if (!arguments.isEmpty()) {
            gCommon->setOperationMode(jxMarkerPresent() ? 34 : 0);
            const FileSet named = TakeCommandLine(arguments);
            if (!named.files.isEmpty() && !WriteDClick(named)) {
                // The running program never hears of these files: this start says so and fails.
                const platform::WriteFailure failure = platform::lastWriteFailure();
                const QString text = GetLangText(761) + u'\n' + failure.path + QStringLiteral(": ") + failure.reason;
                tellStartFailure(text);
                return 2;
            }
        }
        return 0;
    }

    // What a save or an archive load killed midway left behind.
    for (const QString& folder : {gPath[1], gPath[2], gPath[3], gPath[4], QDir::tempPath()})
        platform::removeStaleTemporariesIn(folder);
    TrMdiForm::instance();
    RegisterTrendCommands();
    etc::InitPrintDefaults();
    InitJxMode();
    LoadGroupNames();
    // Hand-offs already waiting are those of starts at the same moment as this one (they found
    // the lock taken before this start's window was up): the main window takes them once it has
    // opened its own files, each read before it is removed.
    frmMain mainWindow(TakeCommandLine(arguments));
    mainWindow.show();
    return app.exec();
}
