// Rating the candidate pairs of an automatic stitch by their corner models, and stitching a pair
// from its best hypothesis that survives the image registration.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

#include "CstStitchingComputationAuto.h"
#include "ComputeRotationFromDirections.h"
#include "detail/CorrespondenceRays.h"
#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvHistogram2D.h"
#include "numeric/CtvImageLMSCam.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "FocalLengthEstimate.h"
#include "PairGridRegistration.h"
#include "PairRotationSearch.h"
#include "ShotOverlap.h"
#include "framework/CtvPyramid.h"
#include "numeric/HarrisPoints.h"
#include "StitchResultCodes.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPool.h"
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
// Corners of the first shot of a pair rated as one piece of work on a thread.
constexpr size_t kCornersPerPiece = 8;
// Registration of a pair: the first solve from the sparse points, the second from the dense ones.
constexpr CorrelationParams kFirstSolve = {15, 5, 0.8f};
constexpr CorrelationParams kSecondSolve = {5, 5, 0.8f};
// A pair's own correspondences link its shots when at least so many, and a rotation explains them
// this well (root mean square, pixels).
constexpr size_t kLeastPairMatches = 20;
constexpr double kLeastPairRotationFit = 1.5;
// A registration found before the lens was known holds only when a rotation under the lens found
// explains its matches this well (root mean square, pixels): on repeating stripes a homography
// fits matches one stripe off, which no rotation about the optical centre does.
constexpr double kLeastRegistrationFit = 2.0;
// Matches a pair's registration needs to measure its link on its own.
constexpr size_t kLeastLinkMatches = 8;
// A hypothesis from the search of a pair's rotation is only near: its first solve looks further.
constexpr CorrelationParams kSearchedFirstSolve = {40, 5, 0.8f};
// Tie point ids of pair registrations: a dense point's id, negated less one; a grid window's, from
// this id down, a block of ids per pair.
constexpr int32_t kGridTieIds = -(1 << 30);
constexpr int32_t kGridIdsPerPair = 1 << 16;

// A pair registration's matches as the positions in each image, pair by pair.
CstPairCorrespondences RegistrationCorrespondences(const CstPairRegistration& registration)
{
    CstPairCorrespondences pair;
    for (const auto& [id, position] : registration.first) {
        pair.first.push_back(position);
        pair.second.push_back(registration.second.at(id));
    }
    return pair;
}

// The first id of a grid registration's block.
int32_t GridTieIds(int block)
{
    return kGridTieIds - block * kGridIdsPerPair;
}

int32_t DensePointTieId(int32_t id)
{
    return -1 - id;
}
int32_t DensePointId(int32_t tieId)
{
    return -1 - tieId;
}
constexpr double kAcceptUserValue = 0.4;
constexpr double kMinimumSolveScore = 0.7;
constexpr int32_t kMinimumMatched = 5;
constexpr int kCrossArm = 5;
// The steps, in natural logarithm, of the focal length a run works with until its final adjustment.
constexpr double kFocalStep = 0.01;
// Lenses looked for: from the widest rectilinear lenses to a long telephoto's few degrees. Chance
// matches of little texture (a plain field's furrows) can agree with a lens of near a half turn
// across, under which no pair of a genuine set registers.
constexpr double kWidestField = 120.0;
constexpr double kNarrowestField = 5.0;
// The search of a pair's rotation covers the lenses of most photographs: a search wider still
// finds chance strips of overlap at the ends of its range.
constexpr double kWidestSearch = 130.0;
constexpr double kNarrowestSearch = 20.0;
// Pairs rated or registered side by side take from nothing to a tenth of a second each: a thread
// takes this many at a time between two progress checks, so that few threads wait for the slowest.
constexpr size_t kPairsPerThread = 4;
// A pair registered ahead whose first so many hypotheses fail has its rotation searched (before the
// lens is known), and the rotations found solved before the rest of its hypotheses.
constexpr size_t kHypothesesBeforeSearch = 9;
// A registration found under another lens is kept when one rotation under the lens found carries
// its correspondences to within this many pixels (root mean square): a sound registration does
// not depend on the lens its hypotheses were made with.
constexpr double kRegistrationResidual = 0.5;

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

// The points' positions in id order.
std::vector<CtvVect2<double>> PointPositions(const CtvPointMap& points)
{
    std::vector<CtvVect2<double>> positions;
    positions.reserve(points.size());
    for (const auto& [id, position] : points)
        positions.push_back(position);
    return positions;
}

// 1 at the centre of a side's range, falling to 0 at its ends.
double Centrality(double value, double half)
{
    return 1 - std::fabs(value - half) / half;
}

// Solves pairs side by side in batches of kPairsPerThread a thread (one at a time on one thread),
// each into an outcome of its own: `solve(index, outcome)` on the threads, then `take(outcome)` on
// this one in pair order, and `checkStop()` after each batch.
template <class Outcome, class Solve, class Take, class Stop>
void SolveInPairBatches(WorkerPoolScope& workers, size_t pairCount, const Solve& solve, const Take& take,
    const Stop& checkStop)
{
    const size_t threads = static_cast<size_t>(workers.GetThreadCount());
    const size_t batchSize = threads == 1 ? 1 : kPairsPerThread * threads;
    for (size_t first = 0; first < pairCount; first += batchSize) {
        const size_t count = std::min(batchSize, pairCount - first);
        std::vector<Outcome> outcomes(count);
        workers.Run(static_cast<int>(count),
            [&](int i) { solve(first + static_cast<size_t>(i), outcomes[static_cast<size_t>(i)]); });
        for (Outcome& outcome : outcomes)
            take(outcome);
        checkStop();
    }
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
    // the first shot's corners it carries onto the second shot's marks. Each shot's are found once
    // a level and kept with it.
    std::map<int32_t, const PairStitchingGray*> masks;
    std::map<int32_t, std::vector<CtvVect2<double>>> maskPoints;
    std::vector<CstAutoStitchData*> unmarked;
    for (const auto& [shot, shotData] : data) {
        if (!shotData->smoothedPyramid || !shotData->smoothedPyramid->GetLevel(levelIndex))
            continue;
        if (shotData->cornerMaskLevel != levelIndex || !shotData->cornerMask)
            unmarked.push_back(shotData.get());
    }
    workers.Run(static_cast<int>(unmarked.size()), [&](int i) { MarkCorners(*unmarked[static_cast<size_t>(i)], levelIndex); });
    for (const auto& [shot, shotData] : data)
        if (shotData->cornerMaskLevel == levelIndex && shotData->cornerMask)
            masks[shot] = shotData->cornerMask.get();
    if (!Continue())
        return 1;
    // Each pair counts a shot's corners under many hypotheses: read from an array, in id order.
    for (const auto& [shot, mask] : masks)
        maskPoints[shot] = PointPositions(data.at(shot)->cornerMaskPoints);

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
        // Round a shot left out of the turn, its neighbours are each other's.
        const int32_t nextInTurn = closeLoop && !m_leftOut.contains(first) ? NextInTurn(data, first) : next;
        for (const auto& t : data) {
            if (m_rateAroundLeftOut && (t.first != nextInTurn || nextInTurn == next))
                continue;
            Step& step = steps.emplace_back();
            step.pair = CstShotPair(first, t.first);
            if (closeLoop && t.first != next && t.first != nextInTurn) {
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
        // The corners are at the coarsest level: so is the camera they are fitted with.
        const PairStitchingGray& base = *data.at(first)->smoothedPyramid->GetLevel(levelIndex);
        const CtvDisto1Camera pairCamera(CtvVect3<double>(0.0), CtvMatrix33(), std::ldexp(*focalLength, -levelIndex),
            1.0, base.GetWidth() / 2, base.GetHeight() / 2, *distortionK);
        step.probability = RateCornerPairs(data.at(first)->corners, data.at(second)->corners,
            inputShots ? inputShots->at(first) : 0, inputShots ? inputShots->at(second) : 0, *masks.at(second),
            maskPoints.at(first), pairCamera, *step.hypotheses, poll);
    };
    // Four pairs a thread rated at a time, each into its own hypothesis list; the table is filled
    // and the progress asked on this thread, in order. A pair's rating costs from nothing to tens
    // of milliseconds: with one pair a thread, most threads waited for the slowest of each batch.
    // One thread rates as it enters, asking the progress between the steps of a rating as well.
    // What a set tried as a turn finds under a lens is kept, and taken over by the open set's
    // rating under that lens.
    const CstTurnTrial::Lens lens{*focalLength, *distortionK};
    const size_t threads = static_cast<size_t>(workers.GetThreadCount());
    const size_t batchSize = threads == 1 ? 1 : kPairsPerThread * threads;
    for (size_t done = 0; done < steps.size();) {
        std::vector<Step*> rated;
        size_t end = done;
        for (; end < steps.size() && rated.size() < batchSize; ++end) {
            if (!steps[end].hypotheses)
                continue;
            if (const CstTurnTrial::Rating* known = m_turnTrial.RecallRating(steps[end].pair, lens)) {
                steps[end].probability = known->probability;
                steps[end].hypotheses->insert(
                    steps[end].hypotheses->end(), known->hypotheses.begin(), known->hypotheses.end());
                continue;
            }
            rated.push_back(&steps[end]);
        }
        if (batchSize == 1 && rated.size() == 1)
            rate(*rated.front(), true);
        else
            workers.Run(static_cast<int>(rated.size()), [&](int i) { rate(*rated[static_cast<size_t>(i)], false); });
        if (m_turnTrial.IsTrying())
            for (const Step* step : rated)
                m_turnTrial.KeepRating(step->pair, lens, step->probability, *step->hypotheses);
        for (; done < end; ++done) {
            if (steps[done].entered)
                table.emplace(steps[done].probability, steps[done].pair);
            if (!Continue())
                return 1;
        }
    }
    return 0;
}

void CstStitchingComputationAuto::MarkCorners(CstAutoStitchData& shotData, int levelIndex)
{
    const PairStitchingGray* level = shotData.smoothedPyramid ? shotData.smoothedPyramid->GetLevel(levelIndex) : nullptr;
    if (!level || (shotData.cornerMaskLevel == levelIndex && shotData.cornerMask))
        return;
    shotData.cornerMaskLevel = -1;
    shotData.cornerMask = std::make_unique<PairStitchingGray>(level->GetWidth(), level->GetHeight(), true);
    shotData.cornerMaskPoints.clear();
    ExtractHarrisPointsAndMark(*level, shotData.cornerMaskPoints, kMaskRadius, *shotData.cornerMask);
    // Marked whole: a stop before leaves them to be found again.
    shotData.cornerMaskLevel = levelIndex;
}

double CstStitchingComputationAuto::RateOnePair(CstAutoStitchDataMap& data, int32_t a, int32_t b, double focalLength)
{
    CstAutoStitchData& dataA = *data.at(a);
    CstAutoStitchData& dataB = *data.at(b);
    const int levelIndex = levelCount - 1;
    MarkCorners(dataA, levelIndex);
    MarkCorners(dataB, levelIndex);
    if (dataA.cornerMaskLevel != levelIndex || dataB.cornerMaskLevel != levelIndex)
        return 0.0;
    const PairStitchingGray& base = *dataA.smoothedPyramid->GetLevel(levelIndex);
    const CtvDisto1Camera pairCamera(CtvVect3<double>(0.0), CtvMatrix33(), std::ldexp(focalLength, -levelIndex), 1.0,
        base.GetWidth() / 2, base.GetHeight() / 2, 0.0);
    std::vector<CtvMatrix33> hypotheses;
    return RateCornerPairs(dataA.corners, dataB.corners, inputShots ? inputShots->at(a) : 0,
        inputShots ? inputShots->at(b) : 0, *dataB.cornerMask, PointPositions(dataA.cornerMaskPoints), pairCamera,
        hypotheses, false);
}

double CstStitchingComputationAuto::ComputePairProbability(const std::map<int32_t, CstCornerModel>& cornersA,
    const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB, const PairStitchingGray& maskB,
    const CtvPointMap& maskPointsA, const CtvDisto1Camera& pairCamera, std::vector<CtvMatrix33>& hypotheses)
{
    return RateCornerPairs(
        cornersA, cornersB, angleA, angleB, maskB, PointPositions(maskPointsA), pairCamera, hypotheses, true);
}

double CstStitchingComputationAuto::RateCornerPairs(const std::map<int32_t, CstCornerModel>& cornersA,
    const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB, const PairStitchingGray& maskB,
    const std::vector<CtvVect2<double>>& maskPointsA, const CtvDisto1Camera& pairCamera,
    std::vector<CtvMatrix33>& hypotheses, bool poll)
{
    const int w = maskB.GetWidth(), h = maskB.GetHeight();
    CtvHistogram2D votes(-(w / 2), (3 * w) / 2, kHistogramBins, -(h / 2), (3 * h) / 2, kHistogramBins);
    const CtvVect2<double> centre(w / 2, h / 2);
    const int32_t turn = std::abs(angleA - angleB);

    // The hypotheses of a few corners of the first shot with every corner of the second; false
    // when stopped.
    auto rateCorners = [&](std::map<int32_t, CstCornerModel>::const_iterator begin,
                           std::map<int32_t, CstCornerModel>::const_iterator end, std::vector<CtvMatrix33>& found) {
        for (auto corner = begin; corner != end; ++corner) {
            const CstCornerModel& a = corner->second;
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
                found.push_back(m);
                if (poll && !Continue())
                    return false;
            }
        }
        return true;
    };
    const size_t firstHypothesis = hypotheses.size();
    if (poll) {
        // Asking the progress between steps: on the calling thread, one corner after the other.
        if (!rateCorners(cornersA.begin(), cornersA.end(), hypotheses))
            return 0.0;
    } else {
        // The first shot's corners a few at a time side by side, each piece into a list of its own,
        // the lists joined in their order: a pair's rating costs up to tens of milliseconds, and
        // the pairs rated side by side waited for the slowest.
        std::vector<std::map<int32_t, CstCornerModel>::const_iterator> bounds;
        size_t index = 0;
        for (auto it = cornersA.begin(); it != cornersA.end(); ++it, ++index)
            if (index % kCornersPerPiece == 0)
                bounds.push_back(it);
        bounds.push_back(cornersA.end());
        std::vector<std::vector<CtvMatrix33>> pieces(bounds.size() - 1);
        WorkerPool::RunOnCurrent(static_cast<int>(pieces.size()), [&](int i) {
            const size_t k = static_cast<size_t>(i);
            rateCorners(bounds[k], bounds[k + 1], pieces[k]);
        });
        for (const std::vector<CtvMatrix33>& piece : pieces)
            hypotheses.insert(hypotheses.end(), piece.begin(), piece.end());
    }
    for (size_t i = firstHypothesis; i < hypotheses.size(); ++i) {
        CtvVect2<double> mapped;
        if (CtvMatrix33::ApplyHomography(hypotheses[i], centre, mapped))
            votes.Add(mapped.x, mapped.y);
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

// The pair as a registration ahead takes it: from PairSource's shot, or the pair's first shot when
// neither has hypotheses, to the other.
CstShotPair CstStitchingComputationAuto::RegistrationDirection(const CstShotPair& pair, const CstAutoStitchDataMap& data)
{
    const int32_t source = PairSource(pair, data);
    const int32_t from = source == 0 ? pair.first : source;
    return {from, from == pair.first ? pair.second : pair.first};
}

// The first shot of a pair to register from: the one with a registration found ahead towards the
// other, else the one with hypotheses towards it (the pair's first shot when both have some); 0
// when neither has any.
int32_t CstStitchingComputationAuto::PairSource(const CstShotPair& pair, const CstAutoStitchDataMap& data)
{
    const auto [p, q] = pair;
    if (p == q || !data.contains(p) || !data.contains(q))
        return 0;
    if (data.at(p)->registrations.contains(q))
        return p;
    if (data.at(q)->registrations.contains(p))
        return q;
    if (HasHypotheses(*data.at(p), q))
        return p;
    if (HasHypotheses(*data.at(q), p))
        return q;
    return 0;
}

std::optional<CstPairRegistration> CstStitchingComputationAuto::FindPairRegistration(
    const CstAutoStitchData& fromData, const CstAutoStitchData& toData, const std::vector<CtvMatrix33>& hypotheses,
    size_t firstHypothesis, CtvPointMap& matches, bool report, const CorrelationParams& firstSolve)
{
    const double s = std::ldexp(1.0, levelCount - 1);  // coarsest level to level 0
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
    size_t aheadFrom = firstHypothesis;
    auto solveFirst = [&](size_t k, FirstSolve& solve) {
        solve.h = hypotheses[k];
        CtvPointMap startMatches = matches;  // not changed: the first solve returns no matches
        solve.outcome = SolvePyramidAlone(solve.h, *fromData.smoothedPyramid, *toData.smoothedPyramid,
            fromData.sparsePoints, startMatches, &firstSolve, MoreThanFiveMatched, kAcceptUserValue, 2, false,
            levelCount);
    };
    for (size_t k = firstHypothesis; k < hypotheses.size(); ++k) {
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
        double score = report ? TakeSolveOutcome(first.outcome) : first.outcome.score;
        if (!(score > kMinimumSolveScore))
            continue;
        // The second solve may change the matches the solves ahead started from.
        ahead.clear();
        // Back to the coarsest level.
        h.m02 /= s;
        h.m12 /= s;
        h.m20 *= s;
        h.m21 *= s;
        SolveOutcome second = SolvePyramidAlone(h, *fromData.smoothedPyramid, *toData.smoothedPyramid,
            fromData.densePoints, matches, &kSecondSolve, MoreThanFiveMatched, kAcceptUserValue, 1, true, levelCount);
        score = report ? TakeSolveOutcome(second) : second.score;
        if (score > kMinimumSolveScore) {
            CstPairRegistration registration;
            registration.hypothesis = k + 1;
            registration.homography = h;
            for (const auto& [id, position] : matches) {
                const auto own = fromData.densePoints.find(id);
                if (own == fromData.densePoints.end())
                    continue;
                registration.first.emplace(DensePointTieId(id), own->second * s);
                registration.second.emplace(DensePointTieId(id), position);
            }
            return registration;
        }
    }
    return std::nullopt;
}

std::vector<CstShotPair> CstStitchingComputationAuto::PairsToRegisterAhead(const CstAutoStitchDataMap& data,
    const CstPairProbabilityTable& table, bool closeLoop) const
{
    std::vector<CstShotPair> pairs;
    // Round a turn every shot with the next, the last with the first.
    if (closeLoop) {
        const size_t members = data.size() - m_leftOut.size();
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (m_leftOut.contains(it->first))
                continue;
            const int32_t next = NextInTurn(data, it->first);
            if (next != it->first && (members > 2 || it->first == data.begin()->first))
                pairs.emplace_back(it->first, next);
        }
        return pairs;
    }
    // Otherwise the best rated pairs, until every shot is in two (a shot between two others) or
    // the table ends.
    constexpr int kPairsPerShot = 2;
    std::map<int32_t, int> taken;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const auto [a, b] = it->second;
        if (!(it->first > 0) || PairSource(it->second, data) == 0
            || (taken[a] >= kPairsPerShot && taken[b] >= kPairsPerShot))
            continue;
        ++taken[a];
        ++taken[b];
        pairs.push_back(it->second);
    }
    return pairs;
}

size_t CstStitchingComputationAuto::RegisterPairsAhead(CstAutoStitchDataMap& data, const std::vector<CstShotPair>& pairs,
    double knownFocal, bool searchAnyLens, double searchFocal)
{
    // The pairs are registered side by side, each as its stitch would register it; a pair whose
    // hypotheses fail gets more from a search of the rotation between its images. What
    // they find is kept for their stitch, taken over in pair order. Four pairs a thread go at a
    // time, as their costs differ tenfold (a search or none): with one pair a thread most threads
    // waited for the slowest of each batch. The progress is asked on this thread between batches.
    struct Outcome {
        int32_t from = 0, to = 0;
        std::vector<CtvMatrix33> searched;  // the hypotheses the search added
        size_t searchedAt = 0;  // where they go in the pair's list
        std::optional<CstSearchedLenses> searchedLenses;  // the lenses of a search made now
        // The rotations of a search made before hypotheses of which one held: kept for later only.
        std::optional<std::vector<CtvMatrix33>> searchedKept;
        std::optional<CstPairRegistration> registration;
    };
    WorkerPoolScope workers(GetAnalysisThreadCount());
    size_t registered = 0;
    // Each pair's grid registration numbers its tie points from a block of its own.
    const int blocks = m_gridBlocks;
    m_gridBlocks += static_cast<int>(pairs.size());
    SolveInPairBatches<Outcome>(workers, pairs.size(), [&](size_t index, Outcome& outcome) {
        const CstShotPair& pair = pairs[index];
        std::tie(outcome.from, outcome.to) = RegistrationDirection(pair, data);
        const CstAutoStitchData& fromData = *data.at(outcome.from);
        const CstAutoStitchData& toData = *data.at(outcome.to);
        if (!fromData.smoothedPyramid || !toData.smoothedPyramid)
            return;
        std::vector<CtvMatrix33> hypotheses;
        if (const auto listed = fromData.hypotheses.find(outcome.to); listed != fromData.hypotheses.end())
            hypotheses = listed->second;
        CtvPointMap matches;
        if (fromData.registrations.contains(outcome.to))
            return;
        const CtvPyramid::Level* a = fromData.smoothedPyramid->GetLevel(levelCount - 1);
        const CtvPyramid::Level* b = toData.smoothedPyramid->GetLevel(levelCount - 1);
        // The lenses a search of the pair's rotation looks under: the known or estimated focal
        // length's alone, else every lens.
        double widest = kWidestSearch, narrowest = kNarrowestSearch;
        if (const double lensFocal = knownFocal > 0 ? knownFocal : searchFocal; lensFocal > 0) {
            const double coarseFocal = std::ldexp(lensFocal, 1 - levelCount);
            widest = narrowest = 2 * std::atan(a->GetWidth() / 2.0 / coarseFocal) / kPairStitchingPi * 180;
        }
        const CstSearchedLenses lenses{outcome.to, widest, narrowest};
        // Where the searched rotations go in the pair's list of hypotheses.
        size_t searchedAt = hypotheses.size();
        if (knownFocal == 0) {
            // A pair whose first hypotheses fail mostly fails them all, a few hundred on little
            // texture: the rotations of a search over every lens are solved after the first few,
            // and the rest of the hypotheses only when none of those holds.
            if (searchAnyLens)
                searchedAt = std::min(hypotheses.size(), kHypothesesBeforeSearch);
            // First hypotheses that failed already: the pair goes on as if it had just tried them.
            const auto triedFirst = fromData.firstHypothesesFailed.find(outcome.to);
            const bool firstFailed = triedFirst != fromData.firstHypothesesFailed.end();
            if (firstFailed) {
                matches = triedFirst->second;
                if (!searchAnyLens)
                    outcome.registration = FindPairRegistration(fromData, toData, hypotheses,
                        std::min(hypotheses.size(), kHypothesesBeforeSearch), matches, false, kFirstSolve);
            }
            const std::vector<CtvMatrix33> firstOnes(
                hypotheses.begin(), hypotheses.begin() + static_cast<std::ptrdiff_t>(searchedAt));
            // A pair that needed a search under another lens mostly needs one again: its search
            // goes beside its first hypotheses, and is kept for later when one of them holds.
            const auto searchedBefore = fromData.searchedRotations.lower_bound(
                CstSearchedLenses{outcome.to, -std::numeric_limits<double>::infinity(), 0.0});
            if (searchAnyLens && !firstOnes.empty() && searchedBefore != fromData.searchedRotations.end()
                && std::get<0>(searchedBefore->first) == outcome.to
                && !fromData.searchedRotations.contains(lenses)) {
                std::vector<CtvMatrix33> found;
                WorkerPool::RunOnCurrent(2, [&](int piece) {
                    if (piece == 0) {
                        if (!firstFailed)
                            outcome.registration =
                                FindPairRegistration(fromData, toData, firstOnes, 0, matches, false, kFirstSolve);
                    } else {
                        for (const CstRotationGuess& guess : SearchPairRotation(*a, *b, widest, narrowest))
                            found.push_back(guess.homography);
                    }
                });
                outcome.searchedLenses = lenses;
                if (outcome.registration)
                    outcome.searchedKept = std::move(found);
                else
                    outcome.searched = std::move(found);
            } else if (!firstFailed) {
                outcome.registration =
                    FindPairRegistration(fromData, toData, firstOnes, 0, matches, false, kFirstSolve);
            }
            if (outcome.registration || !searchAnyLens)
                return;
        }
        // The searched rotations, best first, are solved as hypotheses, looking further than for
        // the corners' hypotheses since they are only near; where the images have too little
        // texture for the solves, the grid registration works from them at full size.
        if (outcome.searchedLenses) {
            // Searched beside the first hypotheses already.
        } else if (const auto known = fromData.searchedRotations.find(lenses);
                   known != fromData.searchedRotations.end()) {
            outcome.searched = known->second;
        } else {
            for (const CstRotationGuess& guess : SearchPairRotation(*a, *b, widest, narrowest))
                outcome.searched.push_back(guess.homography);
            outcome.searchedLenses = lenses;
        }
        std::vector<CtvMatrix33> searched = outcome.searched;
        outcome.registration = FindPairRegistration(fromData, toData, searched, 0, matches, false, kSearchedFirstSolve);
        // With the lens known, a registration must be a rotation under it: else the solve
        // went astray from a guess and the grid may still find the pair from the guesses.
        if (outcome.registration && knownFocal > 0
            && !IsRegistrationExplained(fromData, *outcome.registration, knownFocal))
            outcome.registration.reset();
        outcome.searchedAt = searchedAt;
        if (outcome.registration) {
            outcome.registration->hypothesis += searchedAt;
            return;
        }
        const double scale = std::ldexp(1.0, levelCount - 1);
        for (const CtvMatrix33& guess : outcome.searched) {
            CtvMatrix33 near = guess;
            near.m02 *= scale;
            near.m12 *= scale;
            near.m20 /= scale;
            near.m21 /= scale;
            const int32_t firstId = GridTieIds(blocks + static_cast<int>(index));
            if (auto grid = RegisterPairByGrid(*fromData.smoothedPyramid->GetLevel(0),
                    *toData.smoothedPyramid->GetLevel(0), near, firstId)) {
                CstPairRegistration registration;
                registration.hypothesis = searchedAt + searched.size();
                registration.homography = grid->homography;
                registration.first = std::move(grid->first);
                registration.second = std::move(grid->second);
                if (knownFocal > 0 && !IsRegistrationExplained(fromData, registration, knownFocal))
                    continue;
                outcome.registration = std::move(registration);
                return;
            }
        }
        if (searchedAt < hypotheses.size()) {
            outcome.registration =
                FindPairRegistration(fromData, toData, hypotheses, searchedAt, matches, false, kFirstSolve);
            if (outcome.registration) {
                // The pair's hypotheses stay as they were; the search is kept for a later one.
                outcome.searchedKept = std::move(outcome.searched);
                outcome.searched.clear();
            }
        }
    }, [&](Outcome& outcome) {
        if (outcome.from != 0)
            data.at(outcome.from)->firstHypothesesFailed.erase(outcome.to);
        if (outcome.searchedLenses)
            data.at(outcome.from)->searchedRotations.emplace(
                *outcome.searchedLenses, outcome.searchedKept ? *outcome.searchedKept : outcome.searched);
        if (outcome.from == 0 || data.at(outcome.from)->registrations.contains(outcome.to))
            return;
        CstAutoStitchData& fromData = *data.at(outcome.from);
        if (!outcome.searched.empty()) {
            std::vector<CtvMatrix33>& list = fromData.hypotheses[outcome.to];
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(outcome.searchedAt, list.size())),
                outcome.searched.begin(), outcome.searched.end());
        }
        if (outcome.registration) {
            fromData.registrations[outcome.to] = std::move(*outcome.registration);
            fromData.registrationFailed.erase(outcome.to);
            ++registered;
        } else {
            fromData.registrationFailed.insert(outcome.to);
        }
        CheckStop();
    }, [] {});
    return registered;
}

size_t CstStitchingComputationAuto::RegisterPairsFromFirstHypotheses(CstAutoStitchDataMap& data,
    const std::vector<CstShotPair>& pairs)
{
    // As RegisterPairsAhead solves a pair's first hypotheses, and in the same batches.
    struct Outcome {
        int32_t from = 0, to = 0;
        bool tried = false;
        CtvPointMap matches;
        std::optional<CstPairRegistration> registration;
    };
    WorkerPoolScope workers(GetAnalysisThreadCount());
    size_t failed = 0;
    // The hypotheses were rated under the run's lens as it is: what the first ones find depends on
    // nothing else.
    const CstTurnTrial::Lens lens{*focal, *distortion};
    SolveInPairBatches<Outcome>(workers, pairs.size(), [&](size_t index, Outcome& outcome) {
        const CstShotPair& pair = pairs[index];
        std::tie(outcome.from, outcome.to) = RegistrationDirection(pair, data);
        const CstAutoStitchData& fromData = *data.at(outcome.from);
        const CstAutoStitchData& toData = *data.at(outcome.to);
        if (!fromData.smoothedPyramid || !toData.smoothedPyramid || fromData.registrations.contains(outcome.to)
            || fromData.firstHypothesesFailed.contains(outcome.to))
            return;
        // What a trial of the set as a turn found for the pair is taken over.
        const CstTurnTrial::FirstSolve* known = m_turnTrial.RecallFirstSolve(CstShotPair(outcome.from, outcome.to), lens);
        std::vector<CtvMatrix33> firstOnes;
        if (const auto listed = fromData.hypotheses.find(outcome.to); listed != fromData.hypotheses.end())
            firstOnes.assign(listed->second.begin(),
                listed->second.begin()
                    + static_cast<std::ptrdiff_t>(std::min(listed->second.size(), kHypothesesBeforeSearch)));
        outcome.tried = true;
        if (known) {
            if (const auto* registration = std::get_if<CstPairRegistration>(known))
                outcome.registration = *registration;
            else
                outcome.matches = std::get<CtvPointMap>(*known);
            return;
        }
        outcome.registration =
            FindPairRegistration(fromData, toData, firstOnes, 0, outcome.matches, false, kFirstSolve);
    }, [&](Outcome& outcome) {
        if (!outcome.tried)
            return;
        if (m_turnTrial.IsTrying()) {
            if (outcome.registration)
                m_turnTrial.KeepFirstSolve(CstShotPair(outcome.from, outcome.to), lens, *outcome.registration);
            else
                m_turnTrial.KeepFirstSolve(CstShotPair(outcome.from, outcome.to), lens, outcome.matches);
        }
        CstAutoStitchData& fromData = *data.at(outcome.from);
        if (outcome.registration) {
            fromData.registrations[outcome.to] = std::move(*outcome.registration);
            fromData.registrationFailed.erase(outcome.to);
        } else {
            fromData.firstHypothesesFailed[outcome.to] = std::move(outcome.matches);
            ++failed;
        }
    }, [this] { CheckStop(); });
    return failed;
}

void CstStitchingComputationAuto::KeepRegistrationsOfLens(CstAutoStitchDataMap& data)
{
    for (auto& [shot, shotData] : data) {
        if (!shotData->smoothedPyramid)
            continue;
        const CtvPyramid::Level* size = shotData->smoothedPyramid->GetLevel(0);
        const CtvVect2<double> centre(size->GetWidth() / 2.0, size->GetHeight() / 2.0);
        for (auto it = shotData->registrations.begin(); it != shotData->registrations.end();) {
            const double residual =
                PairRotationResidual(RegistrationCorrespondences(it->second), *focal, centre, *distortion);
            if (residual <= kRegistrationResidual) {
                // The hypotheses it was solved from are made again under the new lens.
                it->second.hypothesis = 0;
                ++it;
            } else {
                it = shotData->registrations.erase(it);
            }
        }
    }
}

bool CstStitchingComputationAuto::EstimateFocalFromRegistrations(const CstAutoStitchDataMap& data,
    const std::vector<CstShotPair>& pairs, bool closeLoop)
{
    const CtvPyramid::Level* size = nullptr;
    // Round a turn the pairs go in input order, each from a shot to the next.
    std::vector<CstPairCorrespondences> correspondences;
    for (const auto& [a, b] : pairs) {
        CstPairCorrespondences pair;
        for (const auto& [from, to] : {CstShotPair(a, b), CstShotPair(b, a)}) {
            const auto found = data.at(from)->registrations.find(to);
            if (found == data.at(from)->registrations.end())
                continue;
            for (const auto& [id, position] : found->second.first) {
                (from == a ? pair.first : pair.second).push_back(position);
                (from == a ? pair.second : pair.first).push_back(found->second.second.at(id));
            }
            if (!size)
                size = data.at(from)->smoothedPyramid->GetLevel(0);
            break;
        }
        if (!pair.first.empty())
            correspondences.push_back(std::move(pair));
    }
    if (!size || correspondences.empty())
        return false;
    const bool loop = closeLoop && correspondences.size() == inputShots->size() - m_leftOut.size()
        && correspondences.size() >= 3;
    const CstFocalEstimate estimate = EstimateLens(correspondences, loop, size->GetWidth(),
        CtvVect2<double>(size->GetWidth() / 2.0, size->GetHeight() / 2.0), *distortion, kWidestField,
        kNarrowestField);
    m_turnTrial.NoteEstimate(estimate, correspondences.size(), pairs.size());
    // Kept to whole steps of a ratio: the pairs are rated and registered with it, and estimates
    // from different starting focal lengths, which differ in their last digits, then give the very
    // same hypotheses and so the same stitch. The final adjustment finds the exact value.
    if (estimate.found) {
        *focal = std::exp(std::round(std::log(estimate.focal) / kFocalStep) * kFocalStep);
        *distortion = estimate.distortion;
    }
    return estimate.found;
}

bool CstStitchingComputationAuto::IsRegistrationExplained(const CstAutoStitchData& fromData,
    const CstPairRegistration& registration, double knownFocal) const
{
    const CtvPyramid::Level& size = *fromData.smoothedPyramid->GetLevel(0);
    const double residual = PairRotationResidual(RegistrationCorrespondences(registration), knownFocal,
        CtvVect2<double>(size.GetWidth() / 2.0, size.GetHeight() / 2.0), *distortion);
    return residual <= kLeastRegistrationFit;
}

std::optional<CstPairRegistration> CstStitchingComputationAuto::ExplainedRegistration(
    const CstAutoStitchDataMap& data, int32_t a, int32_t b) const
{
    for (const auto& [from, to] : {CstShotPair(a, b), CstShotPair(b, a)}) {
        const CstAutoStitchData& fromData = *data.at(from);
        const auto found = fromData.registrations.find(to);
        if (found == fromData.registrations.end() || found->second.first.size() < kLeastLinkMatches
            || !IsRegistrationExplained(fromData, found->second, *focal))
            continue;
        if (from == a)
            return found->second;
        // Turned round: from b's pixels to a's.
        CstPairRegistration turned = found->second;
        std::swap(turned.first, turned.second);
        if (!(std::fabs(turned.homography.Determinant()) > 0))
            continue;
        turned.homography = turned.homography.Inverse();
        return turned;
    }
    return std::nullopt;
}

std::vector<CstShotPair> CstStitchingComputationAuto::PairsThatMayOverlap(CstAutoStitchDataMap& data,
    const std::vector<CstShotPair>& linked, const std::vector<CstShotPair>& candidates)
{
    // The registrations a rotation under the run's lens explains place their shots relative to
    // each other: the rotation of each link, composed along the links from a shot of each group.
    // A pair whose shots they place apart, fields of view that do not meet, has nothing a search of
    // its rotation could find. The margin, far below the overlap a search needs to find a pair,
    // absorbs the error of the chain of links.
    constexpr double kLeastPossibleOverlap = 0.05;
    std::map<int32_t, std::vector<std::pair<int32_t, CtvMatrix33>>> links;
    auto camera = [&](int32_t shot, const CtvMatrix33& rotation) {
        const CtvPyramid::Level& size = *data.at(shot)->smoothedPyramid->GetLevel(0);
        return CtvCameraParameters(size.GetWidth() / 2.0, size.GetHeight() / 2.0, *focal, *distortion, rotation);
    };
    for (const auto& [a, b] : linked) {
        if (!data.at(a)->smoothedPyramid || !data.at(b)->smoothedPyramid)
            continue;
        const std::optional<CstPairRegistration> registration = ExplainedRegistration(data, a, b);
        if (!registration)
            continue;
        std::vector<CtvVect3<double>> raysA, raysB;
        CollectCorrespondenceRays(registration->first, camera(a, CtvMatrix33()).GetDisto1Camera(),
            registration->second, camera(b, CtvMatrix33()).GetDisto1Camera(), raysA, raysB);
        CtvMatrix33 rotation;  // carries a's directions onto b's
        if (raysA.size() < kLeastLinkMatches
            || !ComputeRotationFromDirections(raysA.data(), raysA.data() + raysA.size(), raysB.data(), rotation))
            continue;
        links[a].emplace_back(b, rotation);
        links[b].emplace_back(a, rotation.Transpose());
    }
    // Shot -> its group's first shot and its rotation from that shot's frame.
    std::map<int32_t, std::pair<int32_t, CtvMatrix33>> placed;
    for (const auto& [root, unused] : links) {
        if (!placed.emplace(root, std::pair(root, CtvMatrix33())).second)
            continue;
        std::vector<int32_t> reached{root};
        while (!reached.empty()) {
            const int32_t shot = reached.back();
            reached.pop_back();
            const CtvMatrix33 from = placed.at(shot).second;
            for (const auto& [other, rotation] : links.at(shot))
                if (placed.emplace(other, std::pair(root, rotation * from)).second)
                    reached.push_back(other);
        }
    }
    std::vector<CstShotPair> kept;
    for (const CstShotPair& pair : candidates) {
        const auto [a, b] = pair;
        const auto placedA = placed.find(a), placedB = placed.find(b);
        if (placedA == placed.end() || placedB == placed.end() || placedA->second.first != placedB->second.first
            || data.at(a)->registrations.contains(b) || data.at(b)->registrations.contains(a)) {
            kept.push_back(pair);
            continue;
        }
        const CtvPyramid::Level& sizeA = *data.at(a)->smoothedPyramid->GetLevel(0);
        const CtvPyramid::Level& sizeB = *data.at(b)->smoothedPyramid->GetLevel(0);
        const CtvVect2<double> extentA(sizeA.GetWidth(), sizeA.GetHeight());
        double area = 0;
        ComputeSphericalOverlap(camera(a, placedA->second.second), extentA, camera(b, placedB->second.second),
            CtvVect2<double>(sizeB.GetWidth(), sizeB.GetHeight()), false, area);
        if (area >= kLeastPossibleOverlap * extentA.x * extentA.y) {
            kept.push_back(pair);
            continue;
        }
        const auto [from, to] = RegistrationDirection(pair, data);
        data.at(from)->firstHypothesesFailed.erase(to);
        data.at(from)->registrationFailed.insert(to);
    }
    return kept;
}

bool CstStitchingComputationAuto::DropUnexplainedRegistrations(CstAutoStitchDataMap& data,
    const std::vector<CstShotPair>& pairs)
{
    bool dropped = false;
    for (const auto& [a, b] : pairs) {
        for (const auto& [from, to] : {CstShotPair(a, b), CstShotPair(b, a)}) {
            CstAutoStitchData& fromData = *data.at(from);
            const auto found = fromData.registrations.find(to);
            if (found == fromData.registrations.end() || !fromData.smoothedPyramid)
                continue;
            if (!IsRegistrationExplained(fromData, found->second, *focal)) {
                fromData.registrations.erase(found);
                dropped = true;
            }
        }
    }
    return dropped;
}

bool CstStitchingComputationAuto::StitchPair(CtvMosaic& mosaic, const CstShotPair& pair, CstAutoStitchDataMap& data)
{
    const int32_t from = PairSource(pair, data);
    if (from == 0)
        return false;
    const int32_t to = from == pair.first ? pair.second : pair.first;
    CstAutoStitchData& fromData = *data.at(from);
    CstAutoStitchData& toData = *data.at(to);
    if (!fromData.smoothedPyramid || !toData.smoothedPyramid || !fromData.sourcePyramid || !toData.sourcePyramid)
        return false;

    if (fromData.registrationFailed.contains(to))
        return false;

    static const std::vector<CtvMatrix33> kNoHypotheses;
    const auto listed = fromData.hypotheses.find(to);
    const std::vector<CtvMatrix33>& hypotheses = listed != fromData.hypotheses.end() ? listed->second : kNoHypotheses;
    CtvPointMap matches;
    size_t next = 0;
    bool placementTried = false;
    // A registration found ahead is the one the solves would find first.
    const auto found = fromData.registrations.find(to);
    const bool registeredAhead = found != fromData.registrations.end();
    if (registeredAhead) {
        placementTried = true;
        if (PlacePair(mosaic, from, to, found->second, data))
            return true;
        for (const auto& [id, position] : found->second.second)
            matches.emplace(DensePointId(id), position);
        next = found->second.hypothesis;
    }
    // A walk that waited goes on where it stopped, once it may.
    const CstShotPair walk(from, to);
    if (const auto waiting = m_waitingWalks.find(walk); waiting != m_waitingWalks.end()) {
        if (laterHypothesesWait)
            return false;
        next = waiting->second.next;
        matches = std::move(waiting->second.matches);
        placementTried = waiting->second.placementTried;
        m_waitingWalks.erase(waiting);
    }
    // A pair none registered ahead tries its first hypotheses alone while later ones wait.
    std::vector<CtvMatrix33> firstOnes;
    const bool firstOnly = laterHypothesesWait && !registeredAhead && next < kHypothesesBeforeSearch
        && hypotheses.size() > kHypothesesBeforeSearch;
    if (firstOnly)
        firstOnes.assign(
            hypotheses.begin(), hypotheses.begin() + static_cast<std::ptrdiff_t>(kHypothesesBeforeSearch));
    const std::vector<CtvMatrix33>& walked = firstOnly ? firstOnes : hypotheses;
    while (const auto registration =
               FindPairRegistration(fromData, toData, walked, next, matches, true, kFirstSolve)) {
        // The placement depends on the mosaic as well: a pair that reached it may fare otherwise
        // later.
        placementTried = true;
        if (PlacePair(mosaic, from, to, *registration, data))
            return true;
        next = registration->hypothesis;
    }
    if (firstOnly) {
        m_waitingWalks[walk] = WaitingWalk{walked.size(), std::move(matches), placementTried};
        return false;
    }
    if (!placementTried)
        fromData.registrationFailed.insert(to);
    return false;
}

bool CstStitchingComputationAuto::PlacePair(CtvMosaic& mosaic, int32_t from, int32_t to,
    const CstPairRegistration& registration, CstAutoStitchDataMap& data)
{
    const CtvPyramid::Level& base = *data.at(from)->sourcePyramid->GetLevel(0);
    const int32_t w = base.GetWidth(), h = base.GetHeight();
    const CtvVect2<double> size(w, h);
    const int level = GetSizeLevel(w, h);

    // The rotation between the two alone, the anchor looking straight ahead.
    CtvMosaic pairMosaic;
    pairMosaic.AddShot(size, from, 0, 1, nullptr, 1.0f, level, NewCamera(w, h, CtvMatrix33()));
    pairMosaic.AddShot(size, to, 0, 1, nullptr, 1.0f, level, NewCamera(w, h, CtvMatrix33()));
    pairMosaic.LinkShots(from, to);
    const bool fromStitched = mosaic.IsShotStitched(from);
    const int32_t c = fromStitched ? to : from;  // the shot placed
    const int32_t d = fromStitched ? from : to;  // the anchor
    CtvShotPointMaps anchorPoints;
    anchorPoints[d] = fromStitched ? registration.first : registration.second;
    if (!ComputeShotRotation(pairMosaic, c, fromStitched ? registration.second : registration.first, anchorPoints))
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
    if (status != kStitchSucceeded && status != kStitchCancelled && LinkByPairMatches(mosaic, from, to, registration)) {
        if (anchorAdded)
            ShotPlaced(d, mosaic.GetShotCamera(d));
        ShotPlaced(c, mosaic.GetShotCamera(c));
        return true;
    }
    if (status != kStitchSucceeded) {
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

bool CstStitchingComputationAuto::LinkByPairMatches(CtvMosaic& mosaic, int32_t from, int32_t to,
    const CstPairRegistration& registration)
{
    // The registration of the shot with its neighbours found too few points to trust on its own
    // (little texture: most windows see noise), but the pair's registration holds: its
    // correspondences link the two.
    if (registration.first.size() < kLeastPairMatches)
        return false;
    // A homography can be fitted to a chance agreement of two unrelated pictures; a rotation about
    // the optical centre under the run's focal length is far harder to fit: the pair's matches
    // must show one.
    if (!(PairRotationResidual(RegistrationCorrespondences(registration), *focal,
              mosaic.GetShotCamera(from).principalPoint, *distortion)
            <= kLeastPairRotationFit))
        return false;
    for (const auto& [id, position] : registration.first)
        tiePoints[from][id] = position;
    for (const auto& [id, position] : registration.second)
        tiePoints[to][id] = position;
    const int32_t placed = mosaic.IsShotStitched(from) ? to : from;
    mosaic.LinkShots(from, to);
    MergeShotGroups(mosaic, {from == placed ? to : from}, placed);
    CentrePrincipalPoint(mosaic, placed);
    return true;
}

bool CstStitchingComputationAuto::RelinkFromCameras(CtvMosaic& mosaic, const CstAutoStitchDataMap& data)
{
    // Once every camera is adjusted, the homography between two overlapping shots is known to a
    // pixel or two: a pair that no image link measures, or whose link the adjustment could not
    // follow, is registered again from there, on a grid of windows, which finds its partners even
    // where feature points could not.
    constexpr double kClearOverlap = 0.6;  // optical axes closer than this part of the field of view
    std::vector<int32_t> shots;
    for (const auto& [shot, shotData] : data)
        if (mosaic.IsShotStitched(shot) && shotData->smoothedPyramid)
            shots.push_back(shot);
    std::vector<CstShotPair> relink;
    for (size_t i = 0; i < shots.size(); ++i) {
        for (size_t j = i + 1; j < shots.size(); ++j) {
            const int32_t a = shots[i], b = shots[j];
            const CtvCameraParameters& cameraA = mosaic.GetShotCamera(a);
            const CtvCameraParameters& cameraB = mosaic.GetShotCamera(b);
            const double field = 2 * std::atan(mosaic.GetShotWidth(a) / 2.0 / cameraA.focal);
            const CtvVect3<double> axisA(cameraA.rotation.m20, cameraA.rotation.m21, cameraA.rotation.m22);
            const CtvVect3<double> axisB(cameraB.rotation.m20, cameraB.rotation.m21, cameraB.rotation.m22);
            if (!(std::acos(std::clamp(axisA.Dot(axisB), -1.0, 1.0)) < kClearOverlap * field))
                continue;
            const LinkState state = MeasureLink(mosaic, a, b);
            if (state == LinkState::kAgrees)
                continue;
            // Matches the cameras disagree with came from a wrong registration (repeating
            // stripes, a chance agreement of noise): none of them is kept, since those that
            // happen to lie near the cameras would still pull the link its way.
            if (state == LinkState::kDisagrees)
                DropLinkCorrespondences(a, b);
            relink.emplace_back(a, b);
        }
    }
    if (relink.empty())
        return false;
    // The cameras again without the dropped matches, for the homographies the grid starts from.
    if (std::any_of(relink.begin(), relink.end(), [&](const CstShotPair& pair) {
            return mosaic.AreShotsLinked(pair.first, pair.second);
        })) {
        if (AutoAdjust(mosaic, true, true, tiePoints, adjusted) == kStitchCancelled)
            throw WorkCancelled();
        TakeFocalFromMosaic(mosaic);
    }
    bool changed = false;
    for (const auto& [a, b] : relink) {
        // Where the cameras are still off (a turn that the link alone would close), the pair's
        // own registration, when a rotation explains it, is the nearer start, and failing the
        // grid its matches measure the link.
        const std::optional<CstPairRegistration> own = ExplainedRegistration(data, a, b);
        std::optional<CstGridRegistration> grid = RegisterPairByGrid(*data.at(a)->smoothedPyramid->GetLevel(0),
            *data.at(b)->smoothedPyramid->GetLevel(0),
            HomographyBetweenCameras(mosaic.GetShotCamera(a), mosaic.GetShotCamera(b)), GridTieIds(m_gridBlocks++));
        if (!grid && own)
            grid = RegisterPairByGrid(*data.at(a)->smoothedPyramid->GetLevel(0),
                *data.at(b)->smoothedPyramid->GetLevel(0), own->homography, GridTieIds(m_gridBlocks++));
        if (grid) {
            for (const auto& [id, position] : grid->first)
                tiePoints[a][id] = position;
            for (const auto& [id, position] : grid->second)
                tiePoints[b][id] = position;
        } else if (own) {
            for (const auto& [id, position] : own->first)
                tiePoints[a][id] = position;
            for (const auto& [id, position] : own->second)
                tiePoints[b][id] = position;
        } else {
            continue;
        }
        mosaic.LinkShots(a, b);
        forcedLinks.erase(CstShotPair(a, b));
        changed = true;
    }
    return changed;
}

void CstStitchingComputationAuto::DropLinkCorrespondences(int32_t a, int32_t b)
{
    CtvPointMap& pointsA = tiePoints[a];
    CtvPointMap& pointsB = tiePoints[b];
    std::erase_if(pointsB, [&](const auto& entry) { return pointsA.contains(entry.first); });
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
