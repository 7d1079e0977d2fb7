// A check that two homographies between the same pair of images tell the same story.
#pragma once

#include <cstdint>
#include <map>

#include "core/CtvVect2.h"

class CtvMatrix33;

// Maps every point of the set (point id -> position) through h1 and h2. The result is true when at
// least one point lands inside the width x height image under both and the mean squared distance
// between its two images, over those points, is below 225 (15 pixels).
bool HomographiesAgree(const CtvMatrix33& h1, const CtvMatrix33& h2,
    const std::map<int32_t, CtvVect2<double>>& points, int32_t width, int32_t height);
