// Settings files of the work folder and the program folder that are no regular files: a named
// pipe nobody writes to, or a link to /dev/zero. Each is read as a damaged file (its defaults)
// at once, without waiting for the pipe and without reading the device; the window loads.

#include "LoaderTestSupport.h"

#include "datafiles/BackupRecords.h"
#include "fixtures/FileFixtures.h"
#include "foundation/SharedState.h"
#include "ftp/FtpSettings.h"
#include "workspace/SettingsFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

class SettingsNotFiles : public loader_test::LoaderTest {
protected:
    // A QV file of two channels and three samples, loaded into a new window of slot 1.
    bool windowLoads()
    {
        fixtures::QvfFile qvf;
        qvf.channels = {{.tag = "A"}, {.tag = "B"}};
        qvf.samples = {{{.code = 1}, {.code = 2}}, {{.code = 3}, {.code = 4}}, {{.code = 5}, {.code = 6}}};
        frmScrollTime window(1);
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
    };
    const std::function<bool()> load = [this] { return windowLoads(); };
    const Case cases[] = {
        {BackupFilePath(kWindBak, 1), load},
        {BackupFilePath(kTrndBak, 1), load},
        {BackupFilePath(kMultiScaleBak, 1), load},
        {program + QStringLiteral("Debug.log"), load},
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
        for (const fixtures::NotAFile kind : {fixtures::NotAFile::Pipe, fixtures::NotAFile::ZeroLink}) {
            SCOPED_TRACE(QFileInfo(c.path).fileName().toStdString() + (kind == fixtures::NotAFile::Pipe ? " pipe" : " /dev/zero"));
            const fixtures::NotAFileInPlace notAFile(c.path, kind);
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(c.readsDefaults());
            EXPECT_LT(clock.elapsed(), 2500);
            EXPECT_FALSE(notAFile.waitedFor());
            ResetLoaderState();
        }
    }
}
