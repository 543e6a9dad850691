#pragma once
// A scale mode chosen as a user does it: the channel settings (the window's toolbar button), the
// mode's button (2: multi-scale, then OK in the range dialog it opens, "keep the scales" ticked or
// not as asked), OK. The value axis made logarithmic or linear as a user does it: the Y-axis
// dialog, its box, OK. A dialog that is not one of these fails the test.

#include "appearance/frmYAxesStyle.h"
#include "channelsettings/frmMultiScaleSet.h"
#include "channelsettings/frmRECSUB.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/ScopedHook.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/ShellDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

inline void ChooseScaleMode(frmScrollTime& window, int button, bool keep = false)
{
    const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([button, keep](ShellDialog& d) {
        d.show();
        QApplication::processEvents();
        if (auto* ranges = dynamic_cast<frmMultiScaleSet*>(&d)) {
            if (ranges->keepBox().isChecked() != keep)
                fixtures::ClickOnMark(ranges->keepBox());
            fixtures::ClickButton(ranges->okButton());
            return;
        }
        auto* settings = dynamic_cast<frmRECSUB*>(&d);
        ASSERT_NE(settings, nullptr);
        fixtures::ClickButton(settings->modeButton(button));
        fixtures::ClickButton(settings->okButton());
    });
    fixtures::ClickToolbarButton(window.widgets().Toolbar1, 4);
}

// The value axis logarithmic when `on`, else linear, set in the Y-axis dialog (button 11 of the
// window's second toolbar); false when the dialog did not open.
inline bool ChooseLogarithmic(frmScrollTime& window, bool on)
{
    bool opened = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&opened, on](ShellDialog& d) {
        auto* dialog = dynamic_cast<appearance::frmYAxesStyle*>(&d);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->show();
        QApplication::processEvents();
        if (dialog->logarithmicBox().isChecked() != on)
            fixtures::ClickOnMark(dialog->logarithmicBox());
        fixtures::ClickButton(dialog->okButton());
    });
    fixtures::ClickToolbarButton(window.widgets().Toolbar2, 11);
    modal.reset();
    QApplication::processEvents();
    return opened;
}
