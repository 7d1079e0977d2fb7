// Element-by-element comparison of 3x3 matrices for the numeric and stitching tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "numeric/CtvMatrix33.h"

inline void ExpectMatrixNear(const CtvMatrix33& a, const CtvMatrix33& b, double tolerance, const std::string& what = "")
{
    const double x[9] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
    const double y[9] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x[i], y[i], tolerance) << what << " element " << i;
}
