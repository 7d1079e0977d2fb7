// A mask faded out smoothly with the distance to its outlines.
#pragma once

#include <vector>

#include "core/CtvPoint.h"
#include "core/CtvVect2.h"

class CtvImage;
template <class P>
struct CtvGrayT;
template <class P>
class CtvImageT;

// An outline: nodes in pixel coordinates of the mask, taken in order as an open polyline (a
// closed outline repeats its first node at the end).
using FeatherOutline = std::vector<CtvPoint>;

// Every pixel of the mask that is 0 (outside) becomes 255 x GaussianWeight (its distance to the
// nearest outline segment, sigma), truncated; pixels that are not 0 keep their value. Distances
// are exact next to the segments and spread by propagation over a window 3 sigma + 1 beyond the
// bounding box of the nodes; outside pixels beyond the window become 0. Outlines without any
// node, or a sigma that is not positive, leave the mask as it is.
void FeatherMask(CtvImageT<CtvGrayT<unsigned char>>& mask, double sigma, const std::vector<FeatherOutline>& outlines);

// A shot's mask (8-bit gray) made into the mask the renderer blends with. `mode` 0, the only one,
// fades the outside (0) out with the distance to the outlines of the closed polygons, over sigma
// pixels (FeatherMask). Each polygon lists its nodes once; its closing edge is added here. False,
// leaving the image as it is, for another mode or a mask that is not 8-bit gray.
bool CtvImageApplyMaskPolygons(CtvImage& mask, int mode, double sigma, const std::vector<FeatherOutline>& polygons);

// exp(-d^2 / (2 sigma^2)).
double GaussianWeight(double d, double sigma);
// The point of segment AB nearest to P (A itself when the segment has no length).
CtvVect2<double> ClosestPointOnSegment(const CtvPoint& a, const CtvPoint& b, const CtvVect2<double>& p);
// Appends the pixels of the line from (x0, y0) to (x1, y1), both ends included: one a step along
// the longer axis, the other coordinate stepping by an integer error term.
void RasteriseLine(int x0, int y0, int x1, int y1, std::vector<CtvPoint>& points);
