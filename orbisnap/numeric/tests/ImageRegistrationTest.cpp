#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/CtvImageRegistration.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

// A colour image of broad texture (detail of tens of pixels, so that the least squares see the
// offset from afar) and its copy moved by the rigid motion (tx, ty, alpha): the second image at
// u = cos(a) x + sin(a) y + tx, v = -sin(a) x + cos(a) y + ty shows what the first shows at (x, y).
double Broad(double x, double y)
{
    return 128 + 50 * std::sin(0.09 * x + 0.05 * y) + 40 * std::cos(0.07 * y - 0.04 * x + 0.5)
        + 20 * std::sin(0.13 * (x + y));
}

std::unique_ptr<ColorImage> MovedCopy(int size, double tx, double ty, double alpha)
{
    return RenderColor(size, size, [=](double u, double v) {
        // Invert the motion: (x, y) = R^T ((u, v) - t).
        const double du = u - tx, dv = v - ty;
        return Broad(std::cos(alpha) * du - std::sin(alpha) * dv, std::sin(alpha) * du + std::cos(alpha) * dv);
    });
}

TEST(CtvImageRegistration, SampleRegionLeavesATenthAndWhatTheStartMovesOut)
{
    struct Case {
        int size;
        double tx0;
        bool registered;
        int x0, x1, m;
    };
    const Case cases[] = {
        {100, 0.0, true, 10, 90, 6400},
        {12, 0.0, false, 1, 10, 81},
        {200, -5.7, true, 25, 180, 155 * 160},
        {200, 3.9, true, 20, 177, 157 * 160},
    };
    for (const Case& c : cases) {
        const auto image = RenderColor(c.size, c.size, Broad);
        CtvImageRegistration registration(*image, *image);
        EXPECT_EQ(registration.Register(c.tx0, false, 0.0, false, 0.0, false), c.registered) << c.size << " " << c.tx0;
        EXPECT_EQ(registration.x0, c.x0) << c.size << " " << c.tx0;
        EXPECT_EQ(registration.x1, c.x1) << c.size << " " << c.tx0;
        if (c.registered) {
            EXPECT_EQ(registration.m, c.m) << c.size << " " << c.tx0;
        }
    }
}

TEST(CtvImageRegistration, RecoversAShiftAndATurn)
{
    const auto first = RenderColor(200, 200, Broad);
    const auto second = MovedCopy(200, 3.5, -2.25, 0.02);
    CtvImageRegistration registration(*first, *second);
    ASSERT_TRUE(registration.Register(0.0, true, 0.0, true, 0.0, true));
    EXPECT_NEAR(registration.tx, 3.5, 0.05);
    EXPECT_NEAR(registration.ty, -2.25, 0.05);
    EXPECT_NEAR(registration.alpha, 0.02, 0.001);
    EXPECT_LT(registration.averageResidual, 6.0);  // about a unit of rounding per channel
    EXPECT_EQ(registration.txFree, 1.0);

    // Again on the same object: the same result.
    const double tx = registration.tx;
    ASSERT_TRUE(registration.Register(0.0, true, 0.0, true, 0.0, true));
    EXPECT_EQ(registration.tx, tx);
}

TEST(CtvImageRegistration, FixedParametersKeepTheirValues)
{
    const auto first = RenderColor(200, 200, Broad);
    const auto second = MovedCopy(200, 3.0, -2.0, 0.0);
    CtvImageRegistration registration(*first, *second);
    ASSERT_TRUE(registration.Register(3.0, false, 0.0, true, 0.0, true));
    EXPECT_EQ(registration.tx, 3.0);
    EXPECT_EQ(registration.txFree, 0.0);
    EXPECT_NEAR(registration.ty, -2.0, 0.05);
    EXPECT_NEAR(registration.alpha, 0.0, 0.001);

    // With nothing free the residuals of the given motion are evaluated once.
    ASSERT_TRUE(registration.Register(3.0, false, -2.0, false, 0.0, false));
    EXPECT_EQ(registration.tx, 3.0);
    EXPECT_EQ(registration.ty, -2.0);
    CtvMatrix33 t;
    registration.BuildTransform(nullptr, t);
    std::vector<double> residuals(static_cast<size_t>(registration.m));
    const double sum = registration.ComputeResiduals(t, residuals.data());
    EXPECT_NEAR(registration.averageResidual, sum / registration.m, 1e-12);
    EXPECT_LT(registration.averageResidual, 3.0);
    CtvImageRegistration wrong(*first, *second);
    ASSERT_TRUE(wrong.Register(0.0, false, 0.0, false, 0.0, false));
    EXPECT_GT(wrong.averageResidual, 5 * registration.averageResidual);
}

TEST(CtvImageRegistration, ResidualsOfPixelsMovedOutsideAreZeroAndTheLastColumnIsReadAlone)
{
    ColorImage first(20, 20, true);
    ColorImage second(20, 20, true);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            first.Row(r)[c] = CtvColor(100, 100, 100);
            second.Row(r)[c] = CtvColor(static_cast<unsigned char>(10 * c), 0, 0);
        }
    CtvImageRegistration registration(first, second);
    ASSERT_TRUE(registration.Register(0.0, false, 0.0, false, 0.0, false));  // region 2..17, m 256
    ASSERT_EQ(registration.m, 256);
    std::vector<double> residuals(256);
    // Moved by 17 columns: region column x lands on x + 17, inside only for x = 2 (u = 19, the
    // last column, read alone).
    registration.tx = 17.0;
    CtvMatrix33 t;
    registration.BuildTransform(nullptr, t);
    registration.ComputeResiduals(t, residuals.data());
    EXPECT_EQ(residuals[0], (190.0 - 100.0) + 100.0 + 100.0);
    EXPECT_EQ(residuals[1], 0.0);
}

TEST(CtvImageRegistration, RefusesImagesOfDifferentSizesAndStartsThatAreNotNumbers)
{
    const auto first = RenderColor(100, 100, Broad);
    const auto other = RenderColor(100, 90, Broad);
    CtvImageRegistration mismatched(*first, *other);
    EXPECT_FALSE(mismatched.Register(0.0, true, 0.0, true, 0.0, true));
    CtvImageRegistration registration(*first, *first);
    EXPECT_FALSE(registration.Register(0.0, true, 0.0, true, std::numeric_limits<double>::quiet_NaN(), true));
}

}  // namespace
