#pragma once
// A scale mode chosen as a user does it: the channel settings (the window's toolbar button), the
// mode's button (2: multi-scale, then OK in the range dialog it opens, "keep the scales" ticked or
// not as asked), OK. A dialog that is not one of these fails the test.

#include "channelsettings/frmMultiScaleSet.h"
#include "channelsettings/frmRECSUB.h"
#include "fixtures/ButtonClicks.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/ShellDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

inline void ChooseScaleMode(frmScrollTime& window, int button, bool keep = false)
{
    ShellDialog::setModalHook([button, keep](ShellDialog& d) {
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
    ShellDialog::setModalHook({});
}
