// Levelling the output view of a stitch: the tilt and roll under which the top corners of all
// shots lie at one elevation and the bottom corners at another.
#include <cmath>
#include <vector>

#include "CstStitchingComputationAuto.h"
#include "numeric/CtvDisto1Camera.h"
#include "CtvMosaic.h"
#include "core/WorkerPool.h"

namespace {

constexpr double kNoSpread = 9999999.0;
// Search grid of the first angle (tilt for upright shots): normal and flat-document ranges.
constexpr double kTiltRange = 0.35, kTiltStep = 0.01;
constexpr double kFlatTiltRange = 0.00035, kFlatTiltStep = 0.00001;
// Second angle (roll): from -0.5 below 0.5; a minimum beyond 0.49 lies on the grid's border.
constexpr double kRollStart = -0.5, kRollEnd = 0.5, kRollStep = 0.01, kRollLimit = 0.49;

}  // namespace

void CstStitchingComputationAuto::AutoAlign(const CtvMosaic& mosaic, CtvMatrix33& rotation, int orientation,
    bool flat) const
{
    if (mosaic.GetShotCount() == 0)
        return;
    const int32_t first = mosaic.Begin()->first;
    const double w1 = mosaic.GetShotWidth(first) - 1, h1 = mosaic.GetShotHeight(first) - 1;
    const CtvVect2<double> corners[4] = {{0, 0}, {w1, 0}, {w1, h1}, {0, h1}};
    // The corners' world directions do not depend on the candidate: found once.
    std::vector<CtvVect3<double>> directions;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        const CtvDisto1Camera camera = it->second->camera.GetDisto1Camera();
        for (const CtvVect2<double>& corner : corners)
            directions.push_back(CtvDisto1Camera::UnprojectToWorld(camera, corner));
    }
    double x0, y0, z0;
    rotation.GetAnglesZYX(x0, y0, z0);
    const bool upright = orientation == 0 || orientation == 3;

    const double start = flat ? -kFlatTiltRange : -kTiltRange, end = -start;
    const double step = flat ? kFlatTiltStep : kTiltStep;
    // The first angles as the search steps through them (the same sums as one loop would make).
    std::vector<double> firstAngles;
    for (double a = start; a <= end; a += step)
        firstAngles.push_back(a);
    // The rows of the grid, one first angle each, are searched side by side; their best candidates
    // are then compared in the rows' order, so that, as in one pass through the grid, the first of
    // equal spreads stays (strictly lower wins, and NaN never does) on any number of threads.
    struct Candidate {
        double spread = kNoSpread;
        double a = 0;
        double b = 0;
    };
    std::vector<Candidate> bestOfRow(firstAngles.size());
    WorkerPool::RunOnCurrent(static_cast<int>(firstAngles.size()), [&](int row) {
        const double a = firstAngles[size_t(row)];
        Candidate& best = bestOfRow[size_t(row)];
        std::vector<double> firstSamples, secondSamples;
        for (double b = kRollStart; b < kRollEnd; b += kRollStep) {
            CtvMatrix33 e;
            if (upright)
                e.SetFromAnglesZYX(a, y0, b);
            else
                e.SetFromAnglesZYX(x0, a, b);
            firstSamples.clear();
            secondSamples.clear();
            for (size_t i = 0; i < directions.size(); i += 4) {
                const CtvVect3<double> e1 = e * directions[i], e2 = e * directions[i + 1];
                const CtvVect3<double> e3 = e * directions[i + 2], e4 = e * directions[i + 3];
                if (upright) {
                    // Top corners, bottom corners.
                    firstSamples.insert(firstSamples.end(), {std::asin(e1.y), std::asin(e2.y)});
                    secondSamples.insert(secondSamples.end(), {std::asin(e3.y), std::asin(e4.y)});
                } else {
                    // Left corners, right corners.
                    firstSamples.insert(firstSamples.end(), {std::asin(e1.x), std::asin(e4.x)});
                    secondSamples.insert(secondSamples.end(), {std::asin(e3.x), std::asin(e2.x)});
                }
            }
            double m1 = 0, m2 = 0;
            for (size_t i = 0; i < firstSamples.size(); ++i) {
                m1 += firstSamples[i];
                m2 += secondSamples[i];
            }
            m1 /= firstSamples.size();
            m2 /= secondSamples.size();
            double spread = 0;
            for (size_t i = 0; i < firstSamples.size(); ++i)
                spread += (secondSamples[i] - m2) * (secondSamples[i] - m2)
                    + (firstSamples[i] - m1) * (firstSamples[i] - m1);
            if (spread < best.spread)
                best = Candidate{spread, a, b};
        }
    });
    double minSpread = kNoSpread, aMin = 0, bMin = 0;
    for (const Candidate& best : bestOfRow) {
        if (best.spread < minSpread) {
            minSpread = best.spread;
            aMin = best.a;
            bMin = best.b;
        }
    }
    if (minSpread == kNoSpread || aMin < start + step || aMin > end - step || bMin < -kRollLimit
        || bMin > kRollLimit)
        return;

    CtvMatrix33 e;
    if (upright)
        e.SetFromAnglesZYX(aMin, y0, bMin);
    else
        e.SetFromAnglesZYX(x0, aMin, bMin);
    switch (orientation) {
    case 0:
        rotation = e;
        break;
    case 1:
        rotation = CtvMatrix33(0, 1, 0, -1, 0, 0, 0, 0, 1) * e;
        break;
    case 2:
        rotation = CtvMatrix33(0, -1, 0, 1, 0, 0, 0, 0, 1) * e;
        break;
    case 3:
        rotation = CtvMatrix33(-1, 0, 0, 0, -1, 0, 0, 0, 1) * e;
        break;
    default:
        break;
    }
}
