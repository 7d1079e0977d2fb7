/*
 * Checks a least-squares minimiser, its covariance and default trace, and a per-thread random
 * generator against answers worked out beforehand. Small residual functions go in as callbacks;
 * the minimiser evaluates them repeatedly, writes the solution over the caller's start values and
 * returns 1 for success or 0 for failure. The callbacks carry no context argument, so those that
 * count calls, record iterates or track nesting depth share state through globals. The call
 * counter is zeroed before the runs that read it, and a nested run puts the depth back before the
 * outer one goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "numeric/CrtRandom.h"
#include "numeric/mini.h"
#include "numeric/miniMinpack.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Rosenbrock's valley as two residuals: 10(x1 - x0²) and 1 - x0; the minimum is (1, 1).
void RosenbrockResiduals(int32_t, int32_t, const double* x, double* f)
{
    f[0] = 10 * (x[1] - x[0] * x[0]);
    f[1] = 1 - x[0];
}
// Entry jac[i + j·m] is the derivative of residual i by x[j]: with m = 2, index 2 is that of f[0]
// by x[1], which is 10.
void RosenbrockColumnJacobian(int32_t m, int32_t, const double* x, double* jac)
{
    jac[0] = -20 * x[0];
    jac[1] = -1;
    jac[0 + m] = 10;
    jac[1 + m] = 0;
}
// The same four derivatives at jac[i·n + j], so the 10 moves to index 1 and the -1 to index 2.
// Handing this to the column-order entry point would supply the transpose.
void RosenbrockRowJacobian(int32_t, int32_t n, const double* x, double* jac)
{
    jac[0 * n + 0] = -20 * x[0];
    jac[0 * n + 1] = 10;
    jac[1 * n + 0] = -1;
    jac[1 * n + 1] = 0;
}

// y = 3·exp(-0.7·t) sampled without noise at t = 0, 0.5, ..., 4.5.
constexpr int kDecaySamples = 10;
void DecayResiduals(int32_t m, int32_t, const double* x, double* f)
{
    for (int i = 0; i < m; ++i) {
        const double t = 0.5 * i;
        f[i] = x[0] * std::exp(-x[1] * t) - 3 * std::exp(-0.7 * t);
    }
}

// A straight line through points with a fixed wobble, so that the fit leaves residuals.
constexpr int kLinePoints = 8;
double LineY(int i)
{
    // i % 3 cycles the wobble through -0.1, 0 and 0.1, giving 1.4, 1.75, 2.1 and then 2.15, which
    // no single straight line passes through.
    return 1.5 + 0.25 * i + ((i % 3) - 1) * 0.1;
}
void LineResiduals(int32_t m, int32_t, const double* x, double* f)
{
    for (int i = 0; i < m; ++i)
        f[i] = x[0] + x[1] * i - LineY(i);
}

int g_calls = 0;
void CountingResiduals(int32_t m, int32_t n, const double* x, double* f)
{
    ++g_calls;
    LineResiduals(m, n, x, f);
}

// exp(-x) has no minimum to converge on: every step keeps reducing the sum, so only the
// evaluation limit stops the run.
double g_lastTracedX = 0;
void DecayingForever(int32_t, int32_t, const double* x, double* f)
{
    ++g_calls;
    f[0] = std::exp(-x[0]);
}
void RecordX(int32_t, int32_t, const double* x, const double*, const double*)
{
    g_lastTracedX = x[0];
}

void NotANumber(int32_t m, int32_t, const double*, double* f)
{
    for (int i = 0; i < m; ++i)
        f[i] = NAN;
}

TEST(MiniMinimize, SolvesWithForwardDifferencesOrEitherJacobianLayout)
{
    struct Case {
        const char* name;
        miniJacobianFn jacobian;
        bool rowOrder;
    };
    const Case cases[] = {
        {"forward differences", nullptr, false},
        {"column-order Jacobian", RosenbrockColumnJacobian, false},
        {"row-order Jacobian", RosenbrockRowJacobian, true},
    };
    for (const Case& c : cases) {
        // x is start and result in one, so each case needs a fresh copy; a shared one would begin
        // the next case at the solution.
        double x[2] = {-1.2, 1};
        const int result = c.rowOrder ? miniMinimizeRowJacobian(2, 2, x, nullptr, nullptr, nullptr, RosenbrockResiduals,
                                            c.jacobian, nullptr, 0, 0)
                                      : miniMinimize(2, 2, x, nullptr, nullptr, nullptr, RosenbrockResiduals,
                                            c.jacobian, nullptr, 0, 0);
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_NEAR(x[0], 1, 1e-7) << c.name;
        EXPECT_NEAR(x[1], 1, 1e-7) << c.name;
    }

    double decay[2] = {1, 0.1};
    EXPECT_EQ(miniMinimize(kDecaySamples, 2, decay, nullptr, nullptr, nullptr, DecayResiduals, nullptr, nullptr, 0, 0),
        1);
    EXPECT_NEAR(decay[0], 3, 1e-7);
    EXPECT_NEAR(decay[1], 0.7, 1e-7);
}

TEST(MiniMinimize, WeightsScaleResidualsButNotTheSolutionWhenAllEqual)
{
    double plain[2] = {0, 0}, weighted[2] = {0, 0};
    double fPlain[kLinePoints], fWeighted[kLinePoints];
    // Weights multiply the residuals, not their squares: 2 doubles each returned residual and
    // quadruples the sum, whose minimum stays in place. A weight on the squares would scale the
    // residuals by √2 instead.
    std::vector<double> weights(kLinePoints, 2.0);
    ASSERT_EQ(miniMinimize(kLinePoints, 2, plain, nullptr, fPlain, nullptr, LineResiduals, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(miniMinimize(kLinePoints, 2, weighted, weights.data(), fWeighted, nullptr, LineResiduals, nullptr,
                  nullptr, 0, 0),
        1);
    EXPECT_NEAR(weighted[0], plain[0], 1e-9);
    EXPECT_NEAR(weighted[1], plain[1], 1e-9);
    for (int i = 0; i < kLinePoints; ++i)
        EXPECT_NEAR(fWeighted[i], 2 * fPlain[i], 1e-9) << i;
}

TEST(MiniMinimize, RefusesBadInputWithoutCallingAnything)
{
    double x[3] = {1, 2, 3};
    g_calls = 0;
    // Refused in turn: fewer residuals than unknowns, no unknowns, a negative count and a null
    // residual callback. The counter can watch only the first three, since the last has no
    // callback to count.
    EXPECT_EQ(miniMinimize(2, 3, x, nullptr, nullptr, nullptr, CountingResiduals, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(miniMinimize(2, 0, x, nullptr, nullptr, nullptr, CountingResiduals, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(miniMinimize(2, -1, x, nullptr, nullptr, nullptr, CountingResiduals, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(miniMinimize(4, 2, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(x[0], 1);
}

TEST(MiniMinimize, EndsOnTheEvaluationLimitWithTheLastIterate)
{
    double x[1] = {0};
    g_calls = 0;
    // Running out of evaluations still returns 1, so a caller can't read success as convergence.
    EXPECT_EQ(miniMinimize(1, 1, x, nullptr, nullptr, nullptr, DecayingForever, nullptr, RecordX, 0, 1), 1);
    // The limit without a Jacobian is 200·(n + 1) counted evaluations; MINPACK adds its first one.
    EXPECT_GE(g_calls, 200 * (1 + 1));
    EXPECT_LE(g_calls, 200 * (1 + 1) + 1);
    EXPECT_GT(x[0], 10);
    EXPECT_EQ(x[0], g_lastTracedX);  // the final trace sees what the caller gets
}

TEST(MiniMinimize, NonFiniteResidualsEndTheRunAsAFailure)
{
    double x[2] = {1, 1};
    EXPECT_EQ(miniMinimize(3, 2, x, nullptr, nullptr, nullptr, NotANumber, nullptr, nullptr, 0, 0), 0);
}

TEST(MiniMinimize, CovarianceOfALineFitIsTheScaledInverseNormalMatrix)
{
    double x[2] = {0, 0}, f[kLinePoints], covariance[4] = {};
    ASSERT_EQ(miniMinimize(kLinePoints, 2, x, nullptr, f, covariance, LineResiduals, nullptr, nullptr, 0, 0), 1);
    // s²·(XᵀX)⁻¹ with X = [1 i], computed by hand.
    double sumsq = 0, sx = 0, sxx = 0;
    // For i = 0 to 7 the sums are sx = 28 and sxx = 140, so det = 8·140 - 28² = 336, and s2
    // divides by 8 - 2 = 6.
    for (int i = 0; i < kLinePoints; ++i) {
        sumsq += f[i] * f[i];
        sx += i;
        sxx += double(i) * i;
    }
    const double s2 = sumsq / (kLinePoints - 2), det = kLinePoints * sxx - sx * sx;
    const double expected[4] = {s2 * sxx / det, -s2 * sx / det, -s2 * sx / det, s2 * kLinePoints / det};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(covariance[k], expected[k], 1e-7 * std::fabs(expected[k])) << k;

    // From a plain triangular factor: (RᵀR)⁻¹·sumsq/(m - n) for R = [2 1; 0 4], m = 4, sumsq = 2.
    const double r[4] = {2, 1, 0, 4};
    double fromR[4];
    // RᵀR = [4 2; 2 17] has determinant 64, and sumsq/(m - n) = 2/(4 - 2) = 1, so the result is
    // the bare inverse.
    ASSERT_EQ(miniCovarianceFromR(2, r, 4, 2.0, fromR), 1);
    const double inverseNormal[4] = {17.0 / 64, -1.0 / 32, -1.0 / 32, 1.0 / 16};  // (RᵀR)⁻¹
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(fromR[k], inverseNormal[k], 1e-15) << k;
}

TEST(MiniMinimize, SquareSystemSolvesButReportsThatNoCovarianceExists)
{
    // With m = n the divisor m - n is zero. The 7s would reveal a write to the output; x is solved
    // all the same, so a 0 here doesn't mean that x is useless.
    double x[2] = {0, 0}, covariance[4] = {7, 7, 7, 7};
    EXPECT_EQ(miniMinimize(2, 2, x, nullptr, nullptr, covariance, LineResiduals, nullptr, nullptr, 0, 0), 0);
    EXPECT_NEAR(x[0], LineY(0), 1e-9);  // the line through the first two points
    EXPECT_NEAR(x[1], LineY(1) - LineY(0), 1e-9);
    for (double c : covariance)
        EXPECT_EQ(c, 7);
}

// Each level minimises (x - level - 1)² and, at its first evaluation, runs the next level from
// inside its residual callback. Even levels use forward differences, odd ones a Jacobian, so a
// level that got another's callbacks would converge elsewhere or lose its Jacobian calls.
constexpr int kLevels = 12;
// The level whose callbacks are running. MinimiseLevel picks its Jacobian by it and both callbacks
// read it, so it has to be set before a run starts.
int g_level = 0;
bool g_nested[kLevels];
double g_innerResult[kLevels];
int g_jacobianCalls[kLevels];

void LevelResiduals(int32_t, int32_t, const double* x, double* f);
void LevelJacobian(int32_t, int32_t, const double*, double* jac)
{
    ++g_jacobianCalls[g_level];
    jac[0] = 1;
}
int MinimiseLevel(double& x)
{
    return miniMinimize(1, 1, &x, nullptr, nullptr, nullptr, LevelResiduals, g_level % 2 ? LevelJacobian : nullptr,
        nullptr, 0, 0);
}
void LevelResiduals(int32_t, int32_t, const double* x, double* f)
{
    const int level = g_level;
    if (level + 1 < kLevels && !g_nested[level]) {
        // Set before the nested run, so that later evaluations at this level, including those for
        // differences, don't start it again.
        g_nested[level] = true;
        g_level = level + 1;
        double inner = 0;
        EXPECT_EQ(MinimiseLevel(inner), 1);
        g_innerResult[level + 1] = inner;
        // Put back before the outer run goes on; otherwise its next evaluation would aim at the
        // inner level's target and its Jacobian calls would be counted there.
        g_level = level;
    }
    f[0] = x[0] - (level + 1);
}

TEST(MiniMinimize, CallbacksMayStartMinimisationsTwelveDeep)
{
    double x = 0;
    ASSERT_EQ(MinimiseLevel(x), 1);
    EXPECT_NEAR(x, 1, 1e-9);
    for (int level = 1; level < kLevels; ++level) {
        EXPECT_NEAR(g_innerResult[level], level + 1, 1e-9) << level;
        if (level % 2) {
            EXPECT_GT(g_jacobianCalls[level], 0) << level;
        }
    }
}

TEST(MiniDefaultTrace, PrintsEveryNprintIterationsAndAtTheEnd)
{
    double x[2] = {-1.2, 1};
    CaptureStdout();
    ASSERT_EQ(miniMinimize(2, 2, x, nullptr, nullptr, nullptr, RosenbrockResiduals, nullptr, nullptr, 0, 2), 1);
    const std::string forward = GetCapturedStdout();
    int solutions = 0;
    for (std::size_t at = 0; (at = forward.find("Solution: ", at)) != std::string::npos; ++at) {
        // A hit must begin a line, which tells this form from the Jacobian one, where an asterisk
        // comes before the word.
        EXPECT_TRUE(at == 0 || forward[at - 1] == '\n') << forward;
        ++solutions;
    }
    EXPECT_GE(solutions, 2);
    EXPECT_EQ(forward.rfind("Solution: -1.2 1 \n Sumsq: ", 0), 0u) << forward;

    double y[2] = {-1.2, 1};
    CaptureStdout();
    ASSERT_EQ(miniMinimize(2, 2, y, nullptr, nullptr, nullptr, RosenbrockResiduals, RosenbrockColumnJacobian, nullptr,
                  0, 100),
        1);
    // f = (-4.4, 2.2), J = [24 10; -1 0]: the gradient 2·Jᵀf is (-215.6, -88).
    EXPECT_EQ(GetCapturedStdout().rfind(
                  "*Solution: -1.20000e+00  1.00000e+00 \n Gradient: -2.15600e+02 -8.80000e+01 \n Sumsq: 24.2\n", 0),
        0u);
}

TEST(CrtRandom, ReproducesTheRunTimeSequencePerThread)
{
    struct Case {
        uint32_t seed;
        int32_t values[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {42, {175, 400, 17869, 30056, 16083}},
    };
    for (const Case& c : cases) {
        CrtRandom::Seed(c.seed);
        for (int32_t expected : c.values)
            EXPECT_EQ(CrtRandom::Next(), expected) << "seed " << c.seed;
    }
    // Another thread starts from its own state, seeded with 1, and leaves this one's alone.
    CrtRandom::Seed(42);
    EXPECT_EQ(CrtRandom::Next(), 175);
    int32_t first = 0;
    // Joined at once, so that first can be read without a race and the thread's draw falls between
    // this thread's 175 and 400.
    std::thread([&first] { first = CrtRandom::Next(); }).join();
    EXPECT_EQ(first, 41);
    EXPECT_EQ(CrtRandom::Next(), 400);

    miniSetRandomMode(1);
    miniSeedRandom();
    // 175 is again the first draw for seed 42. This thread had already drawn 175 and 400, so
    // without the reseed 17869 would have come next.
    EXPECT_EQ(miniRandomUniform(0, 32767), 175);
}

}  // namespace
