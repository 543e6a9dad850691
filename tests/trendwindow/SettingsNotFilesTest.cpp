// Settings files of the work folder and the program folder that are no regular files: a named
// pipe, or a link to a terminal (a device), each with a line waiting in it. Each is read as a
// damaged file (its defaults) at once: nothing is read from the pipe or the device, nothing waits
// for them, and the window loads.

#include "LoaderTestSupport.h"

#include "datafiles/BackupRecords.h"
#include "fixtures/FileFixtures.h"
#include "foundation/SharedState.h"
#include "ftp/FtpSettings.h"
#include "workspace/SettingsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace {

class SettingsNotFiles : public loader_test::LoaderTest {
protected:
    // A QV file of two channels and three samples, loaded into a new window of slot 1 that is
    // shown (and so placed from its backup).
    bool windowLoads()
    {
        fixtures::QvfFile qvf;
        qvf.channels = {{.tag = "A"}, {.tag = "B"}};
        qvf.samples = {{{.code = 1}, {.code = 2}}, {{.code = 3}, {.code = 4}}, {{.code = 5}, {.code = 6}}};
        frmScrollTime window(1);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.fileSet().mFileNames = {folder.write(QStringLiteral("F.QVF"), qvf.build())};
        window.fileSet().mFileCount = 1;
        return window.LoadFileData(window.fileSet()) == LoadResult::Loaded && Slot(1).gDataCount == 3;
    }
};

} // namespace

TEST_F(SettingsNotFiles, AreReadAsDamagedWithoutWaiting)
{
    const QString work = gPath[3];
    const QString program = gPath[0];
    struct Case {
        QString path;
        // What reads the file, true when it went on with the file's defaults.
        std::function<bool()> readsDefaults;
        // A file the program only writes when it is its own: whatever else is there stays.
        bool leftAlone = false;
    };
    const std::function<bool()> load = [this] { return windowLoads(); };
    const Case cases[] = {
        {BackupFilePath(kWindBak, 1), load},
        {BackupFilePath(kTrndBak, 1), load},
        {BackupFilePath(kMultiScaleBak, 1), load},
        {program + QStringLiteral("Debug.log"), load, true},
        {work + QStringLiteral("GName.ini"),
         [] {
             LoadGroupNames();
             return Slot(1).gGroupName == GetLangText(204) + u'1' && Slot(10).gGroupName == GetLangText(204) + QStringLiteral("10");
         }},
        {work + QStringLiteral("DPASS.ini"), [] { return LoadDataFolder() == gPath[0]; }},
        {work + QStringLiteral("FTPDataSet.ini"),
         [] {
             FtpSettings settings;
             return !FTPDataFi(settings, FtpSettingsPath());
         }},
        {program + QStringLiteral("langQV.txt"),
         [] {
             TrMdiForm::unload();
             return GetLangText(1).isEmpty();
         }},
    };
    for (const Case& c : cases) {
        for (const fixtures::HeldInput kind : {fixtures::HeldInput::Pipe, fixtures::HeldInput::Terminal}) {
            SCOPED_TRACE(QFileInfo(c.path).fileName().toStdString() + (kind == fixtures::HeldInput::Pipe ? " pipe" : " terminal"));
            fixtures::NotAFileHolding notAFile(c.path, kind);
            EXPECT_TRUE(c.readsDefaults());
            EXPECT_TRUE(notAFile.unread());
            EXPECT_FALSE(notAFile.waitedFor());
            if (c.leftAlone) {
                EXPECT_TRUE(notAFile.inPlace());
            }
            ResetLoaderState();
        }
    }
}
