// The program's file dialog as the user meets it (no dialog hook): the save, open and folder
// choices through the library's calls, with names typed and chosen in its list, its types, Back
// and Up, the replace question, a new folder and Cancel; and the toolkit's settings, shared by
// every program of the user, left as they were.
#include "fixtures/FileDialogActions.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/FileDialog.h"
#include "fixtures/Pictures.h"
#include "foundation/Language.h"
#include "foundation/SaveFolders.h"
#include "foundation/clsLibrary.h"
#include "platform/files/FolderModel.h"
#include "platform/locale/LocaleInfo.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using fixtures::ClickButton;
using fixtures::ClickEntry;
using fixtures::ListedNames;
using fixtures::TypeName;
using fixtures::WithFileDialog;

namespace {

const QString kTypes = QStringLiteral("CSV file|*.csv|Text|*.txt|");

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shipped texts, whose messages name the path they are about.
        QFile table(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        program.writeFile(QStringLiteral("langQV.txt"), table.readAll());
        ASSERT_TRUE(files.isValid());
        for (const char* name : {"a.csv", "b.txt", "c.qvf", "sub/inner.csv"}) {
            const QString path = at(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
    }
    QString at(const QString& name) const { return files.path() + u'/' + name; }

    // The path the save dialog gives after `inside` acted in it ("" when closed).
    QString save(const std::function<void(FileDialog&)>& inside, int32_t flags = 2)
    {
        QString chosen;
        WithFileDialog([&] { chosen = lib.showFileSave(nullptr, QString(), kTypes, files.path(), QStringLiteral("proposal.csv"), flags); },
                       inside);
        return chosen;
    }
    QString open(const QString& types, const std::function<void(FileDialog&)>& inside)
    {
        QString chosen;
        WithFileDialog([&] { chosen = lib.showFileOpen(nullptr, QString(), types, files.path(), 0); }, inside);
        return chosen;
    }
    QString chooseFolder(const std::function<void(FileDialog&)>& inside)
    {
        QString chosen;
        WithFileDialog([&] { chosen = lib.showFolderSelect(nullptr, QString(), files.path()); }, inside);
        return chosen;
    }

    fixtures::ScopedProgramFolder program;
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
    QTemporaryDir files;
    clsLibrary lib;
};

} // namespace

// A name typed into the save dialog is saved with the extension of the type chosen when it has
// none, in the open folder or where the name leads; the type list changes the extension of the
// name shown; a name in a folder that is not there is refused, the dialog staying open.
TEST_F(FileDialogTest, SaveTakesTheTypedNameWithTheChosenTypesExtension)
{
    const struct {
        const char* name;
        QString typed;   // "" : the proposed name as it is
        int type;        // the type chosen first (-1: the one shown)
        QString saved;
    } cases[] = {
        {"without an extension", QStringLiteral("typed"), -1, at(QStringLiteral("typed.csv"))},
        {"with its own", QStringLiteral("typed.dat"), -1, at(QStringLiteral("typed.dat"))},
        {"of the other type", QStringLiteral("typed"), 1, at(QStringLiteral("typed.txt"))},
        {"the proposal, the type changed", QString(), 1, at(QStringLiteral("proposal.txt"))},
        {"into a folder below", QStringLiteral("sub/new"), -1, at(QStringLiteral("sub/new.csv"))},
        {"by its whole path", at(QStringLiteral("sub/whole")), -1, at(QStringLiteral("sub/whole.csv"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder messages;
        EXPECT_EQ(save([&](FileDialog& dialog) {
                      EXPECT_EQ(dialog.folder(), QDir::cleanPath(files.path()));
                      EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("proposal.csv"));
                      EXPECT_EQ(ListedNames(dialog), (QStringList{"sub", "a.csv"})) << "folders, then the files of the type";
                      if (c.type >= 0)
                          fixtures::ChooseListEntry(*dialog.typeList, c.type);
                      if (c.typed.isEmpty())
                          ClickButton(dialog.acceptButton);
                      else
                          TypeName(dialog, c.typed);
                  }).toStdString(),
                  c.saved.toStdString());
        EXPECT_TRUE(messages.shown().empty());
    }

    fixtures::MessageRecorder messages;
    EXPECT_EQ(save([&](FileDialog& dialog) {
                  TypeName(dialog, QStringLiteral("missing/new"));
                  EXPECT_TRUE(dialog.isVisible());
                  TypeName(dialog, QStringLiteral("sub"));
                  EXPECT_TRUE(dialog.isVisible()) << "a folder's name opens it";
                  EXPECT_EQ(dialog.folder(), at(QStringLiteral("sub")));
                  EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("proposal.csv")) << "the name proposed stays";
              }),
              QString());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(964).arg(at(QStringLiteral("missing"))));
}

// An existing file, chosen in the list or named without its extension, is replaced only after the
// user answers Yes to the question that names it; No leaves the dialog open. A save that asks no
// question takes it at once.
TEST_F(FileDialogTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString existing = at(QStringLiteral("a.csv"));
    const QString question = GetLangText(702).arg(existing);
    const struct {
        const char* name;
        bool click;               // chosen in the list, else typed without its extension
        int32_t flags;
        std::vector<int> answers; // to the questions, in turn (0 Yes, 1 No)
        int questions;
    } cases[] = {
        {"chosen, No then Yes", true, 2, {1, 0}, 2},
        {"typed without its extension, Yes", false, 2, {0}, 1},
        {"chosen, no question asked", true, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder messages;
        for (int answer : c.answers)
            messages.press(answer);
        EXPECT_EQ(save(
                      [&](FileDialog& dialog) {
                          if (!c.click) {
                              TypeName(dialog, QStringLiteral("a"));
                              return;
                          }
                          ClickEntry(dialog, QStringLiteral("a.csv"));
                          EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("a.csv"));
                          ClickButton(dialog.acceptButton);
                          if (c.answers.size() > 1) {
                              EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog open";
                              ClickButton(dialog.acceptButton);
                          }
                      },
                      c.flags),
                  existing);
        ASSERT_EQ(messages.shown().size(), size_t(c.questions));
        for (const auto& shown : messages.shown())
            EXPECT_EQ(shown.text, question);
    }
}

// The open dialog lists the folders and the files of the chosen type; a file is taken by a double
// click or by its typed name, a folder's name opens it, and a name that is not there is refused.
TEST_F(FileDialogTest, OpenTakesAFileChosenOrTyped)
{
    const QString types = QStringLiteral("Data|*.qvf|All files|*.*|");
    fixtures::MessageRecorder messages;
    EXPECT_EQ(open(types,
                   [&](FileDialog& dialog) {
                       EXPECT_EQ(ListedNames(dialog), (QStringList{"sub", "c.qvf"}));
                       fixtures::ChooseListEntry(*dialog.typeList, 1);
                       EXPECT_EQ(ListedNames(dialog), (QStringList{"sub", "a.csv", "b.txt", "c.qvf"}));
                       ClickEntry(dialog, QStringLiteral("b.txt"), true);
                   }),
              at(QStringLiteral("b.txt")));
    EXPECT_EQ(open(types,
                   [&](FileDialog& dialog) {
                       TypeName(dialog, QStringLiteral("missing.qvf"));
                       EXPECT_TRUE(dialog.isVisible());
                       TypeName(dialog, QStringLiteral("sub"));
                       ASSERT_TRUE(fixtures::WaitUntilListed(dialog));
                       EXPECT_TRUE(ListedNames(dialog).isEmpty()) << "no file of the type";
                       TypeName(dialog, QStringLiteral("inner.csv"));
                   }),
              at(QStringLiteral("sub/inner.csv")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(963).arg(at(QStringLiteral("missing.qvf"))));
}

// A folder choice lists folders only; it takes the folder chosen in the list, or the open one
// when none is named, and refuses a name that is no folder.
TEST_F(FileDialogTest, AFolderChoiceTakesTheFolderNamedOrOpen)
{
    fixtures::MessageRecorder messages;
    EXPECT_EQ(chooseFolder([&](FileDialog& dialog) {
                  EXPECT_FALSE(dialog.typeList->isVisible());
                  EXPECT_EQ(ListedNames(dialog), QStringList{"sub"});
                  ClickButton(dialog.acceptButton);
              }),
              QDir::cleanPath(files.path()));
    EXPECT_EQ(chooseFolder([&](FileDialog& dialog) {
                  TypeName(dialog, QStringLiteral("a.csv"));
                  EXPECT_TRUE(dialog.isVisible());
                  ClickEntry(dialog, QStringLiteral("sub"));
                  EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("sub"));
                  ClickButton(dialog.acceptButton);
              }),
              at(QStringLiteral("sub")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(964).arg(at(QStringLiteral("a.csv"))));
}

// A double click opens a folder of the list, Up the one above, Back the one before; the tree shows
// the open folder, and a folder chosen there opens. The list sorts by the column clicked, its
// folders first.
TEST_F(FileDialogTest, FoldersOpenFromTheListTheTreeBackAndUp)
{
    const QString top = QDir::cleanPath(files.path());
    const QString sub = at(QStringLiteral("sub"));
    open(QStringLiteral("All files|*.*|"), [&](FileDialog& dialog) {
        const auto treeShows = [&](const QString& folder) {
            return QTest::qWaitFor(
                [&] { return dialog.folderTree->currentIndex().data(platform::FolderModel::FilePathRole).toString() == folder; },
                20000);
        };
        EXPECT_FALSE(dialog.backButton->isEnabled());
        EXPECT_TRUE(treeShows(top));
        ClickEntry(dialog, QStringLiteral("sub"), true);
        EXPECT_EQ(dialog.folder(), sub);
        EXPECT_EQ(dialog.lookIn->text(), sub);
        EXPECT_TRUE(treeShows(sub));
        ASSERT_TRUE(fixtures::WaitUntilListed(dialog));
        EXPECT_EQ(ListedNames(dialog), QStringList{"inner.csv"});
        ClickButton(dialog.upButton);
        EXPECT_EQ(dialog.folder(), top);
        ClickButton(dialog.backButton);
        EXPECT_EQ(dialog.folder(), sub);
        ClickButton(dialog.backButton);
        EXPECT_EQ(dialog.folder(), top);
        EXPECT_FALSE(dialog.backButton->isEnabled());

        // The folder above, chosen in the tree.
        auto* tree = static_cast<platform::FolderModel*>(dialog.folderTree->model());
        const QModelIndex above = tree->index(QFileInfo(top).path());
        dialog.folderTree->scrollTo(above);
        QTest::mouseClick(dialog.folderTree->viewport(), Qt::LeftButton, {}, dialog.folderTree->visualRect(above).center());
        EXPECT_EQ(dialog.folder(), QFileInfo(top).path());
        ClickButton(dialog.backButton);
        ASSERT_TRUE(fixtures::WaitUntilListed(dialog));

        QHeaderView* header = dialog.fileList->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        EXPECT_EQ(ListedNames(dialog), (QStringList{"sub", "c.qvf", "b.txt", "a.csv"})) << "by name, the other way";
    });
}

// New folder makes a folder under a free name ("New folder", then "New folder (2)") and opens its
// name in the list to be changed there: Return gives the name typed; a name that stands there
// already is refused with a message naming it and the editor opens again; Escape keeps the name
// the folder was made with. The dialog stays in its folder, proposing its name.
TEST_F(FileDialogTest, ANewFolderGetsAFreeNameAndIsRenamedInPlace)
{
    const QString base = GetLangText(981);
    fixtures::MessageRecorder messages;
    EXPECT_EQ(save([&](FileDialog& dialog) {
                  const auto editor = [&] { return dialog.fileList->viewport()->findChild<QLineEdit*>(QStringLiteral("renameEditor")); };
                  const auto newFolder = [&] {
                      ClickButton(dialog.newFolderButton);
                      return QTest::qWaitFor([&] { return editor() && editor()->isVisible(); }, 20000);
                  };
                  ASSERT_TRUE(newFolder());
                  EXPECT_EQ(editor()->text(), base);
                  EXPECT_TRUE(QFileInfo(at(base)).isDir());
                  QTest::keyClicks(editor(), QStringLiteral("made"));
                  QTest::keyClick(editor(), Qt::Key_Return);
                  EXPECT_TRUE(QTest::qWaitFor([&] { return ListedNames(dialog).contains(QStringLiteral("made")); }, 20000));
                  EXPECT_EQ(dialog.fileList->currentIndex().data().toString(), QStringLiteral("made"));

                  ASSERT_TRUE(newFolder()) << "the first free name is the base name again";
                  EXPECT_EQ(editor()->text(), base);
                  QTest::keyClick(editor(), Qt::Key_Escape);
                  EXPECT_TRUE(dialog.isVisible()) << "Escape left the editor only";
                  ASSERT_TRUE(newFolder());
                  EXPECT_EQ(editor()->text(), base + QStringLiteral(" (2)"));
                  editor()->selectAll();
                  QTest::keyClicks(editor(), QStringLiteral("sub"));
                  QTest::keyClick(editor(), Qt::Key_Return);
                  ASSERT_TRUE(QTest::qWaitFor([&] { return editor() && editor()->isVisible(); }, 20000)) << "the editor opens again";
                  EXPECT_EQ(editor()->text(), QStringLiteral("sub"));
                  QTest::keyClick(editor(), Qt::Key_Escape);
                  EXPECT_EQ(dialog.folder(), QDir::cleanPath(files.path()));
                  EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("proposal.csv"));
                  ClickButton(dialog.acceptButton);
              }),
              at(QStringLiteral("proposal.csv")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("made"))).isDir());
    EXPECT_TRUE(QFileInfo(at(base)).isDir());
    EXPECT_TRUE(QFileInfo(at(base + QStringLiteral(" (2)"))).isDir());
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("sub/inner.csv"))).isFile()) << "the folder that was there is untouched";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(943).arg(at(QStringLiteral("sub"))));
}

// A new folder's name being given stays over that folder's row when other programs change the
// folder meanwhile and the list, read again, moves the row; what is typed renames that folder.
TEST_F(FileDialogTest, ANewFolderBeingNamedKeepsItsRowWhileTheFolderChanges)
{
    const QString base = GetLangText(981);
    EXPECT_EQ(save([&](FileDialog& dialog) {
                  const auto editor = [&] { return dialog.fileList->viewport()->findChild<QLineEdit*>(QStringLiteral("renameEditor")); };
                  ClickButton(dialog.newFolderButton);
                  ASSERT_TRUE(QTest::qWaitFor([&] { return editor() && editor()->isVisible(); }, 20000));
                  QTest::keyClicks(editor(), QStringLiteral("named"));
                  // Folders sorted before it, made by another program.
                  for (const char* name : {"0a", "0b", "0c", "0d"})
                      ASSERT_TRUE(QDir().mkdir(at(QString::fromLatin1(name))));
                  ASSERT_TRUE(QTest::qWaitFor([&] { return ListedNames(dialog).contains(QStringLiteral("0d")); }, 20000));
                  const auto overItsRow = [&] {
                      const auto& list = fixtures::FileListOf(dialog);
                      const QRect row = dialog.fileList->visualRect(list.index(list.rowOf(base), platform::FileListModel::NameColumn));
                      return editor() && row.contains(editor()->geometry().center());
                  };
                  EXPECT_TRUE(QTest::qWaitFor(overItsRow, 20000)) << "the editor over another row";
                  ASSERT_TRUE(editor());
                  EXPECT_EQ(editor()->text(), QStringLiteral("named"));
                  QTest::keyClick(editor(), Qt::Key_Return);
                  EXPECT_TRUE(QTest::qWaitFor([&] { return ListedNames(dialog).contains(QStringLiteral("named")); }, 20000));
                  ClickButton(dialog.acceptButton);
              }),
              at(QStringLiteral("proposal.csv")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("named"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(at(base)));
    for (const char* name : {"0a", "0b", "0c", "0d"})
        EXPECT_TRUE(QFileInfo(at(QString::fromLatin1(name))).isDir()) << name;
}

// Sizes show as the user's language writes them: bytes below a kilobyte, else kilobytes with the
// language's thousands mark.
TEST_F(FileDialogTest, SizesShowAsTheLanguageWritesThem)
{
    for (const auto& [name, bytes] : {std::pair{"one.csv", 1}, {"two.csv", 2}, {"large.csv", 2500 * 1024}}) {
        QFile file(at(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    const struct {
        const char* locale;
        QStringList sizes; // of one.csv, two.csv, large.csv
    } languages[] = {
        {"en_US", {"1 byte", "2 bytes", "2,500 KB"}},
        {"de_DE", {"1 Byte", "2 Byte", "2.500 KB"}},
        {"ja_JP", {"1 バイト", "2 バイト", "2,500 KB"}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        fixtures::SessionLanguage session(program, platform::LocaleInfo::fromName(QString::fromLatin1(language.locale)));
        open(QStringLiteral("CSV|*.csv|"), [&](FileDialog& dialog) {
            QStringList sizes;
            for (const char* name : {"one.csv", "two.csv", "large.csv"}) {
                const int row = fixtures::FileListOf(dialog).rowOf(QString::fromLatin1(name));
                sizes << fixtures::FileListOf(dialog).index(row, platform::FileListModel::SizeColumn).data().toString();
            }
            EXPECT_EQ(sizes, language.sizes);
        });
    }
}

// What the user made of the dialog - its size, its columns' widths, its sort, its split - and the
// folder each kind of choice was last made in are the program's settings: a dialog of the next
// start (the memory of this one gone, only the settings file read) shows them as they were left,
// and the file lies in the program's settings folder.
TEST_F(FileDialogTest, TheDialogKeepsItsLookAndFoldersFromOneStartToTheNext)
{
    fixtures::ScopedWorkFolders settings;
    QSize size;
    int dateWidth = 0;
    int sortedBy = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    QList<int> split;
    const QString sub = at(QStringLiteral("sub"));
    EXPECT_EQ(save([&](FileDialog& dialog) {
                  dialog.resize(dialog.width() - 60, dialog.height() + 40);
                  QHeaderView* header = dialog.fileList->header();
                  // The date column's right edge dragged 40 pixels to the right.
                  const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
                  const int y = header->height() / 2;
                  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
                  QTest::mouseMove(header->viewport(), QPoint(edge + 20, y));
                  QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
                  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
                  // By size, the other way.
                  const QPoint sizeTitle(header->sectionViewportPosition(1) + 10, y);
                  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeTitle);
                  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeTitle);
                  sortedBy = header->sortIndicatorSection();
                  order = header->sortIndicatorOrder();
                  auto* splitter = dialog.findChild<QSplitter*>();
                  ASSERT_NE(splitter, nullptr);
                  QSplitterHandle* handle = splitter->handle(1);
                  const QPoint middle = handle->rect().center();
                  QTest::mousePress(handle, Qt::LeftButton, {}, middle);
                  QTest::mouseMove(handle, middle + QPoint(30, 0));
                  QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(30, 0));
                  size = dialog.size();
                  dateWidth = header->sectionSize(2);
                  split = splitter->sizes();
                  ClickEntry(dialog, QStringLiteral("sub"), true);
                  TypeName(dialog, QStringLiteral("kept"));
              }),
              at(QStringLiteral("sub/kept.csv")));
    EXPECT_NE(dateWidth, 150) << "the date column was widened";
    EXPECT_EQ(sortedBy, 1);

    // The next start: nothing of this one in memory.
    ForgetSaveFolders();
    EXPECT_TRUE(QFileInfo(settings.path() + QStringLiteral("FileDialog.ini")).isFile());
    QString started;
    WithFileDialog([&] { lib.showFileSave(nullptr, QString(), kTypes, QString(), QStringLiteral("next.csv"), 2); },
                   [&](FileDialog& dialog) {
                       started = dialog.folder();
                       EXPECT_EQ(dialog.size(), size);
                       EXPECT_EQ(dialog.fileList->header()->sectionSize(2), dateWidth);
                       EXPECT_EQ(dialog.fileList->header()->sortIndicatorSection(), sortedBy);
                       EXPECT_EQ(dialog.fileList->header()->sortIndicatorOrder(), order);
                       EXPECT_EQ(dialog.findChild<QSplitter*>()->sizes(), split);
                   });
    EXPECT_EQ(started, sub) << "where the last save was made";
    WithFileDialog([&] { AskFileOfKind(SaveKind::Archive, nullptr, QString(), QStringLiteral("QVB|*.qvb"), at(QStringLiteral("a.csv")), QStringLiteral("qvb")); },
                   [&](FileDialog& dialog) {
                       EXPECT_EQ(dialog.folder(), QDir::cleanPath(files.path())) << "no archive saved yet: beside the data";
                       ClickEntry(dialog, QStringLiteral("sub"), true);
                       ClickButton(dialog.acceptButton);
                   });
    ForgetSaveFolders();
    WithFileDialog([&] { AskFileOfKind(SaveKind::Archive, nullptr, QString(), QStringLiteral("QVB|*.qvb"), at(QStringLiteral("a.csv")), QStringLiteral("qvb")); },
                   [&](FileDialog& dialog) { EXPECT_EQ(dialog.folder(), sub) << "where the last archive was saved"; });
}

// Cancel, Esc and the name field's Return on an empty name choose nothing.
TEST_F(FileDialogTest, CancelChoosesNothing)
{
    EXPECT_EQ(save([](FileDialog& dialog) { ClickButton(dialog.cancelButton); }), QString());
    EXPECT_EQ(save([](FileDialog& dialog) { QTest::keyClick(dialog.nameEdit, Qt::Key_Escape); }), QString());
    EXPECT_EQ(open(kTypes,
                   [](FileDialog& dialog) {
                       QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
                       EXPECT_TRUE(dialog.isVisible());
                   }),
              QString());
}

// The toolkit's settings file, which every Qt program of the user shares, is left as it was by
// every file dialog of the program, whatever the user does in it, and by the colour and font
// dialogs (the toolkit's own), whose custom colours the program keeps in its own folder.
TEST_F(FileDialogTest, TheToolkitsSharedSettingsAreLeftAlone)
{
    fixtures::ScopedWorkFolders work;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shared = folder + QStringLiteral("/QtProject.conf");
    const QByteArray before = "[FileDialog]\nhistory=/elsewhere\nlastVisited=file:///elsewhere\n";
    {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    save([&](FileDialog& dialog) { TypeName(dialog, QStringLiteral("kept")); });
    open(kTypes, [](FileDialog& dialog) { ClickButton(dialog.cancelButton); });
    chooseFolder([&](FileDialog& dialog) { ClickEntry(dialog, QStringLiteral("sub"), true); });
    {
        // The colour and font dialogs, closed as they come.
        QTimer close;
        QObject::connect(&close, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        close.start(0);
        const int32_t colour = 0x123456;
        EXPECT_EQ(lib.showColorSelect(nullptr, colour), colour);
        LibraryFont font{QStringLiteral("DejaVu Sans")};
        EXPECT_FALSE(lib.chooseFont(nullptr, font));
    }
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    QFile::remove(shared);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// Pictures for a look by eye (PLOTWISE_SHOTS), in English, German and Japanese: the save dialog in
// a deep folder of long names (the tree, the sizes), a new folder's name open in the list, and
// the message that refuses a name too long for its drive, on the screen's room.
TEST_F(FileDialogTest, PicturesOfTheDialogInEachLanguage)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS is not set";
    const QString deep = at(QStringLiteral("Messreihe Kesselhaus Nord 2024/Aufzeichnungen des zweiten Halbjahres/Oktober"));
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const auto& [name, bytes] : {std::pair{"kurz.csv", 2}, {"Kesselhaus Nord Oktober.csv", 2500 * 1024}, {"x.csv", 900}}) {
        QFile file(deep + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(locale);
        fixtures::SessionLanguage session(program, platform::LocaleInfo::fromName(QString::fromLatin1(locale)));
        const QString language = QString::fromLatin1(locale).left(2);
        const auto picture = [&](QWidget& widget, const char* what) {
            const QDir folder(fixtures::picturesFolder());
            ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
            widget.grab().save(folder.filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(what), language)));
        };
        WithFileDialog([&] { lib.showFileSave(nullptr, QString(), kTypes, deep, QStringLiteral("Bericht.csv"), 2); },
                       [&](FileDialog& dialog) {
                           // The tree opens down to the folder as it is read.
                           EXPECT_TRUE(QTest::qWaitFor([&] {
                               return dialog.folderTree->currentIndex().data(platform::FolderModel::FilePathRole).toString() == deep;
                           }, 20000));
                           picture(dialog, "file_dialog_tree_sizes");
                           ClickButton(dialog.newFolderButton);
                           ASSERT_TRUE(QTest::qWaitFor(
                               [&] { return dialog.fileList->viewport()->findChild<QLineEdit*>(QStringLiteral("renameEditor")); }, 20000));
                           picture(dialog, "file_dialog_new_folder");
                           QTest::keyClick(dialog.fileList->viewport()->findChild<QLineEdit*>(QStringLiteral("renameEditor")), Qt::Key_Escape);
                           const fixtures::ScopedMessageBoxHook box([&](frmMessageBox& shown) {
                               picture(shown, "message_name_too_long");
                               shown.reject();
                           });
                           TypeName(dialog, QString(300, u'n'));
                       });
        QDir(deep + u'/' + GetLangText(981)).removeRecursively();
    }
}
