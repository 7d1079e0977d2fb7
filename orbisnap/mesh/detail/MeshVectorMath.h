// Vector helpers of the mesh code (private to this folder).
#pragma once

#include <cmath>

#include "numeric/CtvVect3.h"

inline double Length(const CtvVect3<double>& v)
{
    return std::sqrt(v.Dot(v));
}

// v scaled to unit length; the zero vector when v has no usable length (zero, underflowing or not
// finite), so that a degenerate face or edge never spreads NaN through the normals.
inline CtvVect3<double> NormalizedOrZero(const CtvVect3<double>& v)
{
    const double length = Length(v);
    if (!(length > 0) || !std::isfinite(length))
        return CtvVect3<double>();
    return v * (1 / length);
}

// True when every coordinate is a finite number.
inline bool IsFinitePoint(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
