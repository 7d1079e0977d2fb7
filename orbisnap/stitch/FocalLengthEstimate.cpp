#include "FocalLengthEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ComputeRotationFromDirections.h"
#include "TurnAxis.h"
#include "core/WorkerPool.h"
#include "numeric/Angles.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvMatrix33.h"

namespace {

// Focal lengths tried on a geometric grid before the best is narrowed down; a piece of work on a
// thread takes this many of them.
constexpr int kGridSteps = 64;
constexpr int kGridPiece = 8;
static_assert(kGridSteps % kGridPiece == 0);
// Golden-section steps of the narrowing: from the two grid steps either side of the best point,
// 7% each over the widest range looked for, to a millionth of the focal length, far below the
// steps of a hundredth the stitch rounds its focal length to.
constexpr int kNarrowingSteps = 26;
// A pair's best focal length counts only when a focal length 20% away either side explains its
// correspondences clearly worse: with little overlap or a narrow lens the residual hardly changes
// with the focal length, and its minimum says nothing.
constexpr double kClearStep = 1.2;
constexpr double kClearRise = 1.15;
// Estimates of pairs agree within this ratio of the median.
constexpr double kAgreement = 0.05;
// A turn closes when the rotations of its pairs compose to within this angle of the identity, and
// they turn about once round the axis they share (not by none, as repeated pictures or a row that
// comes back on itself would, although the angles of its steps add up as a turn's do).
constexpr double kLoopClosure = 2.0 * kRadiansPerDegree;
constexpr double kLeastTurn = 300 * kRadiansPerDegree;
constexpr double kMostTurn = 420 * kRadiansPerDegree;

// The distortion search, in the share by which the distortion moves a point at the middle of an
// image side (the coefficient times the square of half the width over the focal length): from a
// little pincushion to the strong barrel of the widest rectilinear lenses, in steps of the scan,
// then narrowed down to a small part of a step.
constexpr double kLeastEdgeDistortion = -0.10;
constexpr double kMostEdgeDistortion = 0.26;
constexpr double kEdgeDistortionStep = 0.02;
// The narrowing goes in rounds of candidates side by side, each round between the neighbours of
// the best so far: three rounds of eight take the step to about a hundredth, as ten golden-section
// steps one after the other would.
constexpr int kDistortionNarrowingRounds = 3;
constexpr int kDistortionNarrowingCandidates = 8;
// Golden-section steps of the focal length that closes the turn under a candidate distortion: from
// the range below to a few ten-thousandths, far below the steps of a hundredth the stitch keeps the
// focal length to until its final adjustment.
constexpr int kClosingFocalSteps = 14;
// The focal length closing the turn under another distortion lies within this ratio of the one
// without: the turn's angles hardly depend on the distortion.
constexpr double kClosingFocalRange = 1.25;
// A distortion is taken only when the pairs' correspondences fit their rotations this much better
// (root mean square) than under the distortion given, and by this many pixels: the noise of the
// matches moves the best coefficient a little off a lens without distortion.
constexpr double kDistortionGain = 0.75;
constexpr double kDistortionGainPixels = 0.2;

double NoFit()
{
    return std::numeric_limits<double>::infinity();
}

std::optional<CtvMatrix33> SolvePairRotation(const CstPairCorrespondences& pair, double focal,
    const CtvVect2<double>& principalPoint, double distortion, std::vector<CtvVect3<double>>& a,
    std::vector<CtvVect3<double>>& b)
{
    const size_t n = std::min(pair.first.size(), pair.second.size());
    a.resize(n);
    b.resize(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = UnprojectPixel(principalPoint, 1.0, focal, distortion, pair.first[i]);
        b[i] = UnprojectPixel(principalPoint, 1.0, focal, distortion, pair.second[i]);
    }
    CtvMatrix33 r;
    if (n < 3 || !ComputeRotationFromDirections(a.data(), a.data() + n, b.data(), r))
        return std::nullopt;
    return r;
}

// The focal lengths of the geometric grid from `low` to `high`.
double GridFocal(double low, double high, int i)
{
    const double ratio = std::pow(high / low, 1.0 / (kGridSteps - 1));
    return low * std::pow(ratio, i);
}

// The middle of the bracket [a, d] of a minimum of `cost`, narrowed by that many golden-section
// steps.
template <class F>
double NarrowByGoldenSection(const F& cost, double a, double d, int steps)
{
    const double g = (std::sqrt(5.0) - 1) / 2;
    double b = d - g * (d - a), c = a + g * (d - a);
    double cb = cost(b), cc = cost(c);
    for (int i = 0; i < steps; ++i) {
        if (cb < cc) {
            d = c;
            c = b;
            cc = cb;
            b = d - g * (d - a);
            cb = cost(b);
        } else {
            a = b;
            b = c;
            cb = cc;
            c = a + g * (d - a);
            cc = cost(c);
        }
    }
    return (a + d) / 2;
}

// The minimum of a function of the focal length over a geometric grid, whose costs are given,
// narrowed by golden section between the grid neighbours of the best point. `atEnd` when the best
// grid point is an end.
template <class F>
double NarrowGridMinimum(const F& cost, const std::vector<double>& gridCosts, double low, double high, double& best,
    bool& atEnd)
{
    int bestIndex = 0;
    double bestCost = NoFit();
    for (int i = 0; i < kGridSteps; ++i) {
        const double c = gridCosts[static_cast<size_t>(i)];
        if (c < bestCost) {
            bestCost = c;
            bestIndex = i;
        }
    }
    atEnd = bestIndex == 0 || bestIndex == kGridSteps - 1;
    best = std::exp(NarrowByGoldenSection([&](double x) { return cost(std::exp(x)); },
        std::log(GridFocal(low, high, std::max(0, bestIndex - 1))),
        std::log(GridFocal(low, high, std::min(kGridSteps - 1, bestIndex + 1))), kNarrowingSteps));
    const double found = cost(best);
    if (!(found <= bestCost)) {
        best = GridFocal(low, high, bestIndex);
        return bestCost;
    }
    return found;
}

// PairRotationResidual, with the rotation it was measured under (none when it cannot be solved).
double PairResidual(const CstPairCorrespondences& pair, double focal, const CtvVect2<double>& principalPoint,
    double distortion, std::optional<CtvMatrix33>& r)
{
    // Per thread: the focal length estimate calls this thousands of times a run, side by side.
    thread_local std::vector<CtvVect3<double>> a, b;
    r = SolvePairRotation(pair, focal, principalPoint, distortion, a, b);
    if (!r || a.empty())
        return NoFit();
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const CtvVect3<double> q = *r * a[i];
        if (q.z <= 0 || b[i].z <= 0)
            return NoFit();
        const double dx = q.x / q.z - b[i].x / b[i].z, dy = q.y / q.z - b[i].y / b[i].z;
        sum += dx * dx + dy * dy;
    }
    return focal * std::sqrt(sum / double(a.size()));
}

// How far the pairs' rotations composed round the turn are from the identity, and how far they
// turn round the axis they share, whichever way; no fit when a rotation is missing.
double TurnClosure(const std::vector<std::optional<CtvMatrix33>>& rotations, double& turn)
{
    CtvMatrix33 total;
    turn = 0;
    std::vector<CtvMatrix33> steps;
    steps.reserve(rotations.size());
    for (const std::optional<CtvMatrix33>& r : rotations) {
        if (!r)
            return NoFit();
        steps.push_back(*r);
        total = *r * total;
    }
    turn = std::fabs(MeasureTurnAboutAxis(steps).angle);
    return AngleBetweenRotations(total, CtvMatrix33());
}

// The pairs' rotations under a focal length and distortion, side by side.
std::vector<std::optional<CtvMatrix33>> PairRotations(const std::vector<CstPairCorrespondences>& pairs, double focal,
    const CtvVect2<double>& principalPoint, double distortion)
{
    std::vector<std::optional<CtvMatrix33>> rotations(pairs.size());
    WorkerPool::RunOnCurrent(static_cast<int>(pairs.size()), [&](int k) {
        thread_local std::vector<CtvVect3<double>> a, b;
        rotations[static_cast<size_t>(k)] =
            SolvePairRotation(pairs[static_cast<size_t>(k)], focal, principalPoint, distortion, a, b);
    });
    return rotations;
}

}  // namespace

double PairRotationResidual(const CstPairCorrespondences& pair, double focal, const CtvVect2<double>& principalPoint,
    double distortion)
{
    std::optional<CtvMatrix33> r;
    return PairResidual(pair, focal, principalPoint, distortion, r);
}

CstFocalEstimate EstimateFocalLength(const std::vector<CstPairCorrespondences>& pairs, bool loop, double width,
    const CtvVect2<double>& principalPoint, double distortion, double widestDegrees, double narrowestDegrees)
{
    CstFocalEstimate estimate;
    if (pairs.empty() || !(width > 0) || !(widestDegrees > narrowestDegrees) || !(narrowestDegrees > 0)
        || !(widestDegrees < 180))
        return estimate;
    const double low = width / 2 / std::tan(widestDegrees * kRadiansPerDegree / 2);
    const double high = width / 2 / std::tan(narrowestDegrees * kRadiansPerDegree / 2);

    // Each pair's own best focal length, where it shows one, and round a full turn the focal
    // length that closes the turn: each a minimum over the grid of focal lengths, narrowed down.
    // The grid's points and then the narrowing of each minimum go side by side on the calling
    // thread's pool, each into a place of its own, as they read nothing but the correspondences:
    // the outcome is that of one after the other.
    auto pairCost = [&](size_t k, double f) { return PairRotationResidual(pairs[k], f, principalPoint, distortion); };
    const size_t n = pairs.size();
    // Only focal lengths at which the pairs turn about once round count.
    auto closureOf = [&](const std::vector<std::optional<CtvMatrix33>>& rotations) {
        double turn = 0;
        const double angle = TurnClosure(rotations, turn);
        return turn >= kLeastTurn && turn <= kMostTurn ? angle : NoFit();
    };
    // While a minimum is narrowed, one focal length after the other: the pairs' rotations side
    // by side.
    auto closureCost = [&](double f) {
        std::vector<std::optional<CtvMatrix33>> rotations(n);
        WorkerPool::RunOnCurrent(static_cast<int>(n), [&](int k) {
            thread_local std::vector<CtvVect3<double>> a, b;
            rotations[static_cast<size_t>(k)] =
                SolvePairRotation(pairs[static_cast<size_t>(k)], f, principalPoint, distortion, a, b);
        });
        return closureOf(rotations);
    };
    const bool turnCloses = loop && n >= 3;
    // A row of the grid per pair, and one for the closing of the turn after them, composed from
    // the rotations the pairs' rows were measured under.
    const size_t rows = n + (turnCloses ? 1 : 0);
    std::vector<std::vector<double>> grid(rows, std::vector<double>(kGridSteps));
    std::vector<std::vector<std::optional<CtvMatrix33>>> gridRotations(
        turnCloses ? kGridSteps : 0, std::vector<std::optional<CtvMatrix33>>(n));
    constexpr int kPiecesPerRow = kGridSteps / kGridPiece;
    WorkerPool::RunOnCurrent(static_cast<int>(n) * kPiecesPerRow, [&](int i) {
        const size_t row = static_cast<size_t>(i / kPiecesPerRow);
        const int first = i % kPiecesPerRow * kGridPiece;
        for (int j = first; j < first + kGridPiece; ++j) {
            std::optional<CtvMatrix33> r;
            grid[row][static_cast<size_t>(j)] =
                PairResidual(pairs[row], GridFocal(low, high, j), principalPoint, distortion, r);
            if (turnCloses)
                gridRotations[static_cast<size_t>(j)][row] = r;
        }
    });
    if (turnCloses)
        for (size_t j = 0; j < kGridSteps; ++j)
            grid[n][j] = closureOf(gridRotations[j]);
    std::vector<double> pairBest(n, 0.0);
    double closingFocal = 0, closingAngle = NoFit();
    bool closingAtEnd = true;
    // The closing of the turn, the longest to narrow down, goes first.
    WorkerPool::RunOnCurrent(static_cast<int>(rows), [&](int i) {
        if (turnCloses && i == 0) {
            closingAngle = NarrowGridMinimum(closureCost, grid[n], low, high, closingFocal, closingAtEnd);
            return;
        }
        const size_t k = static_cast<size_t>(turnCloses ? i - 1 : i);
        auto cost = [&](double f) { return pairCost(k, f); };
        double best = 0;
        bool atEnd = false;
        const double lowest = NarrowGridMinimum(cost, grid[k], low, high, best, atEnd);
        if (atEnd || !std::isfinite(lowest))
            return;
        const double rise = std::min(cost(best / kClearStep), cost(best * kClearStep));
        if (rise > lowest * kClearRise)
            pairBest[k] = best;
    });
    std::vector<double> clear;
    for (double best : pairBest)
        if (best > 0)
            clear.push_back(best);
    double median = 0;
    if (!clear.empty()) {
        std::vector<double> sorted = clear;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        median = sorted[sorted.size() / 2];
        for (double f : clear)
            estimate.pairsAgreeing += std::fabs(f / median - 1) <= kAgreement ? 1 : 0;
        estimate.found = true;
        estimate.focal = median;
    }

    if (estimate.found) {
        TurnClosure(PairRotations(pairs, estimate.focal, principalPoint, distortion), estimate.turn);
        estimate.goesRound = turnCloses && estimate.turn >= kLeastTurn && estimate.turn <= kMostTurn;
    }
    // Round a full turn the pairs' rotations must compose to the identity.
    if (turnCloses && !closingAtEnd && closingAngle <= kLoopClosure) {
        estimate.goesRound = true;
        estimate.found = true;
        estimate.fromLoop = true;
        estimate.focal = closingFocal;
    }
    return estimate;
}

CstFocalEstimate EstimateLens(const std::vector<CstPairCorrespondences>& pairs, bool loop, double width,
    const CtvVect2<double>& principalPoint, double distortion, double widestDegrees, double narrowestDegrees)
{
    CstFocalEstimate estimate =
        EstimateFocalLength(pairs, loop, width, principalPoint, distortion, widestDegrees, narrowestDegrees);
    estimate.distortion = distortion;
    if (!estimate.found || !estimate.fromLoop)
        return estimate;

    // How well one rotation a pair carries its correspondences, over all pairs.
    auto residual = [&](double focal, double k) {
        double squares = 0;
        size_t count = 0;
        for (const CstPairCorrespondences& pair : pairs) {
            const double r = PairRotationResidual(pair, focal, principalPoint, k);
            if (!std::isfinite(r))
                return NoFit();
            squares += r * r * double(pair.first.size());
            count += pair.first.size();
        }
        return count > 0 ? std::sqrt(squares / double(count)) : NoFit();
    };
    // Under a distortion, the focal length that closes the turn, narrowed by golden section near
    // the one found without it; no fit when the turn does not close there.
    auto closingFocal = [&](double k, double& focal) {
        auto closure = [&](double f) {
            double turn = 0;
            const double angle = TurnClosure(PairRotations(pairs, f, principalPoint, k), turn);
            return turn >= kLeastTurn && turn <= kMostTurn ? angle : NoFit();
        };
        focal = std::exp(NarrowByGoldenSection([&](double x) { return closure(std::exp(x)); },
            std::log(estimate.focal / kClosingFocalRange), std::log(estimate.focal * kClosingFocalRange),
            kClosingFocalSteps));
        return closure(focal) <= kLoopClosure;
    };
    // The coefficient of an edge share under the focal length found without distortion.
    const double edge = (width / 2 / estimate.focal) * (width / 2 / estimate.focal);
    struct Candidate {
        double share = 0, focal = 0, cost = NoFit();
    };
    auto evaluate = [&](Candidate& candidate) {
        double f = 0;
        if (closingFocal(candidate.share / edge, f)) {
            candidate.focal = f;
            candidate.cost = residual(f, candidate.share / edge);
        }
    };
    // The scan, one candidate a piece of work.
    std::vector<Candidate> scan;
    for (double share = kLeastEdgeDistortion; share <= kMostEdgeDistortion + 1e-9; share += kEdgeDistortionStep)
        scan.push_back({share});
    WorkerPool::RunOnCurrent(static_cast<int>(scan.size()), [&](int i) { evaluate(scan[static_cast<size_t>(i)]); });
    size_t best = 0;
    for (size_t i = 1; i < scan.size(); ++i)
        if (scan[i].cost < scan[best].cost)
            best = i;
    if (!std::isfinite(scan[best].cost))
        return estimate;
    // Narrowed between the scan's neighbours of the best point.
    Candidate found = scan[best];
    double spacing = kEdgeDistortionStep;
    for (int round = 0; round < kDistortionNarrowingRounds; ++round) {
        const double from = found.share - spacing;
        spacing = 2 * spacing / (kDistortionNarrowingCandidates + 1);
        std::vector<Candidate> candidates;
        for (int i = 1; i <= kDistortionNarrowingCandidates; ++i)
            candidates.push_back({from + i * spacing});
        WorkerPool::RunOnCurrent(
            kDistortionNarrowingCandidates, [&](int i) { evaluate(candidates[static_cast<size_t>(i)]); });
        for (const Candidate& candidate : candidates)
            if (candidate.cost < found.cost)
                found = candidate;
    }

    const double given = residual(estimate.focal, distortion);
    if (!(found.cost < given * kDistortionGain && found.cost < given - kDistortionGainPixels))
        return estimate;
    estimate.focal = found.focal;
    estimate.distortion = found.share / edge;
    return estimate;
}
