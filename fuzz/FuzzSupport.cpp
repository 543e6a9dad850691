#include "FuzzSupport.h"

#include "fixtures/FoundationFixtures.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/clsConst.h"
#include "foundation/Message.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace fuzz {

namespace {

// Everything set up once; it lives until the process ends.
struct Program {
    int argc = 1;
    char name[16] = "plotwise-fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<fixtures::ScopedProgramFolder> programFolder;
    std::unique_ptr<fixtures::ServicesUnder> services;
    std::unique_ptr<fixtures::ScopedWorkFolders> work;
    std::unique_ptr<QTemporaryDir> inputs;
};

// Never destroyed: the Qt objects go with the process, after everything that uses them.
Program& program()
{
    static Program* p = new Program;
    return *p;
}

const QByteArray kPartSeparator = QByteArrayLiteral("\n--part--\n");

[[noreturn]] void setupFailed(const char* what)
{
    std::fprintf(stderr, "fuzz: cannot set the program up: %s\n", what);
    std::abort();
}

} // namespace

void startProgram()
{
    Program& p = program();
    if (p.app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    // The program's folders and the inputs in memory: every save syncs its file, which on a disk
    // costs more than the rest of a run.
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // The machine's own zone, named: without TZ the C library looks at /etc/localtime again at
    // every local-time conversion (libzip makes one per member of every archive it opens).
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    p.app = std::make_unique<QApplication>(p.argc, p.argv);
    p.programFolder = std::make_unique<fixtures::ScopedProgramFolder>();
    QFile table(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"));
    if (!table.open(QIODevice::ReadOnly))
        setupFailed("no language table");
    p.programFolder->writeFile(QStringLiteral("langQV.txt"), table.readAll());
    p.services = std::make_unique<fixtures::ServicesUnder>();
    // Every size rule holds the same way on windows of at most 100,000 points per channel; a few
    // bytes of input that describe a gap of hours must not fill millions of empty rows per run.
    if (gConst)
        gConst->setMaximumAlarmCount(100000);
    p.work = std::make_unique<fixtures::ScopedWorkFolders>();
    p.inputs = std::make_unique<QTemporaryDir>();
    if (!p.inputs->isValid())
        setupFailed("no temporary folder");
    // Every message box is closed as Esc would close it.
    setMessageBoxHook([](frmMessageBox& box) { box.reject(); });
    // The archive targets name their archive themselves; a file dialog would wait for ever.
    frmScrollTime::setArchiveDialogHook([](bool) { return QString(); });
    TrMdiForm::instance();
}

QString inputFolder() { return program().inputs->path() + u'/'; }

QString writeInput(const QString& name, const QByteArray& bytes)
{
    const QString path = inputFolder() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        setupFailed("cannot write the input file");
    return path;
}

std::vector<QByteArray> splitParts(const QByteArray& input)
{
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf(kPartSeparator, from);
        if (at < 0) {
            parts.push_back(input.mid(from));
            return parts;
        }
        parts.push_back(input.mid(from, at - from));
        from = at + kPartSeparator.size();
    }
}

QByteArray joinParts(const std::vector<QByteArray>& parts)
{
    QByteArray joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kPartSeparator;
        joined += parts[i];
    }
    return joined;
}

void limitWindowPoints(int32_t points)
{
    if (gConst)
        gConst->setMaximumAlarmCount(points);
}

void resetSlot()
{
    for (auto& p : gProgressWin)
        delete p.data();
    ResetMousePointer();
    // Only the targets' slot is ever used.
    ResetSlot(kSlot);
    TrMdiForm::instance().MessageSet.clear();
}

void resetChannelTables()
{
    static const TrendSlot reset = [] {
        TrendSlot kept = Slot(kSlot);
        datafiles::ChannelTableReset(kSlot);
        std::swap(kept, Slot(kSlot));
        return kept;
    }();
    TrendSlot& s = Slot(kSlot);
    s.gFileHeader = reset.gFileHeader;
    s.gCodeSpan = reset.gCodeSpan;
    s.gChannelTable = reset.gChannelTable;
}

void loadIntoWindow(Load how, const QStringList& files, const QStringList& messageFiles)
{
    {
        frmScrollTime window(kSlot);
        window.fileSet().mFileNames = files;
        window.fileSet().mFileCount = int32_t(files.size());
        Slot(kSlot).gMsgFiles = MsgFileSet{int32_t(messageFiles.size()), messageFiles};
        switch (how) {
        case Load::Binary:
            window.LoadFileData(window.fileSet());
            break;
        case Load::Records:
            window.LoadFileDataQVB(window.fileSet());
            break;
        case Load::Csv:
            window.LoadFileDataCsv(files.value(0));
            break;
        case Load::Archive:
            window.ArchiveSaveLoad(1, files.value(0));
            break;
        }
    }
    resetSlot();
}

} // namespace fuzz
