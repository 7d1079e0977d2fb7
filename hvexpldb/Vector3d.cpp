/*
 * Divides, measures and normalizes vectors, with one shared threshold deciding what counts as
 * zero.
 */
#include "hvexpldb/Vector3d.h"

#include <cmath>
#include <stdexcept>

double SnapToZero(double value) { return value <= -1e-6 || value >= 1e-6 ? value : 0.0; }

Vector3d Vector3d::operator/(double divisor) const
{
    if (SnapToZero(divisor) == 0)
        throw std::domain_error("Vektordivision durch 0");
    return {x / divisor, y / divisor, z / divisor};
}

double Vector3d::Length() const { return SnapToZero(std::sqrt(x * x + y * y + z * z)); }

Vector3d Vector3d::Normalized() const
{
    // Length has already snapped tiny values to 0, so the exact comparison suffices and the
    // division is by 1e-6 or more.
    const double length = Length();
    return length == 0 ? Vector3d() : Vector3d(x / length, y / length, z / length);
}
