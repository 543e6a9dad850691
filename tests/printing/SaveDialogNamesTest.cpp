// The names a save dialog of a trend window takes, as the user meets them in the analysis file's
// Save and the data list's CSV export: a name no drive can take, a name pasted with a line break,
// a device or a pipe is refused at once, in a message that fits on the screen and names it, the
// dialog staying open and nothing written; a file whose name is not UTF-8, chosen in the list and
// confirmed, is the very file replaced.
#include "PrintWindowSupport.h"

#include "fixtures/ButtonClicks.h"
#include "fixtures/FileDialogActions.h"
#include "fixtures/Pictures.h"
#include "platform/files/DriveWrite.h"
#include "platform/files/FileNames.h"
#include "views/frmItiran.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Drives the two save commands of a trend window, the analysis file's Save and the data list's CSV
// export, through one table of inputs. A recording is loaded first, because its folder is where
// the dialogs are expected to save; a pipe and a file with a non-UTF-8 name are put there for each
// extension. Each round lists the folder, lets the case act in the open dialog, waits for pending
// writes, then compares the listing and checks either the refusal or the replaced content.
constexpr int16_t kSlot = 5;

// The names in a folder as the drive holds them, sorted.
QList<QByteArray> namesIn(const QString& folder)
{
    // Read with opendir and readdir because a trip through QString could alter a name that is not
    // UTF-8. A folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens by the raw bytes of the path, since QFile takes its name as a QString, and hands the
// descriptor to QFile, which closes it. A failed open gives an empty array, so callers must check
// for emptiness separately.
QByteArray contentOf(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

class SaveDialogNames : public printtest::PrintWindowTest {
protected:
    SaveDialogNames() : PrintWindowTest(kSlot) {}
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        // Stays in force until the base class's TearDown clears it.
        platform::shell::setOpenHook([](const QString&) { return true; });
    }
};

} // namespace

TEST_F(SaveDialogNames, NamesNoDriveTakesAreRefusedAtOnceAndAChosenFileIsTheFileWritten)
{
    fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    ASSERT_EQ(load({printtest::recording(false)}), LoadResult::Loaded);
    // Names typed without a path are expected to end up in this folder, so the expected messages
    // are built from it.
    const QString folder = QFileInfo(window.fileSet().mFileNames.value(0)).absolutePath();
    const QByteArray native = QFile::encodeName(folder) + '/';
    const QByteArray old("the file that was there");
    // Names the toolkit cannot remove: removed here, however the test ends.
    struct Leftovers {
        // Holds the encoded folder with its trailing slash, so that appending a name gives a full
        // path. The object is set up before the first pipe is made, so a failed ASSERT below still
        // runs its destructor.
        QByteArray folder;
        ~Leftovers()
        {
            for (const QByteArray& name : namesIn(QFile::decodeName(folder)))
                ::unlink(folder + name);
        }
    } leftovers{native};
    for (const char* extension : {"qvb", "csv"}) {
        // One pipe per extension, so that the bare name "pipe" meets an existing one once the
        // dialog has added qvb or csv. Opening a pipe for writing blocks while nobody reads it, so
        // the refusal has to come before any open.
        ASSERT_EQ(::mkfifo(native + "pipe." + extension, 0600), 0);
        // The byte E4 would begin a three-byte UTF-8 sequence, but a full stop follows, so the
        // name cannot be decoded and is displayed with U+FFFD.
        const QByteArray latin1 = native + "Messung \xE4." + extension; // ISO 8859-1, not UTF-8
        QFile file;
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_TRUE(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        ASSERT_EQ(file.write(old), old.size());
    }

    const struct {
        const char* name;
        const char* extension;
        std::function<void()> command;
    } saves[] = {
        {"analysis file", "qvb", [&] { window.widgets().Trndsaveload[0]->trigger(); }},
        {"CSV export of the data list", "csv",
         [&] {
             // The list has to be open before its own toolbar can be used. A failed ASSERT here
             // leaves only this lambda, not the test.
             window.ToolbarButton(1, 5)->trigger();
             auto* list = qobject_cast<frmItiran*>(window.satellites().sampleList.data());
             ASSERT_NE(list, nullptr);
             fixtures::ClickToolbarButton(list->Toolbar1, 8);
             list->close();
         }},
    };
    // What the user gives the dialog, and the message that refuses it (none: the file is taken).
    const QString longName(260, u'n');
    const struct {
        const char* name;
        std::function<void(FileDialog&, const QString& extension)> give;
        std::function<QString(const QString& extension)> refusal;
    } cases[] = {
        {"a name of 260 letters",
         [&](FileDialog& dialog, const QString&) { fixtures::TypeName(dialog, longName); },
         [&](const QString& extension) {
             // With either extension the message counts 260 + 1 + 3 = 264 against the limit of
             // 255.
             return GetLangText(940).arg(folder + u'/' + longName + u'.' + extension, QStringLiteral("255"),
                                         QString::number(longName.size() + 1 + extension.size()));
         }},
        {"a name pasted with a line break",
         [&](FileDialog& dialog, const QString&) {
             // Goes through the clipboard so that the line break arrives as part of a paste;
             // selecting everything first makes it replace the suggested name. The refusal shows
             // the break as the visible sign U+240A and the name without an extension.
             QGuiApplication::clipboard()->setText(QStringLiteral("two\nlines"));
             dialog.nameEdit->setFocus();
             dialog.nameEdit->selectAll();
             QTest::keyClick(dialog.nameEdit, Qt::Key_V, Qt::ControlModifier);
             QGuiApplication::clipboard()->clear();
             QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
         },
         [&](const QString&) { return GetLangText(941).arg(folder + QStringLiteral("/two\u240Alines")); }},
        {"/dev/null", [&](FileDialog& dialog, const QString&) { fixtures::TypeName(dialog, QStringLiteral("/dev/null")); },
         [&](const QString&) { return GetLangText(942).arg(QStringLiteral("/dev/null")); }},
        {"/dev/full", [&](FileDialog& dialog, const QString&) { fixtures::TypeName(dialog, QStringLiteral("/dev/full")); },
         [&](const QString&) { return GetLangText(942).arg(QStringLiteral("/dev/full")); }},
        {"a pipe, named without its extension",
         [&](FileDialog& dialog, const QString&) { fixtures::TypeName(dialog, QStringLiteral("pipe")); },
         [&](const QString& extension) { return GetLangText(942).arg(folder + QStringLiteral("/pipe.") + extension); }},
        {"a file whose name is not UTF-8, chosen in the list",
         [&](FileDialog& dialog, const QString& extension) {
             // The entry is looked up by its exact text, while the name field shows U+FFFD. The
             // field's text alone therefore no longer identifies the file, and the dialog has to
             // remember which entry was chosen.
             const QString exact = platform::fileNameText("Messung \xE4." + extension.toLatin1());
             fixtures::ClickEntry(dialog, exact);
             EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("Messung \uFFFD.") + extension);
             fixtures::ClickButton(dialog.acceptButton);
         },
         nullptr},
        {"a file whose name is not UTF-8, taken from the names offered",
         [&](FileDialog& dialog, const QString& extension) {
             fixtures::TypeInto(dialog, QStringLiteral("Messung"));
             QAbstractItemView* offers = dialog.nameEdit->completer()->popup();
             // The offers appear some time after the typing. The keys go to the popup itself: Down
             // marks an offer and Return takes it into the name field, leaving the dialog to be
             // confirmed by its button.
             ASSERT_TRUE(QTest::qWaitFor([&] { return offers->isVisible(); }, 20000));
             QTest::keyClick(offers, Qt::Key_Down);
             QTest::keyClick(offers, Qt::Key_Return);
             EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("Messung \uFFFD.") + extension);
             fixtures::ClickButton(dialog.acceptButton);
         },
         nullptr},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        const QString extension = QString::fromLatin1(save.extension);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QList<QByteArray> before = namesIn(folder);
            fixtures::MessageRecorder messages;
            messages.press(0); // Yes, to replace the file chosen
            bool openAfter = false;
            fixtures::WithFileDialog(save.command, [&](FileDialog& dialog) {
                c.give(dialog, extension);
                // Noted right after the input, while the dialog can still be asked.
                openAfter = dialog.isVisible();
                if (openAfter && !fixtures::picturesFolder().isEmpty() && c.refusal)
                    fixtures::SessionLanguage::save(dialog, QStringLiteral("refused_name_%1").arg(save.extension));
            });
            // Writing can outlast the dialog, so the folder and the content are looked at only
            // when no write is underway.
            EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
            // Holds for accepted names too: replacing keeps the name, whereas a file written under
            // the displayed U+FFFD name would show up as an extra entry.
            EXPECT_EQ(namesIn(folder), before) << "no file more, none less";
            if (c.refusal) {
                EXPECT_TRUE(openAfter) << "the dialog stays open";
                EXPECT_EQ(messages.shown().size(), 1u) << "one message, no question about replacing";
                // EXPECT does not stop the test, so the first message must not be read when there
                // is none.
                if (messages.shown().empty())
                    continue;
                EXPECT_EQ(messages.shown()[0].text.toStdString(), c.refusal(extension).toStdString());
                EXPECT_TRUE(messages.shown()[0].fitsTheScreen())
                    << messages.shown()[0].geometry.width() << " x " << messages.shown()[0].geometry.height();
            } else {
                EXPECT_GE(messages.shown().size(), 1u);
                if (!messages.shown().empty()) {
                    // The question about replacing names the file in its displayed form, with
                    // U+FFFD for the byte E4.
                    EXPECT_EQ(messages.shown()[0].text, GetLangText(702).arg(folder + QStringLiteral("/Messung \uFFFD.") + extension));
                }
                const QByteArray now = contentOf(native + "Messung \xE4." + save.extension);
                EXPECT_NE(now, old) << "the file chosen was replaced";
                // A file that could not be read also differs from the old text; this check tells
                // that apart from a real replacement.
                EXPECT_FALSE(now.isEmpty());
            }
        }
    }
}
