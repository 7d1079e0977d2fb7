#include "CstFocalDistortionSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CstBundleAdjustment.h"
#include "CstStitchingComputationBasic.h"
#include "CtvMosaic.h"
#include "StitchResultCodes.h"
#include "numeric/miniMinpack.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPoolScope.h"

namespace {

// The step tolerance AutoAdjust gives the minimiser.
constexpr double kAutoAdjustTolerance = 0.001;
// Residual of every shot when a candidate cannot be applied, per unit of |p[0]| + 1; far above
// any real residual, and not a number that could win.
constexpr double kFailurePenalty = 1000000.0;
constexpr double kLargestPenalty = 1e30;
// Plausible results.
constexpr double kShortestFocal = 10.0;
constexpr double kLongestFocal = 5800.0;
constexpr double kLowestCoefficient = -1.0;
constexpr double kHighestCoefficient = 5.0;
// A focal length below 10 mm for the 24 mm short side of a 35 mm frame is raised to it.
constexpr double kFrameShortSideMm = 24.0;
constexpr double kShortestFocalMm = 10.0;
constexpr double kMillimetresPerSide = 0.041666666666666664;  // 1 / 24 as a double
// The scan: score every pair of a grid, the best being the lowest score below this.
constexpr double kNoScore = 1000000000.0;
constexpr double kCoarseFocalFrom = 0.5;
constexpr double kCoarseFocalTo = 1.5;
constexpr double kCoarseFocalFactor = 1.1;
constexpr double kCoarseCoefficientFrom = -1.0;
constexpr double kCoarseCoefficientTo = 1.0;
constexpr double kCoarseCoefficientStep = 0.1;
constexpr double kFineFocalFrom = 0.9;
constexpr double kFineFocalTo = 1.1;
constexpr double kFineFocalFactor = 1.02;
constexpr double kFineCoefficientSpan = 0.1;
constexpr double kFineCoefficientStep = 0.02;
// A scan result is plausible below twice the starting focal length.
constexpr double kScanFocalLimit = 2.0;

void ResidualsOfSearch(void* search, int32_t m, int32_t n, const double* x, double* fvec)
{
    static_cast<CstFocalDistortionSearch*>(search)->Residuals(m, n, x, fvec);
}

void NoTrace(int32_t, int32_t, const double*, const double*, const double*) {}

bool CoefficientPlausible(double k)
{
    return kLowestCoefficient < k && k < kHighestCoefficient;
}

}  // namespace

CstFocalDistortionSearch::CstFocalDistortionSearch(CstStitchingComputationBasic& computation, CtvMosaic& mosaic,
    const CtvShotPointMaps& links)
    : computation(computation), mosaic(mosaic), links(links)
{
}

int32_t CstFocalDistortionSearch::Parameters(double focal, double distortion, double p[2]) const
{
    int32_t n = 0;
    if (adjustFocal)
        p[n++] = focal;
    if (adjustDistortion)
        p[n++] = distortion;
    return n;
}

void CstFocalDistortionSearch::Residuals(int32_t m, int32_t n, const double* p, double* residuals)
{
    if (n < 1)
        return;
    CstShotValueMap focals, distortions;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (adjustFocal)
            focals[it->first] = p[0];
        if (adjustDistortion)
            distortions[it->first] = adjustFocal && n > 1 ? p[1] : p[0];
    }
    std::vector<double> values(static_cast<size_t>(mosaic.GetShotCount()), 0.0);
    if (computation.ApplyFocalDistortion(mosaic, focals, distortions, links)) {
        computation.ComputeResiduals(mosaic, values.data(), links);
    } else {
        // Grows with |p[0]|, so that a failed change never scores better than a worse one.
        const double penalty = (std::fabs(p[0]) + 1.0) * kFailurePenalty;
        std::fill(values.begin(), values.end(), std::isfinite(penalty) ? std::min(penalty, kLargestPenalty)
                                                                       : kLargestPenalty);
    }
    std::fill(residuals, residuals + m, 0.0);
    std::copy_n(values.begin(), std::min<size_t>(size_t(std::max(m, 0)), values.size()), residuals);
}

void CstFocalDistortionSearch::Apply(double focal, double distortion)
{
    double p[2];
    const int32_t n = Parameters(focal, distortion, p);
    if (n == 0)
        return;  // nothing searched: nothing to apply
    std::vector<double> residuals(static_cast<size_t>(mosaic.GetShotCount()));
    Residuals(mosaic.GetShotCount(), n, p, residuals.data());
}

double CstFocalDistortionSearch::Score(double focal, double distortion)
{
    // The scan scores hundreds of pairs, each solving every rotation again: the progress is asked
    // before each.
    if (!computation.Continue())
        throw WorkCancelled();
    double p[2];
    const int32_t n = Parameters(focal, distortion, p);
    std::vector<double> residuals(static_cast<size_t>(mosaic.GetShotCount()));
    Residuals(mosaic.GetShotCount(), n, p, residuals.data());
    double sum = 0.0;
    for (double r : residuals)
        sum += r;
    return sum * focal;
}

bool CstFocalDistortionSearch::Minimise(double focal, double distortion)
{
    double p[2];
    const int32_t n = Parameters(focal, distortion, p);
    const int32_t m = mosaic.GetShotCount();
    if (n == 0 || m == 0)
        return false;
    std::vector<double> residuals(static_cast<size_t>(m));
    miniMinimizeWithData(m, n, p, residuals.data(), ResidualsOfSearch, this, NoTrace, xtol, traceInterval);
    return TakeMinimum(p, n);
}

bool CstFocalDistortionSearch::TakeMinimum(double* p, int32_t n)
{
    const int32_t m = mosaic.GetShotCount();
    if (n < 1 || m == 0)
        return false;
    // A negative focal length sees the same directions mirrored through the principal point.
    if (adjustFocal && p[0] < 0)
        p[0] = -p[0];
    std::vector<double> residuals(static_cast<size_t>(m));
    Residuals(m, n, p, residuals.data());
    if (adjustFocal) {
        const double f = std::fabs(std::trunc(p[0]));
        if (!(kShortestFocal < f && f < kLongestFocal))
            return false;
    }
    return !adjustDistortion || CoefficientPlausible(p[n - 1]);
}

bool CstFocalDistortionSearch::Scan(double focal, double distortion, bool done)
{
    double bestScore = kNoScore;
    double bestFocal = focal, bestDistortion = distortion;
    // Every pair of the grid, focal lengths outermost; a parameter not searched keeps its value.
    auto sweep = [&](double fFrom, double fTo, double fFactor, double kFrom, double kTo, double kStep) {
        std::vector<double> focals, coefficients;
        if (adjustFocal)
            for (double f = fFrom; f < fTo; f *= fFactor)
                focals.push_back(f);
        else
            focals.push_back(focal);
        if (adjustDistortion)
            for (double k = kFrom; k < kTo; k += kStep)
                coefficients.push_back(k);
        else
            coefficients.push_back(distortion);
        for (double f : focals) {
            for (double k : coefficients) {
                const double score = Score(f, k);
                if (score < bestScore) {
                    bestScore = score;
                    bestFocal = f;
                    bestDistortion = k;
                }
            }
        }
    };
    auto plausible = [&] {
        if (adjustFocal && !(bestFocal < kScanFocalLimit * focal && bestFocal < kLongestFocal))
            return false;
        return !adjustDistortion || CoefficientPlausible(bestDistortion);
    };

    if (!done)
        sweep(focal * kCoarseFocalFrom, std::min(focal * kCoarseFocalTo, kLongestFocal), kCoarseFocalFactor,
            kCoarseCoefficientFrom, kCoarseCoefficientTo, kCoarseCoefficientStep);
    if (!plausible())
        return false;
    const double centreFocal = bestFocal, centreDistortion = bestDistortion;
    bestScore = kNoScore;
    sweep(centreFocal * kFineFocalFrom, centreFocal * kFineFocalTo, kFineFocalFactor,
        centreDistortion - kFineCoefficientSpan, centreDistortion + kFineCoefficientSpan, kFineCoefficientStep);
    if (!plausible())
        return false;
    Apply(bestFocal, bestDistortion);
    return true;
}

int CstFocalDistortionSearch::Run(bool done)
{
    if (mosaic.GetShotCount() == 0)
        return kStitchFailed;
    const int32_t first = mosaic.Begin()->first;
    const double startFocal = mosaic.GetShotCamera(first).focal;
    const double startDistortion = mosaic.GetShotCamera(first).radialDistortion;
    const bool ok = Minimise(startFocal, startDistortion) || Scan(startFocal, startDistortion, done);

    const double side = std::min(mosaic.GetShotWidth(first), mosaic.GetShotHeight(first));
    const double focal = mosaic.GetShotCamera(first).focal;
    if (ok && focal * kFrameShortSideMm / side >= kShortestFocalMm)
        return kStitchSucceeded;
    if (ok) {
        const double raised = side * kShortestFocalMm * kMillimetresPerSide;
        adjustDistortion = false;
        Apply(raised, mosaic.GetShotCamera(first).radialDistortion);
        return kStitchFocalTooSmall;
    }
    Apply(startFocal, startDistortion);
    return kStitchFailed;
}

int CstStitchingComputationBasic::AutoAdjust(CtvMosaic& mosaic, bool adjustFocal, bool adjustDistortion,
    const CtvShotPointMaps& links, bool& done)
{
    if (!adjustFocal && !adjustDistortion)
        return kStitchFailed;
    // Told to stop, the adjustment leaves every camera as it found it.
    std::vector<std::pair<int32_t, CtvCameraParameters>> entry;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        entry.emplace_back(it->first, it->second->camera);
    try {
        return AdjustFocalDistortion(mosaic, adjustFocal, adjustDistortion, links, done);
    } catch (const WorkCancelled&) {
        for (const auto& [id, camera] : entry)
            mosaic.SetShotCamera(id, camera);
        return kStitchCancelled;
    }
}

int CstStitchingComputationBasic::AdjustFocalDistortion(CtvMosaic& mosaic, bool adjustFocal, bool adjustDistortion,
    const CtvShotPointMaps& links, bool& done)
{
    // The search measures the pairs side by side, and the joint adjustment sums its equations, on
    // one pool.
    WorkerPoolScope workers(GetRegistrationThreadCount());
    std::vector<std::pair<int32_t, CtvCameraParameters>> before;
    auto keep = [&] {
        before.clear();
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
            before.emplace_back(it->first, it->second->camera);
    };
    auto restore = [&] {
        for (const auto& [id, camera] : before)
            mosaic.SetShotCamera(id, camera);
    };
    auto focalPlausible = [&] {
        const int32_t first = mosaic.Begin()->first;
        const double side = std::min(mosaic.GetShotWidth(first), mosaic.GetShotHeight(first));
        return mosaic.GetShotCamera(first).focal * kFrameShortSideMm / side >= kShortestFocalMm;
    };
    // Cameras an adjustment left already lie near the least cost: the joint adjustment alone
    // moves them on (it finds what the search would give it to the last few digits), and the
    // search, which solves every rotation again for each candidate it tries, runs only when that
    // fails.
    if (done) {
        keep();
        CstBundleAdjustment adjustment(mosaic, links, GetRegistrationThreadCount());
        adjustment.SetProceed([this] { return Continue(); });
        if (adjustment.Run(adjustFocal, adjustDistortion) && focalPlausible())
            return kStitchSucceeded;
        restore();
    }
    CstFocalDistortionSearch search(*this, mosaic, links);
    search.xtol = kAutoAdjustTolerance;
    search.adjustFocal = adjustFocal;
    search.adjustDistortion = adjustDistortion;
    int result = search.Run(done);
    // From where the search left them, every rotation moves together with the shared focal length
    // and coefficient: pairs' disagreements spread evenly round a closed loop. A focal length
    // raised to the 10 mm equivalent stays.
    const bool raised = result == kStitchFocalTooSmall;
    keep();
    CstBundleAdjustment adjustment(mosaic, links, GetRegistrationThreadCount());
    adjustment.SetProceed([this] { return Continue(); });
    if (adjustment.Run(adjustFocal && !raised, adjustDistortion && !raised)) {
        if (!focalPlausible())
            restore();
        else if (result == kStitchFailed)
            result = kStitchSucceeded;
    }
    if (result == kStitchSucceeded)
        done = true;
    return result;
}
