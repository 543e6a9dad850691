#pragma once
// Placement of the two trend scroll bars along the plot area of the trend chart.

class frmScrollTime;

// hsbTrendGraph under the plot area (directly under the chart when the side panel is below it,
// else at the bottom of the window), vsbTrendGraph beside it; each spans the plot area.
void TrendScrollBarsPlace(frmScrollTime& window);
