// The data ids of the mosaic kernel: the focal values of the current stitch and the commands.
#include <cmath>

#include "CmosKernel.h"
#include "CmosSpecialModeNotifier.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTwiceDegreesPerRadian = 114.59155902616465;  // a full angle from its half
constexpr double kHalfRadiansPerDegree = 0.008726646259971648;  // the half angle, in radians
constexpr double kSmallestFocalMillimetres = 10.0;

constexpr int kMessageFocalLength = 5000029;
constexpr int kMessageFieldOfView = 5000030;
constexpr int kMessageFirstFocalMode = 5000031;  // "Initialized", "Fixed", "Flat Stitch"
constexpr int kMessageFirstDistortionMode = 5000034;  // "Initialized", "Fixed"
constexpr int kMessageFocalBelow10mm = 5000084;

// Group names of the selection commands, one shot / several.
struct SelectionCommand {
    int id;
    int one;
    int several;
};
constexpr SelectionCommand kSelectionCommands[] = {
    {5000063, 5000006, 5000007},
    {5000064, 5000008, 5000009},
    {5000065, 5000010, 5000011},
    {5000066, 5000012, 5000013},
    {5000067, 5000014, 5000015},
    {5000068, 5000016, 5000017},
    {5000069, 5000010, 5000010},
};

bool IsOverlay(int overlayMode) { return overlayMode == 2 || overlayMode == 3; }

int KernelIdsCountSelected(CtvDatabase& database, int type)
{
    return database.HasSelection(type) ? database.GetSelection(type).GetCount() : 0;
}

}  // namespace

// --- Values ---

void CmosKernel::GetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    if (id >= 5000005 && id <= 5000027) {
        GetRenderValue(*control);
        return;
    }
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    if (id >= 5000030 && id <= 5000034)
        GetViewValue(*control, *stitch);
    else if (id >= 5000037 && id <= 5000044 && KernelIdsCountSelected(GetDatabase(), kStitchElement) == 1)
        GetFocalValue(*control, *stitch);
    else if (id >= 5000047 && id <= 5000058)
        GetHotSpotValue(*control);
}

void CmosKernel::SetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    if (id >= 5000005 && id <= 5000027) {
        SetRenderValue(*control);  // needs no stitch
        return;
    }
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    if (id >= 5000030 && id <= 5000034)
        SetViewValue(*control, *stitch);
    else if (id >= 5000037 && id <= 5000044 && KernelIdsCountSelected(GetDatabase(), kStitchElement) == 1)
        SetFocalValue(*control, *stitch);
    else if (id >= 5000047 && id <= 5000058)
        SetHotSpotValue(*control);
}

bool CmosKernel::GetPixelsPerMillimetre(double& scale, double& size)
{
    CtvDatabase& database = GetDatabase();
    const CtvShot* shot = database.FindShot(-1);
    const CtvCameraDevice* device = database.FindCameraDevice(-1);
    if (!shot || !device)
        return false;
    const double width = shot->GetWidth();
    const double height = shot->GetHeight();
    scale = width >= height ? width / device->GetFilmBackWidth() : height / device->GetFilmBackHeight();
    size = std::max(width, height);
    return std::isfinite(scale) && scale > 0;
}

void CmosKernel::GetFocalValue(CtvDataControl& control, CtvStitch& stitch)
{
    double scale = 0;
    double size = 0;
    if (!GetPixelsPerMillimetre(scale, size))
        return;
    const double focal = stitch.GetFocalLength();
    // A focal length that is not a number has no millimetres or angle to show.
    if (!std::isfinite(focal) && control.GetData() <= 5000039)
        return;
    const bool flatAndStitched = stitch.focalState == 2 && stitch.CountMarkedShots() > 1;
    switch (control.GetData()) {
    case 5000037:
        control.SetDouble(focal);
        break;
    case 5000038:
        control.SetDouble(std::max(focal / scale, kSmallestFocalMillimetres));
        break;
    case 5000039:
        control.SetDouble(std::atan(0.5 * size / focal) * kTwiceDegreesPerRadian);
        break;
    case 5000040:
        control.SetInt(stitch.focalState);
        control.SetEnabled(!flatAndStitched);
        break;
    case 5000041:
        if (!flatAndStitched) {
            control.AddItem(0, FormatCatalogueMessage(kMessageFirstFocalMode));
            control.AddItem(1, FormatCatalogueMessage(kMessageFirstFocalMode + 1));
        }
        if (flatAndStitched || stitch.GetShotCount() <= 1)
            control.AddItem(2, FormatCatalogueMessage(kMessageFirstFocalMode + 2));
        break;
    case 5000042:
        if (stitch.focalState != 2)
            control.SetDouble(stitch.GetRadialDistortion());
        break;
    case 5000043:
        control.SetInt(stitch.distortionState);
        control.SetEnabled(stitch.focalState != 2);
        break;
    case 5000044:
        control.AddItem(0, FormatCatalogueMessage(kMessageFirstDistortionMode));
        control.AddItem(1, FormatCatalogueMessage(kMessageFirstDistortionMode + 1));
        break;
    default:
        break;
    }
}

void CmosKernel::RefuseFocal(const CtvDataControl& control, int messageId, double low, double high, bool range)
{
    CtvDataRejectedNotifier refusal(control);
    if (messageId == kMessageFocalBelow10mm) {
        refusal.SetMessage(FormatCatalogueMessage(kMessageFocalBelow10mm));
    } else {
        const CtvString label = FormatCatalogueMessage(messageId);
        if (range)
            refusal.SetMustBeBetween(label, low, high);
        else
            refusal.SetMustBeGreaterThan(label, low);
    }
    Publish(refusal);
}

void CmosKernel::SetFocalValue(CtvDataControl& control, CtvStitch& stitch)
{
    const int id = control.GetData();
    if (id == 5000040) {
        SetStitchMode(&stitch, control.GetInt());
        return;
    }
    if (id == 5000043) {
        SetDistortionMode(&stitch, control.GetInt());
        return;
    }
    // A stitch without members is changed through the entry under id 0.
    auto perMember = [&stitch](double value) {
        CmosShotValueTable table;
        for (const auto& entry : stitch.shots)
            table[entry.first] = value;
        if (table.empty())
            table[0] = value;
        return table;
    };
    if (id == 5000042) {
        RequestChangeFocalDisto(&stitch, {}, perMember(control.GetDouble()));
        return;
    }
    if (id != 5000038 && id != 5000039)
        return;
    double scale = 0;
    double size = 0;
    if (!GetPixelsPerMillimetre(scale, size))
        return;
    double millimetres = control.GetDouble();
    if (id == 5000038 && !(millimetres > 0)) {
        RefuseFocal(control, kMessageFocalLength, 0, 0, false);
        return;
    }
    if (id == 5000039) {
        const double angle = control.GetDouble();
        if (!(angle > 0 && angle < 180)) {
            RefuseFocal(control, kMessageFieldOfView, 0, 180, true);
            return;
        }
        millimetres = size / (2 * std::tan(angle * kHalfRadiansPerDegree)) / scale;
    }
    if (!(millimetres >= kSmallestFocalMillimetres)) {
        RefuseFocal(control, kMessageFocalBelow10mm, 0, 0, false);
        return;
    }
    RequestChangeFocalDisto(&stitch, perMember(millimetres * scale), {});
}

// --- Commands ---

void CmosKernel::Execute(CtvDataControl* control)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    const int id = control->GetData();
    if (m_closingMode && (id == 5000065 || id == 5000066)) {
        StitchWhileClosing(stitch, id == 5000066);
        return;
    }
    if (id >= 5000063 && id <= 5000069) {
        ExecuteSelectionCommand(*stitch, id);
        return;
    }
    switch (id) {
    case 5000079:
    case 5000080:
        PreparePublish(id == 5000080);
        break;
    case 5000081:
    case 5000082:
        Render(id == 5000081, false);
        break;
    case 5000084:
        PreparePolarCapsCylinder();
        break;
    case 5000085:
        PreparePolarCapsCube();
        break;
    case 5000090:
        LookAtSelectedShot(stitch);
        break;
    case 5000073:
        RequestEqualize(stitch);
        break;
    case 5000074:
        RequestRemoveEqualization(stitch);
        break;
    case 5000076:
        RequestCalibrateDistortion(stitch);
        break;
    case 5000077:
        RequestResetCalibratedDistortion(stitch);
        break;
    case 5000087: {
        std::set<int> ids;
        CtvDatabase& database = GetDatabase();
        if (database.HasSelection(kContourElement))
            for (CtvDequeIterator<int> it = database.GetSelection(kContourElement); !it.IsAtEnd(); it.Next())
                ids.insert(it.Get());
        if (!ids.empty())
            RemoveHotSpots(ids);
        break;
    }
    case 5000071:
        RequestAutoAdjust(stitch);
        break;
    case 5000072:
        if (m_closingMode) {
            AbortActionGroup();
            m_closingMode = false;
        } else if (stitch->focalState != 2) {
            // Only a group that closing mode will end or abort is opened: a flat document is
            // never closed into a cylinder.
            m_closingMode = RequestClosePanorama(stitch);
        }
        Publish(CmosSpecialModeNotifier());
        break;
    case 5000089:
        stitch->renderAreaKind = 0;
        GetDatabase().SetModified(true);
        break;
    case 5000088:
        if (stitch->renderAreaKind != 0) {
            GetDatabase().SetModified(true);
            stitch->referenceCamera = stitch->renderAreaCamera;
            PublishStitchChanged();
        }
        break;
    default:
        break;
    }
}

void CmosKernel::ExecuteSelectionCommand(CtvStitch& stitch, int id)
{
    const std::vector<int> selected = SelectedShots();
    if (selected.empty())
        return;
    for (const SelectionCommand& command : kSelectionCommands)
        if (command.id == id)
            BeginActionGroup(FormatCatalogueMessage(selected.size() == 1 ? command.one : command.several));
    CtvDatabase& database = GetDatabase();
    for (int shotId : selected) {
        CtvShot* shot = database.FindShot(shotId);
        if (!shot)
            continue;
        const bool in = stitch.shots.contains(shotId);
        const bool stitched = shot->GetMark() != 0;
        const int count = stitch.CountMarkedShots();
        switch (id) {
        case 5000063:
            if (!in)
                RequestAddShotToStitch(&stitch, shotId);
            break;
        case 5000064:
            if (in) {
                RequestUnstitchShot(&stitch, shotId, stitch.GetShotCount() == 1);
                RequestRemoveShotFromStitch(&stitch, shotId);
            }
            break;
        case 5000065:
        case 5000066:
            if (in && !stitched)
                RequestStitchShot(&stitch, shotId, id == 5000066);
            break;
        case 5000067:
            if (stitched && count > 1)
                RequestUnstitchShot(&stitch, shotId, false);
            break;
        case 5000068:
            RequestDeleteShotMarkers(shotId);
            break;
        case 5000069:
            RequestAddShotToStitch(&stitch, shotId);
            if (!IsOverlay(shot->GetOverlayMode()))
                RequestStitchShot(&stitch, shotId, false);
            break;
        default:
            break;
        }
    }
    EndActionGroup();
}

void CmosKernel::UpdateCommand(CtvDataControl* control)
{
    control->SetUndefined(false);
    control->SetEnabled(false);
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    const int id = control->GetData();
    control->SetEnabled(IsCommandEnabled(*stitch, id));
    if (id == 5000072)
        control->SetByte(m_closingMode ? 1 : 0);
}

bool CmosKernel::IsCommandEnabled(CtvStitch& stitch, int id)
{
    CtvDatabase& database = GetDatabase();
    const std::vector<int> selected = SelectedShots();
    const int count = stitch.CountMarkedShots();
    CtvShot* one = selected.size() == 1 ? database.FindShot(selected.front()) : nullptr;
    const bool oneIn = one && stitch.shots.contains(selected.front());
    const bool oneStitched = one && one->GetMark() != 0;
    const bool bothFixed = stitch.focalState == 1 && stitch.distortionState == 1;
    // These change the membership or the links that a closing in progress relies on.
    if (m_closingMode) {
        switch (id) {
        case 5000063:
        case 5000064:
        case 5000067:
        case 5000069:
        case 5000075:
        case 5000076:
        case 5000077:
            return false;
        default:
            break;
        }
    }
    switch (id) {
    case 5000087:
        return KernelIdsCountSelected(database, kContourElement) > 0;
    case 5000090:
        return oneIn;
    case 5000073:
        return stitch.GetShotCount() > 0 && !m_closingMode;
    case 5000074:
        if (m_closingMode)
            return false;
        for (const auto& entry : stitch.shots)
            if (entry.second->GetOwnedObject())
                return true;
        return false;
    case 5000076:
        return oneIn && !oneStitched && count == 1;
    case 5000077:
        return count <= 1 && stitch.hdValue != -1;
    case 5000071:
        return !bothFixed && count > 1 && !m_closingMode && stitch.focalState != 2;
    case 5000068:
    case 5000079:
    case 5000080:
    case 5000081:
    case 5000082:
    case 5000083:
    case 5000084:
    case 5000085:
        return true;
    case 5000088:
    case 5000089:
        return stitch.renderAreaKind != 0;
    case 5000063:
        return one && !oneIn && !oneStitched;
    case 5000064:
        for (int shotId : selected) {
            const CtvShot* shot = database.FindShot(shotId);
            if (!shot || !stitch.shots.contains(shotId))
                continue;
            const bool onlyStitched = shot->GetMark() != 0 && count == 1;
            if (!(onlyStitched && stitch.GetShotCount() > 1))
                return true;
        }
        return false;
    case 5000065:
    case 5000066:
        return oneIn && !IsOverlay(one->GetOverlayMode()) && (!oneStitched || m_closingMode);
    case 5000067:
        return oneIn && oneStitched && count > 1;
    case 5000069:
        return one && count == 0;
    case 5000072:
        return stitch.focalState != 2 && oneStitched && count > 1 && !bothFixed;
    case 5000075:
        return count > 1;
    default:
        // The render and publishing commands come with the operations they run.
        return false;
    }
}
