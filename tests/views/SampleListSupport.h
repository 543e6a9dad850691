#pragma once
// A trend window in slot 4 loaded from a small QVF file of our own (two channels, ten samples at
// one-second steps, a status word, alarms and two comments), the shipped language table, and
// seams for the save dialog, the desktop's "open" and the message boxes. Everything is put back
// after each test.

#include "app/OpenWindows.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/SlotFixtures.h"
#include "fixtures/ButtonClicks.h"
#include "foundation/Language.h"
#include "foundation/Progress.h"
#include "foundation/clsLibrary.h"
#include "platform/shell/Shell.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "views/ListExport.h"
#include "views/frmItiran.h"
#include "workspace/OpenFileSet.h"
#include "workspace/ShellDialog.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace views_test {

constexpr int16_t kSlot = 4;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// Ten samples of TEMP (degC, one decimal) and of a channel whose tag holds a comma; sample 3 of
// TEMP is "OVER", sample 2 of TEMP carries alarms at levels 1 and 4; comments at samples 6 and 3.
inline fixtures::QvfFile sampleFile()
{
    fixtures::QvfFile f;
    f.code = "QV2 ";
    f.start = kStart;
    f.interval = 10;
    f.channels = {
        {.tag = "TEMP", .unit = "degC", .channelNo = 0, .scaleLow = -2000, .lowDecimals = 1, .scaleHigh = 5000,
         .highDecimals = 1, .colour = 3, .decimals = 1},
        {.tag = "FLOW,A", .unit = "", .channelNo = 1, .scaleLow = 0, .lowDecimals = 0, .scaleHigh = 100,
         .highDecimals = 0, .colour = 5, .decimals = 0},
    };
    for (int s = 0; s < 10; ++s) {
        fixtures::QvfValue temp{int16_t(200 + 15 * s), 0, 0, 0};
        if (s == 1)
            temp = {215, 0, 0x01, 0x50};
        if (s == 2)
            temp = {32767, 0, 0, 0};
        f.samples.push_back({temp, fixtures::QvfValue{int16_t(10 * s), 0, 0, 0}});
    }
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 5, 0, "later \"one\"", 7),
                       fixtures::qvfCommentBlock(44, kStart + 2, 0, "first, here", 3)};
    return f;
}

class SampleListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::copy(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"), program.file(QStringLiteral("langQV.txt")));
        TrMdiForm::unload();
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            dialogs.push_back(d);
            if (d.kind == LibraryDialog::Kind::FileSave) {
                if (saveFilter >= 0)
                    d.selectedFilter = d.filter.split(QStringLiteral(";;")).value(saveFilter);
                d.path = savePath;
                d.accepted = !savePath.isEmpty();
            }
        });
        platform::shell::setOpenHook([this](const QString& path) {
            opened << path;
            return true;
        });
        window = std::make_unique<frmScrollTime>(kSlot);
        window->resize(1000, 700);
        window->show();
        gTrendWin[kSlot - 1] = window.get();
    }
    void TearDown() override
    {
        if (frmItiran* list = this->list())
            delete list;
        gTrendWin[kSlot - 1] = nullptr;
        window.reset();
        for (auto& p : gProgressWin)
            delete p.data();
        clsLibrary::setDialogHook({});
        platform::shell::setOpenHook({});
        ShellDialog::setModalHook({});
        views::SetSkipCount(0);
        TrMdiForm::unload();
        fixtures::ResetAllSlots();
    }

    // Loads the file into the trend window the way the open command does.
    void load(const fixtures::QvfFile& file = sampleFile())
    {
        window->fileSet().mFileNames = {files.write(QStringLiteral("RUN01.QVF"), file.build())};
        window->fileSet().mFileCount = 1;
        ASSERT_EQ(window->LoadFileData(window->fileSet()), LoadResult::Loaded);
    }
    // Clicks a button of a toolbar.
    static void click(QToolBar* bar, int button) { fixtures::ClickToolbarButton(bar, button); }
    // Opens the list with the trend window's command 5 (its toolbar button).
    frmItiran* openList()
    {
        click(window->widgets().Toolbar1, 5);
        return list();
    }
    frmItiran* list() const
    {
        return window ? qobject_cast<frmItiran*>(window->satellites().sampleList.data()) : nullptr;
    }
    // Exports through toolbar button `button` of the list into `path`.
    void exportTo(int button, const QString& path)
    {
        savePath = path;
        click(list()->Toolbar1, button);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs python3 with the script and arguments: the first python3 (on the PATH, then Debian's)
    // that has the module. The output, or nullopt when there is none.
    static std::optional<QString> python(const QString& script, const QStringList& args, const QString& module)
    {
        for (const QString& exe : {QStandardPaths::findExecutable(QStringLiteral("python3")), QStringLiteral("/usr/bin/python3")}) {
            if (exe.isEmpty() || !QFile::exists(exe))
                continue;
            QProcess check;
            check.start(exe, {QStringLiteral("-c"), QStringLiteral("import ") + module});
            if (!check.waitForFinished(60000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
                continue;
            QProcess p;
            p.start(exe, QStringList{QStringLiteral("-c"), script} + args);
            p.waitForFinished(120000);
            return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        }
        return std::nullopt;
    }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services{"en_US"};
    fixtures::ScopedWorkFolders work;
    fixtures::MessageRecorder messages;
    fixtures::ScopedLanguageIndex language{1};
    fixtures::RecorderFolder files;
    QTemporaryDir out;
    QString savePath;
    int saveFilter = -1; // the filter the user chooses in the save dialog (-1: the one it shows)
    std::vector<LibraryDialog> dialogs;
    QStringList opened;
    std::unique_ptr<frmScrollTime> window;
};

} // namespace views_test
