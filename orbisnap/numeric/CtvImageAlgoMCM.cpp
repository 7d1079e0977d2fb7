/*
 * Registers two images by a homography, alternating correlation matching and robust fits from the
 * coarsest pyramid level to full size. SolvePyramidAlone does the work on local copies of the
 * points and matches and gathers statistics in a SolveOutcome. SolvePyramid runs it and hands the
 * outcome to TakeSolveOutcome, which stores the statistics and makes the counted Continue calls.
 * H, the points and the matches must be in the same level's pixels at every step, so they are
 * scaled together.
 */
#include "CtvImageAlgoMCM.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CorrelationScores.h"
#include "CtvImageLMSHomog.h"
#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "framework/CtvPyramid.h"
#include "PointMatching.h"
#include "TruncToInt.h"
#include "core/WorkerPool.h"

namespace {

constexpr int kMinimumSearch = 5;  // search radius and half window of every level after the coarsest
constexpr CorrelationParams kFinerLevelSettings{5, 5, 0.7f};
constexpr int kScoreRadius = 5;  // final scores over 11 x 11 windows
constexpr int kMinimumScoredPoints = 7;
constexpr size_t kScoredPointsPerPiece = 16;  // final scores computed by one piece of work
constexpr int32_t kQuantileDivisor = 2;  // robust fits score their samples by the median error
constexpr int32_t kBaseThreshold = 9;
constexpr int64_t kBaseArea = 480000;  // 800 x 600

// Expresses H and the point sets in the pixels of a level `factor` times larger.
void ScaleUp(CtvMatrix33& h, CtvPointMap& p, CtvPointMap& m, double factor)
{
    // A change of pixel size by S turns H into S·H·S⁻¹: translations grow, perspective terms
    // shrink, the upper left 2x2 part stays. With factor 2, m02 goes from 3 to 6 and m20 from
    // 0.001 to 0.0005.
    h.m02 *= factor;
    h.m12 *= factor;
    h.m20 /= factor;
    h.m21 /= factor;
    for (CtvPointMap* map : {&p, &m})
        for (auto& entry : *map)
            entry.second = entry.second * factor;
}

}  // namespace

int32_t CtvImageAlgoMCM::OutlierThreshold(int width, int height)
{
    // The product is formed in 64 bits so that large sizes do not overflow. 1600 x 1200 gives
    // 9·1920000/480000 = 36; fractions are cut off, so 1000 x 600 gives 11, not 11.25.
    const int64_t area = int64_t(width) * height;
    return area > kBaseArea ? static_cast<int32_t>(kBaseThreshold * area / kBaseArea) : kBaseThreshold;
}

CorrelationParams CtvImageAlgoMCM::CoarsestLevelSettings(const CorrelationParams& settings, int levelCount)
{
    CorrelationParams s = settings;
    // A radius of 24 becomes 6 with three levels; with four it becomes 3 and is raised to 5.
    s.searchRadius = TruncToInt(settings.searchRadius / std::ldexp(1.0, levelCount - 1));
    if (s.searchRadius < kMinimumSearch)
        s.searchRadius = kMinimumSearch;
    if (s.halfWindow < kMinimumSearch)
        s.halfWindow = kMinimumSearch;
    return s;
}

double CtvImageAlgoMCM::SolvePyramid(CtvMatrix33& h, CtvPyramid& pyramidA, CtvPyramid& pyramidB,
    const CtvPointMap& points, CtvPointMap& matches, const CorrelationParams* settings,
    PointMatchAcceptTest acceptTest, double userValue, int mode, bool returnMatches, int levelCount,
    FinalScore finalScore)
{
    return TakeSolveOutcome(SolvePyramidAlone(h, pyramidA, pyramidB, points, matches, settings, acceptTest, userValue,
        mode, returnMatches, levelCount, finalScore));
}

double CtvImageAlgoMCM::TakeSolveOutcome(const SolveOutcome& outcome)
{
    inlierCount = outcome.inlierCount;
    outlierCount = outcome.outlierCount;
    rmsResidual = outcome.rmsResidual;
    // The calls are made after the work is finished, so they report progress but cannot stop it.
    for (int i = 0; i < outcome.continueCalls; ++i)
        Continue();
    return outcome.score;
}

CtvImageAlgoMCM::SolveOutcome CtvImageAlgoMCM::SolvePyramidAlone(CtvMatrix33& h, const CtvPyramid& pyramidA,
    const CtvPyramid& pyramidB, const CtvPointMap& points, CtvPointMap& matches, const CorrelationParams* settings,
    PointMatchAcceptTest acceptTest, double userValue, int mode, bool returnMatches, int levelCount,
    FinalScore finalScore)
{
    SolveOutcome outcome;
    if (levelCount < 1)
        return outcome;
    // Checked up front so that the loop and the final scoring can dereference each level they use.
    for (int level = 0; level < levelCount; ++level)
        if (!pyramidA.GetLevel(level) || !pyramidB.GetLevel(level))
            return outcome;
    // The caller's matches stay untouched until the swap at the end, so a failed level cannot
    // spoil them.
    CtvPointMap p = points;
    CtvPointMap m = matches;
    const int32_t n = static_cast<int32_t>(points.size());

    auto fit = [&](int level, int32_t threshold) {
        CtvImageLMSHomog lms(n, threshold, kQuantileDivisor);
        lms.Compute(p, m, level == 0);
        // H is overwritten even when the fit fails, and the next matching starts from whatever it
        // holds.
        h = lms.resultModel;  // the identity when no fit was found
        outcome.inlierCount = lms.inlierCount;
        outcome.outlierCount = lms.outlierCount;
        outcome.rmsResidual = lms.rmsResidual;
    };
    auto levelAccepted = [&](const PointMatchStats& stats, const CorrelationParams& s) {
        // The minimum score comes first, so acceptTest is not consulted about a level that already
        // failed; a null acceptTest accepts.
        if (stats.meanScore < s.minScore)
            return false;
        return !acceptTest || acceptTest(stats, userValue);
    };

    for (int level = levelCount - 1; level >= 0; --level) {
        const CtvImage& levelB = *pyramidB.GetLevel(level);
        // A level is matched up to twice: its float copies are made once.
        std::unique_ptr<CtvImageT<CtvGrayT<float>>> floatA, floatB;
        auto match = [&](const CorrelationParams& s) {
            if (!floatA) {
                floatA = ToFloatGray(*pyramidA.GetLevel(level));
                floatB = ToFloatGray(levelB);
            }
            return MatchPointSetFloat(p, h, *floatA, *floatB, s, m);
        };
        CorrelationParams s =
            settings && level == levelCount - 1 ? CoarsestLevelSettings(*settings, levelCount) : kFinerLevelSettings;
        // Only at full size, and when the caller asks: its matches are refined below a pixel.
        s.subPixel = level == 0 && settings && settings->subPixel;
        // With four or more matches the matching is skipped by the short circuit. That is how mode
        // 0 matches once: the matches it found are scaled up and reused by the finer levels.
        if (m.size() < 4 && !levelAccepted(match(s), s))
            return outcome;
        ++outcome.continueCalls;
        const int32_t threshold = OutlierThreshold(levelB.GetWidth(), levelB.GetHeight());
        if (mode == 1 || mode == 2 || mode == 3) {
            // The first fit gives an H good enough to predict positions closely, so the second
            // matching can use the smallest radius and window. The old matches are cleared first
            // to keep them out of the second fit.
            fit(level, threshold);
            m.clear();
            s.searchRadius = kMinimumSearch;
            s.halfWindow = kMinimumSearch;
            if (!levelAccepted(match(s), s))
                return outcome;
        }
        ++outcome.continueCalls;
        fit(level, threshold);
        if (mode == 2 || (mode == 3 && level == 1)) {
            // Jumps straight to full size: leaving at level 2 scales by 4, at level 0 by 1.
            ScaleUp(h, p, m, std::ldexp(1.0, level));
            break;
        }
        if (level > 0)
            ScaleUp(h, p, m, 2.0);
    }

    ++outcome.continueCalls;
    const CtvImage& fullA = *pyramidA.GetLevel(0);
    const CtvImage& fullB = *pyramidB.GetLevel(0);
    // Every point is scored on its own, side by side; the scores are summed in point order.
    std::vector<const CtvVect2<double>*> positions;
    positions.reserve(p.size());
    for (const auto& entry : p)
        positions.push_back(&entry.second);
    std::vector<double> scores(positions.size(), 0.0);
    if (finalScore == FinalScore::kPassOrFail) {
        // In point order on this thread, until enough have scored: a piece of work or two.
        for (size_t i = 0, scored = 0; i < positions.size() && scored < size_t(kMinimumScoredPoints); ++i) {
            // Points not reached keep 0.0 and are ignored by the sum, just like points without a
            // score.
            scores[i] = ScoreCorrespondence(h, fullA, fullB, *positions[i], kScoreRadius);
            scored += scores[i] != 0.0;
        }
    } else {
        // Rounds up, so 33 points make 3 pieces and none make 0. Each piece writes only its own
        // range of scores, so no lock is needed.
        const int pieces = static_cast<int>((positions.size() + kScoredPointsPerPiece - 1) / kScoredPointsPerPiece);
        WorkerPool::RunOnCurrent(pieces, [&](int piece) {
            const size_t end = std::min(positions.size(), (static_cast<size_t>(piece) + 1) * kScoredPointsPerPiece);
            for (size_t i = static_cast<size_t>(piece) * kScoredPointsPerPiece; i < end; ++i)
                scores[i] = ScoreCorrespondence(h, fullA, fullB, *positions[i], kScoreRadius);
        });
    }
    double sum = 0.0;
    int counted = 0;
    // Adding in point order keeps the rounding, and so the result, independent of how the pieces
    // were scheduled.
    for (const double v : scores) {
        if (v != 0.0) {
            sum += v;
            ++counted;
        }
    }
    // The matches are handed over even when too few points score and the result stays −2.0.
    if (returnMatches)
        matches.swap(m);
    if (counted >= kMinimumScoredPoints)
        outcome.score = sum / counted;
    return outcome;
}
