// What the automatic stitching knows of one input shot during a run: its feature points at the
// coarsest level of its smoothed pyramid with their corner models, its matching points, its
// pyramids, the pairs tried in the current pass and the homography hypotheses towards other shots.
// One record per input shot, owned by the run and freed when it ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "CstCornerModel.h"
#include "numeric/CtvMatrix33.h"
#include "CtvPointMap.h"
#include "framework/CtvPyramid.h"

// A pair's registration: the homography from the first shot's pixels to the second's and the
// correspondences it found, positions in each shot at full size under shared ids. The ids are
// negative, apart from the ids of the matching points, since they join the tie points.
struct CstPairRegistration {
    size_t hypothesis = 0;  // the first hypothesis not tried for it
    CtvMatrix33 homography;
    CtvPointMap first, second;
};

// A search of the rotation towards another shot: that shot's id and the widest and narrowest
// fields of view searched (degrees).
using CstSearchedLenses = std::tuple<int32_t, double, double>;

// A shot's source pyramid of `fineLevels` levels and its matching points, found ahead of need,
// and the units of progress their finding is to report when they are taken over.
struct CstPreparedMatching {
    int fineLevels = 0;
    std::unique_ptr<CtvPyramid> sourcePyramid;
    CtvPointMap coarse, fine;
    int progress = 0;
};

struct CstAutoStitchData {
    virtual ~CstAutoStitchData();

    // Sparse and dense Harris points, at the coarsest level of the smoothed pyramid.
    CtvPointMap sparsePoints;
    CtvPointMap densePoints;
    // The points matched against other shots: at the coarsest matching level and at full
    // resolution; the fine map grows with the matches of successful stitches.
    CtvPointMap coarseMatchingPoints;
    CtvPointMap fineMatchingPoints;
    // The smoothed gray image and its reductions; null when the shot had no image.
    std::unique_ptr<CtvPyramid> smoothedPyramid;
    // A gray copy of the shot image as lent, built on first need; null until then.
    std::unique_ptr<CtvPyramid> sourcePyramid;
    // The source pyramid and matching points found side by side with other shots' while the shots
    // were prepared: taken over when they are first asked for, as if they were found then. Empty
    // once taken, or when not looked for.
    std::optional<CstPreparedMatching> preparedMatching;
    // A corner model per sparse point, expressed at the coarsest level.
    std::map<int32_t, CstCornerModel> corners;
    // Other shot id -> whether the pair has been tried in the current pass.
    std::map<int32_t, bool> attempted;
    // Other shot id -> homographies from this shot's coarsest level to that shot's, most credible
    // first.
    std::map<int32_t, std::vector<CtvMatrix33>> hypotheses;
    // Other shot ids towards which every hypothesis failed the registration. The registration
    // reads only what preparation and rating fixed (pyramids, points, hypotheses), so trying the
    // pair again, as a closing attempt does after the pass that tried it, would fail again.
    std::set<int32_t> registrationFailed;
    // Other shot id -> the registration towards it found before any shot was placed, which the
    // pair's stitch starts from.
    std::map<int32_t, CstPairRegistration> registrations;
    // Other shot id -> the matches left by the pair's first hypotheses, tried ahead before its
    // other ways of registering and all failed: its registration ahead goes on from there.
    std::map<int32_t, CtvPointMap> firstHypothesesFailed;
    // The rotations a search found towards another shot, best first, as homographies between the
    // coarsest levels. The search reads the images alone, so when the pairs are rated and
    // registered again under another focal length it finds the same: it is not made twice.
    std::map<CstSearchedLenses, std::vector<CtvMatrix33>> searchedRotations;
    // The corners of one level of the smoothed pyramid marked on an image of that level, and their
    // positions, as the rating of pairs judges hypotheses by them: they depend on the image alone,
    // so when the pairs are rated again under another focal length they are not found twice.
    int cornerMaskLevel = -1;  // the level they were found on; -1 until found
    std::unique_ptr<CtvPyramid::Level> cornerMask;
    CtvPointMap cornerMaskPoints;
    // Fine matching points at or above this id were added by stitching; -1 until a placement needs
    // fresh ids.
    int32_t firstMatchPointId = -1;
    // A hash of the shot's pixels as lent, which tells a photograph loaded twice; none without an
    // image.
    std::optional<uint64_t> pixelHash;
};

// Input shot id -> its record.
using CstAutoStitchDataMap = std::map<int32_t, std::unique_ptr<CstAutoStitchData>>;
