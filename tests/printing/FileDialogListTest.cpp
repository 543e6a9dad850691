// The file dialog's list as the user meets it at the trend window's Save and at the data list's
// CSV export: a large folder fills and sorts without holding the window, its first rows shown as
// soon as they are read; the name field keeps what the user typed until the user chooses a file;
// the list follows what other programs do in its folder, and a folder that goes away takes the
// dialog to the nearest folder above it; names are offered as the user types, from the folder
// shown or from one typed.
#include "PrintWindowSupport.h"

#include "fixtures/ButtonClicks.h"
#include "fixtures/EventLoopTurns.h"
#include "fixtures/FileDialogActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/StuckDrive.h"
#include "foundation/FileDialogState.h"
#include "foundation/SaveFolders.h"
#include "platform/files/FolderModel.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "views/ListExport.h"
#include "views/frmItiran.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int16_t kSlot = 5;

// The names the list shows, in its order.
QStringList listed(FileDialog& dialog)
{
    return fixtures::ListedNames(dialog);
}

// The save dialogs start beside the data file again, as in a fresh start with no settings kept.
void forgetFolders()
{
    ForgetSaveFolders();
    QFile::remove(FileDialogStateFile());
}

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

// A file of the type the dialog shows, in the folder it shows, written as another program would.
QString writeFileOfType(FileDialog& dialog, const QString& stem)
{
    const QString name = stem + u'.' + FilterExtension(dialog.selectedFilter());
    QFile file(dialog.folder() + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1) << name.toStdString();
    return name;
}

class FileDialogList : public printtest::PrintWindowTest {
protected:
    FileDialogList() : PrintWindowTest(kSlot) {}
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        platform::shell::setOpenHook([](const QString&) { return true; });
        forgetFolders();
        ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    }
    void TearDown() override
    {
        forgetFolders();
        PrintWindowTest::TearDown();
    }

    // Where the window's save dialogs start: beside its data file.
    QString dataFolder() const { return QFileInfo(window.fileSet().mFileNames.value(0)).absolutePath(); }

    using Look = std::function<void(FileDialog&)>;
    struct Way {
        const char* name;
        std::function<void(const Look&)> ask;
        QString extension; // of the type its dialog shows first
    };
    // The saves the user meets the dialog at.
    std::vector<Way> ways()
    {
        return {
            {"the trend window's Save",
             [this](const Look& look) { fixtures::WithFileDialog([&] { window.widgets().Trndsaveload[0]->trigger(); }, look); },
             QStringLiteral("qvb")},
            {"the data list's CSV export",
             [this](const Look& look) {
                 window.ToolbarButton(1, 5)->trigger();
                 auto* list = qobject_cast<frmItiran*>(window.satellites().sampleList.data());
                 ASSERT_NE(list, nullptr);
                 fixtures::WithFileDialog([&] { fixtures::ClickToolbarButton(list->Toolbar1, 8); }, look);
                 list->close();
             },
             FilterExtension(views::TextExportFilter(UserDecimalSeparator() == u","))},
        };
    }
};

// From the moment a file dialog shows: the longest turn of the event loop, and whether its list
// showed rows while its folder was still being read.
class DialogShown : public QObject {
public:
    DialogShown() { qApp->installEventFilter(this); }
    ~DialogShown() override { qApp->removeEventFilter(this); }
    bool rowsWhileReading() const { return m_rowsWhileReading; }
    fixtures::LongestTurn turns;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<FileDialog*>(watched);
        if (event->type() == QEvent::Show && dialog) {
            turns.restart();
            platform::FileListModel& list = fixtures::FileListOf(*dialog);
            const auto look = [this, &list] { m_rowsWhileReading = m_rowsWhileReading || (list.reading() && list.rowCount() > 0); };
            look();
            connect(&list, &QAbstractItemModel::rowsInserted, this, look);
            connect(&list, &QAbstractItemModel::layoutChanged, this, look);
        }
        return false;
    }

private:
    bool m_rowsWhileReading = false;
};

} // namespace

// A folder of many files fills the list and sorts by each column the user clicks without holding
// the window: no turn of the event loop takes long, at the first opening or at the second (the
// data list's export opens the folder the Save showed); its first rows show while it is still
// being read.
TEST_F(FileDialogList, ALargeFolderFillsAndSortsWithoutHoldingTheWindow)
{
    // Enough files of each type that reading and sorting them on the window's thread held it for
    // 0.8-1.4 s on a busy machine (load 20 on 8 cores); the longest turn is 0.05-0.11 s since. The
    // bound lies between, above the quarter of a second a user notices.
    constexpr int kFiles = 100000;
    constexpr qint64 kLongestTurnMs = 400;
    const QDir folder(dataFolder());
    // Named in the order of their numbers, the larger the later; the later made, the older.
    const auto nameOf = [](int i, const QString& extension) { return QStringLiteral("F%1.").arg(i, 5, 10, QLatin1Char('0')) + extension; };
    for (const Way& way : ways()) {
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray path = QFile::encodeName(folder.filePath(nameOf(i, way.extension)));
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(file, 0) << path.constData();
            const timespec times[2] = {{2000000000 - i, 0}, {2000000000 - i, 0}};
            const bool made = ::ftruncate(file, i) == 0 && ::futimens(file, times) == 0;
            ::close(file);
            ASSERT_TRUE(made);
        }
    }
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        const QString first = nameOf(0, way.extension);
        const QString last = nameOf(kFiles - 1, way.extension);
        DialogShown shown;
        qint64 longestTurn = 0;
        way.ask([&](FileDialog& dialog) {
            ASSERT_EQ(listed(dialog).size(), kFiles);
            QHeaderView* header = dialog.fileList->header();
            const struct {
                int column;
                QString top;
                QString bottom;
            } sorts[] = {
                {platform::FileListModel::ModifiedColumn, last, first}, // the oldest first
                {platform::FileListModel::SizeColumn, first, last},
                {platform::FileListModel::NameColumn, first, last},
                {platform::FileListModel::NameColumn, last, first}, // clicked again: the other way
            };
            for (const auto& sort : sorts) {
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(sort.column) + 5, header->height() / 2));
                const QAbstractItemModel& list = fixtures::FileListOf(dialog);
                EXPECT_TRUE(waitFor([&] {
                    return list.index(0, 0).data().toString() == sort.top && list.index(kFiles - 1, 0).data().toString() == sort.bottom;
                })) << "sorted by column " << sort.column;
            }
            longestTurn = shown.turns.ms();
        });
        EXPECT_LT(longestTurn, kLongestTurnMs) << "the window did not answer for that long";
        EXPECT_TRUE(shown.rowsWhileReading()) << "the rows came only with the whole folder";
    }
}

// What the user typed in the name field stays until the user chooses a file: the list taking the
// focus (Shift+Tab) and moving its current row, or a new reading of the folder while the list has
// the focus, leave it; a click on a file or a key that moves to one puts that file's name there.
// The name in the field is the one saved.
TEST_F(FileDialogList, TheNameFieldChangesOnlyWhenTheUserChoosesAFile)
{
    const struct {
        const char* name;
        std::function<void(FileDialog&, const QString& b)> act;
        bool chosen; // the user chose b
    } cases[] = {
        {"Shift+Tab into the list", [](FileDialog& dialog, const QString&) {
             QTest::keyClick(dialog.nameEdit, Qt::Key_Backtab);
             EXPECT_TRUE(dialog.fileList->hasFocus());
         }, false},
        {"the list read again while it has the focus", [](FileDialog& dialog, const QString&) {
             QTest::keyClick(dialog.nameEdit, Qt::Key_Backtab);
             const QString made = writeFileOfType(dialog, QStringLiteral("0 made meanwhile"));
             EXPECT_TRUE(waitFor([&] { return listed(dialog).contains(made); }));
         }, false},
        {"a click on a file", [](FileDialog& dialog, const QString& b) { fixtures::ClickEntry(dialog, b); }, true},
        {"a key that moves to a file", [](FileDialog& dialog, const QString&) {
             QTest::keyClick(dialog.nameEdit, Qt::Key_Backtab);
             QTest::keyClick(dialog.fileList, Qt::Key_Down);
         }, true},
    };
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            fixtures::MessageRecorder messages;
            if (c.chosen)
                messages.press(0); // Yes, replace it
            // Two files of the type: the first row, and the one below it.
            const QString a = QStringLiteral("a.") + way.extension;
            const QString b = QStringLiteral("b.") + way.extension;
            for (const QString& name : {a, b}) {
                QFile file(QDir(dataFolder()).filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            way.ask([&](FileDialog& dialog) {
                ASSERT_EQ(listed(dialog).mid(0, 2), QStringList({a, b}));
                fixtures::TypeInto(dialog, QStringLiteral("typed"));
                c.act(dialog, b);
                const QString named = c.chosen ? b : QStringLiteral("typed");
                EXPECT_EQ(dialog.nameEdit->text().toStdString(), named.toStdString());
                fixtures::ClickButton(dialog.acceptButton);
                EXPECT_EQ(dialog.chosenPath().toStdString(),
                          WithFilterExtension(dialog.folder() + u'/' + named, dialog.selectedFilter()).toStdString());
            });
            for (const QString& name : QDir(dataFolder()).entryList({QStringLiteral("a.*"), QStringLiteral("b.*"),
                                                                     QStringLiteral("typed.*"), QStringLiteral("0 made*")}))
                QFile::remove(QDir(dataFolder()).filePath(name));
        }
    }
}

// The list follows what other programs do in its folder, within seconds: a file or a folder made
// there shows, one removed goes, and the folder tree drops a folder that went. A folder that goes
// away while shown (removed, or moved elsewhere) takes the dialog to the nearest folder above it
// that is there, where the save then goes, and the line under the list says which folder went.
TEST_F(FileDialogList, TheListFollowsItsFolder)
{
    fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    const QDir data(dataFolder());
    ASSERT_TRUE(data.mkpath(QStringLiteral("kept")));
    const auto folderNamesInTree = [](FileDialog& dialog, const QString& path) {
        auto* tree = static_cast<platform::FolderModel*>(dialog.folderTree->model());
        const QModelIndex parent = tree->index(path);
        QStringList names;
        for (int row = 0; row < tree->rowCount(parent); ++row)
            names << tree->index(row, 0, parent).data().toString();
        return names;
    };
    const struct {
        const char* name;
        std::function<QString(FileDialog&)> change; // the entry that comes ("+name") or goes ("-name")
    } changes[] = {
        {"a file made", [](FileDialog& dialog) { return u'+' + writeFileOfType(dialog, QStringLiteral("made")); }},
        {"a folder made", [](FileDialog& dialog) {
             EXPECT_TRUE(QDir(dialog.folder()).mkdir(QStringLiteral("new folder")));
             return QStringLiteral("+new folder");
         }},
        {"a file removed", [](FileDialog& dialog) {
             const QString name = writeFileOfType(dialog, QStringLiteral("removed"));
             EXPECT_TRUE(waitFor([&] { return listed(dialog).contains(name); }));
             EXPECT_TRUE(QFile::remove(dialog.folder() + u'/' + name));
             return u'-' + name;
         }},
        {"a folder removed", [&](FileDialog& dialog) {
             EXPECT_TRUE(QDir(dialog.folder()).rmdir(QStringLiteral("kept")));
             return QStringLiteral("-kept");
         }},
    };
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            ASSERT_TRUE(data.mkpath(QStringLiteral("kept")));
            data.rmdir(QStringLiteral("new folder"));
            way.ask([&](FileDialog& dialog) {
                ASSERT_EQ(dialog.folder(), data.absolutePath());
                const QString entry = change.change(dialog);
                const QString name = entry.mid(1);
                const bool comes = entry.startsWith(u'+');
                EXPECT_TRUE(waitFor([&] { return listed(dialog).contains(name) == comes; })) << name.toStdString();
            });
        }

        // The folder shown goes away: the dialog shows the nearest one above it that is there.
        const QString inner = data.filePath(QStringLiteral("inner"));
        const QString deeper = inner + QStringLiteral("/deeper");
        const struct {
            const char* name;
            std::function<bool()> away;
            QString shown; // the folder the dialog shows then
            QString gone;  // the folder that is no longer in it
        } goings[] = {
            {"removed with the folder above it", [&] { return QDir(inner).removeRecursively(); }, data.absolutePath(),
             QStringLiteral("inner")},
            {"moved elsewhere", [&] { return QDir().rename(deeper, data.filePath(QStringLiteral("moved"))); }, inner,
             QStringLiteral("deeper")},
        };
        for (const auto& going : goings) {
            SCOPED_TRACE(going.name);
            ASSERT_TRUE(QDir().mkpath(deeper));
            fixtures::MessageRecorder messages;
            QString saved;
            way.ask([&](FileDialog& dialog) {
                fixtures::TypeName(dialog, QStringLiteral("inner/deeper"));
                ASSERT_EQ(dialog.folder(), deeper);
                ASSERT_TRUE(fixtures::WaitUntilListed(dialog));
                EXPECT_TRUE(folderNamesInTree(dialog, going.shown).contains(going.gone));
                ASSERT_TRUE(going.away());
                EXPECT_TRUE(waitFor([&] { return dialog.folder() == going.shown; })) << dialog.folder().toStdString();
                ASSERT_TRUE(fixtures::WaitUntilListed(dialog));
                EXPECT_EQ(dialog.status->text().toStdString(), GetLangText(999).arg(deeper).toStdString());
                EXPECT_FALSE(listed(dialog).contains(going.gone));
                EXPECT_TRUE(waitFor([&] { return !folderNamesInTree(dialog, going.shown).contains(going.gone); }))
                    << "the tree still shows the folder that went";
                fixtures::TypeName(dialog, QStringLiteral("after"));
                saved = dialog.chosenPath();
            });
            EXPECT_EQ(QFileInfo(saved).absolutePath().toStdString(), going.shown.toStdString());
            QDir(inner).removeRecursively();
            QDir(data.filePath(QStringLiteral("moved"))).removeRecursively();
            forgetFolders();
        }
    }
}

namespace {

// The home folder is `home` while it lives.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home) : m_was(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(home)); }
    ~ScopedHome() { qputenv("HOME", m_was); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray m_was;
};

// The names the name field offers now (none while it offers nothing).
QStringList offered(FileDialog& dialog)
{
    QStringList names;
    QCompleter* completer = dialog.nameEdit->completer();
    if (!completer || !completer->popup() || !completer->popup()->isVisible())
        return names;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        names << completer->completionModel()->index(row, 0).data().toString();
    return names;
}

} // namespace

// As the user types, the name field offers the names that begin with what is typed (case
// ignored): of the folder shown, of a folder below it, of a folder typed whole and of one in the
// home folder, each read in the background. An offer chosen with the keys goes into the field
// with the folder typed, and Enter then saves it there.
TEST_F(FileDialogList, NamesAreOfferedAsTheUserTypes)
{
    const QDir data(dataFolder());
    QTemporaryDir homeFolder;
    ASSERT_TRUE(homeFolder.isValid());
    const ScopedHome home(homeFolder.path());
    const QDir elsewhere(homeFolder.path());
    for (const QDir& dir : {data, elsewhere}) {
        ASSERT_TRUE(dir.mkpath(QStringLiteral("alpha/xenon")));
        ASSERT_TRUE(dir.mkpath(QStringLiteral("Docs")));
    }
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        fixtures::MessageRecorder messages;
        const QString extension = u'.' + way.extension;
        for (const QDir& dir : {data, elsewhere}) {
            for (const char* name : {"alpine", "beta", "alpha/x1", "alpha/X2", "alpha/y1", "data", "Docs/d1"}) {
                QFile file(dir.filePath(QString::fromLatin1(name) + extension));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        const struct {
            const char* name;
            QString typed;
            QStringList offers; // folders first
            QString chosen;     // the field after the first offer is taken
            QString folder;     // the folder it names
        } cases[] = {
            {"a name in the folder shown", QStringLiteral("al"), {"alpha", "alpine" + extension}, QStringLiteral("alpha"),
             data.filePath(QStringLiteral("alpha"))},
            {"a name in a folder below", QStringLiteral("alpha/x"), {"xenon", "x1" + extension, "X2" + extension},
             QStringLiteral("alpha/xenon"), data.filePath(QStringLiteral("alpha/xenon"))},
            {"a whole path", elsewhere.filePath(QStringLiteral("alpha/X")), {"xenon", "x1" + extension, "X2" + extension},
             elsewhere.filePath(QStringLiteral("alpha/xenon")), elsewhere.filePath(QStringLiteral("alpha/xenon"))},
            {"a name in the home folder", QStringLiteral("~/d"), {"Docs", "data" + extension}, QStringLiteral("~/Docs"),
             elsewhere.filePath(QStringLiteral("Docs"))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            forgetFolders();
            QString saved;
            way.ask([&](FileDialog& dialog) {
                fixtures::TypeInto(dialog, c.typed);
                ASSERT_TRUE(waitFor([&] { return offered(dialog) == c.offers; })) << offered(dialog).join(u'|').toStdString();
                if (!fixtures::picturesFolder().isEmpty() && c.typed == u"al")
                    fixtures::SessionLanguage::save(dialog, QStringLiteral("file_dialog_offers"));
                QAbstractItemView* offers = dialog.nameEdit->completer()->popup();
                QTest::keyClick(offers, Qt::Key_Down);
                QTest::keyClick(offers, Qt::Key_Return);
                EXPECT_EQ(dialog.nameEdit->text().toStdString(), c.chosen.toStdString());
                EXPECT_TRUE(dialog.isVisible()) << "Enter on an offer took it into the field, not the dialog";
                // A folder offered opens, a name in it is saved there.
                QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
                fixtures::TypeName(dialog, QStringLiteral("saved"));
                saved = dialog.chosenPath();
            });
            EXPECT_EQ(saved.toStdString(), (c.folder + QStringLiteral("/saved") + extension).toStdString());
        }
    }
}

// A path typed to a folder on a drive that does not answer offers nothing: the field and the
// window answer while the drive stays stopped, and the dialog's close does not wait on it.
TEST_F(FileDialogList, ATypedFolderOnADriveThatDoesNotAnswerOffersNothingAndHoldsNothing)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    ASSERT_TRUE(QDir(drive.root()).mkpath(QStringLiteral("alpha")));
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        DialogShown shown;
        qint64 longestTurn = 0;
        way.ask([&](FileDialog& dialog) {
            const int waiting = fixtures::StuckDrive::threadsWaiting();
            fixtures::TypeInto(dialog, drive.root() + QStringLiteral("/al"));
            // Its reading has reached the drive (once: the second dialog's joins the first's).
            if (waiting == 0) {
                EXPECT_TRUE(waitFor([&] { return fixtures::StuckDrive::threadsWaiting() > waiting; }));
            }
            EXPECT_TRUE(offered(dialog).isEmpty());
            EXPECT_EQ(dialog.nameEdit->text(), drive.root() + QStringLiteral("/al"));
            longestTurn = shown.turns.ms();
        });
        EXPECT_TRUE(drive.stopped()) << "the dialog waited on the drive";
        EXPECT_LT(longestTurn, 500) << "the window did not answer for that long";
    }
}

// Pictures for a look by eye (PLOTWISE_SHOTS), in English, German and Japanese: the Save dialog
// filling with a folder of 200,000 files, the names offered as a name is typed, and the line
// under the list after the folder shown went away.
TEST_F(FileDialogList, PicturesOfALargeFolderTheOffersAndAFolderGone)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "pictures are taken with PLOTWISE_SHOTS=<folder>";
    const QDir pictures(fixtures::picturesFolder());
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    const QDir folder(dataFolder());
    for (int i = 0; i < 200000; ++i) {
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("REC%1.qvb").arg(i, 6, 10, QLatin1Char('0'))));
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::ftruncate(file, 1000 + i % 50000), 0);
        ::close(file);
    }
    ASSERT_TRUE(folder.mkpath(QStringLiteral("Recorder 2024/going")));
    const Way save = ways().front();
    for (const char* language : {"en_US", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(language);
        fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(QString::fromLatin1(language)));
        const auto picture = [&](QWidget& widget, const char* what) {
            EXPECT_TRUE(widget.grab().save(pictures.filePath(QStringLiteral("file_dialog_%1_%2.png").arg(QLatin1String(what), QLatin1String(language)))));
        };
        // While the folder is read: once its first rows show.
        bool filling = false;
        QTimer whileReading;
        QObject::connect(&whileReading, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
            if (!dialog || filling || !fixtures::FileListOf(*dialog).reading() || fixtures::FileListOf(*dialog).rowCount() < 1000)
                return;
            filling = true;
            picture(*dialog, "filling");
        });
        whileReading.start(20);
        save.ask([&](FileDialog& dialog) {
            whileReading.stop();
            fixtures::TypeInto(dialog, QStringLiteral("REC01999"));
            QAbstractItemView* offers = dialog.nameEdit->completer()->popup();
            ASSERT_TRUE(waitFor([&] { return offers->isVisible(); }));
            picture(dialog, "offers");
            // The offers below the field, as the screen shows them once drawn.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(offers->window()));
            QApplication::processEvents();
            const QRect shown = dialog.frameGeometry().united(offers->window()->frameGeometry());
            EXPECT_TRUE(QGuiApplication::primaryScreen()
                            ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                            .save(pictures.filePath(QStringLiteral("file_dialog_offers_screen_%1.png").arg(QLatin1String(language)))));
            fixtures::TypeName(dialog, QStringLiteral("Recorder 2024/going"));
            ASSERT_TRUE(fixtures::WaitUntilListed(dialog));
            ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("Recorder 2024/going"))).removeRecursively());
            ASSERT_TRUE(waitFor([&] {
                QLabel& notice = *dialog.status;
                return !notice.text().isEmpty() && !fixtures::FileListOf(dialog).reading() &&
                       notice.height() >= notice.heightForWidth(notice.width());
            }));
            picture(dialog, "folder_gone");
            ASSERT_TRUE(folder.mkpath(QStringLiteral("Recorder 2024/going")));
        });
        EXPECT_TRUE(filling) << "no picture while the folder was read";
        forgetFolders();
    }
}
