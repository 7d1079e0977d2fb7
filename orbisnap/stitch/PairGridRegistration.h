// The registration of two shots from a homography that is already close (a rotation found by
// searching), for images whose feature points say little: a grid of windows over the first image,
// kept where the image is not flat, is matched by correlation into the second along the
// homography, a least-median fit of the homography keeps the matches that agree, and a second,
// narrow matching along the fitted homography gives the correspondences. On grass or sand, where
// every window looks like the next, the near homography is what tells the right partner.
#pragma once

#include <cstdint>
#include <optional>

#include "CtvPointMap.h"
#include "image/CtvGrayT.h"
#include "numeric/CtvMatrix33.h"

template <class P>
class CtvImageT;

struct CstGridRegistration {
    CtvMatrix33 homography;  // first image's pixels to the second's
    // Correspondences under one id each, from `firstId` down.
    CtvPointMap first, second;
};

// `near` maps the first image's pixels to the second's within a few pixels. None when too few
// windows match, or too few of them agree on one homography. Ids run down from `firstId`, 65,536
// of them at most.
std::optional<CstGridRegistration> RegisterPairByGrid(const CtvImageT<CtvGrayT<unsigned char>>& first,
    const CtvImageT<CtvGrayT<unsigned char>>& second, const CtvMatrix33& near, int32_t firstId);
