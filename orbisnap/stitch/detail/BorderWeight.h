// How much a shot's pixel weighs where shots overlap: it falls to 0 towards each border of the
// shot, across and down alike, so that a shot fades out evenly over the whole overlap with its
// neighbour. The smaller of the four distances would fade it within a few columns near its top
// and bottom rows, where the vertical distance is short: a difference of exposure between two
// neighbours then shows there as a hard edge down the panorama.
#pragma once

#include <algorithm>

// The product of the distances (pixels) to the nearer side and to the nearer end of a shot of
// width x height at position (x, y).
inline double BorderWeight(double x, double y, double width, double height)
{
    return std::min(x, width - x) * std::min(y, height - y);
}
