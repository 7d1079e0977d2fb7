// The polylines of a drawing, as the import calls hand them out.
#pragma once

#include <cstdint>
#include <vector>

struct DxfDrawing {
    std::vector<float> points;      // x, y of every point, polyline after polyline
    std::vector<int32_t> indices;   // per polyline: the positions of its first and last point's x
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // extent of `points`; 0 without points
};
