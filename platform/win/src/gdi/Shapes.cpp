/*
 * Turns ellipses, rounded rectangles, polygons and wide lines into pixel regions, and cuts
 * existing regions down to sectors, segments and borders. The shape builders work row by row: they
 * compute the left and right limits of a row in floating point, clip them to the window, and
 * collect one-row boxes from which the region is made. Pixel centres lie on whole coordinates, and
 * the right and bottom edges of boxes are exclusive. Wide geometric lines are put together from
 * convex pieces, with the plain thick line supplying their round ends and corners. No state is
 * kept between calls.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

#include "win/WinGdiObjects.h"

namespace win::gdi {

namespace {

// Absorbs rounding errors before ceil and floor. An edge computed as 5.0000000001 would otherwise
// round up to 6 and lose a column.
constexpr double kEpsilon = 1e-9;

// Rows of `box` that lie in the window.
bool VisibleRows(int64_t top, int64_t bottom, const RECT& window, int64_t& first, int64_t& last)
{
    // The range is half-open, and false means that no row is visible. Clamping before the callers'
    // loops bounds their work by the window's height, however tall the figure is.
    first = std::max<int64_t>(top, window.top);
    last = std::min<int64_t>(bottom, window.bottom);
    return first < last;
}

void AddSpan(std::vector<pixman_box32_t>& boxes, int64_t y, double fromX, double toX, const RECT& window)
{
    // Columns x with fromX <= x <= toX.
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(std::ceil(fromX - kEpsilon)), window.left);
    // The span's ends are inclusive while a box's right edge is exclusive, hence the + 1. A span
    // from 2.3 to 5.0 gives x0 = 3 and x1 = 6, so columns 3, 4 and 5. The conversion to 32 bits
    // happens after clamping to the window.
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(std::floor(toX + kEpsilon)) + 1, window.right);
    if (x0 < x1)
        boxes.push_back(pixman_box32_t{static_cast<int32_t>(x0), static_cast<int32_t>(y), static_cast<int32_t>(x1),
                                       static_cast<int32_t>(y + 1)});
}

// Half the width of the ellipse row at vertical distance dy from its centre (negative: no row).
double EllipseHalfWidth(double rx, double ry, double dy)
{
    if (ry <= 0)
        return dy == 0 ? rx - 0.5 : -1;
    // Solves the ellipse equation for x. With both radii 5 and dy = 3, t = 1 - 9 / 25 = 0.64 and
    // the half width is 5 * 0.8 = 4. A negative t means that the row misses the ellipse and must
    // not reach the square root.
    const double t = 1.0 - (dy * dy) / (ry * ry);
    return t < 0 ? -1 : rx * std::sqrt(t);
}

}  // namespace

Rect64 Rect64::Normalized() const
{
    return Rect64{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

PixelRegion EllipseRegion(const Rect64& box, const RECT& window)
{
    if (box.Empty())
        return PixelRegion{};
    // The ellipse through the outer edges of the box, sampled at the pixel centres of its rows.
    const double cx = (static_cast<double>(box.left) + static_cast<double>(box.right) - 1) / 2;
    // The - 1 moves the centre from box edges to pixel centres, while the radii below keep the
    // full half size. For a box of 4 by 4 at 0,0, the centre is 1.5 and the radius 2: row 0 has a
    // half width of about 1.32 and covers columns 1 and 2, and row 1 has about 1.94 and covers
    // columns 0 to 3.
    const double cy = (static_cast<double>(box.top) + static_cast<double>(box.bottom) - 1) / 2;
    const double rx = (static_cast<double>(box.right) - static_cast<double>(box.left)) / 2;
    const double ry = (static_cast<double>(box.bottom) - static_cast<double>(box.top)) / 2;
    int64_t first = 0, last = 0;
    std::vector<pixman_box32_t> boxes;
    if (VisibleRows(box.top, box.bottom, window, first, last)) {
        for (int64_t y = first; y < last; ++y) {
            const double half = EllipseHalfWidth(rx, ry, static_cast<double>(y) - cy);
            if (half >= 0)
                AddSpan(boxes, y, cx - half, cx + half, window);
        }
    }
    return PixelRegion::FromBoxes(boxes);
}

PixelRegion RoundRectRegion(const Rect64& box, int64_t ellipseWidth, int64_t ellipseHeight, const RECT& window)
{
    if (box.Empty())
        return PixelRegion{};
    // The corner ellipse can be no larger than the box. At the full size of the box the straight
    // parts vanish and the corners meet.
    const int64_t ew = std::min(std::abs(ellipseWidth), box.right - box.left);
    const int64_t eh = std::min(std::abs(ellipseHeight), box.bottom - box.top);
    // Such a small ellipse rounds nothing off, so the result is the plain rectangle clipped to the
    // window.
    if (ew < 2 || eh < 2) {
        PixelRegion r(box.left, box.top, box.right, box.bottom);
        r.IntersectRect(window.left, window.top, window.right, window.bottom);
        return r;
    }
    // The corner ellipse's centre rows: above the top one and below the bottom one the edge follows it.
    const double rx = static_cast<double>(ew) / 2;
    // For a box of 20 by 20 at 0,0 with corners of 8 by 8, the radii are 4, cornerCx and topCy are
    // 3.5 and bottomCy is 15.5. Row 0 lies 3.5 above topCy, so its half width is about 1.94, left
    // becomes 2, and the mirrored right end is 19 - 2 = 17.
    const double ry = static_cast<double>(eh) / 2;
    const double cornerCx = static_cast<double>(box.left) + (static_cast<double>(ew) - 1) / 2;
    const double topCy = static_cast<double>(box.top) + (static_cast<double>(eh) - 1) / 2;
    const double bottomCy = static_cast<double>(box.bottom - eh) + (static_cast<double>(eh) - 1) / 2;
    int64_t first = 0, last = 0;
    std::vector<pixman_box32_t> boxes;
    if (VisibleRows(box.top, box.bottom, window, first, last)) {
        for (int64_t y = first; y < last; ++y) {
            const double fy = static_cast<double>(y);
            double left = static_cast<double>(box.left);
            if (fy < topCy || fy > bottomCy) {
                const double half = EllipseHalfWidth(rx, ry, fy < topCy ? fy - topCy : fy - bottomCy);
                if (half < 0)
                    continue;
                // Rounded to a whole column here, not in AddSpan, so that the mirroring below
                // works on the column that is really drawn.
                left = std::ceil(cornerCx - half - kEpsilon);
            }
            // Mirror the left edge onto the right one so that the figure stays symmetric.
            const double right = static_cast<double>(box.right - 1) - (left - static_cast<double>(box.left));
            AddSpan(boxes, y, left, right, window);
        }
    }
    return PixelRegion::FromBoxes(boxes);
}

// Fills by scan line: for each row it finds where the edges cross, sorts the crossings by x, and
// fills the gaps between neighbours that the fill rule calls inside. All polygons share one edge
// list, so they interact under that rule.
PixelRegion PolygonRegion(const std::vector<Point64>& points, const std::vector<int>& counts, bool winding,
                          const RECT& window)
{
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    int64_t minY = INT64_MAX, maxY = INT64_MIN;
    size_t start = 0;
    for (int count : counts) {
        // A negative count, or one that runs past the points, ends the loop; the polygons before
        // it are still filled.
        if (count < 0 || start + static_cast<size_t>(count) > points.size())
            break;
        for (int i = 0; i < count; ++i) {
            const Point64& a = points[start + i];
            // The modulo joins the last point to the first, so polygons are closed without
            // repeating a point.
            const Point64& b = points[start + (i + 1) % count];
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, a.y);
            // A horizontal edge has no single crossing with a row and would divide by zero below.
            // Its neighbours already bound the rows it touches.
            if (a.y == b.y)
                continue;
            edges.push_back(Edge{static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                                 static_cast<double>(b.y), b.y > a.y ? 1 : -1});
        }
        start += static_cast<size_t>(count);
    }
    std::vector<pixman_box32_t> boxes;
    int64_t first = 0, last = 0;
    if (edges.empty() || !VisibleRows(minY, maxY, window, first, last))
        return PixelRegion{};
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int64_t y = first; y < last; ++y) {
        const double fy = static_cast<double>(y);
        crossings.clear();
        for (const Edge& e : edges) {
            const double low = std::min(e.y0, e.y1), high = std::max(e.y0, e.y1);
            // The lower end is included and the upper one left out, so a corner where the outline
            // continues downwards counts once, not twice. This also leaves out the polygon's
            // bottom row: a square from 0 to 4 fills rows 0 to 3.
            if (fy < low || fy >= high)
                continue;
            crossings.push_back(Crossing{e.x0 + (fy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int inside = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // In winding mode this sums the edge directions, and the gap is filled while the sum
            // is not zero. Otherwise it counts crossings, and the gap is filled after an odd
            // number. Two nested squares drawn the same way reach 2 in the middle: filled under
            // winding, a hole under the other rule.
            inside += winding ? crossings[i].direction : 1;
            const bool filled = winding ? inside != 0 : (inside & 1) != 0;
            if (!filled)
                continue;
            // Columns from ceil(left) up to, not including, ceil(right).
            const double from = std::ceil(crossings[i].x - kEpsilon);
            // Leaving out the right edge keeps polygons that share an edge from both claiming its
            // column. Crossings at 0 and 4 fill columns 0 to 3.
            const double to = std::ceil(crossings[i + 1].x - kEpsilon) - 1;
            if (from <= to)
                AddSpan(boxes, y, from, to, window);
        }
    }
    return PixelRegion::FromBoxes(boxes);
}

// Treats each segment as a band with a disc at both ends. That shape is convex, so a row meets it
// in one interval, and widening lo and hi over the three parts gives the exact span.
PixelRegion ThickPolylineRegion(const std::vector<Point64>& points, int width, const RECT& window)
{
    std::vector<pixman_box32_t> boxes;
    const double r = width / 2.0;
    // Even widths sit half a pixel up and left of the line, so that width w covers w rows.
    const double shift = (width % 2 == 0) ? 0.5 : 0.0;
    auto addSegment = [&](const Point64& a, const Point64& b) {
        const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
        const double bx = static_cast<double>(b.x), by = static_cast<double>(b.y);
        const double length = std::hypot(bx - ax, by - ay);
        // A segment of zero length has no direction, so the vector stays zero and the band is
        // skipped below, which leaves just the disc.
        const double ux = length > 0 ? (bx - ax) / length : 0, uy = length > 0 ? (by - ay) / length : 0;
        int64_t first = 0, last = 0;
        // The row range is deliberately a little too large; the distance tests inside the loop
        // decide which rows really belong.
        const int64_t top = static_cast<int64_t>(std::floor(std::min(ay, by) - r - 1));
        const int64_t bottom = static_cast<int64_t>(std::ceil(std::max(ay, by) + r + 2));
        if (!VisibleRows(top, bottom, window, first, last))
            return;
        for (int64_t y = first; y < last; ++y) {
            const double py = static_cast<double>(y) + shift;
            // Starts as an empty interval, so a row that no part touches ends with lo > hi and
            // adds nothing.
            double lo = INFINITY, hi = -INFINITY;
            // The two round ends.
            for (const auto& [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
                const double dy = py - cy;
                if (std::abs(dy) < r) {
                    const double h = std::sqrt(r * r - dy * dy);
                    lo = std::min(lo, cx - h);
                    hi = std::max(hi, cx + h);
                }
            }
            // The band along the segment: 0 <= (p - a).u <= length and |(p - a).n| < r, linear in x.
            if (length > 0) {
                double bandLo = -INFINITY, bandHi = INFINITY;
                auto limit = [&](double coefficient, double constant, double low, double high) {
                    // low <= coefficient * x + constant <= high
                    if (std::abs(coefficient) < 1e-12) {
                        // For a horizontal or vertical segment one of the conditions does not
                        // depend on x. It then either rules out the whole row or sets no limit,
                        // and dividing by the coefficient has to be avoided.
                        if (constant < low || constant > high)
                            bandLo = INFINITY, bandHi = -INFINITY;
                        return;
                    }
                    double x0 = (low - constant) / coefficient, x1 = (high - constant) / coefficient;
                    // Dividing by a negative coefficient reverses the inequality, so the two
                    // limits trade places.
                    if (x0 > x1)
                        std::swap(x0, x1);
                    bandLo = std::max(bandLo, x0);
                    bandHi = std::min(bandHi, x1);
                };
                // Both conditions are rewritten as coefficient * x + constant for the current row.
                // The first keeps the pixel between the segment's ends, and the second, using the
                // normal (-uy, ux), keeps it within r of the line.
                limit(ux, -ax * ux + (py - ay) * uy, 0, length);
                limit(-uy, ax * uy + (py - ay) * ux, -r, r);
                if (bandLo <= bandHi) {
                    lo = std::min(lo, bandLo);
                    hi = std::max(hi, bandHi);
                }
            }
            if (lo <= hi) {
                // Pixels x with lo < x + shift < hi.
                AddSpan(boxes, y, std::floor(lo - shift) + 1, std::ceil(hi - shift) - 1, window);
            }
        }
    };
    // A single point has no segment, so it is passed as both ends and becomes a disc.
    // GeometricStrokeRegion relies on this for round ends and corners.
    if (points.size() == 1)
        addSegment(points[0], points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        addSegment(points[i], points[i + 1]);
    return PixelRegion::FromBoxes(boxes);
}

namespace {

// Adds the rows of a convex polygon: pixel (x, y) is in when (x + shift, y + shift) is, the left and
// top edges included and the right and bottom ones left out.
void AddConvex(std::vector<pixman_box32_t>& boxes, const std::vector<PointD>& polygon, double shift, const RECT& window)
{
    if (polygon.size() < 3)
        return;
    double minY = INFINITY, maxY = -INFINITY;
    for (const PointD& p : polygon)
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    int64_t first = 0, last = 0;
    // Rounding both limits up includes a row exactly on the top edge and leaves out one on the
    // bottom edge.
    if (!VisibleRows(static_cast<int64_t>(std::ceil(minY - shift)), static_cast<int64_t>(std::ceil(maxY - shift)), window,
                     first, last))
        return;
    for (int64_t y = first; y < last; ++y) {
        const double py = static_cast<double>(y) + shift;
        double lo = INFINITY, hi = -INFINITY;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const PointD& a = polygon[i];
            const PointD& b = polygon[(i + 1) % polygon.size()];
            if (py < std::min(a.y, b.y) || py > std::max(a.y, b.y))
                continue;
            // A horizontal edge on this row contributes both of its ends, which also avoids
            // dividing by zero in the interpolation.
            if (a.y == b.y) {
                lo = std::min({lo, a.x, b.x});
                hi = std::max({hi, a.x, b.x});
                continue;
            }
            const double x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // The strict test drops rows that only touch a corner. Both ends are rounded up and the
        // right one reduced by one, so pieces that share an edge do not overlap there.
        if (lo < hi)
            AddSpan(boxes, y, std::ceil(lo - shift - kEpsilon), std::ceil(hi - shift - kEpsilon) - 1, window);
    }
}

// The distance is in pixels only if `direction` has length 1; a negative distance goes the
// opposite way.
PointD Along(const PointD& p, const PointD& direction, double distance)
{
    return PointD{p.x + direction.x * distance, p.y + direction.y * distance};
}

}  // namespace

// Adds up simple pieces: a rectangle per segment, a wedge or disc per corner, and the caps of an
// open line. Discs go straight into the result, while the convex pieces are collected in `boxes`
// and united with it at the end.
PixelRegion GeometricStrokeRegion(const std::vector<PointD>& given, int width, int endCap, int join, bool closed,
                                  double miterLimit, const RECT& window)
{
    // Repeated points make no segment.
    std::vector<PointD> points;
    // Besides being useless, a repeated point would give a segment of zero length, and the
    // division that makes the unit vectors would fail.
    for (const PointD& p : given)
        if (points.empty() || p.x != points.back().x || p.y != points.back().y)
            points.push_back(p);
    // A closed line returns to its first point by itself, so a repeated one is dropped here as
    // well.
    if (closed && points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();
    PixelRegion result;
    if (points.empty() || width <= 0)
        return result;
    const double r = width / 2.0;
    // Even widths sit half a pixel up and left of the line, as ThickPolylineRegion's do.
    const double shift = (width % 2 == 0) ? 0.5 : 0.0;
    auto disc = [&](const PointD& p) {
        // A round end or corner: a one-point thick line is a disc.
        result.Unite(ThickPolylineRegion({Point64{std::llround(p.x), std::llround(p.y)}}, width, window));
    };
    std::vector<pixman_box32_t> boxes;
    // A single point has no direction, so only the cap style decides: a disc, a square parallel to
    // the axes, or nothing for other caps.
    if (points.size() == 1) {
        if (endCap == PS_ENDCAP_ROUND)
            disc(points[0]);
        else if (endCap == PS_ENDCAP_SQUARE)
            AddConvex(boxes, {{points[0].x - r, points[0].y - r}, {points[0].x + r, points[0].y - r},
                              {points[0].x + r, points[0].y + r}, {points[0].x - r, points[0].y + r}},
                      shift, window);
        result.Unite(PixelRegion::FromBoxes(boxes));
        return result;
    }
    // A closed line has one segment more, the one from the last point back to the first.
    const size_t segments = closed ? points.size() : points.size() - 1;
    std::vector<PointD> unit(segments), normal(segments);
    for (size_t i = 0; i < segments; ++i) {
        const PointD& a = points[i];
        const PointD& b = points[(i + 1) % points.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        unit[i] = PointD{(b.x - a.x) / length, (b.y - a.y) / length};
        // The unit vector turned by a quarter: a segment going right has a normal that points down
        // the screen.
        normal[i] = PointD{-unit[i].y, unit[i].x};
        // The segment's rectangle reaches r to either side and stops flat at its ends. From 0,0 to
        // 10,0 with width 3 it covers rows -1 to 1 and columns 0 to 9.
        AddConvex(boxes, {Along(a, normal[i], r), Along(b, normal[i], r), Along(b, normal[i], -r), Along(a, normal[i], -r)},
                  shift, window);
    }
    // The corners: between segment i - 1 and segment i, at the point where they meet.
    const size_t lastCorner = closed ? points.size() : points.size() - 1;  // exclusive
    // An open line has no corner at its first and last points, where the caps go instead.
    for (size_t i = closed ? 0 : 1; i < lastCorner; ++i) {
        // Adding `segments` before the modulo lets corner 0 of a closed line pair with the last
        // segment without wrapping below zero.
        const size_t before = (i + segments - 1) % segments;
        const PointD& v = points[i];
        const PointD& u1 = unit[before];
        const PointD& u2 = unit[i];
        const double cross = u1.x * u2.y - u1.y * u2.x;
        const double dot = u1.x * u2.x + u1.y * u2.y;
        if (join == PS_JOIN_ROUND) {
            disc(v);
            continue;
        }
        if (std::abs(cross) < 1e-12)
            continue;  // straight on, or straight back: nothing sticks out
        // The outer side is away from the turn.
        const double side = cross > 0 ? -1.0 : 1.0;
        const PointD n1{normal[before].x * side, normal[before].y * side};
        const PointD n2{normal[i].x * side, normal[i].y * side};
        const PointD p1 = Along(v, n1, r), p2 = Along(v, n2, r);
        const double cosine = n1.x * n2.x + n1.y * n2.y;
        // The square root is the ratio of the mitre's length to the pen width: about 1.41 at a
        // right angle, and growing as the corner gets sharper. The test on dot comes first because
        // a full reversal would make the divisor zero.
        const bool mitre = join == PS_JOIN_MITER && dot > -1 && std::sqrt(2.0 / (1.0 + cosine)) <= miterLimit;
        if (mitre) {
            // The two normals are added and scaled so that the tip lies on both outer edges. At a
            // right angle cosine is 0, so the tip is r out along each normal.
            const double scale = r / (1.0 + cosine);
            const PointD tip{v.x + (n1.x + n2.x) * scale, v.y + (n1.y + n2.y) * scale};
            AddConvex(boxes, {v, p1, tip, p2}, shift, window);
        } else {
            // Used for every other join style and for mitres beyond the limit: a triangle that
            // cuts the corner off flat.
            AddConvex(boxes, {v, p1, p2}, shift, window);
        }
    }
    // The two ends of an open line.
    if (!closed) {
        const PointD& start = points.front();
        const PointD& end = points.back();
        const PointD& u0 = unit.front();
        const PointD& n0 = normal.front();
        const PointD& un = unit.back();
        const PointD& nn = normal.back();
        if (endCap == PS_ENDCAP_ROUND) {
            disc(start);
            disc(end);
        } else if (endCap == PS_ENDCAP_SQUARE) {
            // A square cap continues the line by r beyond each end, in the direction of the
            // segment there. Caps that are neither round nor square add nothing.
            const PointD s0 = Along(start, u0, -r), e0 = Along(end, un, r);
            AddConvex(boxes, {Along(s0, n0, r), Along(start, n0, r), Along(start, n0, -r), Along(s0, n0, -r)}, shift, window);
            AddConvex(boxes, {Along(end, nn, r), Along(e0, nn, r), Along(e0, nn, -r), Along(end, nn, -r)}, shift, window);
        }
    }
    result.Unite(PixelRegion::FromBoxes(boxes));
    return result;
}

namespace {

// Counterclockwise angle on the screen (y grows downwards), in [0, 2 pi).
double ScreenAngle(double dx, double dy)
{
    // Negating dy makes angles grow counterclockwise as seen on the screen: a point straight above
    // the centre has dy = -1 and gets pi / 2.
    double a = std::atan2(-dy, dx);
    if (a < 0)
        a += 2 * M_PI;
    return a;
}

// Keeps the pixels for which `keep` returns true, asking once for each pixel of the region's boxes
// and joining neighbours in a row into runs. The cost follows the region's area, not its number of
// boxes.
template <class Keep>
PixelRegion Filter(const PixelRegion& region, Keep&& keep)
{
    std::vector<pixman_box32_t> boxes;
    for (const pixman_box32_t& b : region.Boxes()) {
        for (int32_t y = b.y1; y < b.y2; ++y) {
            int32_t runStart = -1;
            // Goes one step past the box so that a run reaching its right edge is closed; `keep`
            // is not asked about that extra column.
            for (int32_t x = b.x1; x <= b.x2; ++x) {
                const bool in = x < b.x2 && keep(x, y);
                if (in && runStart < 0)
                    runStart = x;
                if (!in && runStart >= 0) {
                    boxes.push_back(pixman_box32_t{runStart, y, x, y + 1});
                    runStart = -1;
                }
            }
        }
    }
    return PixelRegion::FromBoxes(boxes);
}

}  // namespace

PixelRegion SectorOf(const PixelRegion& region, double centreX, double centreY, Point64 start, Point64 end)
{
    const double a0 = ScreenAngle(static_cast<double>(start.x) - centreX, static_cast<double>(start.y) - centreY);
    const double a1 = ScreenAngle(static_cast<double>(end.x) - centreX, static_cast<double>(end.y) - centreY);
    double sweep = a1 - a0;
    // The sweep has to be positive. A start at 270 degrees and an end at 90 give -180, which
    // becomes 180. Equal directions give 0, which becomes the full circle.
    if (sweep <= 1e-12)
        sweep += 2 * M_PI;
    return Filter(region, [&](int32_t x, int32_t y) {
        const double dx = x - centreX, dy = y - centreY;
        if (std::abs(dx) < 0.5 && std::abs(dy) < 0.5)
            return true;  // the centre pixel belongs to every sector
        // The pixel's angle is measured from the start direction and wrapped the same way, so one
        // comparison works even when the sector passes through angle 0.
        double a = ScreenAngle(dx, dy) - a0;
        if (a < 0)
            a += 2 * M_PI;
        // The small allowance keeps pixels lying exactly on the end direction in spite of
        // rounding.
        return a <= sweep + 1e-9;
    });
}

PixelRegion SegmentOf(const PixelRegion& region, Point64 start, Point64 end)
{
    const double sx = static_cast<double>(start.x), sy = static_cast<double>(start.y);
    const double ex = static_cast<double>(end.x), ey = static_cast<double>(end.y);
    // Two equal points define no chord, so the whole region is kept.
    if (sx == ex && sy == ey)
        return region;
    // Going counterclockwise on the screen from start to end keeps the arc on the right of the
    // chord in screen coordinates (y down): the cross product is positive there.
    return Filter(region, [&](int32_t x, int32_t y) {
        const double cross = (ex - sx) * (y - sy) - (ey - sy) * (x - sx);
        // The cross product divided by the chord's length is the distance from the chord, so this
        // admits pixels up to half a pixel on the other side. For a chord from 0,0 to 10,0 the
        // cross product is 10 * y, and rows with y >= 0 stay, which is the part below it on the
        // screen.
        return cross >= -0.5 * std::hypot(ex - sx, ey - sy);
    });
}

// A pixel is inner if its left, right, upper and lower neighbours all belong to the region; the
// border is everything else in it. Diagonal neighbours do not count. A 5 by 5 square has a 3 by 3
// inner part and 16 border pixels, and a shape one or two pixels thick is all border.
PixelRegion Border(const PixelRegion& region)
{
    PixelRegion inner(region);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        // Intersecting with a copy moved by one pixel keeps just the pixels that have a neighbour
        // on the side the copy came from. Each pass copies the original region, not the shrinking
        // one, so the four tests stay independent.
        PixelRegion moved(region);
        moved.Translate(dx, dy);
        inner.Intersect(moved);
    }
    PixelRegion border(region);
    border.Subtract(inner);
    return border;
}

}  // namespace win::gdi
