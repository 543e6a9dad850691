// What a long label text costs, split into its parts: N Japanese comment texts of 120
// characters (bench::japaneseText) in the application's font, on a 1200 x 700 picture clipped at
// x = 1100, each starting a few pixels further right. Processor ms for all N:
//  - measured: the box size the chart measures for each (textBoxSize);
//  - drawn directly: QPainter::drawText, laid out and drawn each time;
//  - laid out: LaidOutText::make, the layout a label keeps (its glyphs and their places);
//  - drawn from the kept layout: LaidOutText::draw;
// three rounds, and the glyph runs Qt hands over for one such text (each a script of its own).
//
// Run: cmake --build build/release --target bench_labeltext &&
//      QT_QPA_PLATFORM=offscreen build/release/bin/bench_labeltext [N]
#include "BenchFiles.h"
#include "platform/chart/ChartPaint.h"

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cstdio>
#include <vector>

using platform::chart::detail::LaidOutText;

namespace {

template <class F>
double timed(F&& f)
{
    const double c = bench::processCpuMs();
    f();
    return bench::processCpuMs() - c;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const QFont font;
    std::vector<QString> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(bench::japaneseText(i, 120));
    {
        QTextLayout layout(texts.front(), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        std::printf("%lld glyph runs in one text of %lld characters\n", static_cast<long long>(line.glyphRuns().size()),
                    static_cast<long long>(texts.front().size()));
    }
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto area = [](int i) { return QRectF(20 + i % 100, 300, 2000, 20); };
    std::vector<std::shared_ptr<const LaidOutText>> kept(texts.size());
    for (int round = 0; round < 3; ++round) {
        QPainter p(&image);
        p.setClipRect(0, 0, 1100, 700);
        p.setFont(font);
        long long widths = 0;
        const double measured = timed([&] {
            for (const QString& t : texts)
                widths += platform::chart::detail::textBoxSize(t, font, 0, {}).width();
        });
        const double direct = timed([&] {
            for (int i = 0; i < n; ++i)
                p.drawText(area(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, texts[size_t(i)]);
        });
        const double laidOut = timed([&] {
            for (int i = 0; i < n; ++i)
                kept[size_t(i)] = LaidOutText::make(texts[size_t(i)], font, 0, Qt::LeftToRight);
        });
        const double fromKept = timed([&] {
            for (int i = 0; i < n; ++i)
                kept[size_t(i)]->draw(p, area(i), Qt::AlignLeft);
        });
        std::printf("round %d (%d texts, widths %lld): measured %.0f, drawn directly %.0f, laid out %.0f, "
                    "drawn from the kept layout %.0f ms cpu\n",
                    round + 1, n, widths, measured, direct, laidOut, fromKept);
    }
}
