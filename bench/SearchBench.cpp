// Timing of the search over a loaded trend window: a QVF file of 3,600,000 channel-points (36
// channels x 100,000 samples) is loaded, then value searches over all channels (at least, equal,
// between), the maximum and the band of every channel, and the alarm search are timed without a
// window, the way the search window runs them. Run: build/dev/bin/bench_search
#include "LoaderBench.h"
#include "datafiles/TrendSlot.h"
#include "platform/grid/Grid.h"
#include "views/SearchEngine.h"
#include "views/SearchResultList.h"

#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    const QString path = setting.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf());
    frmScrollTime window(1);
    if (bench::shownTimedLoad(window, path, "load with graph build") != LoadResult::Loaded)
        return 1;

    const int16_t channels = Slot(1).gChCount;
    const search::SampleFrame frame{1, Slot(1).gDataCount, 0};
    std::printf("%d channels x %d samples = %lld channel-points\n", channels, Slot(1).gDataCount,
                static_cast<long long>(channels) * Slot(1).gDataCount);
    struct Case {
        const char* what;
        int16_t item;
        search::MatchTest test;
    } cases[] = {
        {"value at least 17000", search::ItemValue, {1, QStringLiteral("17000"), {}}},
        {"value equal to 10000", search::ItemValue, {0, QStringLiteral("10000"), {}}},
        {"value between 9000 and 11000", search::ItemValue, {3, QStringLiteral("9000"), QStringLiteral("11000")}},
        {"value at least 0 (every point a hit)", search::ItemValue, {1, QStringLiteral("0"), {}}},
        {"maximum of each channel", search::ItemStatA, {}},
        {"outside the band of each channel", search::ItemStatD, {1, {}, {}}},
        {"median of each channel or above", search::ItemStatE, {1, {}, {}}},
    };
    search::SearchEngine engine(1, window.dataTable(), &window.alarms());
    for (int run = 1; run <= 3; ++run) {
        for (const Case& c : cases) {
            search::SearchResults out;
            QElapsedTimer timer;
            timer.start();
            engine.searchValues(c.item, {1, channels}, frame, c.test, out);
            std::printf("run %d: %-36s %8zu hits in %lld ms\n", run, c.what, out.hits.size(),
                        static_cast<long long>(timer.elapsed()));
        }
        search::SearchResults out;
        QElapsedTimer timer;
        timer.start();
        engine.searchAlarms({1, channels}, frame, 0, out);
        std::printf("run %d: %-36s %8zu hits in %lld ms\n", run, "alarms of any level", out.hits.size(),
                    static_cast<long long>(timer.elapsed()));
    }

    // Every point a hit, shown in the result list: only the rows on screen are made.
    search::SearchResults all;
    engine.searchValues(search::ItemValue, {1, channels}, frame, {1, QStringLiteral("0"), {}}, all);
    platform::Grid grid;
    grid.resize(560, 200);
    grid.show();
    SearchResultList list(grid, 1, &window.alarms());
    QElapsedTimer timer;
    timer.start();
    const size_t rows = all.hits.size();
    list.present(std::move(all));
    QApplication::processEvents();
    grid.showCell(2, int(rows));
    QApplication::processEvents();
    std::printf("result list of %zu hits shown and scrolled to its end in %lld ms (peak memory %.0f MB)\n", rows,
                static_cast<long long>(timer.elapsed()), bench::LoaderBench::peakMb());
    return 0;
}
