#pragma once
// What a trend window's controls look like before and after a load: the empty window of
// GraphInit, the controls a load enables, and the marker lines stretched over the Y range.

#include <cstdint>

class frmScrollTime;

// Puts the window back into its empty state: no series, no labels, hidden panels and scroll bars,
// commands from the third main toolbar button on disabled, automatic scales and margins, markers
// unplaced, the cursor line red.
void GraphInit(frmScrollTime& window);

// Shows and enables the controls of the window once a load has filled it.
void TrendControlsEnable(frmScrollTime& window);

// Stretches the lines of markers A and B (series gChCount + 1 and + 2) over the trend chart's
// current Y range, which they do not widen; in the circular display they run from the centre
// to the rim, from the X axis's minimum.
void MarkerLineFit(frmScrollTime& window);
