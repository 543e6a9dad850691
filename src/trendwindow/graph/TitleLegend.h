#pragma once
// Placement of the chart label "Title" over the trend chart.

#include <QPoint>

#include <cstdint>

// What the place of the title depends on (chart pixels unless said otherwise).
struct TitlePlacement {
    bool circular = false;       // circular display form
    int16_t scaleMode = 0;       // scale type of the window
    int chartWidthTwips = 0;     // width of the chart control
    int twipsPerPixel = 15;      // horizontal
    int areaLeft = 0;            // chart area
    int areaTop = 0;
    int plotTopMargin = 0;       // plot area inside the chart area
    int labelWidth = 0;          // the title label's own width
    int32_t titleHeight = 0;     // the stored height of the title label (mTitleHeight)
    int clearOfLeft = 0;         // the title stays right of this x (the multi-scale columns); 0: none
};

// The attach point (pixels) of the title: centred over the chart control, or at the left of the
// chart area offset by its own width in the circular display; on the top edge of the plot in
// scale type 0, half the stored title height below the chart-area top in types 1 and 2. A title
// centred over the chart that would reach left of clearOfLeft moves right until it is clear.
QPoint TitleAttachPoint(const TitlePlacement& placement);
