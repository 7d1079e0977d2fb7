// One corner found by the Harris detector, and the detector's ordered map of them.
#pragma once

#include <cstdint>
#include <map>

struct CtvHarrisPoint {
    double x;  // column, 0 at the left column
    double y;  // row, 0 at the top row
    double response;  // the Harris response at the integer maximum
};

// Point id -> corner. Ids come from a counter the caller owns, so they grow in the order the
// maxima were found: row by row from the top, by increasing column within a row.
using CtvHarrisPointMap = std::map<int32_t, CtvHarrisPoint>;
