/*
 * Checks how clsLibrary reads and writes its text files: the JX-mode texts, the program's own INI
 * file with its window positions, and the translation file. The tests write a file into a
 * temporary program folder, call the library, then compare the returned value, the recorded
 * message boxes or the file's new bytes. The JX-mode reader takes file name, folder, reader choice
 * and language from globals, so these are set before a lookup and put back afterwards. Lookups in
 * the other files can also write, since a missing entry is added with its default, and several
 * tests therefore read the file back.
 */
#include "foundation/clsLibrary.h"

#include "fixtures/FileFixtures.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/ProcessCounters.h"
#include "foundation/Language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using fixtures::MessageRecorder;
using fixtures::ScopedProgramFolder;

namespace {

// The box shows line breaks as "\n".
const QString kNotSet = QStringLiteral("[gblnGetINI]\nINIファイルが正しく設定されていません。");

// JX mode as the start-up sets it: "JXmode.ini" in the program folder, with the INI reader and
// the language the test may choose; all of it as it was once the object goes, however the test
// ended.
class ScopedJxMode {
public:
    // The rollback members below are constructed before this body runs, so they hold the old file
    // name and folder by the time both are overwritten here. Moving these assignments ahead of the
    // members' construction would save the test's values instead.
    explicit ScopedJxMode(const QString& folder)
    {
        gIniFile = QStringLiteral("JXmode.ini");
        gIniFolder = folder;
    }

private:
    QScopedValueRollback<QString> m_file{gIniFile};
    QScopedValueRollback<QString> m_folder{gIniFolder};
    // Saved but not set by the constructor: a test may assign gIniUseApi or gLangIndex freely, and
    // the old value returns when the object goes.
    QScopedValueRollback<bool> m_useApi{gIniUseApi};
    QScopedValueRollback<int16_t> m_lang{gLangIndex};
};

// Member order matters. The program folder must exist before jxMode takes its path, and as members
// go in reverse order, the globals are restored before the folder object is destroyed. GoogleTest
// builds a new fixture for each test, so messages start empty every time.
class JxModeTest : public ::testing::Test {
protected:
    void writeIni(const QByteArray& content) { program.writeFile(QStringLiteral("JXmode.ini"), content); }

    ScopedProgramFolder program;
    ScopedJxMode jxMode{program.path()};
    MessageRecorder messages;
    clsLibrary lib;
};

// The "<missing>" result keeps a file that cannot be opened apart from one that is empty, so a
// failed comparison shows which of the two it was.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(JxModeTest, TitleAndAboutTextsInEveryLanguage)
{
    // A value holds its texts side by side, parted by "#", and gLangIndex counts them from 0:
    // index 3 of the Title line gives "Title-ko". The lblText line adds the tidying steps: the
    // quotes go, the TAB becomes a CR LF, and the blanks around "Text-en" are cut off.
    writeIni("; JX mode texts\r\n"
             "[frmMain]\r\n"
             "Title=Titel-ja#Title-en#x2#Title-ko#Title-zh#x5#Title-it#Title-de\r\n"
             "[frmVersion]\r\n"
             "lblVersion=Ver-ja#Ver-en#-#Ver-ko#Ver-zh#-#Ver-it#Ver-de\r\n"
             "lblText=\"Line1\tLine2\"#  Text-en  \r\n");
    const char* titles[] = {"Titel-ja", "Title-en", "x2", "Title-ko", "Title-zh", "x5", "Title-it", "Title-de"};
    const char* versions[] = {"Ver-ja", "Ver-en", "-", "Ver-ko", "Ver-zh", "-", "Ver-it", "Ver-de"};
    // The placeholders "x2", "x5" and "-" are returned like real texts, so the index is applied as
    // it stands, with no skipping of unused languages.
    for (int16_t lang = 0; lang < 8; ++lang) {
        SCOPED_TRACE(lang);
        gLangIndex = lang;
        QString title, version, text;
        EXPECT_TRUE(lib.getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), title));
        EXPECT_EQ(title, QLatin1String(titles[lang]));
        EXPECT_TRUE(lib.getFileParam(QStringLiteral("frmVersion"), QStringLiteral("lblVersion"), version));
        EXPECT_EQ(version, QLatin1String(versions[lang]));
        // Two texts only: every language past them gets the English one.
        EXPECT_TRUE(lib.getFileParam(QStringLiteral("frmVersion"), QStringLiteral("lblText"), text));
        EXPECT_EQ(text, lang == 0 ? QStringLiteral("Line1\r\nLine2") : QStringLiteral("Text-en"));
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(JxModeTest, OwnParserRules)
{
    // One file and language per case, with the expected result of looking up Title in [frmMain].
    struct Case {
        const char* name;
        QByteArray file;
        int16_t lang;
        bool found;
        const char* value; // value after the call (it starts as "keep")
    };
    // Some results are less than obvious. "SubTitle=x" answers a search for Title, because the key
    // text is looked for inside the line and the first hit wins, ahead of the exact key below it.
    // With bare LF the header and the key form one line, so neither is found. "ja#en##ko" at index
    // 2 is an empty text that counts as found, whereas "Title=" with nothing behind it counts as
    // not set. The garbage case passes its length of 12 because its first byte is NUL, which would
    // otherwise end the string at once.
    const Case cases[] = {
        {"commented section header", ";[frmMain]\r\nTitle=x\r\n", 1, false, "keep"},
        {"comment after the header", "[frmMain] ;note\r\nTitle=x\r\n", 1, true, "x"},
        {"key text inside a longer key", "[frmMain]\r\nSubTitle=x\r\nTitle=y\r\n", 1, true, "x"},
        {"commented key line", "[frmMain]\r\n;Title=old\r\nTitle=new\r\n", 1, true, "new"},
        {"empty value", "[frmMain]\r\nTitle=\r\n", 1, false, "keep"},
        {"missing key", "[frmMain]\r\nOther=1\r\n", 1, false, "keep"},
        {"missing section", "[frmOther]\r\nTitle=1\r\n", 1, false, "keep"},
        {"next section ends the search", "[frmMain]\r\nOther=1\r\n[Other]\r\nTitle=z\r\n", 1, false, "keep"},
        {"LF line ends make one line", "[frmMain]\nTitle=x\n", 1, false, "keep"},
        {"header case counts", "[FRMMAIN]\r\nTitle=x\r\n", 1, false, "keep"},
        {"quotes, TAB and blanks", "[frmMain]\r\nTitle = \" a\tb \" \r\n", 0, true, "a\r\nb"},
        {"fewer texts: English", "[frmMain]\r\nTitle=ja#en\r\n", 4, true, "en"},
        {"one text: the first", "[frmMain]\r\nTitle=only\r\n", 3, true, "only"},
        {"empty placeholder text", "[frmMain]\r\nTitle=ja#en##ko\r\n", 2, true, ""},
        {"binary garbage", QByteArray("\x00\xff\xfe[frm\x01\r\n=\x80", 12), 1, false, "keep"},
        {"empty file", "", 1, false, "keep"},
        {"UTF-8 text", "[frmMain]\r\nTitle=タイトル#Title\r\n", 0, true, "タイトル"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.file);
        gLangIndex = c.lang;
        // The recorder is shared by all the cases, so each one measures the growth of the list and
        // not its total size.
        const size_t before = messages.shown().size();
        // A value the library could not have produced from these files: if it is still there after
        // a failed lookup, the output argument was left alone.
        QString value = QStringLiteral("keep");
        EXPECT_EQ(lib.getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), value), c.found);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        // A failed lookup shows exactly one message and a successful one shows none. This has to
        // be an ASSERT, as back() below must not be called on an empty list.
        ASSERT_EQ(messages.shown().size(), before + (c.found ? 0 : 1));
        if (!c.found) {
            EXPECT_TRUE(messages.shown().back().text.startsWith(kNotSet));
            EXPECT_EQ(messages.shown().back().icon, 2);
        }
    }
}

TEST_F(JxModeTest, ReadErrorsAndEmptyNamesAreReportedNotFatal)
{
    writeIni("[frmMain]\r\nTitle=x\r\n");
    QString value = QStringLiteral("keep");
    // An empty section name or an empty key name is refused with the same message as a missing
    // entry, although the file itself is sound.
    EXPECT_FALSE(lib.gblnGetINI(QString(), QStringLiteral("Title"), value));
    EXPECT_FALSE(lib.gblnGetINI(QStringLiteral("frmMain"), QString(), value));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(kNotSet));

    // No file name: the folder itself cannot be read.
    gIniFile.clear();
    EXPECT_FALSE(lib.getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), value));
    // A folder where the file should be: not found beside the program, nor in the fallback.
    gIniFile = QStringLiteral("JXmode.ini");
    // The file must go first, since mkdir cannot create a folder while a file of that name exists.
    QFile::remove(program.file(QStringLiteral("JXmode.ini")));
    QDir(program.path()).mkdir(QStringLiteral("JXmode.ini"));
    EXPECT_FALSE(lib.getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), value));
    // Two messages from the empty names plus one from each of the two read failures. The last two
    // start with "gblnGetINI" without brackets, which tells a file that could not be read from one
    // that lacks the entry.
    ASSERT_EQ(messages.shown().size(), 4u);
    for (size_t i : {2u, 3u})
        EXPECT_TRUE(messages.shown()[i].text.startsWith(QStringLiteral("gblnGetINI\n")));
    EXPECT_EQ(value, QLatin1String("keep"));

    // This lookup succeeds here and leaves its result in the global gWindowsFolder, not in an
    // argument.
    EXPECT_TRUE(lib.gblnGetWinDir());
    EXPECT_EQ(gWindowsFolder, QLatin1String("/etc"));
}

TEST_F(JxModeTest, IniLayerReaderWhenAsked)
{
    // Switches to the other reader. It accepts what the library's own parser refuses in the test
    // above: names in another letter case and plain LF line ends.
    gIniUseApi = true;
    writeIni("[FRMMAIN]\nTITLE = a#b\n");
    QString value;
    EXPECT_TRUE(lib.gblnGetINI(QStringLiteral("frmMain"), QStringLiteral("Title"), value));
    // gblnGetINI hands back the whole value with its "#"; the tests that expect a single
    // language's text go through getFileParam.
    EXPECT_EQ(value, QLatin1String("a#b"));
    EXPECT_FALSE(lib.gblnGetINI(QStringLiteral("frmMain"), QStringLiteral("Missing"), value));
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST(ClsLibraryIni, OwnIniFileAndWindowPositions)
{
    ScopedProgramFolder program;
    clsLibrary lib;
    // The INI name follows the running executable. completeBaseName cuts only the last suffix, so
    // "a.b.exe" would give "a.b".
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(lib.getIniFileName(), name + QStringLiteral(".ini"));
    // The fixture's path ends in a separator while the library's folder does not, hence the cut of
    // one character. An empty file name yields the bare folder, without a trailing slash.
    const QString folder = program.path().chopped(1);
    EXPECT_EQ(lib.getIniFilePath(QString(), false), folder);
    EXPECT_EQ(lib.getIniFilePath(QStringLiteral("x.ini"), false), folder + QStringLiteral("/x.ini"));

    lib.saveINIParam(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(lib.loadINIParam(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QLatin1String("v"));
    // Reading a key that is not there also writes it: the default "d" is returned and stored,
    // which is why "New=d" turns up in the file contents below.
    EXPECT_EQ(lib.loadINIParam(QStringLiteral("S"), QStringLiteral("New"), QStringLiteral("d")), QLatin1String("d"));
    EXPECT_EQ(readFile(program.file(lib.getIniFileName())), "[S]\r\nK=v\r\nNew=d\r\n");

    QWidget saved;
    saved.setObjectName(QStringLiteral("frmTest"));
    // The ID is appended to the object name to form the section, here "frmTest3", so that windows
    // of one kind can keep separate places.
    saved.setProperty("ID", 3);
    saved.setProperty("SplitLeft", 1200);
    saved.resize(300, 200);
    saved.move(40, 50);
    lib.saveFormSize(&saved);
    const QByteArray pos = readFile(program.file(name + QStringLiteral("Pos.ini")));
    // Positions and sizes are stored at fifteen units per pixel: left 40 becomes 600, top 50
    // becomes 750, width 300 becomes 4500 and height 200 becomes 3000. SPLITLEFT is written as the
    // property holds it. Only the start is compared, so further entries may follow.
    EXPECT_TRUE(pos.startsWith("[frmTest3]\r\nLEFT=600\r\nTOP=750\r\nWIDTH=4500\r\nHEIGHT=3000\r\nSPLITLEFT=1200\r\n"))
        << pos.toStdString();

    QWidget restored;
    restored.setObjectName(QStringLiteral("frmTest"));
    restored.setProperty("ID", 3);
    // Starts at 0 so that the 1200 checked below can only have come from the file. The name and ID
    // must match those of the saved window, or another section would be read.
    restored.setProperty("SplitLeft", 0);
    lib.loadFormSize(&restored);
    EXPECT_EQ(restored.pos(), QPoint(40, 50));
    EXPECT_EQ(restored.size(), QSize(300, 200));
    EXPECT_EQ(restored.property("SplitLeft").toInt(), 1200);

    // No saved place: centred across, a fifth down.
    QWidget fresh;
    fresh.setObjectName(QStringLiteral("frmFresh"));
    fresh.resize(100, 80);
    lib.loadFormSize(&fresh);
    // The fraction applies to the space left over, not to the screen itself: on a screen of 1920
    // by 1080 this window of 100 by 80 goes to (910, 200).
    const QRect screen = fresh.screen()->geometry();
    EXPECT_EQ(fresh.pos(), QPoint((screen.width() - 100) / 2, (screen.height() - 80) / 5));
}

// Settings files far larger than any sound one of their kind (sparse files: a sound start, then
// zeros) read as damaged, each without being read: the program's own INI file and its window
// positions, the translation file and the language table give their defaults (the INI files are
// written anew), the JX-mode file is reported as unreadable.
TEST(ClsLibraryIni, SettingsFilesFarLargerThanAnySoundOneAreNotRead)
{
    ScopedProgramFolder program;
    MessageRecorder messages;
    clsLibrary lib;
    // Needed for the JX-mode case alone: it points the globals at the file which that case writes.
    const ScopedJxMode jxMode(program.path());
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Lang")));
    // 100 MiB; the shift is done in qint64. The JX-mode case gets by with 2 MiB.
    constexpr qint64 kLarge = qint64(100) << 20;
    // The start of each INI-style file holds an entry that would give a different answer if it
    // were read, such as K=v against the default "d". A default result therefore shows that the
    // content was passed over.
    struct Case {
        const char* name;
        QString file;
        QByteArray start;
        qint64 size;
        std::function<bool()> readsDefaults;
    };
    // The checks are stored as functions because they must run after their file has been written,
    // which happens in the loop below. They capture the library and the folder by reference, so
    // both must outlive this array.
    const Case cases[] = {
        {"own settings", program.file(lib.getIniFileName()), "[S]\r\nK=v\r\n", kLarge,
         [&] { return lib.loadINIParam(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")) == u"d"; }},
        {"window positions", program.file(name + QStringLiteral("Pos.ini")), "[frmTest]\r\nLEFT=600\r\nTOP=750\r\n", kLarge,
         [&] {
             QWidget window;
             window.setObjectName(QStringLiteral("frmTest"));
             window.resize(100, 80);
             lib.loadFormSize(&window);
             const QRect screen = window.screen()->geometry();
             return window.pos() == QPoint((screen.width() - 100) / 2, (screen.height() - 80) / 5);
         }},
        {"translation file", program.file(QStringLiteral("Lang/JP.TXT")), "[Language]\r\nHello=Hallo\r\n", kLarge,
         [&] { return lib.tranStr(QStringLiteral("Hello")) == u"Hello"; }},
        {"JX-mode file", program.file(QStringLiteral("JXmode.ini")), "[frmMain]\r\nTitle=a#b\r\n", qint64(2) << 20,
         [&] {
             QString value;
             return !lib.getFileParam(QStringLiteral("frmMain"), QStringLiteral("Title"), value) && !messages.shown().empty();
         }},
        {"language table", program.file(QStringLiteral("langQV.txt")), fixtures::tagLanguageTable(10), kLarge, [] {
             TrMdiForm::unload();
             return GetLangText(5).isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeSparseFile(c.file, c.start, c.size);
        const fixtures::ProcessIo before = fixtures::processIo();
        EXPECT_TRUE(c.readsDefaults());
        // Compares the process's read counter before and after the check. The limit of 262144
        // bytes leaves room for incidental reads but is an eighth of the smallest file used, so
        // reading any of them in full would exceed it.
        EXPECT_LT(fixtures::processIo().readBytes - before.readBytes, 256 * 1024);
    }
}

TEST(ClsLibraryIni, TranslationFileLookup)
{
    ScopedProgramFolder program;
    clsLibrary lib;
    EXPECT_EQ(lib.getDefLangFile(), QLatin1String("JP.TXT"));
    // An empty text is answered without touching the disk: the Lang folder does not exist
    // afterwards.
    EXPECT_EQ(lib.tranStr(QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("Lang"))));

    // A text the file lacks comes back as it is and is added.
    EXPECT_EQ(lib.tranStr(QStringLiteral("Hello")), QLatin1String("Hello"));
    const QString file = program.file(QStringLiteral("Lang/JP.TXT"));
    EXPECT_EQ(readFile(file), "[Language]\r\nHello=Hello\r\n");

    struct Case {
        const char* source;
        const char* expected;
    };
    // Replaces the file while the same library object stays in use, so the lookups below must see
    // the new content and not the "Hello=Hello" added before. The word vbCrLf inside a value
    // stands for a line break, and the blank in front of it is kept.
    program.writeFile(QStringLiteral("Lang/JP.TXT"), "[Language]\r\nHello=Hallo\r\nTwo lines=Zwei vbCrLfZeilen\r\n");
    for (const Case& c : {Case{"Hello", "Hallo"}, Case{"Two lines", "Zwei \r\nZeilen"}, Case{"New", "New"}}) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(lib.tranStr(QString::fromLatin1(c.source)), QLatin1String(c.expected));
    }

    // The file name is found in any letter case.
    lib.LanguageFileName(QStringLiteral("DE.TXT"));
    EXPECT_EQ(lib.LanguageFileName(), QLatin1String("DE.TXT"));
    program.writeFile(QStringLiteral("Lang/de.txt"), "[Language]\r\nHello=Servus\r\n");
    EXPECT_EQ(lib.tranStr(QStringLiteral("Hello")), QLatin1String("Servus"));
    // Had the lookup not matched "de.txt", the missing text would have been added to a new
    // "DE.TXT" beside it on a file system that tells letter case apart.
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("Lang/DE.TXT"))));
}

TEST(ClsLibraryIni, TranslatesAWindow)
{
    ScopedProgramFolder program;
    QDir(program.path()).mkdir(QStringLiteral("Lang"));
    // Keys are built from the window's name, the control's name and an index. For tabMain the
    // index is the page, counted from 0, so 1 is "Second".
    program.writeFile(QStringLiteral("Lang/JP.TXT"), "[Caption]\r\n"
                                                     "frmTest=Fenster\r\n"
                                                     "frmTest-lblName-0=Name:\r\n"
                                                     "frmTest-tabMain-1=Zweite\r\n"
                                                     "frmTest-Toolbar1-0-Button2=Drucken\r\n"
                                                     "[ToolTipText]\r\n"
                                                     "frmTest-cmdOK-0=Schliesst\r\n"
                                                     "[Font]\r\n"
                                                     "frmTest-cmdOK-0=Courier\r\n");
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    window.setWindowTitle(QStringLiteral("Window"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Name"), &window);
    label->setObjectName(QStringLiteral("lblName"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* tabs = new QTabWidget(&window);
    tabs->setObjectName(QStringLiteral("tabMain"));
    tabs->addTab(new QWidget, QStringLiteral("First"));
    tabs->addTab(new QWidget, QStringLiteral("Second"));
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->addAction(QStringLiteral("Open"));
    // The separator is an action too but gets no button number: "Print" is action 2 in the list
    // and still Button2, because the buttons count from 1 and "Open" is Button1.
    bar->addSeparator();
    bar->addAction(QStringLiteral("Print"));
    for (QWidget* w : std::initializer_list<QWidget*>{label, ok, tabs, bar})
        layout->addWidget(w);

    clsLibrary lib;
    lib.tranForm(&window);
    EXPECT_EQ(window.windowTitle(), QLatin1String("Fenster"));
    EXPECT_EQ(label->text(), QLatin1String("Name:"));
    // The file has a tool tip and a font for this button but no caption, so its text must stay
    // unchanged.
    EXPECT_EQ(ok->text(), QLatin1String("OK"));
    EXPECT_EQ(ok->toolTip(), QLatin1String("Schliesst"));
    EXPECT_EQ(ok->font().family(), QLatin1String("Courier"));
    EXPECT_EQ(tabs->tabText(0), QLatin1String("First"));
    EXPECT_EQ(tabs->tabText(1), QLatin1String("Zweite"));
    EXPECT_EQ(bar->actions().at(0)->text(), QLatin1String("Open"));
    EXPECT_EQ(bar->actions().at(2)->text(), QLatin1String("Drucken"));

    // Every entry that was missing is now in the file with the current value; the inner parts
    // of Qt's widgets are no controls of the window.
    const QString content = QString::fromUtf8(readFile(program.file(QStringLiteral("Lang/JP.TXT"))));
    // Qt's tab bar contains scroll buttons of its own, whose object names hold "Scroll"; finding
    // that word would mean the walk over the child widgets had gone into them.
    EXPECT_FALSE(content.contains(QStringLiteral("Scroll")));
    // The lblName entry with nothing behind "=" belongs to a section other than [Caption], where
    // the label already has "Name:". It shows that empty current values are written as well.
    for (const char* line : {"frmTest-cmdOK-0=OK", "frmTest-tabMain-0=First", "frmTest-Toolbar1-0-Button1=Open",
                             "frmTest-lblName-0=\r\n", "[FontSize]"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(content.contains(QString::fromUtf8(line)));
    }

    // A caption holding "- [" (a document window) keeps its caption.
    window.setWindowTitle(QStringLiteral("Trend - [file]"));
    lib.tranForm(&window);
    EXPECT_EQ(window.windowTitle(), QLatin1String("Trend - [file]"));
}
