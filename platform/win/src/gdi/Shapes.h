// Scan conversion of figures into pixel sets, with GDI's sampling: a pixel belongs to a filled
// figure when its top-left corner lies inside, right and bottom edges excluded.
//
// Coordinates are 64-bit; every function builds only the rows and columns inside `window`, so
// figures near the 32-bit limits cost no more than their visible part.
#pragma once

#include <cstdint>
#include <vector>

#include "PixelRegion.h"

namespace win::gdi {

struct Point64 {
    int64_t x;
    int64_t y;
};

struct Rect64 {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
    Rect64 Normalized() const;
    Rect64 Inset(int64_t d) const { return Rect64{left + d, top + d, right - d, bottom - d}; }
    bool Empty() const { return left >= right || top >= bottom; }
};

// The ellipse inscribed in `box` (its pixels touch all four inner edges of the box).
PixelRegion EllipseRegion(const Rect64& box, const RECT& window);
// `box` with its corners rounded by quarters of an ellipseWidth x ellipseHeight ellipse.
PixelRegion RoundRectRegion(const Rect64& box, int64_t ellipseWidth, int64_t ellipseHeight, const RECT& window);
// Polygons closed implicitly; `winding` selects the non-zero rule, else even-odd.
PixelRegion PolygonRegion(const std::vector<Point64>& points, const std::vector<int>& counts, bool winding,
                          const RECT& window);
// The pixels within width/2 of the segments joining the points (round ends and joins).
PixelRegion ThickPolylineRegion(const std::vector<Point64>& points, int width, const RECT& window);

struct PointD {
    double x;
    double y;
};
// What a geometric pen `width` wide covers along the polyline: its segments, its two ends capped
// (PS_ENDCAP_ROUND, _SQUARE or _FLAT) and its corners joined (PS_JOIN_ROUND, _BEVEL or _MITER, a
// mitre longer than `miterLimit` times the width being bevelled). A closed line also joins its last
// point to its first, and has no ends.
PixelRegion GeometricStrokeRegion(const std::vector<PointD>& points, int width, int endCap, int join, bool closed,
                                  double miterLimit, const RECT& window);
// The pixels of `region` whose direction from the centre lies counterclockwise (on screen) from the
// direction of `start` to that of `end`; the whole region when both directions coincide.
PixelRegion SectorOf(const PixelRegion& region, double centreX, double centreY, Point64 start, Point64 end);
// The pixels of `region` on the far side of the chord from `start` to `end` (the side the arc
// between them lies on, counterclockwise), the chord itself included.
PixelRegion SegmentOf(const PixelRegion& region, Point64 start, Point64 end);
// The region's pixels that touch a pixel outside it (4-neighbourhood): a one-pixel outline.
PixelRegion Border(const PixelRegion& region);

// The pixels of a one-pixel line from `from` to `to`, the last one excluded, in drawing order.
template <class Visit>
void ForEachLinePixel(Point64 from, Point64 to, const RECT& window, Visit&& visit);

}  // namespace win::gdi

#include "ShapesLine.inl"
