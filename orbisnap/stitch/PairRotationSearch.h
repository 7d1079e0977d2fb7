// A first relation between two shots taken from one point, for when their feature points give
// none (a lens far from the expected one, little texture): small copies of both images, their
// slow shading removed, are compared under every rotation about the optical centre on a grid of
// turns about the vertical axis, tilts and focal lengths, and the rotation under which the overlap
// correlates best is refined. It needs nothing but the images, so it is slow beside the feature
// points: a fraction of a second for a pair on one processor.
#pragma once

#include <vector>

#include "image/CtvGrayT.h"
#include "numeric/CtvMatrix33.h"

template <class P>
class CtvImageT;

struct CstRotationGuess {
    double focal = 0;  // in pixels of the given images
    CtvMatrix33 homography;  // pixels of the first image to those of the second
    double correlation = 0;  // of the overlap under the homography, on the small copies
};

// Searches fields of view from `widestDegrees` to `narrowestDegrees` across the first image's
// width; both images have the principal point at their centre. The best few rotations of distinct
// turns, best first; none when no rotation makes the images overlap by a fifth of the first with
// a clear correlation.
std::vector<CstRotationGuess> SearchPairRotation(const CtvImageT<CtvGrayT<unsigned char>>& first,
    const CtvImageT<CtvGrayT<unsigned char>>& second, double widestDegrees, double narrowestDegrees);
