#pragma once
// The common set-up of the shell's window and dialog tests: a program folder with a tagged
// language table, the constants and common services, the folder table pointed at a temporary
// folder, free window slots, and a folder for recorder files.

#include "workspace/ShellDialog.h"
#include "app/OpenWindows.h"
#include "datafiles/WindowTables.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/frmScrollTime.h"

#include "fixtures/SlotFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(700));
        gConst = std::make_unique<clsConst>();
        gCommon = std::make_unique<clsCommon>();
        fixtures::ResetAllSlots();
        gDialogBusy = false;
    }
    void TearDown() override
    {
        ShellDialog::setModalHook(nullptr);
        for (auto& w : gTrendWin)
            delete w.data();
        fixtures::ResetAllSlots();
        gCommon.reset();
        gConst.reset();
    }

    fixtures::ScopedProgramFolder folder;
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder files;
};
