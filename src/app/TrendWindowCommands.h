#pragma once
// What the trend window's commands open: registers each dialog and view beside a trend window in
// the window's command table (trendwindow/TrendCommandTable.h). The program does it once at start,
// and every test program and benchmark that opens them through a window's commands does it the
// same way. Nothing here can fail.

// Fills the trend windows' command table; calling it again changes nothing.
void RegisterTrendCommands();
