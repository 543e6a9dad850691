#pragma once
// Where data lands in pixels: the projection of the plot area (straight axes, swapped axes or
// the circle), the rectangles of bars, and the nearest-point lookups. Drawing and lookups use
// the same code, so a point is found where it is drawn.

#include "platform/chart/ChartModel.h"

#include <QPointF>
#include <QRectF>

namespace platform::chart::detail {

struct Projection {
    bool polar = false;
    bool inverted = false; // X runs vertically
    QRectF plot;

    // Straight axes: a key (X) and a value (Y) scale.
    double kLo = 0, kHi = 1, vLo = 0, vHi = 1;
    bool kReversed = false, vReversed = false, kLog = false, vLog = false;

    // Circle: X is the angle in degrees from startAngle (anticlockwise unless clockwise), Y the
    // radius from vLo (centre) to vHi (rim).
    QPointF centre;
    double radius = 0;
    double startAngle = 0;
    bool clockwise = false;

    // Position along the key direction (x pixel, or y pixel when inverted), straight axes.
    double keyPixel(double x) const;
    double valuePixel(double y) const;
    QPointF toPixel(double x, double y) const;
    // Where a series draws a point: as toPixel, but a value on an end of the value range, or less
    // than a pixel beyond it, is drawn on the pixels just inside the plot's edge (beside the key
    // axis's line at the low end), so that a trace on an end shows along the edge.
    double drawnValuePixel(double y) const;
    QPointF drawnPixel(double x, double y) const;
    // Data coordinates at a pixel (circle: X in [0, 360)).
    void fromPixel(QPointF p, double& x, double& y) const;
    // The key coordinate of a pixel (x or y by orientation).
    double keyOf(QPointF p) const { return inverted ? p.y() : p.x(); }
    double valueOf(QPointF p) const { return inverted ? p.x() : p.y(); }
    // Visible key range, lower first.
    double keyMin() const { return std::min(kLo, kHi); }
    double keyMax() const { return std::max(kLo, kHi); }
};

// Width in pixels of one X unit between neighbouring bars (the smallest X step of the data).
double barSlotPixels(const Model& m, const Projection& proj);
// The bar of a point (0-based series and point); empty for a hole.
QRectF barRect(const Model& m, const Projection& proj, int seriesIdx, int i, double slotPx);

// Nearest point of one series to a pixel (0-based series; result series 1-based).
DataIndexHit nearestInSeries(const Model& m, const Projection& proj, int seriesIdx, QPointF p, int focus);

} // namespace platform::chart::detail
