// The picture symbol of a series (shape 17): drawn centred on each point, a dot without a
// readable picture, and kept by the saved chart state.

#include "ChartTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chart_test;

namespace {

TEST(ChartSymbolPicture, DrawnOnEachPointAndKeptByTheSavedState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("image.bmp"));
    QImage red(9, 9, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(file, "BMP"));

    auto chart = makeChart({300, 200}, {{1, 5, 3}});
    pc::Series s = chart->chartGroup().series(1);
    s.setLinePattern(pc::LinePattern::None);
    s.setSymbol({pc::SymbolShape::Picture, pc::rgb(0, 0, 255), 5});
    s.setSymbolPicture(file);
    const QPointF at = *s.pixelOf(2);
    const QRect around(at.toPoint() - QPoint(3, 3), QSize(7, 7));
    EXPECT_EQ(countColor(chart->toImage(), around, pc::rgb(255, 0, 0)), 49);

    const auto copy = reloaded(*chart);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->chartGroup().series(1).symbolPicture(), file);

    // A picture that cannot be read: the symbol's own colour as a dot.
    s.setSymbolPicture(dir.filePath(QStringLiteral("missing.bmp")));
    EXPECT_EQ(countColor(chart->toImage(), around, pc::rgb(255, 0, 0)), 0);
    EXPECT_GT(countColor(chart->toImage(), around, pc::rgb(0, 0, 255)), 0);
}

} // namespace
