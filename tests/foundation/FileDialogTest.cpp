// The program's file dialog as the user meets it (no dialog hook): the save, open and folder
// choices through the library's calls, with names typed and chosen in its list, its types, Back
// and Up, the replace question, a new folder and Cancel; and the toolkit's settings, shared by
// every program of the user, left as they were.
#include "fixtures/FileDialogActions.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/FileDialog.h"
#include "foundation/Language.h"
#include "foundation/clsLibrary.h"
#include "platform/files/FolderModel.h"
#include "platform/locale/LocaleInfo.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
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
                  EXPECT_TRUE(dialog.nameEdit->text().isEmpty());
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

// A new folder is made in the open folder under the name the user gives, and opens.
TEST_F(FileDialogTest, ANewFolderIsMadeAndOpens)
{
    EXPECT_EQ(save([&](FileDialog& dialog) {
                  QTimer answer;
                  QObject::connect(&answer, &QTimer::timeout, [&] {
                      if (auto* name = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                          EXPECT_EQ(name->labelText(), GetLangText(984));
                          name->setTextValue(QStringLiteral("made"));
                          name->accept();
                      }
                  });
                  answer.start(0);
                  ClickButton(dialog.newFolderButton);
                  answer.stop();
                  EXPECT_EQ(dialog.folder(), at(QStringLiteral("made")));
                  ClickButton(dialog.acceptButton);
              }),
              at(QStringLiteral("made/proposal.csv")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("made"))).isDir());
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
