/*
 * Converts between longitude and latitude in radians and direction vectors, with z as the polar
 * axis.
 */
#include "LonLat.h"

#include <cmath>

namespace {

constexpr double kSinglePrecisionPi = 3.1415927410125732;

}  // namespace

CtvVect3<double> LonLatToDirection(double lon, double lat)
{
    const double c = std::cos(lat);
    return CtvVect3<double>(c * std::cos(lon), c * std::sin(lon), std::sin(lat));
}

CtvVect2<double> DirectionToLonLat(double x, double y, double z)
{
    const double lat = std::atan(z / std::sqrt(x * x + y * y));
    double lon = std::atan(y / x);  // ±π/2 for x = 0
    // The arctangent covers only the half plane x > 0, so a negative x needs half a turn more.
    if (x < 0)
        lon += y > 0 ? kSinglePrecisionPi : -kSinglePrecisionPi;
    return CtvVect2<double>(lon, lat);
}
