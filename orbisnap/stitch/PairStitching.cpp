// Rating the candidate pairs of an automatic stitch by their corner models, and stitching a pair
// from its best hypothesis that survives the image registration.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "CstStitchingComputationAuto.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvHistogram2D.h"
#include "numeric/CtvImageLMSCam.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "framework/CtvPyramid.h"
#include "numeric/HarrisPoints.h"
#include "StitchResultCodes.h"
#include "core/WorkerPoolScope.h"

namespace {

using PairStitchingGray = CtvImageT<CtvGrayT<unsigned char>>;

constexpr double kPairStitchingPi = 3.141592653589793;
// Harris maxima of the masks: suppression radius (each marks an 11 x 11 square).
constexpr int kMaskRadius = 5;
// Corner pairs: largest difference of openings and of directions (radians).
constexpr double kOpeningTolerance = 0.3;
constexpr double kDirectionTolerance = 0.9;
// Robust fit of a rotation through the two points of a corner pair.
constexpr int32_t kLmsSamples = 10;
constexpr int32_t kLmsThreshold = 5;
// A hypothesis must land at least this many mask points on marks, and at most twice as many in
// the mask image as on marks.
constexpr int kMinimumHits = 4;
constexpr int kHistogramBins = 20;
// Registration of a pair: the first solve from the sparse points, the second from the dense ones.
constexpr CorrelationParams kFirstSolve = {15, 5, 0.8f};
constexpr CorrelationParams kSecondSolve = {5, 5, 0.8f};
constexpr double kAcceptUserValue = 0.4;
constexpr double kMinimumSolveScore = 0.7;
constexpr int32_t kMinimumMatched = 5;
constexpr int kCrossArm = 5;

bool HasHypotheses(const CstAutoStitchData& data, int32_t other)
{
    const auto found = data.hypotheses.find(other);
    return found != data.hypotheses.end() && !found->second.empty();
}

CtvVect2<double> MeanApex(const std::map<int32_t, CstCornerModel>& corners)
{
    double x = 0, y = 0;
    for (const auto& entry : corners) {
        x += entry.second.apexX;
        y += entry.second.apexY;
    }
    return CtvVect2<double>(x / corners.size(), y / corners.size());
}

// 1 at the centre of a side's range, falling to 0 at its ends.
double Centrality(double value, double half)
{
    return 1 - std::fabs(value - half) / half;
}

}  // namespace

bool CstStitchingComputationAuto::MoreThanFiveMatched(PointMatchStats stats, double)
{
    return stats.matched > kMinimumMatched;
}

void CstStitchingComputationAuto::DrawPointCrosses(PairStitchingGray& image, CtvPointMap::const_iterator begin,
    CtvPointMap::const_iterator end)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    for (auto it = begin; it != end; ++it) {
        const double x = it->second.x, y = it->second.y;
        if (!(x >= 0 && x < width && y >= 0 && y < height))
            continue;
        const int column = static_cast<int>(x), row = static_cast<int>(y);
        for (int i = std::max(0, static_cast<int>(x - kCrossArm)); i < std::min(static_cast<int>(x + kCrossArm), width);
             ++i)
            image.Row(row)[i].value = 255;
        for (int j = std::max(0, static_cast<int>(y - kCrossArm));
             j < std::min(static_cast<int>(y + kCrossArm), height); ++j)
            image.Row(j)[column].value = 255;
    }
}

int CstStitchingComputationAuto::ComputePairProbabilities(CstPairProbabilityTable& table, CstAutoStitchDataMap& data,
    const CstShotPairList& allowedPairs, const double* focalLength, const double* distortionK, int levelIndex,
    bool closeLoop)
{
    WorkerPoolScope workers(GetAnalysisThreadCount());
    // The masks mark every corner of a shot's coarsest level; a hypothesis is judged by how many of
    // the first shot's corners it carries onto the second shot's marks.
    std::map<int32_t, std::unique_ptr<PairStitchingGray>> masks;
    std::map<int32_t, CtvPointMap> maskPoints;
    std::vector<std::pair<const PairStitchingGray*, int32_t>> levels;
    for (const auto& [shot, shotData] : data) {
        const PairStitchingGray* level = shotData->smoothedPyramid ? shotData->smoothedPyramid->GetLevel(levelIndex) : nullptr;
        if (!level)
            continue;
        masks[shot] = std::make_unique<PairStitchingGray>(level->GetWidth(), level->GetHeight(), true);
        maskPoints[shot];
        levels.emplace_back(level, shot);
    }
    workers.Run(static_cast<int>(levels.size()), [&](int i) {
        const auto [level, shot] = levels[static_cast<size_t>(i)];
        ExtractHarrisPointsAndMark(*level, maskPoints.at(shot), kMaskRadius, *masks.at(shot));
    });
    if (!Continue())
        return 1;

    // Every pair looked at, in the order the table is filled in; each is followed by a stop check.
    struct Step {
        CstShotPair pair;
        bool entered = false;  // the pair gets a table entry, 0.0 unless rated
        std::vector<CtvMatrix33>* hypotheses = nullptr;  // the pair is rated into this list
        double probability = 0.0;
    };
    std::vector<Step> steps;
    for (auto s = data.begin(); s != data.end(); ++s) {
        const int32_t first = s->first;
        auto following = std::next(s);
        const int32_t next = following != data.end() ? following->first : data.begin()->first;
        for (const auto& t : data) {
            Step& step = steps.emplace_back();
            step.pair = CstShotPair(first, t.first);
            if (closeLoop && t.first != next) {
                // In a 360-degree project only neighbours by id can overlap.
                step.entered = first < t.first;
                continue;
            }
            if (!closeLoop && !(first < t.first))
                continue;
            step.entered = true;
            const bool allowed = allowedPairs.empty()
                || std::find(allowedPairs.begin(), allowedPairs.end(), step.pair) != allowedPairs.end();
            // A shot without image has no pyramid, no mask and no corners: it rates 0.
            if (allowed && masks.contains(t.first) && s->second->smoothedPyramid)
                step.hypotheses = &s->second->hypotheses[t.first];
        }
    }

    auto rate = [&](Step& step, bool poll) {
        const auto [first, second] = step.pair;
        const PairStitchingGray& base = *data.at(first)->smoothedPyramid->GetLevel(0);
        const CtvDisto1Camera pairCamera(CtvVect3<double>(0.0), CtvMatrix33(), *focalLength, 1.0,
            base.GetWidth() / 2, base.GetHeight() / 2, *distortionK);
        step.probability = RateCornerPairs(data.at(first)->corners, data.at(second)->corners,
            inputShots ? inputShots->at(first) : 0, inputShots ? inputShots->at(second) : 0, *masks.at(second),
            maskPoints.at(first), pairCamera, *step.hypotheses, poll);
    };
    // As many pairs rated at a time as there are threads, each into its own hypothesis list; the
    // table is filled and the progress asked on this thread, in order. One thread rates as it
    // enters, asking the progress between the steps of a rating as well.
    const size_t batchSize = static_cast<size_t>(workers.GetThreadCount());
    for (size_t done = 0; done < steps.size();) {
        std::vector<Step*> rated;
        size_t end = done;
        for (; end < steps.size() && rated.size() < batchSize; ++end)
            if (steps[end].hypotheses)
                rated.push_back(&steps[end]);
        if (batchSize == 1 && rated.size() == 1)
            rate(*rated.front(), true);
        else
            workers.Run(static_cast<int>(rated.size()), [&](int i) { rate(*rated[static_cast<size_t>(i)], false); });
        for (; done < end; ++done) {
            if (steps[done].entered)
                table.emplace(steps[done].probability, steps[done].pair);
            if (!Continue())
                return 1;
        }
    }
    return 0;
}

double CstStitchingComputationAuto::ComputePairProbability(const std::map<int32_t, CstCornerModel>& cornersA,
    const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB, const PairStitchingGray& maskB,
    const CtvPointMap& maskPointsA, const CtvDisto1Camera& pairCamera, std::vector<CtvMatrix33>& hypotheses)
{
    return RateCornerPairs(cornersA, cornersB, angleA, angleB, maskB, maskPointsA, pairCamera, hypotheses, true);
}

double CstStitchingComputationAuto::RateCornerPairs(const std::map<int32_t, CstCornerModel>& cornersA,
    const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB, const PairStitchingGray& maskB,
    const CtvPointMap& maskPointsA, const CtvDisto1Camera& pairCamera, std::vector<CtvMatrix33>& hypotheses, bool poll)
{
    const int w = maskB.GetWidth(), h = maskB.GetHeight();
    CtvHistogram2D votes(-(w / 2), (3 * w) / 2, kHistogramBins, -(h / 2), (3 * h) / 2, kHistogramBins);
    const CtvVect2<double> centre(w / 2, h / 2);
    const int32_t turn = std::abs(angleA - angleB);

    for (const auto& [idA, a] : cornersA) {
        for (const auto& [idB, b] : cornersB) {
            if (std::fabs(a.openingAngle - b.openingAngle) > kOpeningTolerance)
                continue;
            // One-sided bounds: a pair whose directions differ by less than the turn passes.
            const double d = std::fabs(a.bisectorAngle - b.bisectorAngle);
            if (angleA == angleB) {
                if (d > kDirectionTolerance)
                    continue;
            } else if (turn == 180) {
                if (d - kPairStitchingPi > kDirectionTolerance)
                    continue;
            } else if (d - kPairStitchingPi / 2 > kDirectionTolerance) {
                continue;
            }
            CtvImageLMSCam::PointMap first{{0, CtvVect2<double>(a.apexX, a.apexY)},
                {1, CtvVect2<double>(a.bisectorX, a.bisectorY)}};
            CtvImageLMSCam::PointMap second{{0, CtvVect2<double>(b.apexX, b.apexY)},
                {1, CtvVect2<double>(b.bisectorX, b.bisectorY)}};
            CtvImageLMSCam fit(kLmsSamples, kLmsThreshold, pairCamera);
            if (!fit.Compute(first, second, false))
                continue;
            CtvDisto1Camera solved;
            fit.GetResult(solved);
            const CtvMatrix33 m = CtvDisto1Camera::TransferToCamera(pairCamera, solved);
            int inside = 0, hits = 0;
            CountPointsInMask(maskPointsA, maskB, m, inside, hits);
            if (hits < kMinimumHits || inside > 2 * hits)
                continue;
            hypotheses.push_back(m);
            CtvVect2<double> mapped;
            if (CtvMatrix33::ApplyHomography(m, centre, mapped))
                votes.Add(mapped.x, mapped.y);
            if (poll && !Continue())
                return 0.0;
        }
    }

    int count = 0;
    if (!hypotheses.empty()) {
        // The hypothesis that agrees best with the most voted place of the centre goes first.
        double peakX = 0, peakY = 0;
        votes.GetPeak(count, peakX, peakY);
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < hypotheses.size(); ++i) {
            CtvVect2<double> mapped;
            if (!CtvMatrix33::ApplyHomography(hypotheses[i], centre, mapped))
                continue;
            const double distance =
                (mapped.x - peakX) * (mapped.x - peakX) + (mapped.y - peakY) * (mapped.y - peakY);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        std::rotate(hypotheses.begin(), hypotheses.begin() + static_cast<std::ptrdiff_t>(best),
            hypotheses.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        if (poll && !Continue())
            return 0.0;
    }
    if (cornersA.empty() || cornersB.empty())
        return 0.0;
    // Corners gathered near an image border make an overlap less credible.
    const CtvVect2<double> meanA = MeanApex(cornersA), meanB = MeanApex(cornersB);
    const double halfW = w / 2.0, halfH = h / 2.0;
    return count * Centrality(meanA.y, halfH) * Centrality(meanA.x, halfW) * Centrality(meanB.y, halfH)
        * Centrality(meanB.x, halfW);
}

bool CstStitchingComputationAuto::StitchPair(CtvMosaic& mosaic, const CstShotPair& pair, CstAutoStitchDataMap& data)
{
    const auto [p, q] = pair;
    if (p == q || !data.contains(p) || !data.contains(q))
        return false;
    int32_t from, to;
    if (HasHypotheses(*data.at(p), q)) {
        from = p;
        to = q;
    } else if (HasHypotheses(*data.at(q), p)) {
        from = q;
        to = p;
    } else {
        return false;
    }
    CstAutoStitchData& fromData = *data.at(from);
    CstAutoStitchData& toData = *data.at(to);
    if (!fromData.smoothedPyramid || !toData.smoothedPyramid || !fromData.sourcePyramid || !toData.sourcePyramid)
        return false;

    if (fromData.registrationFailed.contains(to))
        return false;

    const double s = std::ldexp(1.0, levelCount - 1);  // coarsest level to level 0
    const std::vector<CtvMatrix33>& hypotheses = fromData.hypotheses.at(to);
    CtvPointMap matches;
    // The first solve of a hypothesis reads the pyramids, the sparse points and the matches only.
    // The first hypothesis is solved alone, as it mostly holds; after it, as many as there are
    // threads are solved side by side ahead of their turn, and their outcomes are taken over in
    // hypothesis order as if each had been solved then. Outcomes found ahead stand while the
    // matches they started from stay as they were.
    WorkerPoolScope workers(GetAnalysisThreadCount());
    struct FirstSolve {
        CtvMatrix33 h;
        SolveOutcome outcome;
    };
    std::vector<FirstSolve> ahead;
    size_t aheadFrom = 0;
    auto solveFirst = [&](size_t k, FirstSolve& solve) {
        solve.h = hypotheses[k];
        CtvPointMap startMatches = matches;  // not changed: the first solve returns no matches
        solve.outcome = SolvePyramidAlone(solve.h, *fromData.smoothedPyramid, *toData.smoothedPyramid,
            fromData.sparsePoints, startMatches, &kFirstSolve, MoreThanFiveMatched, kAcceptUserValue, 2, false,
            levelCount);
    };
    bool placementTried = false;
    for (size_t k = 0; k < hypotheses.size(); ++k) {
        if (k < aheadFrom || k >= aheadFrom + ahead.size()) {
            const size_t threads = static_cast<size_t>(workers.GetThreadCount());
            const size_t count = k == 0 ? 1 : std::min(hypotheses.size() - k, threads);
            ahead.assign(count, FirstSolve());
            aheadFrom = k;
            if (count == 1)
                solveFirst(k, ahead.front());
            else
                workers.Run(static_cast<int>(count),
                    [&](int i) { solveFirst(k + static_cast<size_t>(i), ahead[static_cast<size_t>(i)]); });
        }
        const FirstSolve& first = ahead[k - aheadFrom];
        CtvMatrix33 h = first.h;
        double score = TakeSolveOutcome(first.outcome);
        if (!(score > kMinimumSolveScore))
            continue;
        // The second solve may change the matches the solves ahead started from.
        ahead.clear();
        // Back to the coarsest level.
        h.m02 /= s;
        h.m12 /= s;
        h.m20 *= s;
        h.m21 *= s;
        score = SolvePyramid(h, *fromData.smoothedPyramid, *toData.smoothedPyramid, fromData.densePoints, matches,
            &kSecondSolve, MoreThanFiveMatched, kAcceptUserValue, 1, true, levelCount);
        if (!(score > kMinimumSolveScore))
            continue;
        // The placement depends on the mosaic as well: a pair that reached it may fare otherwise
        // later.
        placementTried = true;
        if (PlacePair(mosaic, from, to, matches, data))
            return true;
    }
    if (!placementTried)
        fromData.registrationFailed.insert(to);
    return false;
}

bool CstStitchingComputationAuto::PlacePair(CtvMosaic& mosaic, int32_t from, int32_t to, const CtvPointMap& matches,
    CstAutoStitchDataMap& data)
{
    const CtvPyramid::Level& base = *data.at(from)->sourcePyramid->GetLevel(0);
    const int32_t w = base.GetWidth(), h = base.GetHeight();
    const CtvVect2<double> size(w, h);
    const int level = GetSizeLevel(w, h);
    const double s = std::ldexp(1.0, levelCount - 1);

    // The rotation between the two alone, the anchor looking straight ahead.
    CtvMosaic pairMosaic;
    pairMosaic.AddShot(size, from, 0, 1, nullptr, 1.0f, level, NewCamera(w, h, CtvMatrix33()));
    pairMosaic.AddShot(size, to, 0, 1, nullptr, 1.0f, level, NewCamera(w, h, CtvMatrix33()));
    pairMosaic.LinkShots(from, to);
    CtvPointMap fromPoints;
    for (const auto& [id, position] : data.at(from)->densePoints)
        fromPoints.emplace_hint(fromPoints.end(), id, CtvVect2<double>(position.x * s, position.y * s));
    const bool fromStitched = mosaic.IsShotStitched(from);
    const int32_t c = fromStitched ? to : from;  // the shot placed
    const int32_t d = fromStitched ? from : to;  // the anchor
    CtvShotPointMaps anchorPoints;
    anchorPoints[d] = fromStitched ? fromPoints : matches;
    if (!ComputeShotRotation(pairMosaic, c, fromStitched ? matches : fromPoints, anchorPoints))
        return false;

    bool anchorAdded = false, shotAdded = false;
    if (!mosaic.IsShotStitched(d)) {
        mosaic.AddShot(size, d, 0, 1, nullptr, static_cast<float>(newShotScale), level,
            NewCamera(w, h, CtvMatrix33()));
        anchorAdded = true;
    }
    const CtvCameraParameters camera =
        NewCamera(w, h, pairMosaic.GetShotCamera(c).rotation * mosaic.GetShotCamera(d).rotation);
    std::optional<CtvCameraParameters> previous;
    if (mosaic.IsShotStitched(c)) {
        previous = mosaic.GetShotCamera(c);
        mosaic.SetShotCamera(c, camera);
    } else {
        mosaic.AddShot(size, c, 0, 0, nullptr, static_cast<float>(newShotScale), level, camera);
        shotAdded = true;
    }

    CstAutoStitchData& shotData = *data.at(c);
    CtvShotPointMaps perShot;
    const int status = AdjustShotFromMatches(mosaic, c, false, true, shotData.coarseMatchingPoints,
        shotData.fineMatchingPoints, perShot, nullptr, true);
    if (status != kStitchSucceeded) {
        TraceStitchResult(status);
        // Nothing of the attempt stays: shots it added go, a shot it moved goes back.
        if (shotAdded)
            mosaic.RemoveShot(c);
        if (anchorAdded)
            mosaic.RemoveShot(d);
        if (previous)
            mosaic.SetShotCamera(c, *previous);
        return false;
    }
    // The anchor is announced only now that the placement holds, and before the shot placed.
    if (anchorAdded)
        ShotPlaced(d, mosaic.GetShotCamera(d));
    AddTiePoints(c, shotData, perShot);
    ShotPlaced(c, mosaic.GetShotCamera(c));
    return true;
}

void CstStitchingComputationAuto::AddTiePoints(int32_t shot, CstAutoStitchData& shotData,
    const CtvShotPointMaps& perShot)
{
    for (const auto& [neighbour, points] : perShot) {
        if (neighbour == shot)
            continue;
        for (const auto& [id, position] : points) {
            const CtvVect2<double>& own = shotData.fineMatchingPoints.try_emplace(id, 0.0, 0.0).first->second;
            tiePoints[shot][id] = own;
            tiePoints[neighbour][id] = position;
        }
    }
}
