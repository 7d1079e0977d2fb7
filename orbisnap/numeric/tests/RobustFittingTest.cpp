/*
 * Tests a robust fit between two point maps, matched by key, in which a model is fitted to small
 * samples of correspondences and the one with the least median squared error wins. Compute draws
 * the samples, calls Fit on each without storing, scores the model through Apply, and calls Fit
 * again with storing on for a sample that becomes the best. When asked to classify, it then erases
 * outliers from the second map. Two subclasses override Fit to expose this sequence, and the
 * remaining tests use the real homography and camera fits on synthetic points with a known answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "numeric/CtvImageLMSCam.h"
#include "numeric/CtvImageLMSHomog.h"
#include "numeric/tests/support/ExpectMatrixNear.h"

namespace {

using PointMap = std::map<int32_t, CtvVect2<double>>;
using Vect2 = CtvVect2<double>;

// With m22 = 1 the scale is fixed, so fitted matrices can be compared entry by entry. For
// coordinates from 0 to 640 the divisor w stays between 0.936 and 1.128, so no test point comes
// near the vanishing line.
const CtvMatrix33 kHomography(1.1, 0.05, 12, -0.03, 0.95, -7, 2e-4, -1e-4, 1);

// Computes the expected image of a point independently of Apply, dividing by w without a check;
// callers must keep w away from 0.
Vect2 Map(const CtvMatrix33& h, const Vect2& p)
{
    const double w = h.m20 * p.x + h.m21 * p.y + h.m22;
    return Vect2((h.m00 * p.x + h.m01 * p.y + h.m02) / w, (h.m10 * p.x + h.m11 * p.y + h.m12) / w);
}

// Splits the flat index array into one vector per sample. With sampleSize 2, sample 3 takes
// entries 6 and 7. The loop is bounded by storedCount rather than by the array length, since only
// that many samples count.
std::vector<std::vector<int32_t>> Samples(const CtvImageLMSSampleTable& table)
{
    std::vector<std::vector<int32_t>> samples;
    for (int32_t s = 0; s < table.storedCount; ++s)
        samples.emplace_back(table.indices.begin() + s * table.sampleSize,
            table.indices.begin() + (s + 1) * table.sampleSize);
    return samples;
}

// Records which first-image points each fit was given; the test's points have x = 100·index.
class RecordingCam : public CtvImageLMSCam {
public:
    using CtvImageLMSCam::CtvImageLMSCam;
    std::vector<std::pair<int, int>> fitted;
    bool Fit(const std::vector<Vect2>& first, const std::vector<Vect2>& second, bool storeResult) override
    {
        // Only trial fits are recorded; the storing refit of a sample would list it a second time.
        // The base class still does the fitting, so the search runs as it would without the
        // recording.
        if (!storeResult)
            fitted.emplace_back(int(first[0].x / 100), int(first[1].x / 100));
        return CtvImageLMSCam::Fit(first, second, storeResult);
    }
};

// The rotation test builds its second view with the same numbers, 800, 1, (320, 240) and -0.05, so
// the two cameras differ in rotation alone.
CtvDisto1Camera TestCamera()
{
    return CtvDisto1Camera(CtvVect3<double>(), CtvMatrix33(), 800, 1, 320, 240, -0.05);
}

// Five points give 10 pairs, exactly the number of samples requested, so nothing is drawn at
// random. The order matters because equal scores are settled in favour of the earlier sample.
TEST(CtvImageLMSGeneric, TriesEverySubsetInItsFixedOrderWhenThereAreFew)
{
    PointMap first, second;
    for (int i = 0; i < 5; ++i) {
        first[i] = Vect2(100 * i, 50 + 10 * i * i);
        second[i] = first[i];
    }
    RecordingCam lms(10, 5, TestCamera());
    ASSERT_TRUE(lms.Compute(first, second, false));
    // The larger index counts down from 4, and for each of its values the smaller one counts down
    // to 0.
    const std::vector<std::pair<int, int>> expected = {
        {3, 4}, {2, 4}, {1, 4}, {0, 4}, {2, 3}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {0, 1}};
    EXPECT_EQ(lms.fitted, expected);

    // Four correspondences, four per sample: the one subset.
    CtvImageLMSHomog homog;
    CtvImageLMSSampleTable table;
    table.sampleSize = 4;
    homog.GenerateSamples(1000, table, 4);
    EXPECT_EQ(Samples(table), (std::vector<std::vector<int32_t>>{{0, 1, 2, 3}}));
    // Three points cannot fill a sample of four. The table must come back empty instead of keeping
    // the subset stored by the call before.
    homog.GenerateSamples(1000, table, 3);
    EXPECT_EQ(table.storedCount, 0);
}

TEST(CtvImageLMSGeneric, DrawsDistinctReproducibleRandomSamplesWhenThereAreMany)
{
    CtvImageLMSCam lms;
    CtvImageLMSSampleTable table;
    table.sampleSize = 2;
    // Ten of 15 possible pairs are requested, so the samples have to be drawn, and repeats have to
    // be rejected to reach ten distinct ones.
    lms.GenerateSamples(10, table, 6);  // 15 pairs exist
    const std::vector<std::vector<int32_t>> samples = Samples(table);
    ASSERT_EQ(samples.size(), 10u);
    EXPECT_EQ(std::set<std::vector<int32_t>>(samples.begin(), samples.end()).size(), 10u);
    for (const std::vector<int32_t>& s : samples) {
        // Indices within a sample are ascending, so one subset has one spelling and the set above
        // really counts distinct subsets.
        EXPECT_LT(s[0], s[1]);
        EXPECT_LT(s[1], 6);
    }
    // The second call on the same object must repeat the first, so no generator state may carry
    // over. The comparison with full scoring further down depends on this.
    lms.GenerateSamples(10, table, 6);
    EXPECT_EQ(Samples(table), samples);

    // Larger samples too, with more indices than the generator's values reach.
    table.sampleSize = 4;
    lms.GenerateSamples(50, table, 100000);
    const std::vector<std::vector<int32_t>> large = Samples(table);
    EXPECT_EQ(std::set<std::vector<int32_t>>(large.begin(), large.end()).size(), 50u);
}

TEST(CtvImageLMSHomog, FitsFourPointsExactlyAndRefusesDegenerateOnes)
{
    const std::vector<Vect2> square = {{0, 0}, {200, 10}, {220, 180}, {-5, 190}};
    std::vector<Vect2> mapped;
    for (const Vect2& p : square)
        mapped.push_back(Map(kHomography, p));
    CtvImageLMSHomog lms;
    // Four points give eight equations for the eight free entries of a homography, so the fit is
    // exact up to rounding. Storing puts it in resultModel, while the trial fits below use
    // sampleModel.
    ASSERT_TRUE(lms.Fit(square, mapped, true));
    ExpectMatrixNear(lms.resultModel, kHomography, 1e-9);

    struct Case {
        const char* name;
        std::vector<Vect2> first;
    };
    const Case degenerate[] = {
        {"coincident", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
        {"three on a line", {{0, 0}, {10, 0}, {20, 0}, {0, 10}}},
        {"not a number", {{NAN, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : degenerate) {
        EXPECT_FALSE(lms.Fit(c.first, mapped, false)) << c.name;
        // After a refusal the trial model must be exactly the identity, so no half-computed matrix
        // stays behind.
        ExpectMatrixNear(lms.sampleModel, CtvMatrix33(), 0);
    }

    // A point on the vanishing line has no image.
    Vect2 out;
    const CtvMatrix33 horizon(1, 0, 0, 0, 1, 0, 0, 1, -10);  // w = y - 10
    // Setting the stored model directly lets Apply be tested without a fit. At y = 10 the divisor
    // is 0 and the call must fail; at y = 11 it is 1.
    lms.resultModel = horizon;
    EXPECT_FALSE(lms.Apply(Vect2(3, 10), out, true));
    EXPECT_TRUE(lms.Apply(Vect2(3, 11), out, true));
}

// Every sample fits the exact identity, so scores and errors carry no rounding; the samples whose
// fit was kept are recorded by the index (x / 100) of their first point.
class IdentityHomog : public CtvImageLMSHomog {
public:
    std::vector<int> tried, kept;
    bool Fit(const std::vector<Vect2>& first, const std::vector<Vect2>&, bool storeResult) override
    {
        (storeResult ? kept : tried).push_back(int(first[0].x / 100));
        sampleModel = CtvMatrix33();
        if (storeResult)
            resultModel = sampleModel;
        // No sample is ever refused, so the recorded lists depend only on sampling and scoring.
        return true;
    }
};

// An inlier needs a squared error strictly below the threshold: 9 is out, 2.5^2 = 6.25 stays.
TEST(CtvImageLMSHomog, ClassificationErasesErrorsFromTheThresholdOn)
{
    PointMap first, second;
    for (int i = 0; i < 6; ++i) {
        first[i] = Vect2(100 * i, 7 * i);
        second[i] = first[i];
    }
    second[0].x += 3;  // squared error 9: the threshold itself
    second[1].y -= 2.5;
    second[99] = Vect2(1, 1);  // no partner: an outlier too
    IdentityHomog lms;
    ASSERT_TRUE(lms.Compute(first, second, true));
    EXPECT_EQ(second.count(0), 0u);
    EXPECT_EQ(second.count(1), 1u);
    // Key 99 counts as an outlier but is not erased, because classification removes only points
    // that have a partner.
    EXPECT_EQ(second.count(99), 1u);
    // Keys 1 to 5 are the inliers; key 0 and the unpaired 99 are the outliers. Only key 1 has an
    // error, so the residual over the five inliers is sqrt(6.25 / 5), about 1.118.
    EXPECT_EQ(lms.inlierCount, 5);
    EXPECT_EQ(lms.outlierCount, 2);
    EXPECT_NEAR(lms.rmsResidual, std::sqrt(2.5 * 2.5 / 5), 1e-12);
}

TEST(CtvImageLMSHomog, EqualScoresKeepTheEarlierSample)
{
    PointMap first, second;
    for (int i = 0; i < 6; ++i)
        first[i] = second[i] = Vect2(100 * i, 3 * i);
    IdentityHomog lms;
    ASSERT_TRUE(lms.Compute(first, second, false));
    ASSERT_EQ(lms.tried.size(), 15u);  // all subsets, each scoring 0
    // A later sample must score strictly lower to replace the best one. With all 15 scores at 0,
    // the storing fit happens once, for the first sample tried.
    EXPECT_EQ(lms.kept, std::vector<int>{lms.tried.front()});
}

TEST(CtvImageLMSHomog, FindsTheHomographyAmongGrossOutliersAndErasesExactlyThem)
{
    // A fixed seed keeps the points the same from run to run.
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> coordinate(0, 640), jump(25, 200), angle(0, 6.283185307179586);
    PointMap first, second;
    std::set<int32_t> outliers;
    for (int32_t id = 0; id < 200; ++id) {
        const Vect2 p(coordinate(random), coordinate(random));
        first[id] = p;
        second[id] = Map(kHomography, p);
        // Keys ending in 0, 1 or 2 are displaced, 60 of 200. That is below half, so the median
        // error of a correct model is still that of an exact point, and a random sample of four is
        // free of outliers with a chance of about 0.7^4 = 0.24.
        if (id % 10 < 3) {  // 30%
            // The shift is at least 25 pixels, a squared error of 625 or more, far above the
            // threshold, while exact points have only rounding error. The split is therefore clear
            // and the counts can be checked exactly.
            const double r = jump(random), t = angle(random);
            second[id] = second[id] + Vect2(r * std::cos(t), r * std::sin(t));
            outliers.insert(id);
        }
    }
    CtvImageLMSHomog lms;
    ASSERT_TRUE(lms.Compute(first, second, true));
    CtvMatrix33 h;
    lms.GetResult(h);
    ExpectMatrixNear(h, kHomography, 1e-6);
    for (int32_t id = 0; id < 200; ++id)
        EXPECT_EQ(second.count(id), outliers.count(id) ? 0u : 1u) << id;
    EXPECT_EQ(lms.inlierCount, 140);
    EXPECT_EQ(lms.outlierCount, 60);
}

// Samples stop being scored once they cannot beat an earlier one; the fit chosen must still be the
// one that scoring every sample in full chooses (the least median error, the earlier on ties), on
// noisy points with outliers, with few samples (one piece of scoring) and many (several).
TEST(CtvImageLMSHomog, ChoosesTheSampleThatScoringEverySampleInFullChooses)
{
    for (const int32_t samples : {60, 1000})
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> coordinate(0, 640), noise(-1.5, 1.5), jump(20, 150);
            PointMap first, second;
            std::vector<Vect2> p, q;
            // The points enter p and q in ascending key order, the order in which the maps are
            // walked, so a sample index means the same point here and inside Compute.
            for (int32_t id = 0; id < 40; ++id) {
                const Vect2 a(coordinate(random), coordinate(random));
                Vect2 b = Map(kHomography, a) + Vect2(noise(random), noise(random));
                if (id % 5 == 0)
                    b = b + Vect2(jump(random), -jump(random));
                first[id] = a;
                second[id] = b;
                p.push_back(a);
                q.push_back(b);
            }
            CtvImageLMSHomog lms(samples, 9, 2);
            ASSERT_TRUE(lms.Compute(first, second, false));
            CtvMatrix33 chosen;
            lms.GetResult(chosen);

            // A second object repeats the search by plain brute force. Asking for the same number
            // of samples from 40 points yields the same table that Compute used.
            CtvImageLMSHomog full(samples, 9, 2);
            CtvImageLMSSampleTable table;
            table.sampleSize = 4;
            full.GenerateSamples(samples, table, 40);
            double best = DBL_MAX;
            CtvMatrix33 expected;
            for (const std::vector<int32_t>& sample : Samples(table)) {
                std::vector<Vect2> sp, sq;
                for (int32_t index : sample) {
                    sp.push_back(p[size_t(index)]);
                    sq.push_back(q[size_t(index)]);
                }
                if (!full.Fit(sp, sq, false))
                    continue;
                std::vector<double> errors;
                for (size_t i = 0; i < p.size(); ++i) {
                    Vect2 mapped;
                    // A point without an image under this model gives no error value and is left
                    // out of the ranking.
                    if (!full.Apply(p[i], mapped, false))
                        continue;
                    const double e = (mapped.x - q[i].x) * (mapped.x - q[i].x) + (mapped.y - q[i].y) * (mapped.y - q[i].y);
                    // NaN has no place in an ordering, and nth_element needs a consistent one, so
                    // such errors are dropped first.
                    if (!std::isnan(e))
                        errors.push_back(e);
                }
                // The score is the error at rank 40 / 2 = 20, counted from 0, so at least 21
                // errors must be left for it to exist.
                if (errors.size() <= 20)
                    continue;
                std::nth_element(errors.begin(), errors.begin() + 20, errors.end());
                // The strict comparison keeps the earlier sample on a tie, as Compute does.
                if (errors[20] < best) {
                    best = errors[20];
                    full.Fit(sp, sq, true);
                    full.GetResult(expected);
                }
            }
            // Makes sure some sample was scored; otherwise expected would still be the default
            // matrix and the comparison would mean nothing.
            ASSERT_LT(best, DBL_MAX);
            const auto entries = [](const CtvMatrix33& m) {
                return std::vector<double>{m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
            };
            // Entries are compared without tolerance, because both sides fit the same four points
            // with the same code. A different choice of sample would change them.
            EXPECT_EQ(entries(chosen), entries(expected)) << "samples " << samples << ", seed " << seed;
        }
}

TEST(CtvImageLMSCam, RecoversTheRotationBetweenTwoViewsOfOneCamera)
{
    const CtvDisto1Camera camera = TestCamera();
    CtvMatrix33 turn;
    turn.SetFromAnglesZYX(0.02, 0.3, -0.05);
    const CtvDisto1Camera turned(CtvMatrix34(turn, CtvVect3<double>()), Vect2(320, 240), 800, 1, -0.05);
    PointMap first, second;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> x(100, 600), y(20, 460);
    for (int32_t id = 0; id < 12; ++id) {
        first[id] = Vect2(x(random), y(random));
        // Turns the pixel into a viewing direction with the first camera and projects that
        // direction with the turned one. Both cameras share one centre, so depth plays no part and
        // each pair is exact.
        second[id] = turned.DirectionToPixel(CtvDisto1Camera::UnprojectFromImage(camera, first[id]));
    }
    // Two of the twelve pairs are spoiled, one shifted and one replaced. A sample of two exact
    // pairs still gives the rotation to rounding error.
    second[3] = second[3] + Vect2(40, -30);
    second[8] = Vect2(5, 5);
    CtvImageLMSCam lms(10, 5, camera);
    const PointMap before = second;
    ASSERT_TRUE(lms.Compute(first, second, false));
    EXPECT_EQ(second.size(), before.size());  // no classification: nothing erased
    CtvDisto1Camera result;
    lms.GetResult(result);
    ExpectMatrixNear(result.frame.GetRotation(), turn, 1e-9);
    // The intrinsics are carried over from the given camera and not estimated, hence the exact
    // comparison.
    EXPECT_EQ(result.intrinsics.k00, 800);
    EXPECT_EQ(result.distortion, -0.05);
}

TEST(CtvImageLMSGeneric, FailsWithoutTouchingEitherMap)
{
    PointMap first, second, coincident;
    for (int i = 0; i < 6; ++i) {
        // These points lie on a parabola, so no three are on one line. The cases that use this map
        // therefore fail because of their settings and not because of the geometry.
        first[i] = Vect2(37 * i, 11 * i * i);
        second[i] = first[i];
        coincident[i] = Vect2(5, 5);
    }
    PointMap few = {{1, Vect2(0, 0)}, {2, Vect2(1, 0)}, {3, Vect2(0, 1)}};
    // Its keys 10 to 13 do not occur in the second map, so there are enough points but no
    // correspondences.
    PointMap unrelated = {{10, Vect2(0, 0)}, {11, Vect2(1, 0)}, {12, Vect2(0, 1)}, {13, Vect2(1, 1)}};

    struct Case {
        const char* name;
        const PointMap* first;
        int32_t sampleSize;
        int32_t quantileDivisor;
    };
    const Case cases[] = {
        {"sample size above 4", &first, 5, 2},
        {"fewer points than a sample", &few, 4, 2},
        {"fewer correspondences than a sample", &unrelated, 4, 2},
        {"no fittable sample", &coincident, 4, 2},
        {"zero quantile divisor", &first, 4, 0},
    };
    for (const Case& c : cases) {
        CtvImageLMSHomog lms;
        lms.sampleSize = c.sampleSize;
        lms.quantileDivisor = c.quantileDivisor;
        // Each case works on fresh copies, since classification is switched on and a run that got
        // that far could erase points.
        PointMap target = second, source = *c.first;
        EXPECT_FALSE(lms.Compute(source, target, true)) << c.name;
        EXPECT_EQ(target.size(), second.size()) << c.name;
        EXPECT_EQ(source.size(), c.first->size()) << c.name;
        EXPECT_EQ(lms.inlierCount, 0) << c.name;
    }
}

}  // namespace
