#include "app/MainSUB.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveCall.h"
#include "platform/files/DriveWrite.h"

#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/UnreadableFiles.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"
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
#include <memory>

namespace {

bool jxMarkerPresent()
{
    return FileExistsEx(gPath[0] + QStringLiteral("JXmode.ini"));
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

    // Each argument names one file, exactly as the file manager or the shell gave it. They are
    // judged once, whether this start runs as the program or hands them over, in the operation
    // mode and language both use.
    const QStringList arguments = QApplication::arguments().mid(1);
    TrMdiForm::instance();
    gCommon->setOperationMode(jxMarkerPresent() ? 34 : 0);
    const FileSet named = arguments.isEmpty() ? FileSet{} : TakeCommandLine(arguments);

    // One running program: a second start hands its files over and ends once they are taken.
    platform::ProgramLock instanceLock(gPath[4] + QStringLiteral("plotwise.lock"));
    if (const StartDecision decision = TakeProgramLock(instanceLock, named); !decision.runsAsProgram)
        return decision.exitCode;

    // What a save or an archive load killed midway left behind. Saves write beside their target;
    // only the data list's workbook is assembled in the work folder (where its drive is a local
    // disk) before it goes to its place.
    for (const QString& folder : {gPath[1], gPath[2], gPath[3], gPath[4], QDir::tempPath()})
        platform::removeStaleTemporariesIn(folder);
    platform::setStagingFolder(gPath[3]);
    RegisterTrendCommands();
    etc::InitPrintDefaults();
    InitJxMode();
    LoadGroupNames();
    // Hand-offs already waiting are those of starts at the same moment as this one (they found
    // the lock taken before this start's window was up), or of starts whose program went away
    // or let this one run in its place: the main window takes them once it has opened its own
    // files, each read before it is removed.
    frmMain mainWindow(named);
    mainWindow.show();
    // The system's request to end closes the main window, which waits for a save or transfer that
    // runs.
    const CloseOnTermination endAsked(mainWindow);
    const int code = app.exec();
    platform::awaitDriveWork(platform::kDriveWorkAtEnd);
    return code;
}
