/*
 * Plays the user of the small modal dialogs and of the main window's buttons, and checks what each
 * leaves behind. A test either builds a dialog and calls its click handlers itself, or sets a
 * modal hook that receives the dialog a shell function shows; the hook has to be set before that
 * function is called. Results are read from state shared with the shell: the slots, gTrendWin,
 * gDialogBusy and the recorded messages. Slots count from 1 and gTrendWin from 0, so slot 4 is
 * gTrendWin[3].
 */
#include "fixtures/Pictures.h"
#include "AppTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "app/DroppedFiles.h"
#include "app/MainSUB.h"
#include "workspace/OpenFileSet.h"
#include "app/OpenWindows.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/SettingsFiles.h"
#include "workspace/dlgSelect.h"
#include "app/frmGroupNameDialog.h"
#include "app/frmMain.h"
#include "workspace/frmVersion.h"
#include "workspace/frmfileList.h"
#include "datafiles/WindowTables.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/frmScrollTime.h"

#include <QLabel>
#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ShellDialogsTest : public ShellTestBase {};

} // namespace

TEST_F(ShellDialogsTest, GroupDialogPicksOnlyFreeSlots)
{
    Slot(1).gWinUsed = Slot(2).gWinUsed = true;
    Slot(3).gGroupName = QStringLiteral("Boiler");
    Slot(4).gWindowTitle = QStringLiteral("line4.qvf");
    Slot(4).gGroupName = QStringLiteral("Line 4");
    {
        frmGroupNameDialog dialog;
        // Building the dialog sets the busy flag, and the accepted OK clears it while the object
        // still exists.
        EXPECT_TRUE(gDialogBusy);
        // Cells are addressed column first, and the row is the slot number: (1, 3) is the name of
        // slot 3.
        EXPECT_EQ(dialog.SpreadGroupName->text(1, 3), QStringLiteral("Boiler"));
        EXPECT_EQ(dialog.SpreadGroupName->text(1, 4), QStringLiteral("line4.qvf")); // the file title wins
        dialog.SpreadGroupName->setActiveCell(1, 2);
        dialog.okClick();
        EXPECT_FALSE(dialog.unloaded()); // an open slot: the dialog stays
        EXPECT_EQ(dialog.chosenSlot(), 0);
        dialog.SpreadGroupName->setActiveCell(1, 3);
        dialog.okClick();
        EXPECT_TRUE(dialog.unloaded());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenSlot(), 3);
        EXPECT_FALSE(gDialogBusy);
    }
    {
        frmGroupNameDialog dialog;
        dialog.SpreadGroupName->setActiveCell(1, 5);
        dialog.cancelClick();
        // After a cancel the chosen slot reads 1 although row 5 was active. That is also a valid
        // slot, so result() is what tells a cancel from a choice.
        EXPECT_EQ(dialog.chosenSlot(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(ShellDialogsTest, GroupDialogRenamesAnOpenWindowAtOnce)
{
    TrendWindow(1)->show();
    ASSERT_TRUE(Slot(1).gWinUsed);
    frmGroupNameDialog dialog;
    dialog.SpreadGroupName->setText(1, 1, QStringLiteral("Furnace"));
    // editChanged stands for an edit still going on: the window title follows at once and the cell
    // changes colour. cellChanged then ends the edit and sets the colour back to 0.
    dialog.editChanged(1, 1);
    EXPECT_EQ(gTrendWin[0]->windowTitle(), QStringLiteral("Furnace"));
    EXPECT_EQ(dialog.SpreadGroupName->sheet().foreColor(1, 1), 0xFF0000u);
    dialog.cellChanged(1, 1);
    EXPECT_EQ(dialog.SpreadGroupName->sheet().foreColor(1, 1), 0u);
    // Cancelling does not take back a rename that already reached the window.
    dialog.cancelClick();
    EXPECT_EQ(gTrendWin[0]->windowTitle(), QStringLiteral("Furnace"));
    // A name cannot be typed longer than 60 characters.
    EXPECT_EQ(dialog.SpreadGroupName->sheet().cellType(1, 2).maxLength, frmGroupNameDialog::kMaxNameLength);
}

TEST_F(ShellDialogsTest, OpeningWithWindowsOpenGoesThroughTheGroupDialog)
{
    TrendWindow(1)->show();
    struct Case {
        const char* name;
        int row;      // 0: cancel
        bool opens;
    };
    const Case cases[] = {{"a free slot", 4, true}, {"cancel opens nothing", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellDialog::setModalHook([&c](ShellDialog& d) {
            auto& dialog = static_cast<frmGroupNameDialog&>(d);
            if (c.row == 0) {
                dialog.cancelClick();
                return;
            }
            dialog.SpreadGroupName->setActiveCell(1, c.row);
            dialog.okClick();
        });
        OpenTrendWindow();
        // Both cases look at slot 4, the row the first one picks. The pointer may outlast a closed
        // window, so visibility is tested as well as null.
        const bool shown = gTrendWin[3] && gTrendWin[3]->isVisible();
        EXPECT_EQ(shown, c.opens);
        // Without this the cancel case would still see the window of the first case.
        if (gTrendWin[3])
            gTrendWin[3]->close();
    }
}

TEST_F(ShellDialogsTest, ArchiveChooser)
{
    const QString a = files.write(QStringLiteral("a.qvb"), "PK");
    const QString b = files.write(QStringLiteral("b.qvb"), "PK");
    const QString q = fixtures::writeSmallQvf(files, QStringLiteral("q.qvf"), 100);
    struct Case {
        const char* name;
        std::function<void(frmfileList&)> user;
        bool opens;
        QString expected;
        int messages;
    };
    const Case cases[] = {
        {"OK without a choice, then a choice",
         [](frmfileList& d) {
             // With no row chosen, OK gives a message and the dialog stays. Rows count from 0, so
             // row 1 is b and the second OK ends the dialog.
             d.okClick();
             EXPECT_FALSE(d.unloaded());
             d.List1->setCurrentRow(1);
             d.okClick();
         },
         true, b, 1},
        {"OK without a choice, then the close box", [](frmfileList& d) { d.okClick(); }, false, QString(), 1},
        {"a double click", [](frmfileList& d) { emit d.List1->itemDoubleClicked(d.List1->item(0)); }, true, a, 0},
        {"cancel", [](frmfileList& d) { d.cancelClick(); }, false, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        ShellDialog::setModalHook([&](ShellDialog& d) {
            auto& chooser = static_cast<frmfileList&>(d);
            for (int i = 0; i < chooser.List1->count(); ++i)
                offered << chooser.List1->item(i)->text();
            EXPECT_TRUE(gDialogBusy);
            // The second case returns from here with the chooser still open after the refused OK.
            // That ends like the close box: no file set, and the busy flag cleared.
            c.user(chooser);
        });
        fixtures::MessageRecorder rec;
        // q comes first in the drop, yet the chooser lists the archives a and b alone.
        const std::optional<FileSet> set = ReadDroppedFiles({q, a, b});
        EXPECT_EQ(set.has_value(), c.opens);
        EXPECT_EQ(offered, (QStringList{a, b}));
        EXPECT_EQ(rec.shown().size(), size_t(c.messages));
        if (c.messages) {
            EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:561"));
        }
        if (c.opens) {
            ASSERT_EQ(set->files.size(), 1);
            EXPECT_EQ(set->files[0].path, c.expected);
            EXPECT_EQ(set->type, DataFileType::QVB);
        }
        // Reading the drop does not take a slot; that happens when a window opens.
        EXPECT_FALSE(Slot(1).gWinUsed);
        EXPECT_FALSE(gDialogBusy);
    }
    // One archive alone needs no chooser.
    ShellDialog::setModalHook([](ShellDialog&) { ADD_FAILURE() << "chooser shown"; });
    const std::optional<FileSet> alone = ReadDroppedFiles({a});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->files.value(0).path, a);
}

TEST_F(ShellDialogsTest, AboutBoxTexts)
{
    // The dots of the version give way to the separator passed in: 3.0.12 with a comma becomes
    // Ver3,0,12.
    EXPECT_EQ(frmVersion::VersionText(QStringLiteral("3.0.12"), QStringLiteral(",")), QStringLiteral("Ver3,0,12"));
    EXPECT_EQ(frmVersion::VersionText(QStringLiteral("2.1.5"), QStringLiteral(".")), QStringLiteral("Ver2.1.5"));
    {
        frmVersion about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("en:242"));
        EXPECT_EQ(about.lblTitle->text(), QStringLiteral("en:4"));
        EXPECT_TRUE(about.lblText->isHidden());
    }
    {
        // The texts are chosen while the box is built, so the index is changed before the
        // constructor runs and put back afterwards.
        const int16_t lang = gLangIndex;
        gLangIndex = 0;
        frmVersion about;
        EXPECT_TRUE(about.lblTitle->text().endsWith(QStringLiteral("ソフト [VORNA]")));
        gLangIndex = lang;
    }
    // JX mode: the texts of "JXmode.ini", each only when the one before it was found.
    gCommon->setOperationMode(34);
    const QString iniFile = gIniFile;
    const QString iniFolder = gIniFolder;
    gIniFolder = folder.path();
    gIniFile = QStringLiteral("JXmode.ini");
    gProgramTitle.jxTitle = QStringLiteral("JX");
    struct Case {
        const char* name;
        const char* ini;
        QString version, text, title;
    };
    // A value holds the Japanese and the English text with # between them, and this session takes
    // the second: V-ja#V-en shows V-en. Without lblVersion the label stays at Ver; without lblText
    // the title stays Plotwise although jxTitle is set.
    const Case cases[] = {
        {"no version", "[frmVersion]\r\n", QStringLiteral("Ver"), QString(), QStringLiteral("Plotwise")},
        {"version only", "[frmVersion]\r\nlblVersion=V-ja#V-en\r\n", QStringLiteral("V-en"), QString(),
         QStringLiteral("Plotwise")},
        {"both", "[frmVersion]\r\nlblVersion=V-ja#V-en\r\nlblText=T-ja#T-en\r\n", QStringLiteral("V-en"),
         QStringLiteral("T-en"), QStringLiteral("JX VORNA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeFile(QStringLiteral("JXmode.ini"), c.ini);
        fixtures::MessageRecorder rec; // the INI reader reports a missing key
        frmVersion about;
        EXPECT_EQ(about.lblVersion->text(), c.version);
        EXPECT_EQ(about.lblText->text(), c.text);
        EXPECT_EQ(about.lblTitle->text(), c.title);
    }
    gIniFile = iniFile;
    gIniFolder = iniFolder;
}

TEST_F(ShellDialogsTest, RendersTheSmallDialogs)
{
    const QString out = fixtures::picturesFolder();
    Slot(1).gWinUsed = true;
    Slot(2).gGroupName = QStringLiteral("Boiler");
    frmGroupNameDialog group;
    frmVersion about;
    frmfileList chooser;
    chooser.List1->addItems({QStringLiteral("/data/a.qvb"), QStringLiteral("/data/b.qvb")});
    // grab() renders a widget that was never shown. The list is typed as QWidget* because the
    // three dialogs have different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{&group, &about, &chooser}) {
        const QImage image = w->grab().toImage();
        EXPECT_FALSE(image.isNull());
        if (!out.isEmpty())
            image.save(out + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(".png"));
    }
}

TEST_F(ShellDialogsTest, MainWindowButtonsShowTheDialogs)
{
    const QString q = fixtures::writeSmallQvf(files, QStringLiteral("q.qvf"), 100);
    // Saved before the selection dialog opens, so that it lists the folder holding q; the hook
    // marks the row by bare file name.
    SaveDataFolder(QFileInfo(q).absolutePath());
    frmMain main;
    EXPECT_TRUE(main.buttons[6]->isEnabled());
    QStringList shown;
    ShellDialog::setModalHook([&shown, &q](ShellDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        // The selection leads to a window once a file is registered, so the row is highlighted,
        // selected and then registered, in that order. Other dialogs are simply accepted.
        if (auto* select = qobject_cast<dlgSelect*>(&d)) {
            select->highlightRows(0, {QFileInfo(q).fileName()});
            select->btnSelectClick();
            select->btnRegisterClick();
        } else {
            d.accept();
        }
    });
    main.runButton(7);
    EXPECT_EQ(shown, QStringList{"frmVersion"});
    // No trend window open: slot 1, the selection, and the window opens with it.
    shown.clear();
    main.runButton(1);
    // The group dialog is absent here because slot 1 is taken without asking while no window is
    // open.
    EXPECT_EQ(shown, QStringList{"dlgSelect"});
    ASSERT_TRUE(gTrendWin[0]);
    EXPECT_TRUE(gTrendWin[0]->isVisible());
    EXPECT_EQ(gTrendWin[0]->fileSet().mFileNames, QStringList{q});
    EXPECT_EQ(Slot(1).gWindowTitle, QStringLiteral("q.qvf"));
    EXPECT_FALSE(gDialogBusy);
}

// A settings file or backup record that cannot be written keeps its old content, and the user
// is told once which file was not saved.
TEST_F(ShellDialogsTest, UnsavedSettingsAreReportedOnceAndKeepTheirOldContent)
{
    fixtures::MessageRecorder messages;
    const QString groups = gPath[3] + QStringLiteral("GName.ini");
    const QString placement = gPath[3] + QStringLiteral("WindBak1.sys");
    // Both files get known content first, so that a failed write that changed, emptied or removed
    // one of them shows.
    for (const QString& path : {groups, placement}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Gives false when the file cannot be opened, so a vanished file fails the check too.
    const auto oldContent = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "old";
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        QString file;
    };
    const Case cases[] = {
        {"group names from the dialog",
         [] {
             frmGroupNameDialog dialog;
             dialog.SpreadGroupName->setText(1, 2, QStringLiteral("Furnace"));
             dialog.okClick();
         },
         groups},
        {"a trend window's place when it closes",
         [] {
             TrendWindow(1)->show();
             TrendWindow(1)->close();
         },
         placement},
    };
    // Each action runs once per failing step, four runs in all. The old content has to survive a
    // failure at Flush as well as one at Write.
    for (const platform::WriteStep step : {platform::WriteStep::Write, platform::WriteStep::Flush}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The recorder lives through all four runs, so each run compares with the count before
            // it.
            const size_t before = messages.shown().size();
            platform::injectWriteFailure(step);
            c.act();
            // Cleared before the checks: an ASSERT that returns early would otherwise leave the
            // failure in force.
            platform::clearWriteFailure();
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, GetLangText(593) + QStringLiteral("\n") + c.file);
            EXPECT_TRUE(oldContent(c.file));
        }
    }
}
