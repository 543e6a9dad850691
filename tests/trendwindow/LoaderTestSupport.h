#pragma once
// What the loader tests of the trend window share: a program folder with a language table, the
// common services, work folders, a folder for the recorder files and a recorder of the message
// boxes; the per-slot state a load leaves behind is cleared after each test.

#include "trendwindow/BinaryLoader.h"
#include "trendwindow/WindowProgress.h"

#include "app/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"

#include <gtest/gtest.h>

// What a load leaves behind and a test takes back: the progress windows, the mouse pointer,
// the slots in use and the Cancel presses.
inline void ResetLoaderState()
{
    for (auto& p : gProgressWin)
        delete p.data();
    ResetMousePointer();
    gWinUsed.fill(false);
    gLoadCancel.fill(false);
}

namespace loader_test {

// The text of a data-table cell ("" outside the table).
inline QString cell(const clsStorage& t, int col, int row)
{
    QString text;
    t.GetText(col, row, text);
    return text;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)); }
    void TearDown() override { ResetLoaderState(); }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
};

} // namespace loader_test
