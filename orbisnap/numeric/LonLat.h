// Directions and longitude/latitude on the viewing sphere. Longitude runs in the x-y plane from +x
// towards +y, latitude towards +z; both in radians.
#pragma once

#include "core/CtvVect2.h"
#include "CtvVect3.h"

// The unit direction (cos lat·cos lon, cos lat·sin lon, sin lat).
CtvVect3<double> LonLatToDirection(double lon, double lat);
// (lon, lat) of a direction. The longitude of a direction with x < 0 is moved by π rounded to
// single precision, so (−1, 0, 0) has longitude −3.1415927410125732, not π.
CtvVect2<double> DirectionToLonLat(double x, double y, double z);
