#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/CtvHistogram2D.h"

namespace {

// A grid of 10 x 10 bins of 10 units from -50 to 50 on each axis.
CtvHistogram2D Grid() { return CtvHistogram2D(-50, 50, 10, -50, 50, 10); }

TEST(CtvHistogram2D, PointsOutsideAreClampedIntoTheBorderBins)
{
    struct Case {
        double x, y;
        bool inside;
        double peakX, peakY;  // where the point's bin gathers it: the mean of a lone point is itself
    };
    const Case cases[] = {
        {-50, -50, true, -50, -50},  // the minimum is inside
        {50, 0, false, 50, 0},  // the maximum is outside, in the last column
        {0, 49.999, true, 0, 49.999},
        {-1e9, 3, false, -1e9, 3},
        {7, 1e12, false, 7, 1e12},
    };
    for (const Case& c : cases) {
        CtvHistogram2D histogram = Grid();
        EXPECT_EQ(histogram.Add(c.x, c.y), c.inside) << c.x << ", " << c.y;
        int count = 0;
        double x = 0, y = 0;
        EXPECT_TRUE(histogram.GetPeak(count, x, y));
        EXPECT_EQ(count, 1);
        EXPECT_EQ(x, c.peakX);
        EXPECT_EQ(y, c.peakY);
    }

    // Far outside on the left and a point of the first column share one bin.
    CtvHistogram2D histogram = Grid();
    histogram.Add(-1e9, -45);
    histogram.Add(-45, -45);
    histogram.Add(20, 20);
    int count = 0;
    double x = 0, y = 0;
    EXPECT_TRUE(histogram.GetPeak(count, x, y));
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(x, (-1e9 - 45) / 2);
    EXPECT_DOUBLE_EQ(y, -45);
    // Not a number counts in the first bin, outside.
    EXPECT_FALSE(histogram.Add(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(histogram.GetSampleCount(), 4);
}

TEST(CtvHistogram2D, PeakIsTheDensestBinAndTiesReportTheFirst)
{
    CtvHistogram2D histogram = Grid();
    for (const auto& [x, y] : {std::pair{12.0, 31.0}, {14.0, 33.0}, {-20.0, 5.0}, {-12.0, 9.0}, {40.0, -40.0}}) {
        EXPECT_TRUE(histogram.Add(x, y));
    }
    int count = 0;
    double x = 0, y = 0;
    // Bins (3, 5) and (6, 8) both hold two points: (3, 5) comes first in index order.
    EXPECT_FALSE(histogram.GetPeak(count, x, y));
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(x, -16);
    EXPECT_DOUBLE_EQ(y, 7);

    histogram.Add(13, 35);
    EXPECT_TRUE(histogram.GetPeak(count, x, y));
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(x, 13);
    EXPECT_DOUBLE_EQ(y, 33);
}

TEST(CtvHistogram2D, WithoutPointsEveryBinTiesAtZero)
{
    CtvHistogram2D histogram = Grid();
    int count = -1;
    double x = 0, y = 0;
    EXPECT_FALSE(histogram.GetPeak(count, x, y));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(y));

    CtvHistogram2D single(0, 1, 1, 0, 1, 1);
    EXPECT_TRUE(single.GetPeak(count, x, y));
}

TEST(CtvHistogram2D, StitchingVotesOverHalfAnImageAroundIt)
{
    // 20 bins from -(w / 2) to 3w / 2, as the automatic stitching counts placements.
    const int w = 641, h = 479;
    CtvHistogram2D histogram(-(w / 2), (3 * w) / 2, 20, -(h / 2), (3 * h) / 2, 20);
    EXPECT_TRUE(histogram.Add(-320, -239));
    EXPECT_FALSE(histogram.Add(-321, 0));
    EXPECT_TRUE(histogram.Add(960.9, 717.9));
    EXPECT_FALSE(histogram.Add(961, 0));
}

}  // namespace
