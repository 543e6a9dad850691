#pragma once
// The trend-window side of the printing tests: a two-channel recording to print (with a batch
// record on request) and a test base whose trend window is loaded from it and opens its print
// window through the trend window's print command. Prints go into the PDF of PrintEnv.

#include "PrintTestSupport.h"

#include "trendwindow/LoaderTestSupport.h"

#include "platform/shell/Shell.h"
#include "printing/frmPrintSet.h"

#include <QAction>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace printtest {

inline constexpr uint32_t kStart = 447330030;

// Sixty samples of T1 (a saw tooth) and T2 (falling) from kStart, with the batch "BATCH-7",
// lot "LOT42" and three batch texts when `withBatch`.
inline fixtures::QvfFile recording(bool withBatch)
{
    fixtures::QvfFile f;
    f.code = "VU3 ";
    f.start = kStart;
    f.channels = {{.tag = "T1"}, {.tag = "T2"}};
    for (int i = 0; i < 60; ++i)
        f.samples.push_back({{.code = int16_t(100 + (i * 7) % 50)}, {.code = int16_t(200 - i)}});
    if (withBatch) {
        f.batchHeader = fixtures::qvfBatchHeader("BATCH-7", "LOT42", 3);
        f.tail = fixtures::qvfBatchTexts({{"Operator", "Meyer"}, {"Oven", "B2"}, {"Recipe", "R-17"}});
    }
    return f;
}

class PrintWindowTest : public LoaderWindowTest {
protected:
    explicit PrintWindowTest(int16_t slot) : LoaderWindowTest(slot) {}
    void TearDown() override
    {
        frmPrintSet::setPopupHook({});
        frmPrintSet::setSaveNameHook({});
        platform::shell::setOpenHook({});
        LoaderWindowTest::TearDown();
    }

    // Opens the print window through the trend window's print command (the page set-up before
    // it accepted); `inside` acts in it.
    void withPrintWindow(const std::function<void(frmPrintSet&)>& inside)
    {
        bool opened = false;
        ShellDialog::setModalHook([&](ShellDialog& d) {
            if (auto* setup = dynamic_cast<SPRDprint*>(&d)) {
                QTest::mouseClick(setup->Command1, Qt::LeftButton);
                return;
            }
            auto* print = dynamic_cast<frmPrintSet*>(&d);
            ASSERT_NE(print, nullptr);
            opened = true;
            inside(*print);
        });
        QAction* command = window.ToolbarButton(1, 14);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(opened);
    }

    PrintEnv env;
};

} // namespace printtest
