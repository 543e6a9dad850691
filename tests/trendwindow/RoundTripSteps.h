#pragma once
// Steps of the round-trip tests, as the user takes them: a dialog that a window's command opens
// modally, worked and closed; titles typed in the title dialog; a zoom by a rubber band over the
// middle third of the trend chart.
// A step that cannot be taken fails the running test.

#include "appearance/frmGraphTitleSetting.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/ScopedHook.h"
#include "platform/chart/Chart.h"
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace roundtrip {

// Opens dialog D with `open` (a window's command) and lets `use` work it; the frame closes it
// when `use` leaves it open.
template <class D>
void InDialog(const std::function<void()>& open, const std::function<void(D&)>& use)
{
    bool opened = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        auto* dialog = dynamic_cast<D*>(&d);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->show();
        QApplication::processEvents();
        use(*dialog);
        if (!dialog->unloaded())
            dialog->close();
    });
    open();
    modal.reset();
    QApplication::processEvents();
    EXPECT_TRUE(opened);
}

// The same with a command's action.
template <class D>
void InDialog(QAction* command, const std::function<void(D&)>& use)
{
    ASSERT_NE(command, nullptr);
    InDialog<D>([command] { command->trigger(); }, use);
}

// The title dialog opened with `command`: each entry's box (frmGraphTitleSetting::Entry) emptied
// and its text typed, then OK.
inline void TypeTitles(QAction* command, std::initializer_list<std::pair<int, QString>> titles)
{
    using T = appearance::frmGraphTitleSetting;
    InDialog<T>(command, [&titles](T& d) {
        for (const auto& [entry, text] : titles) {
            QLineEdit& box = d.titleBox(entry);
            box.setFocus();
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Delete);
            QTest::keyClicks(&box, text);
        }
        fixtures::ClickButton(d.okButton());
    });
}

// A rubber band drawn with the left button over the middle third of the chart's plot.
inline void ZoomByBand(platform::chart::Chart& chart)
{
    QWidget* plot = chart.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(plot, nullptr);
    const QRect area = chart.chartArea().plotRect();
    const QPoint from(area.left() + area.width() / 3, area.center().y());
    const QPoint to(area.left() + 2 * area.width() / 3, from.y());
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), plot->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    QApplication::processEvents();
}

} // namespace roundtrip
