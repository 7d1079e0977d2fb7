/*
 * Stateless helpers that turn world points into window pixels, measure and mirror outlines,
 * intersect lines and cut textured polygons down to a rectangle. They work on their arguments
 * alone, and MirrorX takes its axis from BoundingBoxF. PolygonArea and IsAxisRectangle expect the
 * first point repeated at the end, while the clipper closes its polygon itself. The near-zero
 * tests share one absolute tolerance, so their strictness depends on the size of the coordinates.
 */
#include "fliesen/Geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fliesen {

namespace {

constexpr float kGeometryTolerance = 1e-7f;

}  // namespace

BoxF BoundingBoxF(const PointF* points, int count)
{
    BoxF box{1e20f, 1e20f, -1e20f, -1e20f};
    for (int i = 0; i < count; ++i) {
        box.minX = std::min(box.minX, points[i].x);
        box.minY = std::min(box.minY, points[i].y);
        box.maxX = std::max(box.maxX, points[i].x);
        box.maxY = std::max(box.maxY, points[i].y);
    }
    return box;
}

RECT BoundingBoxI(const std::vector<POINT>& points)
{
    // Right and bottom become the largest coordinates themselves, not one past them: points at x 3
    // and 8 give left 3 and right 8.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const POINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

POINT RotateScaleToWindow(PointF point, float angle, float dx, float dy, float sx, float sy)
{
    const float a = angle * kRadiansPerDegree;
    const float s = std::sin(a), c = std::cos(a);
    // The offsets are added before scaling and the casts cut towards zero. With angle 0, dx 1, dy
    // 3 and both scales 100, the point (2, 1) lands on x = (2 + 1) * 100 = 300 and y = 3 * 100 - 1
    // * 100 = 200.
    return POINT{static_cast<LONG>(s * (sy * point.y) + (c * point.x + dx) * sx),
                 static_cast<LONG>(sy * (s * point.x + dy) - c * (sy * point.y))};
}

void RotateScaleTranslate(int x, int y, float& outX, float& outY, float angle, float cx, float cy, float sx, float sy)
{
    const float a = angle * kRadiansPerDegree;
    const float s = std::sin(a), c = std::cos(a);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    outX = c * (fx * sx) + cx - s * (sx * fy);
    outY = s * (fx * sy) + c * (fy * sy) + cy;
}

void TranslateVertices(std::vector<lm2DVertex>& vertices, float dx, float dy)
{
    for (lm2DVertex& v : vertices) {
        v.x += dx;
        v.y += dy;
    }
}

std::vector<lm2DVertex> ClipVerticesToRect(const std::vector<lm2DVertex>& vertices, const RECT& rect)
{
    // One side at a time (x or y, and the limit with the side that is kept).
    auto clip = [](const std::vector<lm2DVertex>& in, bool alongX, double limit, bool keepBelow) {
        std::vector<lm2DVertex> out;
        auto coordinate = [alongX](const lm2DVertex& v) { return static_cast<double>(alongX ? v.x : v.y); };
        auto inside = [&](const lm2DVertex& v) { return keepBelow ? coordinate(v) <= limit : coordinate(v) >= limit; };
        // Walking the edges in order keeps the outline's direction, so the next side can work on
        // the result. An empty list skips the loop and with it the modulo by zero.
        for (size_t i = 0; i < in.size(); ++i) {
            const lm2DVertex& from = in[i];
            const lm2DVertex& to = in[(i + 1) % in.size()];
            if (inside(from))
                out.push_back(from);
            if (inside(from) != inside(to)) {
                // The two ends lie on different sides, so the divisor is not zero. An edge from x
                // -10 to 30 cut at 0 gives t = 0.25, and a u running from 0 to 1 becomes 0.25.
                const double t = (limit - coordinate(from)) / (coordinate(to) - coordinate(from));
                auto along = [t](float a, float b) { return static_cast<float>(a + t * (static_cast<double>(b) - a)); };
                lm2DVertex cut{along(from.x, to.x), along(from.y, to.y), along(from.u, to.u), along(from.v, to.v)};
                (alongX ? cut.x : cut.y) = static_cast<float>(limit);
                out.push_back(cut);
            }
        }
        return out;
    };
    std::vector<lm2DVertex> result = clip(vertices, true, rect.left, false);
    result = clip(result, true, rect.right, true);
    result = clip(result, false, rect.top, false);
    return clip(result, false, rect.bottom, true);
}

std::vector<POINT> VerticesToPoints(const std::vector<lm2DVertex>& vertices)
{
    std::vector<POINT> points;
    points.reserve(vertices.size());
    for (const lm2DVertex& v : vertices)
        points.push_back(POINT{static_cast<LONG>(v.x), static_cast<LONG>(v.y)});
    return points;
}

float PolygonArea(const PointF* points, int count)
{
    float sum = 0;
    for (int i = 0; i + 1 < count; ++i)
        sum += points[i].x * points[i + 1].y - points[i].y * points[i + 1].x;
    // The sign of the sum only tells the direction of the outline, so it is dropped.
    return std::fabs(sum) / 2;
}

bool IsAxisRectangle(const PointF* p, int count)
{
    if (count != 5)
        return false;
    // The first edge may be vertical or horizontal, hence two patterns. Coordinates must match
    // exactly, and the fifth point is not compared.
    return (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y) ||
           (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x);
}

bool LineIntersection(PointF a, PointF b, PointF c, PointF d, PointF& out)
{
    const float denominator = (a.x - b.x) * (c.y - d.y) - (c.x - d.x) * (a.y - b.y);
    if (std::fabs(denominator) < kGeometryTolerance)
        return false;
    if (std::fabs(a.x - b.x) < kGeometryTolerance) {
        // The first line is vertical: the second one's y at x = a.x.
        const float t = (a.x - c.x) / (d.x - c.x);
        // The denominator test above has already refused a vertical second line, so d.x - c.x can
        // divide.
        out = PointF{a.x, c.y + t * (d.y - c.y)};
        return true;
    }
    const float cross1 = a.x * b.y - a.y * b.x, cross2 = c.x * d.y - c.y * d.x;
    out = PointF{(cross1 * (c.x - d.x) - (a.x - b.x) * cross2) / denominator,
                 (cross1 * (c.y - d.y) - (a.y - b.y) * cross2) / denominator};
    return true;
}

bool IsPointOnSegment(PointF a, PointF b, PointF p)
{
    // The cross product grows with the segment's length, so a long segment tolerates less sideways
    // distance than a short one.
    if (std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) >= kGeometryTolerance)
        return false;
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

void MirrorX(PointF* points, int count, float& sum, bool recompute)
{
    // Without recompute the caller's sum is reused, which mirrors several outlines about one axis.
    // For x from 1 to 4 the sum is 5, so 1 becomes 4.
    if (recompute) {
        const BoxF box = BoundingBoxF(points, count);
        sum = box.minX + box.maxX;
    }
    for (int i = 0; i < count; ++i)
        points[i].x = sum - points[i].x;
}

}  // namespace fliesen
