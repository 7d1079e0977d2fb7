// The matching object: registration of a homography between two images by alternating
// correlation matching and robust fitting over two image pyramids, coarse to fine. It keeps the
// statistics of its last robust fit and reports to the progress interface of the computation it
// is part of (a virtual base, shared with the computation's other roles).
#pragma once

#include <cstdint>

#include "CorrelationParams.h"
#include "stitch/CtvComputationProgress_Itf.h"
#include "stitch/CtvPointMap.h"

class CtvMatrix33;
class CtvPyramid;

// May veto the matching of a level; userValue is the caller's, passed through unchanged.
using PointMatchAcceptTest = bool (*)(PointMatchStats stats, double userValue);

class CtvImageAlgoMCM : public virtual CtvComputationProgress_Itf {
public:
    // The statistics of the last robust fit: 0, 0 and 1000.0 from the start of a registration until
    // its first fit, 0, 0 and 0.0 after a fit that did not classify the matches.
    int32_t inlierCount = 0;
    int32_t outlierCount = 0;
    double rmsResidual = 1000.0;

    virtual ~CtvImageAlgoMCM() = default;

    // Refines H (first image's pixels to the second's, given at the coarsest level used and
    // returned at level 0) over `levelCount` levels of the pyramids, from level levelCount - 1 down
    // to 0. Points are positions in the first image at the coarsest level; matches, their partners
    // in the second, when some are known (four or more skip the matching of mode 0). settings, when
    // given, apply to the coarsest level, their search radius divided by 2^(levelCount - 1); other
    // levels match with {5, 5, 0.7}. Their subPixel refines the matches of level 0 below a pixel
    // (whole pixels leave an H that starts within half a pixel of the truth where it started).
    //   mode 0: matches once, then only fits and scales them up;
    //   mode 1: after each level's first fit, matches again and fits again;
    //   mode 2: as mode 1 on the coarsest level only, then scales the result to level 0;
    //   mode 3: as mode 1 down to level 1 (level 0 with a single level), then scales the result to
    //           level 0, for a caller that matches at full size itself afterwards.
    // Returns the mean of the non-zero correlation scores of the points under the final H at level
    // 0 (11 x 11 windows), or -2.0 when a level's mean correlation falls below its minimum score,
    // acceptTest vetoes a level, or fewer than 7 points score. On a failed level H keeps its last
    // estimate and the caller's matches are left alone; otherwise, with returnMatches, they receive
    // the final matches. Asks Continue between steps without heeding the answer.
    // A caller that only tells success from failure asks for kPassOrFail: the points are then
    // scored only until seven have, and the score returned is their mean.
    enum class FinalScore { kMean, kPassOrFail };
    double SolvePyramid(CtvMatrix33& h, CtvPyramid& pyramidA, CtvPyramid& pyramidB, const CtvPointMap& points,
        CtvPointMap& matches, const CorrelationParams* settings, PointMatchAcceptTest acceptTest, double userValue,
        int mode, bool returnMatches, int levelCount, FinalScore finalScore = FinalScore::kMean);

    // What a registration leaves besides H and the matches: its result, the statistics of its last
    // robust fit and the number of times it asks Continue.
    struct SolveOutcome {
        double score = -2.0;
        int32_t inlierCount = 0;
        int32_t outlierCount = 0;
        double rmsResidual = 1000.0;
        int continueCalls = 0;
    };
    // SolvePyramid without touching this object: nothing asked, the statistics returned. Several
    // may run side by side on other threads, for a caller that takes their outcomes over in order.
    static SolveOutcome SolvePyramidAlone(CtvMatrix33& h, const CtvPyramid& pyramidA, const CtvPyramid& pyramidB,
        const CtvPointMap& points, CtvPointMap& matches, const CorrelationParams* settings,
        PointMatchAcceptTest acceptTest, double userValue, int mode, bool returnMatches, int levelCount,
        FinalScore finalScore = FinalScore::kMean);
    // Makes a registration's outcome this object's, as if SolvePyramid had found it here: the
    // statistics are set and Continue asked as often. Returns the score.
    double TakeSolveOutcome(const SolveOutcome& outcome);

    // The squared transfer error, in square pixels, from which a match is an outlier, for a level
    // of the second image of that size: 9, grown with the area beyond 800 x 600.
    static int32_t OutlierThreshold(int width, int height);
    // The settings of the coarsest level from the caller's: the search radius divided by
    // 2^(levelCount - 1), the radius and the half window raised to 5 when smaller.
    static CorrelationParams CoarsestLevelSettings(const CorrelationParams& settings, int levelCount);
};
