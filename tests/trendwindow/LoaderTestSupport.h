#pragma once
// A trend window in a program folder with its language table, services and work folders, for
// the tests of the window's binary loader: the files a test hands over are written to a
// temporary folder and loaded as the window's file set.

#include "trendwindow/BinaryLoader.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include "app/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"

#include <gtest/gtest.h>

#include <vector>

// The text of a data-table cell ("" outside the table).
inline QString cell(const clsStorage& t, int col, int row)
{
    QString text;
    t.GetText(col, row, text);
    return text;
}

class LoaderWindowTest : public ::testing::Test {
protected:
    explicit LoaderWindowTest(int16_t slot) : window(slot), m_slot(slot) {}

    void SetUp() override { program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)); }
    void TearDown() override
    {
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        gWinUsed.fill(false);
        gLoadCancel.fill(false);
        gPenData[size_t(m_slot - 1)] = PenData{};
        datafiles::ChannelTableReset(m_slot);
    }
    // Hands the files (F1.QVF, F2.QVF, ...) to the window as its file set and loads it.
    LoadResult loadBytes(const std::vector<QByteArray>& files)
    {
        window.mFileNames.clear();
        for (size_t i = 0; i < files.size(); ++i)
            window.mFileNames << folder.write(QStringLiteral("F%1.QVF").arg(i + 1), files[i]);
        window.mFileCount = int32_t(files.size());
        return window.LoadFileData();
    }
    LoadResult load(const std::vector<fixtures::QvfFile>& files)
    {
        std::vector<QByteArray> bytes;
        for (const auto& f : files)
            bytes.push_back(f.build());
        return loadBytes(bytes);
    }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
    frmScrollTime window;

private:
    int16_t m_slot;
};
