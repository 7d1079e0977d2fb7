// All shots share one lens: changing its focal length or distortion moves every image point on the
// viewing sphere, so the rotations are solved again from the correspondences, and the whole
// change is given back when that fails. Also the residual measure that scores a mosaic for the
// focal and distortion search, and the calibration of the wide-angle lens angle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ComputeRotationFromDirections.h"
#include "CstStitchingComputationBasic.h"
#include "CtvArray.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "detail/ShotImageLoan.h"
#include "StitchResultCodes.h"
#include "core/WorkerPoolScope.h"

namespace {

// A focal length is refused below 10 mm for the 24 mm short side of a 35 mm frame.
constexpr double kFocalDistortionAdjustmentFrameShortSideMm = 24.0;
constexpr double kFocalDistortionAdjustmentShortestFocalMm = 10.0;
// Penalties of a focal length outside the plausible range, per square pixel beyond it.
constexpr double kShortFocalPenalty = 5.0;
constexpr double kLongFocalPenalty = 0.5;
// Distance no two unit axes are apart: the bound a nearest shot starts under.
constexpr double kNoAxis = 9999.0;
// Offset of the three directions around the reference direction of a turned shot.
constexpr double kDirectionOffset = 0.05;
// The lens angle is scanned below a quarter turn, coarsely then finely around the best.
constexpr double kLargestLensAngle = 1.57;
constexpr double kCoarseAngleStep = 0.1;
constexpr double kFineAngleStep = 0.01;
constexpr double kFineAngleSpan = 0.1;

// Every shot named is in the mosaic and every value is a number.
bool IsValidChange(const CtvMosaic& mosaic, const CstShotValueMap& focals, const CstShotValueMap& distortions)
{
    for (const CstShotValueMap* values : {&focals, &distortions})
        for (const auto& [shot, value] : *values)
            if (!mosaic.HasShot(shot) || !std::isfinite(value))
                return false;
    return true;
}

CtvVect3<double> Normalized(const CtvVect3<double>& v)
{
    return v / std::sqrt(v.Dot(v));
}

// The world direction of a camera's optical axis: what its principal point sees.
CtvVect3<double> OpticalAxis(const CtvDisto1Camera& camera)
{
    return CtvDisto1Camera::UnprojectToWorld(camera, camera.Project(CtvVect3<double>(0.0, 0.0, 1.0)));
}

}  // namespace

int CstStitchingComputationBasic::ChangeFocalDistortion(CtvMosaic& mosaic, const CstShotValueMap& focals,
    const CstShotValueMap& distortions, const CtvShotPointMaps& links)
{
    if (!IsValidChange(mosaic, focals, distortions))
        return kStitchFailed;
    for (const auto& [shot, focal] : focals) {
        const int32_t side = std::min(mosaic.GetShotWidth(shot), mosaic.GetShotHeight(shot));
        if (focal * kFocalDistortionAdjustmentFrameShortSideMm / side < kFocalDistortionAdjustmentShortestFocalMm)
            return kStitchFocalTooSmall;
    }
    return ApplyFocalDistortion(mosaic, focals, distortions, links) ? kStitchSucceeded : kStitchFailed;
}

int CstStitchingComputationBasic::ChangeFocalDistortionAll(CtvMosaic& mosaic, bool setFocal, double focal,
    bool setDistortion, double distortion, const CtvShotPointMaps& links)
{
    if ((!setFocal && !setDistortion) || mosaic.GetShotCount() == 0)
        return kStitchSucceeded;
    CstShotValueMap focals, distortions;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (setFocal)
            focals[it->first] = focal;
        if (setDistortion)
            distortions[it->first] = distortion;
    }
    return ChangeFocalDistortion(mosaic, focals, distortions, links);
}

bool CstStitchingComputationBasic::ApplyFocalDistortion(CtvMosaic& mosaic, const CstShotValueMap& focals,
    const CstShotValueMap& distortions, const CtvShotPointMaps& links)
{
    if (!IsValidChange(mosaic, focals, distortions))
        return false;
    // A group that fails its check keeps its rotations, but groups before it have been turned
    // already: the whole of every camera is put back, so that a failed change leaves nothing.
    std::vector<std::pair<int32_t, CtvCameraParameters>> before;
    before.reserve(size_t(mosaic.GetShotCount()));
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        before.emplace_back(it->first, it->second->camera);

    CstShotValueMap oldFocals, oldDistortions;
    for (const auto& [shot, focal] : focals) {
        CtvCameraParameters& camera = mosaic.GetShotCamera(shot);
        oldFocals[shot] = camera.focal;
        camera.focal = focal;
    }
    for (const auto& [shot, distortion] : distortions) {
        CtvCameraParameters& camera = mosaic.GetShotCamera(shot);
        oldDistortions[shot] = camera.radialDistortion;
        camera.radialDistortion = distortion;
    }
    const bool ok = RealignRotations(mosaic, oldFocals, oldDistortions, links);
    if (!ok)
        for (const auto& [shot, camera] : before)
            mosaic.SetShotCamera(shot, camera);
    return ok;
}

bool CstStitchingComputationBasic::RealignRotations(CtvMosaic& mosaic, const CstShotValueMap& oldFocals,
    const CstShotValueMap& oldDistortions, const CtvShotPointMaps& links)
{
    if (mosaic.GetShotCount() == 0)
        return false;
    std::set<int32_t> groups;
    mosaic.CollectGroups(groups);

    // Shots whose place is settled: the stitched ones, then each unstitched shot once turned.
    CtvArray<int32_t, bool> placed;
    bool ok = true;
    for (int32_t group : groups) {
        if (group == 0)
            continue;
        std::vector<int32_t> members;
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
            if (it->second->group == group) {
                members.push_back(it->first);
                placed.Set(it->first, true);
            }
        }
        const CtvMatrix33 reference = mosaic.GetShotCamera(members.front()).rotation;
        ok = AverageGroupRotations(mosaic, members, reference, links) && ok;
    }

    // The camera a shot had before the change: its pose now, its old focal length and coefficient.
    auto oldCamera = [&](int32_t shot) {
        CtvCameraParameters parameters = mosaic.GetShotCamera(shot);
        if (const auto found = oldFocals.find(shot); found != oldFocals.end())
            parameters.focal = found->second;
        if (const auto found = oldDistortions.find(shot); found != oldDistortions.end())
            parameters.radialDistortion = found->second;
        return parameters.GetDisto1Camera();
    };
    // Every unstitched shot keeps how it sees the directions it shares with its nearest placed
    // shot (the one whose optical axis is nearest its own).
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        const int32_t shot = it->first;
        if (it->second->group != 0)
            continue;
        const CtvDisto1Camera shotBefore = oldCamera(shot);
        const CtvVect3<double> axis = OpticalAxis(shotBefore);
        int32_t nearest = -1;
        double bound = kNoAxis;
        CtvVect3<double> nearestAxis;
        for (int32_t i = 0; i < placed.GetCount(); ++i) {
            const int32_t candidate = placed.KeyAt(i);
            const CtvVect3<double> candidateAxis = OpticalAxis(mosaic.GetShotCamera(candidate).GetDisto1Camera());
            const CtvVect3<double> d = axis - candidateAxis;
            const double distance = std::sqrt(d.Dot(d));
            if (distance < bound) {
                bound = distance;
                nearest = candidate;
                nearestAxis = candidateAxis;
            }
        }
        if (nearest < 0)
            continue;

        const CtvVect3<double> d0 = Normalized(axis + nearestAxis);
        const CtvVect3<double> directions[4] = {d0, Normalized(d0 + CtvVect3<double>(kDirectionOffset, 0.0, 0.0)),
            Normalized(d0 + CtvVect3<double>(0.0, kDirectionOffset, 0.0)),
            Normalized(d0 + CtvVect3<double>(0.0, 0.0, kDirectionOffset))};
        const CtvDisto1Camera nearestBefore = oldCamera(nearest);
        const CtvDisto1Camera nearestNow = mosaic.GetShotCamera(nearest).GetDisto1Camera();
        const CtvDisto1Camera shotNow = it->second->camera.GetDisto1Camera();
        CtvVect3<double> shotRays[4], nearestRays[4];
        for (int i = 0; i < 4; ++i) {
            shotRays[i] = CtvDisto1Camera::UnprojectFromImage(shotNow, shotBefore.DirectionToPixel(directions[i]));
            nearestRays[i] =
                CtvDisto1Camera::UnprojectFromImage(nearestNow, nearestBefore.DirectionToPixel(directions[i]));
        }
        CtvMatrix33 r;
        if (!ComputeRotationFromDirections(nearestRays, nearestRays + 4, shotRays, r))
            continue;
        mosaic.GetShotCamera(shot).rotation = r * mosaic.GetShotCamera(nearest).rotation;
        placed.Set(shot, true);
    }
    return ok;
}

double CstStitchingComputationBasic::ComputeResiduals(const CtvMosaic& mosaic, double* residuals,
    const CtvShotPointMaps& links) const
{
    std::vector<int32_t> ids;
    std::vector<CtvDisto1Camera> cameras;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        ids.push_back(it->first);
        cameras.push_back(it->second->camera.GetDisto1Camera());
    }
    const size_t n = ids.size();
    std::fill(residuals, residuals + n, 0.0);

    // The distances of each linked pair are found side by side, then summed into the shots'
    // residuals in pair order, so that every sum is the one of one thread.
    struct Pair {
        size_t i = 0, j = 0;
        const CtvPointMap* pointsI = nullptr;
        const CtvPointMap* pointsJ = nullptr;
        std::vector<double> distances;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < n; ++i) {
        const auto pointsI = links.find(ids[i]);
        if (pointsI == links.end())
            continue;
        for (size_t j = i + 1; j < n; ++j) {
            if (!mosaic.AreShotsLinked(ids[i], ids[j]))
                continue;
            const auto pointsJ = links.find(ids[j]);
            if (pointsJ != links.end())
                pairs.push_back({i, j, &pointsI->second, &pointsJ->second, {}});
        }
    }
    WorkerPool::RunOnCurrent(static_cast<int>(pairs.size()), [&](int k) {
        Pair& pair = pairs[size_t(k)];
        // One merge walk over the two ordered maps.
        auto a = pair.pointsI->begin();
        auto b = pair.pointsJ->begin();
        while (a != pair.pointsI->end() && b != pair.pointsJ->end()) {
            if (a->first < b->first) {
                ++a;
            } else if (b->first < a->first) {
                ++b;
            } else {
                const CtvVect3<double> d = CtvDisto1Camera::UnprojectToWorld(cameras[pair.i], a->second) -
                    CtvDisto1Camera::UnprojectToWorld(cameras[pair.j], b->second);
                pair.distances.push_back(std::sqrt(d.Dot(d)));
                ++a;
                ++b;
            }
        }
    });
    for (const Pair& pair : pairs) {
        for (const double distance : pair.distances) {
            residuals[pair.i] += distance;
            residuals[pair.j] += distance;
        }
    }

    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const double f = mosaic.GetShotCamera(ids[k]).focal;
        if (f < minFocalLength)
            residuals[k] += kShortFocalPenalty * (f - minFocalLength) * (f - minFocalLength);
        else if (f > maxFocalLength)
            residuals[k] += kLongFocalPenalty * (f - maxFocalLength) * (f - maxFocalLength);
        sum += residuals[k] * residuals[k];
    }
    return std::sqrt(sum);
}

double CstStitchingComputationBasic::CalibrateDistortion(const CtvMosaic& mosaic, int32_t shotA, int32_t shotB,
    const CtvPointMap& points)
{
    using Gray = CtvImageT<CtvGrayT<unsigned char>>;
    if (!mosaic.HasShot(shotA) || !mosaic.HasShot(shotB))
        return 0.0;
    WorkerPoolScope workers(GetRegistrationThreadCount());
    std::unique_ptr<Gray> grayA, grayB;
    {
        ShotImageLoan loanA(*this), loanB(*this);
        if (!loanA.Borrow(shotA) || !loanB.Borrow(shotB))
            return 0.0;
        grayA = std::make_unique<Gray>(*loanA.Image());
        grayB = std::make_unique<Gray>(*loanB.Image());
    }
    // Pixels of b to pixels of a.
    const CtvMatrix33 h = CtvDisto1Camera::TransferToCamera(mosaic.GetShotCamera(shotB).GetDisto1Camera(),
        mosaic.GetShotCamera(shotA).GetDisto1Camera());

    double bestAngle = 0.0;
    double bestScore = 0.0;
    // False when told to stop; a cancelled score is below any kept one, and Continue stays false
    // once it has answered so.
    auto score = [&](double theta) {
        const double quality = ComputeLensMatchQuality(*grayA, *grayB, h, theta, points);
        if (quality > bestScore) {
            bestScore = quality;
            bestAngle = theta;
        }
        Advance(1);
        return Continue();
    };
    for (double theta = 0.0; theta < kLargestLensAngle; theta += kCoarseAngleStep)
        if (!score(theta))
            return -1.0;
    const double last = std::min(kLargestLensAngle, bestAngle + kFineAngleSpan);
    for (double theta = std::max(0.0, bestAngle - kFineAngleSpan); theta < last; theta += kFineAngleStep)
        if (!score(theta))
            return -1.0;
    return bestAngle;
}
