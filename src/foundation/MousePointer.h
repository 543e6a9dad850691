#pragma once
// The program's busy cursor: a nesting count of hourglass requests.

// Shows the hourglass (nests).
void SetHourGlass();
// Takes back one hourglass request; the normal pointer returns when none is left.
void ReleaseHourGlass();
// Back to the normal pointer whatever the nesting (before a message box, after a failure).
void ResetMousePointer();
// How many hourglass requests are open.
int HourGlassDepth();
