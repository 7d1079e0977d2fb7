/*
 * Checks small geometry helpers against values worked out by hand: conversion between directions
 * and longitude/latitude, mapping a point through a homography, and the test whether two
 * homographies agree on a set of points. The cases concentrate on the edges, such as the half turn
 * in longitude, points whose w is 0 and point sets of which nothing can be counted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/CtvIdentity.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/HomographiesAgree.h"
#include "numeric/LonLat.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(LonLat, DirectionsConvertBothWays)
{
    struct Case {
        CtvVect3<double> direction;
        double lon, lat;
    };
    // For negative x a half turn is added when y is positive and subtracted otherwise, so y = 0
    // gives the negative end.
    const Case cases[] = {
        {{-1, 0, 0}, -3.1415927410125732, 0},  // π in single precision, and negative
        {{0, 1, 0}, kPi / 2, 0},
        {{1, 0, 1}, 0, kPi / 4},
        {{-1, 1, 0}, -kPi / 4 + 3.1415927410125732, 0},
        {{-1, -1, -1}, kPi / 4 - 3.1415927410125732, -std::atan(1 / std::sqrt(2.0))},
    };
    for (const Case& c : cases) {
        const CtvVect2<double> ll = DirectionToLonLat(c.direction.x, c.direction.y, c.direction.z);
        EXPECT_DOUBLE_EQ(ll.x, c.lon);
        EXPECT_NEAR(ll.y, c.lat, 1e-15);
        // And back, up to the length of the direction and the single-precision π.
        const CtvVect3<double> back = LonLatToDirection(ll.x, ll.y);
        const CtvVect3<double> unit = c.direction / std::sqrt(c.direction.Dot(c.direction));
        // Single-precision π is off by about 8.7e-8, which shows in x and y but stays under 1e-7.
        // Latitude does not use it, so z is held to 1e-15.
        EXPECT_NEAR(back.x, unit.x, 1e-7);
        EXPECT_NEAR(back.y, unit.y, 1e-7);
        EXPECT_NEAR(back.z, unit.z, 1e-15);
    }
}

TEST(CtvMatrix33, ApplyHomographyLeavesTheOutputOnTheHorizon)
{
    // At (5, 1) w is 1, giving (2 * 5 + 1, 3 * 1 - 1) = (11, 2).
    const CtvMatrix33 h(2, 0, 1, 0, 3, -1, 1, 0, -4);  // w = x − 4
    CtvVect2<double> out(7, 7);
    EXPECT_FALSE(CtvMatrix33::ApplyHomography(h, CtvVect2<double>(4, 9), out));
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 7);
    EXPECT_TRUE(CtvMatrix33::ApplyHomography(h, CtvVect2<double>(5, 1), out));
    EXPECT_EQ(out.x, 11);
    EXPECT_EQ(out.y, 2);
    // The address shows that a reference to the argument comes back, not a copy.
    EXPECT_EQ(&CtvIdentity(out), &out);
}

TEST(HomographiesAgree, MeanSquaredDistanceOfThePointsInsideDecides)
{
    const std::map<int32_t, CtvVect2<double>> points = {{1, {10, 10}}, {4, {50, 20}}, {9, {90, 70}}};
    const CtvMatrix33 identity;
    const CtvMatrix33 near(1, 0, 10, 0, 1, 0, 0, 0, 1);  // 10 pixels: 100 < 225
    const CtvMatrix33 far(1, 0, 16, 0, 1, 0, 0, 0, 1);  // 16 pixels: 256 >= 225
    const CtvMatrix33 away(1, 0, 500, 0, 1, 0, 0, 0, 1);  // every point leaves the image
    EXPECT_TRUE(HomographiesAgree(identity, identity, points, 100, 100));
    EXPECT_TRUE(HomographiesAgree(identity, near, points, 100, 100));
    EXPECT_FALSE(HomographiesAgree(identity, far, points, 100, 100));
    EXPECT_FALSE(HomographiesAgree(identity, away, points, 100, 100));
    // Without a single point to average, the answer is disagreement, even for equal homographies.
    EXPECT_FALSE(HomographiesAgree(identity, identity, {}, 100, 100));
    // A point on the second homography's horizon has no image and is not counted as (0, 0).
    const CtvMatrix33 horizon(1, 0, 0, 0, 1, 0, 1, 0, -10);  // w = x − 10
    // Counted as (0, 0), the point would be 10² + 10² = 200 away, below 225, and the two would
    // wrongly agree.
    EXPECT_FALSE(HomographiesAgree(identity, horizon, {{1, {10, 10}}}, 100, 100));
}

}  // namespace
