// The multi-scale display of a long recording, switched on as a user does it (channel settings,
// the multi-scale button, OK in the range dialog, OK): the columns change the Y scales only, so
// the time axis keeps its labelled times, the plot its grid lines (on the columns' divisions),
// and the comment labels stay inside the plot, as in the plain display.

#include "trendwindow/LoaderTestSupport.h"
#include "trendwindow/ScaleModeChoice.h"

#include "channelsettings/frmMultiScaleSet.h"
#include "channelsettings/frmRECSUB.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/Pictures.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "workspace/ShellDialog.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 6;
constexpr uint32_t kMidnight = 447292800; // 2014-03-05 00:00:00
constexpr int kChannels = 8;
constexpr int kSamples = 30 * 360; // 30 hours, one sample every 10 s

// Eight channels over 30 hours with a comment every three hours and one at 09:45.
fixtures::QvfFile longRecording()
{
    fixtures::QvfFile f;
    f.start = kMidnight;
    f.interval = 100; // 10 s
    for (int c = 1; c <= kChannels; ++c)
        f.channels.push_back({.tag = "CH" + QByteArray::number(c), .unit = "degC", .scaleLow = 0, .scaleHigh = 1000,
                              .colour = uint8_t(c % 8)});
    f.samples.reserve(kSamples);
    for (int s = 0; s < kSamples; ++s) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 1; c <= kChannels; ++c)
            row.push_back({int16_t(500 + 400 * std::sin(double(s) / 900.0 + c)), 0, 0, 0});
        f.samples.push_back(row);
    }
    for (int hour = 0; hour < 30; hour += 3)
        f.commentBlocks.push_back(fixtures::qvfCommentBlock(44, kMidnight + uint32_t(hour) * 3600 + 600, 0,
                                                            "Shift " + QByteArray::number(hour / 3 + 1), uint32_t(hour % 15)));
    f.commentBlocks.push_back(fixtures::qvfCommentBlock(44, kMidnight + 9 * 3600 + 45 * 60, 0, "Valve check", 7));
    return f;
}

class MultiScaleDisplay : public LoaderWindowTest {
protected:
    MultiScaleDisplay() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        window.show();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        LoaderWindowTest::TearDown();
    }

    // The window at `size` with the long recording loaded.
    void loadAt(QSize size)
    {
        window.resize(size);
        QApplication::processEvents();
        ASSERT_EQ(load({longRecording()}), LoadResult::Loaded);
        window.Form_Resize();
        QApplication::processEvents();
    }

    // The scale mode of `button` chosen in the channel settings, the window laid out again.
    void chooseScaleMode(int button)
    {
        ChooseScaleMode(window, button);
        window.Form_Resize();
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, button);
    }

    Chart& trend() { return *window.widgets().Chart2D1[0]; }

    // The texts of the time axis's labelled ticks inside the shown range.
    QStringList timeTexts()
    {
        const Axis x = trend().axis(AxisId::X);
        QStringList texts;
        for (const ValueLabel& label : x.valueLabels()) {
            if (!label.text.isEmpty() && label.position >= x.min() && label.position <= x.max())
                texts << label.text;
        }
        return texts;
    }

    // Several labelled times, one a step of the clock apart.
    void expectLabelledTimes()
    {
        const Axis x = trend().axis(AxisId::X);
        std::vector<double> at;
        for (const ValueLabel& label : x.valueLabels()) {
            if (!label.text.isEmpty() && label.position >= x.min() && label.position <= x.max())
                at.push_back(label.position);
        }
        const std::string texts = timeTexts().join(u'|').toStdString();
        ASSERT_GE(at.size(), 3u) << texts;
        const double step = at[1] - at[0];
        EXPECT_EQ(std::fmod(step * 10.0, 3600.0), 0.0) << "whole hours: " << texts;
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_EQ(at[i] - at[i - 1], step) << texts;
    }

    // Rows of the plot (pixels of the chart) that carry a horizontal line of the grid's colour
    // (seen between the curves and labels over it).
    std::vector<int> gridRows()
    {
        const Grid grid = trend().axis(AxisId::Y).majorGrid();
        const QImage image = trend().toImage(trend().size()).convertToFormat(QImage::Format_RGB32);
        const QRect plot = trend().chartArea().plotRect();
        const QRgb colour = toQColor(grid.line.color).rgb() & 0xFFFFFF;
        std::vector<int> rows;
        for (int y = plot.top() + 2; y < plot.bottom() - 1; ++y) {
            int hits = 0;
            for (int x = plot.left() + 1; x < plot.right(); ++x)
                hits += (image.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
            if (hits > plot.width() / 5)
                rows.push_back(y);
        }
        return rows;
    }

    // Every comment label that is drawn (its mark and its text) lies inside the plot.
    void expectCommentsInsidePlot()
    {
        const QRect plot = trend().chartArea().plotRect();
        const ChartLabels labels = trend().labels();
        int drawn = 0;
        for (int i = 1; i <= labels.count(); ++i) {
            const ChartLabel label = labels.item(i);
            if (label.name() != u"MarkerText" && label.name() != u"pos")
                continue;
            const QRect box = label.location();
            if (box.isEmpty())
                continue;
            ++drawn;
            EXPECT_TRUE(plot.contains(box)) << label.text().toStdString() << " at " << box.x() << "," << box.y() << " "
                                            << box.width() << "x" << box.height() << " outside the plot " << plot.x()
                                            << "," << plot.y() << " " << plot.width() << "x" << plot.height();
        }
        EXPECT_EQ(drawn, 2 * 11) << "every comment with its mark";
    }

    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

} // namespace

// In a window of the program's first size and in one of two windows side by side, the multi-
// scale columns take the room of the Y axis's numbers, and nothing else changes: the time axis is
// labelled with several times, the plot has its grid lines (on the first column's four
// divisions), the comment labels stand inside the plot and the title clear of the columns.
TEST_F(MultiScaleDisplay, ColumnsChangeTheYScalesOnly)
{
    for (const QSize size : {QSize(900, 600), QSize(640, 480)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        loadAt(size);
        {
            SCOPED_TRACE("plain display");
            expectLabelledTimes();
            expectCommentsInsidePlot();
        }
        chooseScaleMode(2);
        SCOPED_TRACE("multi-scale display");
        expectLabelledTimes();
        const QRect plot = trend().chartArea().plotRect();
        const std::vector<int> rows = gridRows();
        for (int k = 1; k <= 3; ++k) {
            const double y = plot.top() + plot.height() * (1.0 - k / 4.0);
            const bool found = std::any_of(rows.begin(), rows.end(), [&](int r) { return std::abs(r - y) <= 2.0; });
            EXPECT_TRUE(found) << "no grid line at division " << k << " (row " << y << ")";
        }
        expectCommentsInsidePlot();
        // The title over the chart leaves the columns' captions free.
        const std::optional<ChartLabel> title = trend().labels().find(QStringLiteral("Title"));
        ASSERT_TRUE(title);
        const QRect titleBox = title->location().translated(trend().pos());
        for (QWidget* column : window.widgets().picMultiScale) {
            if (column && !column->isHidden()) {
                EXPECT_FALSE(titleBox.intersects(column->geometry()))
                    << "title " << titleBox.x() << "+" << titleBox.width() << ", column " << column->x() << "+"
                    << column->width();
            }
        }
        chooseScaleMode(0);
    }
}

// The long recording in the plain and the multi-scale display, at the window's first size and
// beside a second window, in the session's language: every number and time around the chart
// shows whole, the comment labels stand inside the plot, and each scale column shows its
// channel's name and its numbers whole inside it. With PLOTWISE_SHOTS set, each is saved as a
// picture too.
TEST_F(MultiScaleDisplay, PicturesShowTextsWholeAndLabelsInside)
{
    fixtures::SessionLanguage session(program);
    const auto look = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        fixtures::ExpectAxisTextsWhole(trend(), AxisId::X, Side::Bottom);
        fixtures::ExpectAxisTextsWhole(trend(), AxisId::Y, Side::Left);
        expectCommentsInsidePlot();
        if (!fixtures::picturesFolder().isEmpty())
            fixtures::SessionLanguage::save(window, name);
    };
    for (const QSize size : {QSize(900, 600), QSize(640, 480)}) {
        const QString name = QStringLiteral("_%1").arg(size.width());
        loadAt(size);
        EXPECT_GE(trend().axis(AxisId::X).texts().size(), 3u);
        EXPECT_GE(trend().axis(AxisId::Y).texts().size(), 3u);
        look(QStringLiteral("long_plain") + name);
        chooseScaleMode(2);
        EXPECT_GE(trend().axis(AxisId::X).texts().size(), 3u);
        int columns = 0;
        for (QWidget* widget : window.widgets().picMultiScale) {
            const auto* column = static_cast<const MultiScaleColumn*>(widget);
            if (!column || column->isHidden())
                continue;
            ++columns;
            SCOPED_TRACE(column->tag().toStdString());
            const QFontMetrics metrics(MultiScaleColumn::labelFont());
            EXPECT_LE(metrics.horizontalAdvance(column->tag()), column->width()) << "the channel's name whole";
            const std::vector<QRectF> boxes = column->labelBoxes();
            ASSERT_EQ(boxes.size(), column->labels().size());
            EXPECT_GE(boxes.size(), 2u);
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(QRectF(column->rect()).contains(boxes[i]))
                    << "number whole: " << column->labels()[i].toStdString();
            }
        }
        EXPECT_EQ(columns, 4);
        look(QStringLiteral("long_multiscale") + name);
        chooseScaleMode(0);
    }
}
