// The settings of a correlation matching and the record of what it found.
#pragma once

#include <cstdint>

struct CorrelationParams {
    int32_t searchRadius;  // S: offsets -S .. S pixels are tried in both directions, in A's frame
    int32_t halfWindow;  // n: the correlation window is (2n + 1) x (2n + 1) pixels
    float minScore;  // a point matches only when its best correlation is strictly greater
    // The best offset refined below a pixel by a quadratic through its neighbours' scores (see
    // RefinedOffset); whole pixels otherwise.
    bool subPixel = false;
};

struct PointMatchStats {
    int32_t matched;  // points with a position in the output set
    int32_t lowScore;  // window fitted, best correlation not above minScore
    int32_t rejected;  // window outside A, neighbourhood not inside B, or orientation reversed
    float meanScore;  // mean correlation of the matched points, 0 when none matched
};
