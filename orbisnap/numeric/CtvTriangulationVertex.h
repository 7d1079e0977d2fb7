// A point of a Delaunay triangulation: its position and the caller's id (0 for the infinite
// vertices, whose coordinates are their directions).
#pragma once

#include <cstdint>

struct CtvTriangulationVertex {
    double x;
    double y;
    int32_t id;
};
