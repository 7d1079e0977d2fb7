// Small geometric routines of the engine's model and drawing: world points are single-precision
// metres, window points integer pixels.
#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

#include "HvRender/HvRender.h"
#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

constexpr float kRadiansPerDegree = static_cast<float>(std::numbers::pi / 180);

struct BoxF {
    float minX, minY, maxX, maxY;
};

// Starts from 1e20 and -1e20, so an empty list gives those values.
BoxF BoundingBoxF(const PointF* points, int count);
// Over integer points, starting from INT_MAX and INT_MIN.
RECT BoundingBoxI(const std::vector<POINT>& points);

// World point to window pixels, rotated by `angle` degrees and scaled; world y up becomes window
// y down.
POINT RotateScaleToWindow(PointF point, float angle, float dx, float dy, float sx, float sy);
void RotateScaleTranslate(int x, int y, float& outX, float& outY, float angle, float cx, float cy, float sx, float sy);
void TranslateVertices(std::vector<lm2DVertex>& vertices, float dx, float dy);
// Cuts a polygon to the rectangle (left to right, top to bottom, edges included), its texture
// coordinates taken along the cut edges; fewer than three vertices remain when nothing of it lies
// inside. A polygon far larger than the rectangle so reaches the rendering library with
// coordinates near the ones it draws at.
std::vector<lm2DVertex> ClipVerticesToRect(const std::vector<lm2DVertex>& vertices, const RECT& rect);
std::vector<POINT> VerticesToPoints(const std::vector<lm2DVertex>& vertices);

// Area of a closed outline (last point = first).
float PolygonArea(const PointF* points, int count);
// True only for a closed outline of five points that is an axis-parallel rectangle.
bool IsAxisRectangle(const PointF* points, int count);
// The crossing of the lines ab and cd; false for parallel lines.
bool LineIntersection(PointF a, PointF b, PointF c, PointF d, PointF& out);
// True when p lies on the segment ab, end points included.
bool IsPointOnSegment(PointF a, PointF b, PointF p);
// Mirrors every x about `sum` / 2; with `recompute` the sum becomes min(x) + max(x) first.
void MirrorX(PointF* points, int count, float& sum, bool recompute);

}  // namespace fliesen
