/*
 * Checks a solver that finds the rotation carrying one list of directions onto another. The first
 * test turns four directions by a known matrix and expects that matrix back; the second passes
 * lists that cannot fix a rotation and expects a refusal. The result is preset to nines there, so
 * a refused call that wrote to it would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stitch/ComputeRotationFromDirections.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/tests/support/ExpectMatrixNear.h"

namespace {

using Vect = CtvVect3<double>;

// Sentinel output: a failure must leave it as it was.
const CtvMatrix33 kUntouched(9, 9, 9, 9, 9, 9, 9, 9, 9);

TEST(ComputeRotationFromDirections, RecoversAKnownRotationFromExactPairs)
{
    // 30 degrees about the vertical (y) axis, written out independently of the library.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const CtvMatrix33 turn(c, 0, s, 0, 1, 0, -s, 0, c);
    const std::vector<Vect> a = {{1, 0, 0}, {0, 1, 0}, {0.3, -0.2, 2}, {-1, 0.5, 0.25}};
    std::vector<Vect> b;
    for (const Vect& v : a)
        b.push_back(turn * v);
    CtvMatrix33 r = kUntouched;
    ASSERT_TRUE(ComputeRotationFromDirections(a.data(), a.data() + a.size(), b.data(), r));
    ExpectMatrixNear(r, turn, 1e-9);

    // Identical lists give the identity.
    ASSERT_TRUE(ComputeRotationFromDirections(a.data(), a.data() + a.size(), a.data(), r));
    ExpectMatrixNear(r, CtvMatrix33(), 1e-12);
}

TEST(ComputeRotationFromDirections, RefusesTooFewOrParallelDirectionsLeavingTheOutputAlone)
{
    // All three are multiples of (1, 2, 3), by 1, 2 and -0.5, so they span one line and leave the
    // turn about it undetermined.
    const std::vector<Vect> parallel = {{1, 2, 3}, {2, 4, 6}, {-0.5, -1, -1.5}};
    const std::vector<Vect> others = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    CtvMatrix33 r = kUntouched;
    EXPECT_FALSE(ComputeRotationFromDirections(others.data(), others.data(), others.data(), r));
    EXPECT_FALSE(ComputeRotationFromDirections(others.data(), others.data() + 1, others.data(), r));
    EXPECT_FALSE(ComputeRotationFromDirections(parallel.data(), parallel.data() + 3, others.data(), r));
    ExpectMatrixNear(r, kUntouched, 0);
}

}  // namespace
