/*
 * Turns the hard edge of an 8-bit gray mask into a Gaussian falloff. CtvImageApplyMaskPolygons
 * closes the polygons and hands them to FeatherMask, which rasterises their segments, stores exact
 * offsets in the pixels around them and lets Propagate spread those offsets over a window. The
 * offsets then become distances, and the distances become mask values. Seeding has to come before
 * propagation, which only passes on what a neighbour already holds.
 */
#include "MaskFeathering.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "CtvImageT.h"

namespace {

constexpr float kUnreached = FLT_MAX;  // offsets of a pixel no outline has reached yet
constexpr float kFarAway = 1000000.0f;  // the distance of pixels outside the window

// Offsets to the nearest outline point found so far, per pixel.
struct Offsets {
    Offsets(int w, int h)
        : width(w), dx(static_cast<size_t>(w) * static_cast<size_t>(h), kUnreached),
          dy(static_cast<size_t>(w) * static_cast<size_t>(h), kUnreached)
    {
    }
    size_t At(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
    double SquaredLength(size_t i) const { return double(dx[i]) * dx[i] + double(dy[i]) * dy[i]; }
    // Takes the candidate when it is strictly nearer.
    void Offer(size_t i, float x, float y)
    {
        // The squares are taken in double because FLT_MAX squared overflows a float. An unreached
        // neighbour changes nothing here: FLT_MAX + 1 is still FLT_MAX as a float, and equal
        // lengths do not win.
        if (double(x) * x + double(y) * y < SquaredLength(i)) {
            dx[i] = x;
            dy[i] = y;
        }
    }

    int width;
    // Both offsets are magnitudes without a sign, so a step away from the outline adds 1 whatever
    // its direction.
    std::vector<float> dx;
    std::vector<float> dy;
};

// The two passes over the window [x0, x1) x [y0, y1): from the row above (then below), then
// along the row both ways.
void Propagate(Offsets& o, int x0, int y0, int x1, int y1)
{
    // Row `from` must already hold its values for this pass. Offsets (0.5, 1) there are offered as
    // (0.5, 2) to the pixel in the same column and as (1.5, 2) to the diagonal ones.
    auto sweepRow = [&](int r, int from) {
        for (int c = x0; c < x1; ++c) {
            const size_t i = o.At(c, r);
            const size_t n = o.At(c, from);
            o.Offer(i, o.dx[n], o.dy[n] + 1);
            if (c > x0)
                o.Offer(i, o.dx[n - 1] + 1, o.dy[n - 1] + 1);
            if (c < x1 - 1)
                o.Offer(i, o.dx[n + 1] + 1, o.dy[n + 1] + 1);
        }
        // Updates in place, so one pass can carry an offset along the whole row; the loop after it
        // does the same leftwards.
        for (int c = x0 + 1; c < x1; ++c) {
            const size_t i = o.At(c, r);
            o.Offer(i, o.dx[i - 1] + 1, o.dy[i - 1]);
        }
        for (int c = x1 - 2; c >= x0; --c) {
            const size_t i = o.At(c, r);
            o.Offer(i, o.dx[i + 1] + 1, o.dy[i + 1]);
        }
    };
    for (int r = y0 + 1; r < y1; ++r)
        sweepRow(r, r - 1);
    for (int r = y1 - 2; r >= y0; --r)
        sweepRow(r, r + 1);
}

}  // namespace

bool CtvImageApplyMaskPolygons(CtvImage& mask, int mode, double sigma, const std::vector<FeatherOutline>& polygons)
{
    // The type check is what makes the cast to the gray image below valid.
    if (mode != 0 || mask.GetPixelType() != CtvImage::kGray8)
        return false;
    std::vector<FeatherOutline> outlines;
    outlines.reserve(polygons.size());
    for (const FeatherOutline& polygon : polygons) {
        if (polygon.empty())
            continue;
        // The closing node goes onto a copy, so the caller's polygon stays as it was. A polygon of
        // one node becomes a segment without length, which still seeds the pixels around it.
        outlines.push_back(polygon);
        outlines.back().push_back(polygon.front());
    }
    FeatherMask(static_cast<CtvImageT<CtvGrayT<unsigned char>>&>(mask), sigma, outlines);
    return true;
}

double GaussianWeight(double d, double sigma) { return std::exp(-d * d / (2 * sigma * sigma)); }

CtvVect2<double> ClosestPointOnSegment(const CtvPoint& a, const CtvPoint& b, const CtvVect2<double>& p)
{
    const CtvVect2<double> start(a.x, a.y);
    const CtvVect2<double> along(double(b.x) - a.x, double(b.y) - a.y);
    const double length2 = along.Dot(along);
    if (length2 == 0)
        return start;
    // Position of the projection of P along AB, 0 at A and 1 at B. For A (0, 0), B (10, 0) and P
    // (3, 4) it is 30 / 100 = 0.3, which gives the point (3, 0).
    const double t = along.Dot(p - start) / length2;
    if (t < 0)
        return start;
    if (t > 1)
        return CtvVect2<double>(b.x, b.y);
    return start + along * t;
}

void RasteriseLine(int x0, int y0, int x1, int y1, std::vector<CtvPoint>& points)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool alongX = dx >= dy;
    const int major = alongX ? dx : dy;
    const int minor = alongX ? dy : dx;
    int x = x0, y = y0;
    // The error stays within 0..major-1 between steps, so exactly `minor` of the steps also move
    // the other axis and the line ends on (x1, y1). From (0, 0) to (5, 2) it starts at 2 and the
    // points are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2), (5, 2).
    int error = major / 2;
    points.emplace_back(x, y);
    for (int step = 0; step < major; ++step) {
        error -= minor;
        const bool minorStep = error < 0;
        if (minorStep)
            error += major;
        if (alongX) {
            x += sx;
            y += minorStep ? sy : 0;
        } else {
            y += sy;
            x += minorStep ? sx : 0;
        }
        points.emplace_back(x, y);
    }
}

void FeatherMask(CtvImageT<CtvGrayT<unsigned char>>& mask, double sigma, const std::vector<FeatherOutline>& outlines)
{
    const int w = mask.GetWidth();
    const int h = mask.GetHeight();
    const bool anyNode = std::any_of(outlines.begin(), outlines.end(), [](const FeatherOutline& o) { return !o.empty(); });
    // Written as !(sigma > 0) so that a NaN sigma is turned away too.
    if (!anyNode || !(sigma > 0) || w <= 0 || h <= 0)
        return;

    std::vector<float> distance(static_cast<size_t>(w) * static_cast<size_t>(h), kFarAway);
    Offsets offsets(w, h);

    // Exact offsets in a 5 x 5 neighbourhood of every pixel of every segment.
    std::vector<CtvPoint> line;
    for (const FeatherOutline& outline : outlines)
        for (size_t k = 1; k < outline.size(); ++k) {
            const CtvPoint& a = outline[k - 1];
            const CtvPoint& b = outline[k];
            line.clear();
            RasteriseLine(a.x, a.y, b.x, b.y, line);
            for (const CtvPoint& p : line)
                for (int i = -2; i <= 2; ++i)
                    for (int j = -2; j <= 2; ++j) {
                        // Widened to 64 bits so that a node near the integer limits cannot
                        // overflow before the bounds test.
                        const int64_t x = int64_t{p.x} + j;
                        const int64_t y = int64_t{p.y} + i;
                        if (x < 0 || x >= w || y < 0 || y >= h)
                            continue;
                        const CtvVect2<double> pixel(static_cast<double>(x), static_cast<double>(y));
                        // Measured to the real segment, not to the rasterised pixel, so the seeds
                        // have subpixel precision. Where neighbourhoods overlap, Offer keeps the
                        // nearest result.
                        const CtvVect2<double> c = ClosestPointOnSegment(a, b, pixel);
                        offsets.Offer(offsets.At(static_cast<int>(x), static_cast<int>(y)),
                                      static_cast<float>(std::abs(c.x - pixel.x)), static_cast<float>(std::abs(c.y - pixel.y)));
                    }
        }

    // The window: the nodes' bounding box widened by 3 sigma + 1, inside the image.
    double minX = w, maxX = 0, minY = h, maxY = 0;
    for (const FeatherOutline& outline : outlines)
        for (const CtvPoint& node : outline) {
            minX = std::min<double>(minX, node.x);
            maxX = std::max<double>(maxX, node.x);
            minY = std::min<double>(minY, node.y);
            maxY = std::max<double>(maxY, node.y);
        }
    // At 3 sigma the weight is about 0.011, or 2 of 255 after truncation, so little is lost
    // beyond. With sigma 2 the reach is 7, and nodes from x = 10 to 20 give columns 3 to 26, x1
    // being exclusive.
    const double reach = 3 * sigma + 1;
    // Clamps before the conversion, since a double outside the range of int must not be cast to
    // it.
    auto clampTo = [](double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit))); };
    const int x0 = clampTo(std::trunc(minX - reach), w);
    const int y0 = clampTo(std::trunc(minY - reach), h);
    const int x1 = clampTo(std::trunc(maxX + reach), w);
    const int y1 = clampTo(std::trunc(maxY + reach), h);

    if (x0 < x1 && y0 < y1) {
        Propagate(offsets, x0, y0, x1, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = offsets.At(x, y);
                // A pixel still unreached has a length of FLT_MAX times the root of 2, too large
                // for a float, hence the cap. Its weight then comes out as 0.
                distance[i] = static_cast<float>(std::min<double>(std::sqrt(offsets.SquaredLength(i)), FLT_MAX));
            }
    }

    for (int y = 0; y < h; ++y) {
        unsigned char* row = reinterpret_cast<unsigned char*>(mask.Row(y));
        // The weight is at most 1, so the product fits a byte. At a distance of one sigma it is
        // 0.607, which stores 154.
        for (int x = 0; x < w; ++x)
            if (row[x] == 0)
                row[x] = static_cast<unsigned char>(255 * GaussianWeight(distance[offsets.At(x, y)], sigma));
    }
}
