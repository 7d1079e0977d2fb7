// The shot kernel's requests, apply operations and image checks; its data ids are in
// CshotKernelIds.cpp.
#include "CshotKernel.h"

#include <vector>

#include "CatalogueMessage.h"
#include "CshotAddCameraDeviceAction.h"
#include "CshotAddShotAction.h"
#include "CshotChangeCameraAction.h"
#include "CshotChangeDistoInfoAction.h"
#include "CshotChangeFilmBackInfoAction.h"
#include "CshotChangeFocalInfoAction.h"
#include "CshotChangeOverlayAction.h"
#include "CshotChangePPointInfoAction.h"
#include "CshotChangeScanInfoAction.h"
#include "CshotChangeTransformationAction.h"
#include "CshotCreateContourAction.h"
#include "CshotDeleteCameraDeviceAction.h"
#include "CshotDeleteShotAction.h"
#include "CshotPolygon2DNotifier.h"
#include "CshotRemoveContourAction.h"
#include "CtvAddCameraDeviceNotifier.h"
#include "CtvAddShotNotifier.h"
#include "CtvKernel.h"
#include "CtvReleaseCameraDeviceNotifier.h"
#include "CtvReleaseShotNotifier.h"
#include "CtvShotCameraChangeNotifier.h"
#include "CtvShotNotFoundNotifier.h"
#include "CtvShotOverlayChangeNotifier.h"
#include "CtvShotSequenceChangeNotifier.h"
#include "CtvShotTransformationChangeNotifier.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvMaskContour.h"
#include "core/CtvShot.h"
#include "image/CtvImageSequence.h"

namespace {

constexpr int kAllFlags = 31;
constexpr int kKernelMessageTransformationChange = 4000015;

// The contour mask of the shot, or null.
CtvMaskContour* ContourMaskOf(CtvShot* shot)
{
    // A mask of another kind fails the cast and gives null, so callers treat it just like a shot
    // without a mask.
    return shot && shot->HasMask() ? dynamic_cast<CtvMaskContour*>(shot->GetMask()) : nullptr;
}

}  // namespace

CshotKernel::CshotKernel() = default;

CshotKernel::~CshotKernel() = default;

// Groups 4000001-4000006, values 4000009-4000072, commands 4000075-4000085.
void CshotKernel::DeclareIds() { CtvSubKernel::DeclareIds(4000000, 4000007, 4000008, 4000073, 4000074, 4000086); }

void CshotKernel::NotifyValues(std::initializer_list<int> ids)
{
    for (int id : ids)
        Refresh(id, kAllFlags);
}

// --- Polygons ---

void CshotKernel::SetContours(const Contours& contours)
{
    // The base class changes the polygons first, so whoever receives the notifier already finds
    // the new state. MoveNodes and InsertNode keep the same order.
    CtvContourEditorOf<CtvPolygon2D>::SetContours(contours);
    Publish(CshotPolygon2DNotifier());
}

void CshotKernel::MoveNodes(int contour, const Positions& positions)
{
    CtvContourEditorOf<CtvPolygon2D>::MoveNodes(contour, positions);
    Publish(CshotPolygon2DNotifier());
}

void CshotKernel::InsertNode(int contour, const CtvContourNodesIterator<CtvVect2<double>>& at,
                             const CtvVect2<double>& position)
{
    CtvContourEditorOf<CtvPolygon2D>::InsertNode(contour, at, position);
    Publish(CshotPolygon2DNotifier());
}

CtvPolygon2D* CshotKernel::DeleteNodes(int contour, const Nodes& nodes)
{
    // The base answers a separate, reduced polygon and leaves the stored one as it is. Until
    // AddContourToShot takes it, the reduced polygon belongs to this method, which must delete it
    // on each early exit.
    CtvPolygon2D* reduced = CtvContourEditorOf<CtvPolygon2D>::DeleteNodes(contour, nodes);
    if (!reduced)
        return nullptr;
    const CtvShot* shot = SelectedShot();
    // The polygon is replaced only where the shot's mask lists it at frame 0.
    CtvPolygon2D* removed = shot ? RemoveContourFromShot(shot->GetId(), 0, contour) : nullptr;
    // Without exactly one selected shot, or when its mask does not list the polygon at frame 0,
    // the reduced copy is dropped and the stored polygon stays.
    if (!removed) {
        delete reduced;
        return nullptr;
    }
    // The old polygon has left both the database and the mask, so nothing there points to it any
    // more. The reduced one then takes over its id, which had to be free first; pointers to the
    // old polygon that a caller kept are dead from here on.
    delete removed;
    AddContourToShot(shot->GetId(), 0, reduced, contour);
    Publish(CshotPolygon2DNotifier());
    return reduced;
}

void CshotKernel::CreateShotContour(int shot, int frame, CtvPolygon2D* polygon)
{
    PerformAction(new CshotCreateContourAction<CtvPolygon2D>(shot, frame, polygon), false);
}

void CshotKernel::RemoveShotContours(int shot, int frame, const std::set<int>& contours)
{
    PerformAction(new CshotRemoveContourAction(shot, frame, contours), false);
}

CtvMoveContourNodesAction<CtvPolygon2D>* CshotKernel::MoveContourNodes(double dx, double dy)
{
    return MoveContourNodes(CtvVect2<double>(dx, dy));
}

int CshotKernel::AddContourToShot(int shot, int frame, CtvPolygon2D* polygon, int contour)
{
    // The polygon goes into the database before the mask is looked at, which is why it stays there
    // when the answer is -1.
    const int id = AddContour(polygon, contour);
    CtvMaskContour* mask = ContourMaskOf(GetDatabase().FindShot(shot));
    // The last test makes sure that the id really leads to this polygon. Listing it in the mask
    // under an id that the database gives to another object would make the two disagree.
    if (id == -1 || !mask || GetDatabase().FindContour(id) != polygon)
        return -1;
    mask->AddContour(polygon, id, frame);
    Publish(CshotPolygon2DNotifier());
    return id;
}

// The actions and the node deletion pass polygons that the shot's mask lists at that frame. Any
// other id (an absent shot, a shot without a contour mask, a contour that is no polygon or that
// belongs to another shot or frame) answers null and changes nothing: removing it would leave the
// mask that lists it pointing at a polygon the caller may delete.
CtvPolygon2D* CshotKernel::RemoveContourFromShot(int shot, int frame, int contour)
{
    CtvMaskContour* mask = ContourMaskOf(GetDatabase().FindShot(shot));
    if (!mask || !dynamic_cast<CtvPolygon2D*>(GetDatabase().FindContour(contour)))
        return nullptr;
    // All checks come before the first removal, so a refusal leaves both database and mask
    // untouched. The entry points into the mask's own list and must not be used once the mask has
    // dropped the contour.
    const CtvMaskContour::FrameContours& listed = mask->FindContours(frame);
    const auto entry = listed.find(contour);
    // A matching id is not enough: the mask and the database must hold the same object.
    if (entry == listed.end() || entry->second != GetDatabase().FindContour(contour))
        return nullptr;
    CtvPolygon2D* polygon = RemoveContour(contour);
    mask->RemoveContour(contour, frame);
    Publish(CshotPolygon2DNotifier());
    return polygon;
}

// --- Requests ---

int CshotKernel::AddShot(CtvShot* shot)
{
    // The id is read after PerformAction, because the shot gets it only when the action attaches
    // it to the database.
    auto* action = new CshotAddShotAction(shot);
    PerformAction(action, false);
    return action->GetId();  // the manager keeps a recorded action
}

void CshotKernel::DeleteShot(int shot) { PerformAction(new CshotDeleteShotAction(shot), false); }

int CshotKernel::AddCameraDevice(CtvCameraDevice* device)
{
    auto* action = new CshotAddCameraDeviceAction(device);
    PerformAction(action, false);
    return action->GetId();
}

void CshotKernel::DeleteCameraDevice(int device) { PerformAction(new CshotDeleteCameraDeviceAction(device), false); }

void CshotKernel::ChangeCamera(int shot, int frame, const CtvCameraParameters& parameters)
{
    // The action takes a map from shot id to parameters; a single request fills it with one entry,
    // while BeginCameraChange fills it with several shots.
    PerformAction(new CshotChangeCameraAction(frame, {{shot, parameters}}), false);
}

void CshotKernel::ChangeOverlay(int shot, int mode, const CtvString& file)
{
    PerformAction(new CshotChangeOverlayAction(shot, mode, file), false);
}

void CshotKernel::ChangeFilmBackInfo(int device, int mode, double width, double height)
{
    PerformAction(new CshotChangeFilmBackInfoAction(device, {mode, width, height}), false);
}

void CshotKernel::ChangeFocalInfo(int device, int mode, double fieldOfView)
{
    PerformAction(new CshotChangeFocalInfoAction(device, {mode, fieldOfView}), false);
}

void CshotKernel::ChangeDistoInfo(int device, int mode, double radial)
{
    PerformAction(new CshotChangeDistoInfoAction(device, {mode, radial}), false);
}

void CshotKernel::ChangePPointInfo(int device, int mode, double x, double y)
{
    PerformAction(new CshotChangePPointInfoAction(device, {mode, x, y}), false);
}

void CshotKernel::ChangeScanInfo(int device, int width, int height)
{
    PerformAction(new CshotChangeScanInfoAction(device, {width, height}), false);
}

void CshotKernel::ChangeShotTransformation(int shot, int code)
{
    PerformAction(new CshotChangeTransformationAction(shot, code), false);
}

void CshotKernel::ChangeTransformation(int code)
{
    // The ids are copied before the first change, so the loop does not depend on the selection
    // staying as it is. With three shots selected, three actions end up in one group.
    const std::vector<int> shots = ShotsInSelectionOrder();
    BeginActionGroup(FormatCatalogueMessage(kKernelMessageTransformationChange));
    for (int shot : shots)
        ChangeShotTransformation(shot, code);
    EndActionGroup();
}

void CshotKernel::SwitchOverlayTypes()
{
    const std::vector<int> shots = ShotsInSelectionOrder();
    BeginActionGroup(CtvString("Switch Overlay Types"));
    for (int id : shots) {
        const CtvShot* shot = GetDatabase().FindShot(id);
        // The else matters: without it a shot just changed from 2 to 3 would be changed straight
        // back. Shots with modes 2, 1 and 3 get requests for 3 and 2, and the one with mode 1 is
        // skipped.
        if (shot && shot->GetOverlayMode() == 2)
            ChangeOverlay(id, 3, CtvString());
        else if (shot && shot->GetOverlayMode() == 3)
            ChangeOverlay(id, 2, CtvString());
    }
    EndActionGroup();
    // SetShotOverlay refreshes values but publishes no notifier, so this one is sent here, once
    // for the whole group and even when no shot had mode 2 or 3.
    Publish(CtvShotOverlayChangeNotifier());
}

// The action starts out with the cameras as they are at the current frame, so opening it asks for
// no new values. Shots that are absent or have no parameters at that frame are left out of the
// map.
void CshotKernel::BeginCameraChange(const std::set<int>& shots, bool record)
{
    const int frame = GetDatabase().GetCurrentFrame();
    CshotChangeCameraAction::Parameters current;
    for (int id : shots) {
        CtvCameraParameters parameters;
        if (const CtvShot* shot = GetDatabase().FindShot(id); shot && shot->GetCamera().GetParameters(parameters, frame))
            current[id] = parameters;
    }
    auto* action = new CshotChangeCameraAction(frame, current);
    // Both settings are made before the action is handed over, as it is pending from then on and
    // later steps reach it only through GetPendingAction.
    action->SetReady();
    action->SetRecord(record);
    PerformAction(action, false);
}

void CshotKernel::UpdateCameraChange(const std::map<int, CtvCameraParameters>& parameters)
{
    // Without a pending action, or with one of another kind pending, the cast gives null and the
    // update is ignored. Otherwise the same action object is performed again with the new
    // parameters; no second action is built.
    auto* action = dynamic_cast<CshotChangeCameraAction*>(GetPendingAction());
    if (!action)
        return;
    action->SetNewParameters(parameters);
    PerformAction(action, false);
}

void CshotKernel::EndCameraChange(bool commit)
{
    // The type check keeps this call from committing or cancelling a pending action that some
    // other operation began.
    if (!dynamic_cast<CshotChangeCameraAction*>(GetPendingAction()))
        return;
    if (commit)
        CommitPendingAction();
    else
        CancelPendingAction();
}

// --- Apply operations ---

int CshotKernel::AttachShot(CtvShot* shot, int id)
{
    // An id of -1 asks the database for a new one; any other id is used as given, which is how a
    // shot comes back under its old number. The notifier follows the insertion, so receivers can
    // already look the shot up.
    if (id == -1)
        id = GetDatabase().AddShot(shot, true);
    else
        GetDatabase().AddShotWithId(shot, id, true);
    Publish(CtvAddShotNotifier(id));
    return id;
}

CtvShot* CshotKernel::ReleaseShot(int id)
{
    // The notifier goes out after the removal, when the id no longer leads to the shot, and also
    // when there was no shot to remove. The shot itself is not deleted here.
    CtvShot* shot = GetDatabase().RemoveShot(id, true);
    Publish(CtvReleaseShotNotifier(id));
    return shot;
}

int CshotKernel::AttachCameraDevice(CtvCameraDevice* device, int id)
{
    // Works like AttachShot: -1 asks for a new id, any other is kept.
    if (id == -1)
        id = GetDatabase().AddCameraDevice(device, true);
    else
        GetDatabase().AddCameraDeviceWithId(device, id, true);
    Publish(CtvAddCameraDeviceNotifier(id));
    return id;
}

CtvCameraDevice* CshotKernel::ReleaseCameraDevice(int id)
{
    // As with shots, the announcement is made even if the answer is null, and the caller must keep
    // or delete the device.
    CtvCameraDevice* device = GetDatabase().RemoveCameraDevice(id, true);
    Publish(CtvReleaseCameraDeviceNotifier(id));
    return device;
}

void CshotKernel::SetShotCamera(int shot, int frame, const CtvCameraParameters& parameters)
{
    CtvShot* target = GetDatabase().FindShot(shot);
    if (!target)
        return;
    target->GetCamera().SetParameters(parameters, frame);
    // Value 4000039 is not in this list; ApplyCamera refreshes it after a change of focal length.
    NotifyValues({4000034, 4000035, 4000036, 4000037, 4000038, 4000040, 4000041});
    GetDatabase().SetModified(true);
    Publish(CtvShotCameraChangeNotifier());
}

void CshotKernel::SetShotOverlay(int shot, int mode, const CtvString& file)
{
    CtvShot* target = GetDatabase().FindShot(shot);
    if (!target)
        return;
    // A mode that the overlay loaded so far does not fit keeps the old one; a file that cannot be
    // read, or does not fit the mode, leaves the shot without overlay.
    target->SetOverlayMode(mode);
    target->SetOverlayImage(file);
    NotifyValues({4000044, 4000045});
    GetDatabase().SetModified(true);
}

// The camera devices are part of the project file: each change marks the project modified.
CtvCameraDevice* CshotKernel::DeviceToChange(int device)
{
    // The project is marked modified before the caller's setter runs, so this is meant for callers
    // that go on to change the device. An unknown id leaves the mark alone.
    CtvCameraDevice* target = GetDatabase().FindCameraDevice(device);
    if (target)
        GetDatabase().SetModified(true);
    return target;
}

void CshotKernel::SetFilmBackInfo(int device, int mode, double width, double height)
{
    if (CtvCameraDevice* target = DeviceToChange(device)) {
        target->SetFilmBack(mode, width, height);
        // The ratio, 4000019, is refreshed along with the mode, width and height it depends on.
        NotifyValues({4000015, 4000017, 4000018, 4000019});
    }
}

void CshotKernel::SetFocalInfo(int device, int mode, double fieldOfView)
{
    if (CtvCameraDevice* target = DeviceToChange(device)) {
        target->SetFov(mode, fieldOfView);
        // The focal length, 4000023, is shown from the same setting as the field of view, so both
        // are refreshed.
        NotifyValues({4000021, 4000022, 4000023});
    }
}

void CshotKernel::SetDistoInfo(int device, int mode, double radial)
{
    if (CtvCameraDevice* target = DeviceToChange(device)) {
        target->SetDistortion(mode, radial);
        NotifyValues({4000025, 4000026});
    }
}

void CshotKernel::SetPPointInfo(int device, int mode, double x, double y)
{
    if (CtvCameraDevice* target = DeviceToChange(device)) {
        target->SetPrincipalPoint(mode, x, y);
        NotifyValues({4000028, 4000029});
    }
}

void CshotKernel::SetScanInfo(int device, int width, int height)
{
    if (CtvCameraDevice* target = DeviceToChange(device)) {
        target->SetImageSize(width, height);
        NotifyValues({4000030, 4000031});
    }
}

void CshotKernel::SetShotTransformation(int shot, int code)
{
    CtvShot* target = GetDatabase().FindShot(shot);
    if (!target)
        return;
    // The notifier must be built before SetOrientation, since it carries the orientation the shot
    // had until now; it is published once the new one is in place.
    const CtvShotTransformationChangeNotifier notifier(shot, target->GetOrientation());
    target->SetOrientation(code);
    GetDatabase().SetModified(true);
    Publish(notifier);
}

// --- Images ---

bool CshotKernel::CheckShotImage(const CtvShot& shot, CtvString& fileName)
{
    CtvImageSequence* sequence = shot.GetImageSequence();
    if (!sequence && fileName.IsEmpty())
        return true;  // a shot that names no image misses none
    // Only the first frame is tried; gaps later in a sequence are not noticed here.
    if (sequence && sequence->GetFrame(sequence->GetFirstFrame()))
        return true;
    // A numbered pattern names the missing frame; any other '%' is part of the name.
    const CtvShotNotFoundNotifier question(CtvImageSequence::FormatFrameName(
        shot.GetFirstFrame(), fileName, shot.GetFirstFrame(), shot.GetLastFrame(), shot.GetStep()));
    // The receivers answer through the notifier itself, so the answer can be read as soon as
    // Publish returns. The result stays false even when a replacement was named, because nothing
    // has been loaded from it yet.
    Publish(question);
    fileName = question.IsFound() ? question.GetText() : CtvString();
    return false;
}

bool CshotKernel::RefreshShotImage(CtvShot& shot)
{
    // The variable goes in as the shot's file name and comes back as the replacement, or empty
    // when there is none.
    CtvString file = shot.GetImageFile();
    if (CheckShotImage(shot, file))
        return true;
    if (file.IsEmpty())
        return false;
    // The replacement takes over the kind, frame range and step of the old sequence; only the file
    // changes.
    shot.SetImageSequence(file, shot.GetKind(), shot.GetFirstFrame(), shot.GetLastFrame(), shot.GetStep());
    GetDatabase().SetModified(true);
    // The replacement may turn out to be unreadable too. The shot then keeps the new name, but
    // counts as having no image, and no sequence change is published.
    if (!shot.GetImage(-1))
        return false;
    Publish(CtvShotSequenceChangeNotifier(shot.GetId()));
    return true;
}

void CshotKernel::RemoveMissingShots()
{
    // The ids are collected first and the shots removed in a second loop, as removing them here
    // would change the map that is being walked.
    std::vector<int> missing;
    for (CtvMapIterator<CtvShot*> it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        if (!RefreshShotImage(*it.Get())) {
            missing.push_back(it.GetId());
            GetDatabase().SetModified(true);
        }
    }
    if (missing.empty())
        return;
    // Undo entries may hold these shots (a camera change, a polygon of their masks): the history
    // cannot outlive them.
    GetMainKernel().ClearHistory();
    // The shots are deleted directly rather than through ReleaseShot, so no release notifier is
    // published for them. RemoveShot passes ownership to this loop, and deleting a null answer
    // does nothing.
    for (int id : missing)
        delete GetDatabase().RemoveShot(id, true);
}
