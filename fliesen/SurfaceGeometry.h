// What the host needs to build an area of a plan image as 3D surfaces: the area's outline, or its
// triangulated pieces centred on themselves with outline-edge marks and texture coordinates, each
// followed by the matrix that takes the element's 3D frame back into the piece's plane; the number
// of host faces that makes; and the text of the area for the host's property page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fliesen/Geometry.h"

namespace fliesen {

struct PlanArea;

// One 20-byte element of the host's surface array.
struct SurfaceElement {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
};
static_assert(sizeof(SurfaceElement) == 20, "the host's array holds five singles an element");

// The element's reference points as the host passes them in elements 0 and 1: a wall's start
// and end, or a floor's or ceiling's base and (in z1) the ceiling height.
struct SurfaceFrame {
    float x0 = 0, y0 = 0, z0 = 0;
    float x1 = 0, y1 = 0, z1 = 0;
};

// Element keys with a frame of their own; other faces keep the plan's coordinates.
constexpr uint32_t kElementWall = 1;
constexpr uint32_t kElementCeiling = 2;  // its plan x was mirrored about the mirror sum
constexpr uint32_t kElementFloor = 4;

// The closed outline: a and b the points' plan coordinates.
std::vector<SurfaceElement> OutlineElements(const PlanArea& area);

// Per piece: one element per triangle vertex (a, b relative to the piece's centre, c 1 for a
// vertex that starts an outline edge, d, e texture coordinates in cell repeats), a separator
// (c = -1) and four matrix rows. `mirrorSum` is the ceiling's min x + max x. False for a wall
// without length, whose frame has no direction.
bool PieceElements(const PlanArea& area, uint32_t elementKey, const SurfaceFrame& frame, float mirrorSum,
                   std::vector<SurfaceElement>& elements);

// Host faces of the area: two per triangle and one per outline edge.
int32_t CountSurfaceFaces(const PlanArea& area);

// The inverse of a 4 x 4 matrix (rows one after another) by cofactors; false, with `inverse`
// untouched, when the absolute determinant is below 1e-15.
bool InvertByCofactors(const double matrix[16], double inverse[16]);

struct BereichDescription {
    std::string text;  // "Rechteck (%.2fm x %.2fm)" or "%d-eckiges Polygon"
    double area = 0;   // square metres
};
// An axis-parallel rectangle (four corners and the closing point) by its side lengths, any other
// outline by its corner count and shoelace area.
BereichDescription DescribeBereich(const std::vector<PointF>& outline);

// A number with two decimals and a decimal point, whatever the process locale.
std::string FormatTwoDecimals(double value);

}  // namespace fliesen
