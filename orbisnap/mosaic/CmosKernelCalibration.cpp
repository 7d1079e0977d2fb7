// Exposure equalisation and distortion calibration of the mosaic kernel.
#include <memory>
#include <set>
#include <vector>

#include "CmosCalibDistoAction.h"
#include "CmosEqualizeStitchAction.h"
#include "CmosKernel.h"
#include "CmosShotEqualizedNotifier.h"
#include "core/CtvCacheManager.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "framework/CtvIntTableMap.h"
#include "image/CtvImageT.h"
#include "kernel/CtvShotSequenceChangeNotifier.h"
#include "stitch/CtvMosaic.h"

namespace {

constexpr int kMessageCannotCalibrate = 5000082;
// The same -1 serves twice: the estimate returns it for no result, and the stitch stores it while
// it has no coefficient. It is compared with ==, so it has to be passed on unchanged.
constexpr double kKernelCalibrationNoCoefficient = -1.0;
// Work units of a calibration after the estimate: the stitch of the shot, then two adjustments.
constexpr int kStitchWork = 10;
constexpr int kAdjustmentWork = 5;

using Gray = CtvImageT<CtvGrayT<unsigned char>>;

}  // namespace

// --- Equalisation ---

void CmosKernel::RequestEqualize(CtvStitch* stitch)
{
    if (stitch)
        PerformAction(new CmosEqualizeStitchAction(stitch, false), false);
}

void CmosKernel::RequestRemoveEqualization(CtvStitch* stitch)
{
    if (stitch)
        PerformAction(new CmosEqualizeStitchAction(stitch, true), false);
}

// Works on a local mosaic and hands it to the stitch through ApplyMosaic only after the last shot.
// A stop in the loop returns false before that call, so the database is not marked modified here
// and no notice goes out.
bool CmosKernel::EqualizeStitch(CtvStitch* stitch)
{
    if (!stitch)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    // The shots' comparisons with their neighbours are made side by side first; each shot then
    // takes its own over, in order, with its questions whether to go on.
    std::vector<int32_t> shots;
    for (const auto& entry : stitch->shots)
        shots.push_back(entry.first);
    CompareExposuresAhead(mosaic, shots, -1, 0, 0);
    // The guard drops the prepared comparisons on each way out, including a stop in the loop or an
    // exception.
    struct DropAhead {
        CmosKernel& kernel;
        ~DropAhead() { kernel.DropExposureComparisons(); }
    } dropAhead{*this};
    std::set<int> equalized;
    for (const auto& entry : stitch->shots) {
        BeginPhase(1);
        // A shot that cannot be equalized does not end the loop. It is left out of the set, so it
        // gets no notice later, and its phase is still closed.
        if (EqualizeShot(mosaic, entry.first, -1, 0, 0)) {
            equalized.insert(entry.first);
            Advance(1);
        }
        EndPhase();
        if (!Continue())
            return false;
    }
    ApplyMosaic(stitch, mosaic);
    GetDatabase().SetModified(true);
    // Notices wait until the mosaic has been applied, so that listeners do not read the old
    // exposure values.
    for (int shot : equalized)
        Publish(CmosShotEqualizedNotifier(shot));
    return true;
}

// Shots without a function are skipped. The result is true even when there was nothing to clear;
// only a null stitch gives false.
bool CmosKernel::ClearEqualization(CtvStitch* stitch)
{
    if (!stitch)
        return false;
    for (const auto& entry : stitch->shots)
        if (entry.second->GetOwnedObject())
            SetShotEqualization(entry.second, nullptr);
    return true;
}

void CmosKernel::SetShotEqualization(CtvShot* shot, CtvIntTableMap* function)
{
    // Ownership is taken before the shot is tested, so a null shot still frees the function. A
    // null function is valid and removes the shot's equalization.
    std::unique_ptr<CtvIntTableMap> owned(function);
    if (!shot)
        return;
    shot->SetOwnedObject(owned.release());
    GetDatabase().SetModified(true);
    // The shot's id is its key in the database.
    for (auto it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        if (it.Get() == shot) {
            Publish(CmosShotEqualizedNotifier(it.GetId()));
            break;
        }
}

// --- Distortion calibration ---

bool CmosKernel::RequestCalibrateDistortion(CtvStitch* stitch)
{
    if (!stitch)
        return false;
    // The group must be open before the action runs, because the action's result is read after
    // PerformAction.
    BeginActionGroup(CtvString());
    auto* action = new CmosCalibDistoAction(stitch, false);
    PerformAction(action, false);
    // A recorded action stays alive in the group's history until the group is aborted.
    if (action->HasSucceeded()) {
        EndActionGroup();
        return true;
    }
    // The action must not be touched after the abort. The failed attempt may already have emptied
    // the feature points, so images and points are renewed afterwards.
    AbortActionGroup();
    RefreshAfterDistortionChange(stitch);
    return false;
}

void CmosKernel::RequestResetCalibratedDistortion(CtvStitch* stitch)
{
    if (stitch)
        PerformAction(new CmosCalibDistoAction(stitch, true), false);
}

void CmosKernel::RequestSetCalibratedDistortion(CtvStitch* stitch, double coefficient)
{
    if (stitch)
        PerformAction(new CmosCalibDistoAction(stitch, coefficient), false);
}

// Needs exactly one selected shot and at least one marked shot in the stitch; the first marked one
// in map order becomes the reference. The distortion is reset before the estimate, and a later
// false return does not put the old values back here, so the caller has to undo them.
bool CmosKernel::CalibrateDistortion(CtvStitch* stitch)
{
    if (!stitch)
        return false;
    CtvDatabase& database = GetDatabase();
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    const std::vector<int> selected = SelectedShots();
    if (selected.size() != 1)
        return false;
    const int shotId = selected.front();
    int reference = 0;
    for (const auto& [id, shot] : stitch->shots)
        if (shot->GetMark() != 0) {
            reference = id;
            break;
        }
    if (reference == 0)
        return false;

    // The total is 10 + 2 * 5 = 20 units, which the advances of 10, 5 and 5 below use up. The
    // guard closes the phase on the early returns too.
    BeginPhase(kStitchWork + 2 * kAdjustmentWork);
    struct PhaseEnd {
        CmosKernel& kernel;
        ~PhaseEnd() { kernel.EndPhase(); }
    } phaseEnd{*this};

    // The estimate starts from an ideal lens.
    stitch->GetRadialDistortion() = 0;
    stitch->hdValue = kKernelCalibrationNoCoefficient;
    // The reset covers the shots of the whole database, not just those of this stitch.
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->GetCamera().SetRadialDistortion(0, -1);

    CtvShot* shot = database.FindShot(shotId);
    if (!shot)
        return false;
    CtvImage* image = GetShotImage(shotId, 0);
    if (!image)
        return false;
    // The image is borrowed only for the grey copy. It has to be handed back when the copy throws
    // as well, hence the catch that releases and rethrows.
    std::unique_ptr<Gray> gray;
    try {
        gray = std::make_unique<Gray>(*image);
    } catch (...) {
        ReleaseShotImage(image);
        throw;
    }
    ReleaseShotImage(image);

    // Feature points depend on the distortion: every shot's are found again later.
    database.GetMarkerDatabase().Clear();
    // A placeholder coarse point makes the detection skip the coarse level.
    CtvPointMap coarse{{1, CtvVect2<double>(0, 0)}};
    CtvPointMap fine;
    const int levels = shot->GetLevelCount();
    // A stored level count from 1 to 6 is used as it is, for example 3. A count such as 0 or 7 is
    // replaced by a level worked out from the image size.
    const int sizeLevel = levels >= 1 && levels <= 6 ? levels : GetSizeLevel(gray->GetWidth(), gray->GetHeight());
    ExtractShotPoints(*gray, shotId, sizeLevel, coarse, fine, nullptr, nullptr);
    gray.reset();

    const double estimate = CstStitchingComputationBasic::CalibrateDistortion(mosaic, reference, shotId, fine);
    if (estimate == kKernelCalibrationNoCoefficient) {
        // No message appears if the work was stopped, since the missing estimate then says nothing
        // about the picture.
        if (Continue())
            PromptInformation(kMessageCannotCalibrate);
        return false;
    }
    // The coefficient is stored before the refresh, so that whatever answers the notices, and the
    // stitch that follows, finds the new value.
    stitch->hdValue = estimate;
    RefreshAfterDistortionChange(stitch);
    if (!Continue())
        return false;
    if (!StitchShot(stitch, shotId, false, false)) {
        PromptInformation(kMessageCannotCalibrate);
        return false;
    }
    Advance(kStitchWork);
    if (!Continue())
        return false;
    // Their results are not needed: a failed adjustment leaves the cameras as the stitch made them.
    AutoAdjust(stitch);
    Advance(kAdjustmentWork);
    AutoAdjust(stitch);
    Advance(kAdjustmentWork);
    return true;
}

void CmosKernel::ResetCalibratedDistortion(CtvStitch* stitch)
{
    SetCalibratedDistortion(stitch, kKernelCalibrationNoCoefficient);
}

void CmosKernel::SetCalibratedDistortion(CtvStitch* stitch, double coefficient)
{
    if (!stitch)
        return;
    stitch->hdValue = coefficient;
    RefreshAfterDistortionChange(stitch);
}

// Acts on the shots of the whole database and ignores its argument. The cache and feature points
// go first, so that listeners cannot pick up data made with the old distortion. Ids are collected
// before publishing, which keeps the iterator out of reach of listeners that change the database.
void CmosKernel::RefreshAfterDistortionChange(CtvStitch*)
{
    ReleaseImageCache();
    GetDatabase().GetMarkerDatabase().Clear();
    std::vector<int> ids;
    for (auto it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        ids.push_back(it.GetId());
    for (int id : ids)
        Publish(CtvShotSequenceChangeNotifier(id));
}

void CmosKernel::ReleaseImageCache()
{
    CtvCacheManager::GetInstance().Purge();
}
