/*
 * Converts between data coordinates and pixels for straight, swapped and circular plots, and
 * builds bar rectangles and nearest-point searches on that conversion. A value becomes a fraction
 * of its axis range, is mirrored for a reversed axis, then scaled to the plot rectangle or the
 * radius; fromPixel takes the same steps backwards. Bars need the slot width from barSlotPixels
 * first, and the nearest-point search measures against those same bar rectangles. Nothing is kept
 * between calls: results follow from the model and projection passed in.
 */
#include "platform/chart/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::chart::detail {

namespace {

constexpr double kFar = 1.0e7; // pixels: keeps far-off values drawable

double clampPx(double v)
{
    return std::clamp(v, -kFar, kFar);
}

// Fraction of the way from lo to hi (log scales in decades).
double fraction(double v, double lo, double hi, bool log)
{
    if (log) {
        // A value without a logarithm goes far below the low end, and clampPx later bounds the
        // pixel. An unusable limit puts positive values on the low end.
        if (v <= 0 || lo <= 0 || hi <= 0)
            return v <= 0 ? -kFar : 0.0;
        // On a range of 1 to 1000, the value 10 gives (1 - 0) / (3 - 0), a third of the way. The
        // limits must differ, as their distance is the divisor here and in the linear case.
        return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    }
    return (v - lo) / (hi - lo);
}

double fromFraction(double f, double lo, double hi, bool log)
{
    // Half way between 1 and 100 gives 10 on a log scale. With a limit at or below zero the
    // fraction is read linearly.
    if (log && lo > 0 && hi > 0)
        return std::pow(10.0, std::log10(lo) + f * (std::log10(hi) - std::log10(lo)));
    return lo + f * (hi - lo);
}

} // namespace

double Projection::keyPixel(double x) const
{
    double f = fraction(x, kLo, kHi, kLog);
    if (kReversed)
        f = 1.0 - f;
    // Same convention as the axes: horizontal from the left edge, vertical up from the bottom.
    if (inverted)
        return clampPx(plot.top() + plot.height() - 1 - f * plot.height());
    return clampPx(plot.left() + f * plot.width());
}

double Projection::valuePixel(double y) const
{
    double f = fraction(y, vLo, vHi, vLog);
    if (vReversed)
        f = 1.0 - f;
    if (inverted)
        return clampPx(plot.left() + f * plot.width());
    // Pixel y grows downwards, so the fraction is subtracted from the bottom. With top 10 and
    // height 100, fraction 0 lands on 109 and fraction 1 on 9.
    return clampPx(plot.top() + plot.height() - 1 - f * plot.height());
}

double Projection::drawnValuePixel(double y) const
{
    const double p = valuePixel(y);
    // The ends of the value range lie on whole pixel positions (the low end on the key axis's
    // line, the high end one pixel beyond the plot's background), where a one-pixel line falls
    // on one pixel or the other by its drawing's rounding. Inside the plot, half a pixel from
    // a pixel's edge, both roundings take the same pixel.
    double end0, end1, inner0, inner1;
    if (inverted) {
        end0 = plot.left();
        end1 = plot.left() + plot.width();
        inner0 = plot.left() + 1.5;
        inner1 = plot.left() + plot.width() - 0.5;
    } else {
        end0 = plot.top() - 1;
        end1 = plot.top() + plot.height() - 1;
        inner0 = plot.top() + 0.5;
        inner1 = plot.top() + plot.height() - 1.5;
    }
    // Values more than a pixel outside keep their true position, so lines leaving the plot keep
    // their slope. A plot too thin for the inner range is left alone too, because clamp needs
    // ordered bounds. With top 10 and height 100, 109.8 is drawn at 108.5 while 111 stays.
    if (p < end0 - 1 || p > end1 + 1 || inner0 > inner1)
        return p;
    return std::clamp(p, inner0, inner1);
}

QPointF Projection::drawnPixel(double x, double y) const
{
    if (polar)
        return toPixel(x, y);
    if (inverted)
        return {drawnValuePixel(y), keyPixel(x)};
    return {keyPixel(x), drawnValuePixel(y)};
}

QPointF Projection::toPixel(double x, double y) const
{
    if (polar) {
        double f = fraction(y, vLo, vHi, vLog);
        if (vReversed)
            f = 1.0 - f;
        // A negative fraction would come out on the opposite side of the circle, so it is held at
        // the centre. Values past the rim are not held back.
        const double r = std::max(0.0, f) * radius;
        // With startAngle 90 and clockwise set, x = 30 gives 60 degrees, up and to the right of
        // the centre.
        const double a = (startAngle + (clockwise ? -x : x)) * std::numbers::pi / 180.0;
        return {clampPx(centre.x() + r * std::cos(a)), clampPx(centre.y() - r * std::sin(a))};
    }
    if (inverted)
        return {valuePixel(y), keyPixel(x)};
    return {keyPixel(x), valuePixel(y)};
}

void Projection::fromPixel(QPointF p, double& x, double& y) const
{
    if (polar) {
        const double dx = p.x() - centre.x(), dy = centre.y() - p.y();
        double deg = std::atan2(dy, dx) * 180.0 / std::numbers::pi - startAngle;
        if (clockwise)
            deg = -deg;
        // Brings the angle into one turn whatever startAngle is. With startAngle 90, a pixel
        // straight below the centre gives -90 - 90 = -180, which becomes 180.
        deg = std::fmod(deg, 360.0);
        if (deg < 0)
            deg += 360.0;
        x = deg;
        double f = radius > 0 ? std::hypot(dx, dy) / radius : 0.0;
        if (vReversed)
            f = 1.0 - f;
        y = fromFraction(f, vLo, vHi, vLog);
        return;
    }
    const double kp = keyOf(p), vp = valueOf(p);
    double fk, fv;
    if (inverted) {
        // A plot without extent gives fraction 0 instead of a division by zero.
        fk = plot.height() > 0 ? (plot.top() + plot.height() - 1 - kp) / plot.height() : 0.0;
        fv = plot.width() > 0 ? (vp - plot.left()) / plot.width() : 0.0;
    } else {
        fk = plot.width() > 0 ? (kp - plot.left()) / plot.width() : 0.0;
        fv = plot.height() > 0 ? (plot.top() + plot.height() - 1 - vp) / plot.height() : 0.0;
    }
    if (kReversed)
        fk = 1.0 - fk;
    if (vReversed)
        fv = 1.0 - fv;
    x = fromFraction(fk, kLo, kHi, kLog);
    y = fromFraction(fv, vLo, vHi, vLog);
}

// ---------------------------------------------------------------------------------------------
// Bars

double barSlotPixels(const Model& m, const Projection& proj)
{
    double step = std::numeric_limits<double>::infinity();
    if (!m.group.series.empty()) {
        const SeriesData& xs = m.group.series[0].data;
        if (xs.hasXRule()) {
            step = std::fabs(xs.dx());
        } else {
            // Only the first 4096 points are compared, which bounds the cost on long data.
            // Repeated X values give a gap of zero and are passed over: 0, 2, 2, 5 gives a step of
            // 2.
            const int n = std::min(xs.count(), 4096);
            for (int i = 1; i < n; ++i) {
                const double d = std::fabs(xs.x(i) - xs.x(i - 1));
                if (d > 0)
                    step = std::min(step, d);
            }
        }
    }
    // No series, a single point or only equal X values leave no usable gap, so one unit is taken.
    if (!std::isfinite(step) || step <= 0)
        step = 1.0;
    // Measured from the low limit, so on a log axis this is the width of a step at that end.
    return std::fabs(proj.keyPixel(proj.kLo + step) - proj.keyPixel(proj.kLo));
}

QRectF barRect(const Model& m, const Projection& proj, int seriesIdx, int i, double slotPx)
{
    const auto& series = m.group.series;
    const double v = series[size_t(seriesIdx)].data.y(i);
    const double x = pointX(m, seriesIdx, i);
    if (isHole(v) || isHole(x))
        return {};
    const double cluster = slotPx * std::clamp(m.area.clusterWidth, 1, 100) / 100.0;
    const double centre = proj.keyPixel(x);
    double from = 0.0, to = v;
    double k0 = centre - cluster / 2, k1 = centre + cluster / 2;
    if (m.group.chartType == ChartType::StackingBar) {
        double base = 0.0;
        // Only earlier shown series of the same sign are added, so positive and negative bars
        // stack away from zero separately. Values 3, -2 and 4 give bars 0 to 3, 0 to -2 and 3 to
        // 7. Series are matched by point index, and one too short to have this point adds nothing.
        for (int s = 0; s < seriesIdx; ++s) {
            if (series[size_t(s)].displayState != DisplayState::Shown || i >= series[size_t(s)].data.count())
                continue;
            const double w = series[size_t(s)].data.y(i);
            if (!isHole(w) && (w >= 0) == (v >= 0))
                base += w;
        }
        from = base;
        to = base + v;
    } else {
        // Hidden series take no place in the cluster, so the rank counts shown series only.
        int shown = 0, rank = 0;
        for (size_t s = 0; s < series.size(); ++s) {
            if (series[s].displayState != DisplayState::Shown)
                continue;
            if (int(s) == seriesIdx)
                rank = shown;
            ++shown;
        }
        shown = std::max(shown, 1);
        const double overlap = std::clamp(m.area.clusterOverlap, -100, 100) / 100.0;
        // The width is solved so that all shown bars together fill the cluster exactly. For a
        // cluster of 60 and three bars, overlap 0 gives 20 each; overlap 50 gives 60 / (3 - 1) =
        // 30 with steps of 15, again 60 in total.
        const double width = cluster / (shown - (shown - 1) * overlap);
        const double stepPx = width * (1.0 - overlap);
        const double total = width + (shown - 1) * stepPx;
        k0 = centre - total / 2 + rank * stepPx;
        k1 = k0 + width;
        // Bars stand on 0, or on the axis end nearest to 0 when 0 is not in the range.
        from = std::clamp(0.0, std::min(proj.vLo, proj.vHi), std::max(proj.vLo, proj.vHi));
        if (proj.vLog)
            from = std::min(proj.vLo, proj.vHi);
    }
    // Negative values and reversed axes can swap the ends, so they are sorted below; distanceTo
    // relies on left not exceeding right and top not exceeding bottom.
    const double v0 = proj.valuePixel(from), v1 = proj.valuePixel(to);
    if (proj.inverted)
        return QRectF(QPointF(std::min(v0, v1), std::min(k0, k1)), QPointF(std::max(v0, v1), std::max(k0, k1)));
    return QRectF(QPointF(std::min(k0, k1), std::min(v0, v1)), QPointF(std::max(k0, k1), std::max(v0, v1)));
}

// ---------------------------------------------------------------------------------------------
// Nearest point

namespace {

struct Best {
    double distance = std::numeric_limits<double>::infinity();
    int index = -1;
    // The strict comparison keeps the first of equally near points and never accepts a NaN
    // distance.
    void offer(double d, int i)
    {
        if (d < distance) {
            distance = d;
            index = i;
        }
    }
};

double distanceTo(const QRectF& r, QPointF p)
{
    // Each term is zero while the pixel lies within the rectangle's extent on that axis, so a
    // pixel inside has distance 0.
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

DataIndexHit nearestInSeries(const Model& m, const Projection& proj, int seriesIdx, QPointF p, int focus)
{
    DataIndexHit hit;
    const SeriesModel& s = m.group.series[size_t(seriesIdx)];
    const SeriesData& ys = s.data;
    const int n = ys.count();
    if (n == 0)
        return hit;
    Best best;
    const bool bars = isBarType(m.group.chartType) && !proj.polar;
    const double slot = bars ? barSlotPixels(m, proj) : 0.0;

    auto pixelOf = [&](int i) { return proj.toPixel(pointX(m, seriesIdx, i), ys.y(i)); };
    auto distance = [&](int i) {
        // With focus X, bars are compared by the key position of their point, not by their
        // rectangle.
        if (bars && focus != Focus::X) {
            const QRectF r = barRect(m, proj, seriesIdx, i, slot);
            if (focus == Focus::XY)
                return distanceTo(r, p);
            const double vp = proj.valueOf(p);
            const double a = proj.inverted ? r.left() : r.top(), b = proj.inverted ? r.right() : r.bottom();
            return std::max({a - vp, 0.0, vp - b});
        }
        const QPointF q = pixelOf(i);
        if (proj.polar) {
            const double rp = std::hypot(p.x() - proj.centre.x(), p.y() - proj.centre.y());
            const double rq = std::hypot(q.x() - proj.centre.x(), q.y() - proj.centre.y());
            if (focus == Focus::Y)
                return std::fabs(rp - rq);
            if (focus == Focus::X) {
                double a = std::atan2(p.y() - proj.centre.y(), p.x() - proj.centre.x()) -
                           std::atan2(q.y() - proj.centre.y(), q.x() - proj.centre.x());
                // Wraps the difference to at most half a turn, so 359 and 1 degrees are 2 apart.
                // Multiplying by the pixel's radius turns it into an arc length in pixels.
                a = std::remainder(a, 2 * std::numbers::pi);
                return std::fabs(a) * rp;
            }
            return std::hypot(p.x() - q.x(), p.y() - q.y());
        }
        if (focus == Focus::X)
            return std::fabs(proj.keyOf(q) - proj.keyOf(p));
        if (focus == Focus::Y)
            return std::fabs(proj.valueOf(q) - proj.valueOf(p));
        return std::hypot(p.x() - q.x(), p.y() - q.y());
    };

    const SeriesData& xs = xSource(m, seriesIdx);
    // The outward walk may stop early only where X ascends and there is an X for every point;
    // otherwise all points are tried.
    const bool ascending = !proj.polar && !proj.kLog && xs.xAscending() && xs.count() >= n;
    if (!ascending) {
        const double kmin = proj.keyMin(), kmax = proj.keyMax();
        for (int i = 0; i < n; ++i) {
            const double x = pointX(m, seriesIdx, i);
            if (isHole(ys.y(i)) || isHole(x))
                continue;
            if (focus != Focus::X && !proj.polar && (x < kmin || x > kmax))
                continue;
            best.offer(distance(i), i);
        }
    } else {
        double tx, ty;
        proj.fromPixel(p, tx, ty);
        const int start = std::min(xs.lowerBound(tx), n);
        // Nearness in value says nothing about position along the key, so all points in the
        // visible range are tried.
        if (focus == Focus::Y) {
            const int lo = std::min(xs.lowerBound(proj.keyMin()), n);
            const int hi = std::min(xs.upperBoundLast(proj.keyMax()), n - 1);
            for (int i = lo; i <= hi; ++i) {
                if (!isHole(ys.y(i)))
                    best.offer(distance(i), i);
            }
        } else {
            // Walk outwards from the X under the pixel while points can still be nearer.
            const double kp = proj.keyOf(p);
            const double kmin = proj.keyMin(), kmax = proj.keyMax();
            const bool visibleOnly = focus != Focus::X;
            for (int i = start; i < n; ++i) {
                const double x = xs.x(i);
                if (visibleOnly && x > kmax)
                    break;
                // The least distance this point can have. A bar reaches out from its point, so a
                // slot is taken off: with a slot of 10 and a best of 5, a bar whose point is 12
                // pixels away is still tried.
                const double along = std::fabs(proj.keyPixel(x) - kp) - (bars ? slot : 0.0);
                if (along > best.distance)
                    break;
                // Skipped rather than ending the walk, since later points may be visible and
                // nearer.
                if (isHole(ys.y(i)) || (visibleOnly && x < kmin))
                    continue;
                best.offer(distance(i), i);
            }
            // The best of the first walk carries over, so this one can stop sooner, and a tie
            // stays with the point found there.
            for (int i = start - 1; i >= 0; --i) {
                const double x = xs.x(i);
                if (visibleOnly && x < kmin)
                    break;
                const double along = std::fabs(proj.keyPixel(x) - kp) - (bars ? slot : 0.0);
                if (along > best.distance)
                    break;
                if (isHole(ys.y(i)) || (visibleOnly && x > kmax))
                    continue;
                best.offer(distance(i), i);
            }
        }
    }
    if (best.index < 0)
        return hit;
    hit.series = seriesIdx + 1;
    hit.point = best.index + 1;
    // The limit keeps the rounded distance within the range of int.
    hit.distance = int(std::lround(std::min(best.distance, 1.0e9)));
    return hit;
}

} // namespace platform::chart::detail
