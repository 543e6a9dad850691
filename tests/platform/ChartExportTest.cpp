/*
 * Draws small charts with one red line through the two ways out of the widget, a picture file and
 * a caller's painter, and checks the resulting pixels. Both targets are twice the chart's own
 * size, so output that ignored the requested size would fail.
 */
#include "ChartTestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

TEST(ChartExport, PicturesAreReadableFiles)
{
    auto chart = makeChart(QSize(320, 240), {{1, 4, 2, 8, 5}}, {rgb(255, 0, 0)});
    QTemporaryDir dir;
    struct Case {
        int format;
        const char* file;
        QByteArray readerFormat;
    } const cases[] = {
        {PictureFormat::Bmp, "graph.bmp", "bmp"},
        {PictureFormat::Jpeg, "graph.jpg", "jpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        // ASSERT ends the whole test here, since the later part needs graph.bmp from this loop.
        ASSERT_TRUE(chart->exportPicture(path, c.format, QSize(640, 480)));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.readerFormat);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(640, 480));
        // The white plot area shows in the middle of the picture.
        EXPECT_GT(qGray(image.pixel(320, 240)), 200);
    }

    // A file that cannot be written is reported; the old picture stays.
    const QString kept = dir.filePath(QStringLiteral("graph.bmp"));
    // Read before the failing export, so the bytes can be compared afterwards.
    const QByteArray old = [&] { QFile f(kept); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(chart->exportPicture(dir.filePath(QStringLiteral("missing/graph.bmp")), PictureFormat::Bmp));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

TEST(ChartExport, RenderScalesIntoAnyPainter)
{
    auto chart = makeChart(QSize(300, 200), {{1, 4, 2, 8, 5}}, {rgb(255, 0, 0)});
    QImage page(600, 400, QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        // The inner scope ends the painter before the page's pixels are read.
        QPainter painter(&page);
        chart->render(painter, QRectF(0, 0, 600, 400));
    }
    // The chart covers the whole target, and its line is there.
    EXPECT_NE(page.pixel(2, 2), QColor(Qt::black).rgb());
    // Drawn unscaled, the 300x200 chart would end at pixel (299, 199) and leave this one black.
    EXPECT_NE(page.pixel(597, 397), QColor(Qt::black).rgb());
    EXPECT_GT(countColor(page, page.rect(), rgb(255, 0, 0)), 100);
}
