/*
 * Counts nested hourglass requests, so that only the first sets the override cursor and only the
 * last release restores it.
 */
#include "foundation/MousePointer.h"

#include <QApplication>
#include <QCursor>

namespace {
int g_depth = 0;
}

void SetHourGlass()
{
    if (g_depth++ == 0)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void ReleaseHourGlass()
{
    // Releases still due after a reset end here.
    if (g_depth <= 0)
        return;
    if (--g_depth == 0)
        QApplication::restoreOverrideCursor();
}

void ResetMousePointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    g_depth = 0;
}

int HourGlassDepth() { return g_depth; }
