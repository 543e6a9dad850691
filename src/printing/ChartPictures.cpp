#include "printing/ChartPictures.h"

#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/WindowProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool DrawChartPictures(int16_t slot, std::span<platform::chart::ChartPicture> pictures)
{
    SlotProgress progress(slot);
    return DrawChartPictures(progress, pictures);
}

bool DrawChartPictures(SlotProgress& progress, std::span<platform::chart::ChartPicture> pictures)
{
    const double count = double(std::max<std::size_t>(pictures.size(), 1));
    double before = 0; // the pictures done
    for (platform::chart::ChartPicture& picture : pictures) {
        // A picture that draws its labels past its first turn: its window is held from the first
        // turn of the event loop on, and the user sees how far it is and may stop it.
        while (!picture.turn()) {
            if (!progress.turn(int(std::floor(100.0 * (before + picture.done()) / count))))
                return false;
        }
        before += 1;
    }
    return true;
}

bool DrawShownLabels(TrendWindowApi& window)
{
    // A chart's picture at its size goes on with the screen's drawing of its labels.
    std::vector<platform::chart::ChartPicture> pictures;
    for (platform::chart::Chart* chart : {&window.trendChart(), &window.barGraph()})
        if (chart->isVisible())
            pictures.push_back(platform::chart::ChartPicture::ofChart(*chart));
    return DrawChartPictures(window.session().slotNumber(), pictures);
}
