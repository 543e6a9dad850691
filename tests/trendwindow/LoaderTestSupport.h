#pragma once
// What the loader tests of the trend window share: a program folder with a language table, the
// common services, work folders, a folder for the recorder files and a recorder of the message
// boxes; the per-slot state a load leaves behind is cleared after each test. LoaderWindowTest
// adds a trend window whose file set a test writes to the folder and loads.

#include "fixtures/SlotFixtures.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include "app/OpenWindows.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"

#include <gtest/gtest.h>

#include <vector>

// What a load leaves behind and a test takes back: the progress windows, the mouse pointer,
// the slots in use and the Cancel presses.
inline void ResetLoaderState()
{
    for (auto& p : gProgressWin)
        delete p.data();
    ResetMousePointer();
    fixtures::ResetAllSlots();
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
    // The texts of the messages come from the test's language table (the window read none), read
    // before the test sets a language of its own.
    void SetUp() override
    {
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(700));
        TrMdiForm::unload();
        GetLangText(1);
    }
    void TearDown() override { ResetLoaderState(); }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
};

class LoaderWindowTest : public LoaderTest {
protected:
    explicit LoaderWindowTest(int16_t slot) : window(slot), m_slot(slot) {}

    void TearDown() override
    {
        LoaderTest::TearDown();
        Slot(m_slot).gPenData = PenData{};
        datafiles::ChannelTableReset(m_slot);
    }
    // Hands the files (F1.QVF, F2.QVF, ...) to the window as its file set and loads it.
    LoadResult loadBytes(const std::vector<QByteArray>& files)
    {
        window.fileSet().mFileNames.clear();
        for (size_t i = 0; i < files.size(); ++i)
            window.fileSet().mFileNames << folder.write(QStringLiteral("F%1.QVF").arg(i + 1), files[i]);
        window.fileSet().mFileCount = int32_t(files.size());
        return window.LoadFileData(window.fileSet());
    }
    LoadResult load(const std::vector<fixtures::QvfFile>& files)
    {
        std::vector<QByteArray> bytes;
        for (const auto& f : files)
            bytes.push_back(f.build());
        return loadBytes(bytes);
    }

    frmScrollTime window;

private:
    int16_t m_slot;
};

} // namespace loader_test

using loader_test::LoaderWindowTest;
using loader_test::cell;
