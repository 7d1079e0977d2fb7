// The view of the result: the reference camera's rotation and viewing angle, turning it towards a
// shot (with or without animation), the horizon, and the initial view of a finished panorama.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CmosKernel.h"
#include "CmosSetHorizonAction.h"
#include "CmosStitchNotifier.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvDispatcher.h"
#include "core/CtvSeamerRenderParams.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvStopWatch.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/CtvMosaic.h"
#include "win/WinTime.h"

namespace {

constexpr double kKernelViewDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kKernelViewTwiceDegreesPerRadian = 114.59155902616465;  // a full angle from its half
constexpr double kKernelViewHalfRadiansPerDegree = 0.008726646259971648;  // the half angle, in radians
constexpr int kMessageViewingAngle = 5000088;
constexpr int kKernelViewAllFlags = 31;

// The animation: 25 frames of a 25th of the turn each, 20 ms apart.
constexpr int kAnimationFrames = 25;
constexpr double kAnimationStep = 0.04;
constexpr double kFrameMilliseconds = 20.0;
// This is the inverse of kFrameMilliseconds, and the two have to change together. The same holds
// for kAnimationStep and kAnimationFrames.
constexpr double kFramesPerMillisecond = 0.05;

// Overlaps that count as neighbours for the initial view and for the strip test.
constexpr double kInitialViewOverlap = 0.02;
constexpr double kStripOverlap = 0.1;
// Two shots whose centres lie closer than this share of a view's width stand at one place.
constexpr double kStackedShare = 0.05;
constexpr double kHalfTurnDegrees = 180.0;

CtvMatrix33 FirstFrameRotation(const CtvShot& shot)
{
    CtvCameraParameters parameters;
    shot.GetCamera().GetParameters(parameters, -1);
    return parameters.rotation;
}

}  // namespace

// --- Values ---

void CmosKernel::GetViewValue(CtvDataControl& control, CtvStitch& stitch)
{
    // An empty stitch leaves the control as it was.
    if (stitch.GetShotCount() == 0)
        return;
    const int id = control.GetData();
    if (id >= 5000030 && id <= 5000032) {
        double angles[3];
        stitch.referenceCamera.rotation.GetAnglesZYX(angles[0], angles[1], angles[2]);
        double degrees = angles[id - 5000030] * kKernelViewDegreesPerRadian;
        // Both values name the same direction; the positive one is shown, so that the display does
        // not switch between signs.
        if (degrees == -180.0)
            degrees = 180.0;
        control.SetDouble(degrees);
    } else if (id == 5000033) {
        const double height = GetDatabase().GetRenderParams().referenceHeight;
        // The viewing angle is twice the arctangent of half the height over the focal length. A
        // height of 1000 and a focal length of 500 give atan(1), hence 90 degrees.
        const double angle = std::atan(height / 2 / stitch.referenceCamera.focal) * kKernelViewTwiceDegreesPerRadian;
        if (std::isfinite(angle))  // no angle without a reference height and focal length
            control.SetDouble(angle);
    } else if (id == 5000034) {
        control.SetByte(stitch.horizonEnabled ? 1 : 0);
    }
}

void CmosKernel::SetViewValue(CtvDataControl& control, CtvStitch& stitch)
{
    const int id = control.GetData();
    if (id >= 5000030 && id <= 5000032) {
        // The rotation is stored as a matrix, so changing one angle means taking out the three,
        // replacing one and building the matrix again.
        double angles[3];
        stitch.referenceCamera.rotation.GetAnglesZYX(angles[0], angles[1], angles[2]);
        angles[id - 5000030] = control.GetDouble() * kRadiansPerDegree;
        stitch.referenceCamera.rotation.SetFromAnglesZYX(angles[0], angles[1], angles[2]);
    } else if (id == 5000033) {
        const double angle = control.GetDouble();
        // The negated test also refuses NaN. At 0 the tangent below is 0 and yields no finite
        // focal length, and towards 180 degrees the focal length shrinks to nothing.
        if (!(angle > 0 && angle < 180)) {
            CtvDataRejectedNotifier refusal(control);
            refusal.SetMustBeBetween(FormatCatalogueMessage(kMessageViewingAngle), 0, 180);
            Publish(refusal);
            return;
        }
        const double height = GetDatabase().GetRenderParams().referenceHeight;
        if (height <= 0)
            return;  // without a reference height the angle fixes no focal length
        // This inverts the formula in GetViewValue: height 1000 and 90 degrees give 1000 / (2 *
        // tan(45 degrees)) = 500.
        stitch.referenceCamera.focal = height / (2 * std::tan(angle * kKernelViewHalfRadiansPerDegree));
    } else if (id == 5000034) {
        SetHorizonFlag(control.GetByte());
    } else {
        return;
    }
    NotifyValues({id});
    PublishStitchChanged();
}

// --- Horizon ---

void CmosKernel::RequestSetHorizon(const CtvMatrix33& newReference, const CtvMatrix33& newHorizon,
    const CtvMatrix33& oldReference, const CtvMatrix33& oldHorizon, int oldFlag)
{
    // Nothing changes here yet; the action carries the old state along with the new one.
    PerformAction(new CmosSetHorizonAction(newReference, newHorizon, oldReference, oldHorizon, oldFlag), false);
}

void CmosKernel::SetHorizon(const CtvMatrix33& reference, const CtvMatrix33& horizon, int flag)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // The three values are set before the single notification, so that subscribers do not see a
    // new rotation with an old horizon.
    stitch->referenceCamera.rotation = reference;
    stitch->horizon = horizon;
    stitch->horizonEnabled = flag != 0;
    PublishStitchChanged();
}

void CmosKernel::SetHorizonFlag(int flag)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    stitch->horizonEnabled = flag != 0;
    NotifyValues({5000034});
    GetDatabase().SetModified(true);
}

// --- Turning the view towards a shot ---

CtvMatrix33 CmosKernel::GetOrientationRotation(int code)
{
    // Codes 1 and 2 are opposite quarter turns about z, each the transpose of the other, and 3 is
    // a half turn. ShotViewRotation inverts a turn by swapping 1 and 2; a half turn is its own
    // inverse.
    switch (code) {
    case 1:
        return CtvMatrix33(0, 1, 0, -1, 0, 0, 0, 0, 1);
    case 2:
        return CtvMatrix33(0, -1, 0, 1, 0, 0, 0, 0, 1);
    case 3:
        return CtvMatrix33(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    default:
        return CtvMatrix33();
    }
}

CtvMatrix33 CmosKernel::ShotViewRotation(const CtvShot& shot)
{
    // The view turns the other way than the shot was turned.
    int code = shot.GetOrientation();
    if (code == 1)
        code = 2;
    else if (code == 2)
        code = 1;
    return GetOrientationRotation(code) * FirstFrameRotation(shot);
}

void CmosKernel::LookAtSelectedShot(CtvStitch* stitch)
{
    const std::vector<int> selected = SelectedShots();
    if (!selected.empty())
        LookAtShot(stitch, selected.front());
}

void CmosKernel::LookAtShot(CtvStitch* stitch, int shotId)
{
    const CtvShot* shot = GetDatabase().FindShot(shotId);
    if (!stitch || !shot)
        return;
    // The view jumps at once, and the shot's mark is not tested, so this works for unstitched
    // shots as well.
    stitch->referenceCamera.rotation = ShotViewRotation(*shot);
    PublishStitchChanged();
}

void CmosKernel::AnimateReferenceRotation(CtvStitch* stitch, const CtvMatrix33& target)
{
    if (!stitch)
        return;
    const CtvMatrix33 start = stitch->referenceCamera.rotation;
    // The angles describe the turn between target and start. The frames multiply the start by the
    // transpose of a growing part of it; with the full angles, start * (target^T * start)^T would
    // come out as the target.
    double ax = 0, ay = 0, az = 0;
    (target.Transpose() * start).GetAnglesZYX(ax, ay, az);
    const double step[3] = {kAnimationStep * ax, kAnimationStep * ay, kAnimationStep * az};
    CtvStopWatch watch;
    watch.InitFrequency();
    watch.Reset();
    watch.Start();
    double theta[3] = {0, 0, 0};
    // Frames are paced for the views that show them; with none, the turn costs no time (the
    // wizard shows no reference camera, and would wait half a second for every shot placed).
    const bool watched = CtvDispatcher::GetInstance().HasSubscribers(kStitchNotifierFamily, CmosStitchNotifier().GetCode());
    // The counter is advanced in the body, because a late frame moves it forward by more than one.
    for (int frame = 0; frame < kAnimationFrames;) {
        CtvMatrix33 turn;
        turn.SetFromAnglesZYX(theta[0], theta[1], theta[2]);
        stitch->referenceCamera.rotation = start * turn.Transpose();
        for (int k = 0; k < 3; ++k)
            theta[k] += step[k];
        PublishStitchChanged();
        // Frame n is due at n times 20 ms. If frame 3 is done at 45 ms, the loop waits 15 ms; if
        // it is done at 130 ms, the counter jumps to 6 and the next frame is 7.
        const double elapsed = watch.GetElapsed();
        if (elapsed > kFrameMilliseconds * frame)
            frame = static_cast<int>(elapsed * kFramesPerMillisecond);  // drop frames to catch up
        else if (watched)
            Sleep(static_cast<DWORD>(kFrameMilliseconds * frame - elapsed));
        ++frame;
    }
}

void CmosKernel::FlyToSelectedShot(CtvStitch* stitch)
{
    const std::vector<int> selected = SelectedShots();
    if (!selected.empty())
        FlyToShot(stitch, selected.front());
}

void CmosKernel::FlyToShot(CtvStitch* stitch, int shotId)
{
    const CtvShot* shot = GetDatabase().FindShot(shotId);
    // A shot with mark 0 has no place in the panorama yet, so there is nothing to fly to.
    if (!stitch || !shot || shot->GetMark() == 0)
        return;
    AnimateReferenceRotation(stitch, ShotViewRotation(*shot));
    // The first frame shows the starting position, so even 25 frames cover just 24 of the 25
    // steps. This call sets the exact target.
    LookAtShot(stitch, shotId);
}

// --- The initial view of a finished panorama ---

bool CmosKernel::ComputeInitialView(CtvStitch* stitch, CtvMatrix33& rotation)
{
    if (!stitch)
        return false;
    // The links for this search come partly from overlap, not just from matches. They are made in
    // a scratch mosaic, which is not written back, so the stitch keeps its own links and groups.
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    std::vector<int32_t> ids;
    // The ids are gathered beforehand, as the next loop changes the mosaic.
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        ids.push_back(it->first);
    for (int32_t id : ids) {
        mosaic.SetShotGroup(id, 1);
        CstOverlapMap overlaps;
        int32_t count = 0;
        FindOverlappingShots(mosaic, id, kInitialViewOverlap, overlaps, count);
        for (const auto& entry : overlaps)
            mosaic.LinkShots(id, entry.first);
    }
    CstAngularDistanceTable distances;
    std::vector<int32_t> ends;
    ComputeAngularDistances(mosaic, distances);
    FindChainExtremes(mosaic, distances, ends);

    CtvDatabase& database = GetDatabase();
    // A single end supplies the view by itself. With none, or more than two, the method returns
    // false and leaves the rotation untouched.
    if (ends.size() == 1) {
        const CtvShot* shot = database.FindShot(ends.front());
        if (!shot)
            return false;
        rotation = FirstFrameRotation(*shot);
        return true;
    }
    if (ends.size() != 2)
        return false;

    // The cursors walk the database's shots in id order towards each other.
    std::vector<int> order;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        order.push_back(it.GetId());
    const int loId = std::min(ends[0], ends[1]);
    const int hiId = std::max(ends[0], ends[1]);
    const auto find = [&order](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    const ptrdiff_t loStart = find(loId);
    const ptrdiff_t hiStart = find(hiId);
    const auto size = static_cast<ptrdiff_t>(order.size());
    // The index of a missing id equals the size, and using it would read past the end of the list.
    if (loStart == size || hiStart == size)
        return false;
    auto rotationAt = [&](ptrdiff_t index) { return FirstFrameRotation(*database.FindShot(order[index])); };
    // Both cursors move inwards by one. Ends at indices 2 and 7 pass 3 and 6 and stop at 4 and 5,
    // whose halfway rotation is taken; ends at 2 and 6 stop at 3 and 5, and shot 4 between them is
    // the middle.
    for (ptrdiff_t lo = loStart, hi = hiStart; lo + 1 < size && lo < hi; ++lo, --hi) {
        if (lo + 1 == hi) {
            const CtvMatrix33 low = rotationAt(lo);
            double x = 0, y = 0, z = 0;
            (rotationAt(hi).Transpose() * low).GetAnglesZYX(x, y, z);
            CtvMatrix33 half;
            // This is the construction used for the animation, stopped at half the angles.
            half.SetFromAnglesZYX(x / 2, y / 2, z / 2);
            rotation = low * half.Transpose();
            // Two neighbouring ends half a turn apart: the middle lies behind their halfway.
            if (lo == loStart && hi == hiStart && mosaic.CountStitchedShots() != 2) {
                const auto row = distances.find(ends[0]);
                double distance = 0;
                // A pair without an entry keeps distance 0 and is not turned round.
                if (row != distances.end() && row->second.contains(ends[1]))
                    distance = row->second.at(ends[1]);
                if (distance >= kHalfTurnDegrees)
                    rotation = CtvMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1) * rotation;
            }
            return true;
        }
        if (hi - 1 == lo + 1) {
            rotation = rotationAt(lo + 1);
            return true;
        }
    }
    return false;
}

void CmosKernel::RefineViewRotation(CtvStitch* stitch, CtvMatrix33& rotation, int mode)
{
    // With fewer than two shots there is nothing to align, and the caller's rotation stays as it
    // came in.
    if (!stitch || stitch->GetShotCount() < 2)
        return;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    AutoAlign(mosaic, rotation, mode, stitch->focalState == 2);
}

bool CmosKernel::IsSingleStrip(CtvStitch* stitch, std::pair<int, int>* across)
{
    if (!stitch)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    bool first = true;
    bool previous = false;
    for (const auto& [a, shotA] : stitch->shots) {
        CstOverlapMap overlaps;
        int32_t count = 0;
        FindOverlappingShots(mosaic, a, kStripOverlap, overlaps, count);
        const CtvCameraParameters& camera = mosaic.GetShotCamera(a);
        // This is the horizontal angle of view in radians. For width 1000 and focal length 500 it
        // is 90 degrees, so neighbours less than 4.5 degrees apart count as stacked.
        const double field = 2 * std::atan(mosaic.GetShotWidth(a) / 2.0 / camera.focal);
        for (const auto& entry : overlaps) {
            double x = 0, y = 0, z = 0;
            (camera.rotation.Transpose() * mosaic.GetShotCamera(entry.first).rotation).GetAnglesZYX(x, y, z);
            // Between stacked shots the larger of two tiny angles says nothing about the direction
            // of the strip, so such pairs have no vote.
            if (std::hypot(x, y) < kStackedShare * field)
                continue;
            const bool aboutX = std::abs(y) < std::abs(x);
            // The panorama is one strip as long as the neighbours turn mainly about the same axis.
            // The first pair that differs from the one before it ends the search and is reported,
            // smaller id first.
            if (!first && aboutX != previous) {
                if (across)
                    *across = {std::min<int>(a, entry.first), std::max<int>(a, entry.first)};
                return false;
            }
            first = false;
            previous = aboutX;
        }
    }
    // A stitch without neighbouring pairs, such as one with a single shot, also counts as a strip;
    // across is then left unset.
    return true;
}

bool CmosKernel::IsClosedCylinderPublish()
{
    constexpr int kClosedCylinder = 9;
    return GetDatabase().GetRenderParams().publishFormat == kClosedCylinder;
}
