// Comparisons of the scene's vectors and matrices within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "numeric/CtvVect3.h"
#include "scene/CsgMatrix44.h"

namespace scenetest {

// Compares two vectors by component and two matrices by their sixteen elements, within an absolute
// tolerance; the checks are non-fatal, so one call reports each value that differs, with the index
// for matrices.
inline void ExpectNear(const CtvVect3<double>& a, const CtvVect3<double>& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

inline void ExpectNear(const CsgMatrix44& a, const CsgMatrix44& b, double tolerance, const std::string& what = "")
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << what << " element " << i;
}

}  // namespace scenetest
