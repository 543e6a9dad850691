#pragma once
// The pictures of a trend window's charts that its print window copies, saves and prints, drawn
// turn by turn: the event loop runs between the turns (the window repaints); from the first of
// them the window is held (WindowProgress.h), and from the second its progress window shows how
// far they are, with a Cancel that drops them. A picture whose labels the screen shows drawn is
// done at its first turn: the event loop does not run and nothing is shown.
//
// Failures: a drawing cancelled gives false; the caller then copies, saves and prints nothing.

#include "platform/chart/ChartPicture.h"

#include <cstdint>
#include <span>

class SlotProgress;
class TrendWindowApi;

// Draws the pictures one after the other with the progress window of `slot` (modal when shown
// over the print window). False when Cancel was pressed.
bool DrawChartPictures(int16_t slot, std::span<platform::chart::ChartPicture> pictures);
// The same with the progress of a longer piece of work that the pictures are a part of.
bool DrawChartPictures(SlotProgress& progress, std::span<platform::chart::ChartPicture> pictures);

// Before a picture of the window itself is taken (the multi-scale display, pen strokes): the
// labels its charts still draw on the screen are drawn, as above. False when Cancel was pressed.
bool DrawShownLabels(TrendWindowApi& window);
