// Hot-spot editing of the mosaic kernel: the contour editor's operations with their notifier,
// the link fields of the selected hot spot and the editing requests.
#include "CmosHotSpotNotifier.h"
#include "CmosKernel.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/ElementIds.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/CtvMoveContoursAction.h"
#include "numeric/CtvMatrix33.h"

namespace {

constexpr int kMessageInitialPan = 5000079;
constexpr int kMessageInitialTilt = 5000080;
constexpr int kMessageInitialFov = 5000081;
constexpr int kMessageOrCanBeZero = 5000083;
constexpr int kMessageFirstTarget = 5000070;  // "Same Window" .. "New QT Player"
constexpr int kMessageFirstLinkKind = 5000066;  // "http://" .. "(other)"
constexpr int kAllFlags = 31;

// Targets and link kinds.
constexpr int kSameWindow = 1;
constexpr int kNamedFrame = 3;
constexpr int kSameQuickTimePlugIn = 4;
constexpr int kNewQuickTimePlayer = 5;
constexpr int kLinkKindCount = 4;

int CountSelected(CtvDatabase& database, int type)
{
    return database.HasSelection(type) ? database.GetSelection(type).GetCount() : 0;
}

// The QuickTime view values apply to QuickTime content that does not open a player of its own.
bool ViewValuesApply(const CtvHotSpot& spot) { return spot.hasView && spot.target != kNewQuickTimePlayer; }

}  // namespace

// --- The editor's operations ---

int CmosKernel::AddContour(CtvHotSpot* contour, int id)
{
    const int result = CtvContourEditorOf<CtvHotSpot>::AddContour(contour, id);
    Publish(CmosHotSpotNotifier());
    return result;
}

CtvHotSpot* CmosKernel::RemoveContour(int id)
{
    CtvHotSpot* removed = CtvContourEditorOf<CtvHotSpot>::RemoveContour(id);
    Publish(CmosHotSpotNotifier());
    return removed;
}

void CmosKernel::SetContours(const Contours& contours)
{
    CtvContourEditorOf<CtvHotSpot>::SetContours(contours);
    Publish(CmosHotSpotNotifier());
}

void CmosKernel::MoveNodes(int contour, const Positions& positions)
{
    CtvContourEditorOf<CtvHotSpot>::MoveNodes(contour, positions);
    Publish(CmosHotSpotNotifier());
}

void CmosKernel::InsertNode(int contour, const CtvContourNodesIterator<CtvVect3<double>>& at,
    const CtvVect3<double>& position)
{
    CtvContourEditorOf<CtvHotSpot>::InsertNode(contour, at, position);
    Publish(CmosHotSpotNotifier());
}

CtvHotSpot* CmosKernel::DeleteNodes(int contour, const Nodes& nodes)
{
    std::unique_ptr<CtvHotSpot> reduced(CtvContourEditorOf<CtvHotSpot>::DeleteNodes(contour, nodes));
    if (!reduced)
        return nullptr;
    SetContours(Contours{{contour, *reduced}});
    return FindStoredContour(contour);
}

// --- Requests ---

void CmosKernel::CreateHotSpot(CtvHotSpot* hotSpot) { CreateContour(hotSpot); }

void CmosKernel::RemoveHotSpots(const std::set<int>& ids) { RemoveContours(ids); }

void CmosKernel::AddHotSpotNode(int contour, const CtvContourNodesIterator<CtvVect3<double>>& at,
    const CtvVect3<double>& position)
{
    AddContourNode(contour, at, position);
}

void CmosKernel::DeleteHotSpotNodes(int contour, const Nodes& nodes) { DeleteContourNodes(contour, nodes); }

void CmosKernel::BeginMoveHotSpots(const std::set<int>& ids) { BeginMoveContours(ids); }

void CmosKernel::RotateHotSpots(const CtvMatrix33& rotation)
{
    auto* action = dynamic_cast<CtvMoveContoursAction<CtvHotSpot>*>(GetPendingAction());
    if (!action)
        return;
    for (auto& [id, copy] : action->GetCopiesAfter())
        for (int i = 0; i < copy.GetNodeCount(); ++i)
            copy.GetNode(i).position = rotation * copy.GetNode(i).position;
    PerformAction(action, false);
}

void CmosKernel::EndMoveHotSpots() { EndMoveContours(); }

void CmosKernel::BeginMoveHotSpotNodes(int contour, std::set<int> indices)
{
    BeginMoveContourNodes(contour, indices);
}

void CmosKernel::MoveHotSpotNodes(double dx, double dy, double dz)
{
    MoveContourNodes(CtvVect3<double>(dx, dy, dz));
}

void CmosKernel::EndMoveHotSpotNodes() { EndMoveContourNodes(); }

// --- The link fields of the selected hot spot ---

CtvHotSpot* CmosKernel::SelectedHotSpot()
{
    CtvDatabase& database = GetDatabase();
    if (CountSelected(database, kContourElement) != 1)
        return nullptr;
    return FindStoredContour(database.GetSelection(kContourElement).Get());
}

void CmosKernel::GetHotSpotValue(CtvDataControl& control)
{
    if (CountSelected(GetDatabase(), kStitchElement) != 1)
        return;
    const int id = control.GetData();
    if (id == 5000058) {
        for (int kind = 1; kind <= kLinkKindCount; ++kind)
            control.AddItem(kind, FormatCatalogueMessage(kMessageFirstLinkKind + kind - 1));
        return;
    }
    const CtvHotSpot* spot = SelectedHotSpot();
    if (!spot)
        return;
    switch (id) {
    case 5000047:
        control.SetString(spot->url);
        break;
    case 5000048:
        control.SetString(spot->description);
        break;
    case 5000049:
        control.SetByte(spot->controller ? 1 : 0);
        control.SetEnabled(ViewValuesApply(*spot));
        break;
    case 5000050:
    case 5000051:
    case 5000052:
        control.SetInt(id == 5000050 ? spot->pan : id == 5000051 ? spot->tilt : spot->fov);
        control.SetEnabled(ViewValuesApply(*spot));
        break;
    case 5000053:
        control.SetChoice(spot->target);
        break;
    case 5000054: {
        const int last = spot->hasView ? kNewQuickTimePlayer : kNamedFrame;
        for (int target = kSameWindow; target <= last; ++target)
            control.AddItem(target, FormatCatalogueMessage(kMessageFirstTarget + target - 1));
        break;
    }
    case 5000055:
        control.SetString(spot->targetName);
        control.SetEnabled(spot->target == kNamedFrame);
        break;
    case 5000056:
        control.SetByte(spot->hasView ? 1 : 0);
        break;
    case 5000057:
        control.SetChoice(spot->urlKind);
        break;
    default:
        break;
    }
}

void CmosKernel::RefuseHotSpotValue(const CtvDataControl& control, int labelId, int low, int high, bool orNone)
{
    CtvDataRejectedNotifier refusal(control);
    refusal.SetMustBeIntegerBetween(FormatCatalogueMessage(labelId), low, high);
    if (orNone) {
        // The range text without its full stop, then that 0 is allowed too.
        CtvString text = refusal.GetText();
        if (text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == u'.')
            text = text.Left(text.GetLength() - 1);
        refusal.SetMessage(text + CtvString(" ") + FormatCatalogueMessage(kMessageOrCanBeZero));
    }
    Publish(refusal);
}

void CmosKernel::SetHotSpotValue(CtvDataControl& control)
{
    if (CountSelected(GetDatabase(), kStitchElement) != 1 || !GetCurrentStitch())
        return;
    CtvHotSpot* spot = SelectedHotSpot();
    if (!spot)
        return;
    const int id = control.GetData();
    switch (id) {
    case 5000047:
        spot->url = control.GetString();
        break;
    case 5000048:
        spot->description = control.GetString();
        break;
    case 5000055:
        spot->targetName = control.GetString();
        break;
    case 5000049:
        spot->controller = control.GetByte() != 0;
        break;
    case 5000057:
        spot->urlKind = control.GetChoice();
        break;
    case 5000050:
        if (control.GetInt() < -180 || control.GetInt() > 180) {
            RefuseHotSpotValue(control, kMessageInitialPan, -180, 180, false);
            return;
        }
        spot->pan = control.GetInt();
        break;
    case 5000051:
        if (control.GetInt() < -90 || control.GetInt() > 90) {
            RefuseHotSpotValue(control, kMessageInitialTilt, -90, 90, false);
            return;
        }
        spot->tilt = control.GetInt();
        break;
    case 5000052:
        if (control.GetInt() != 0 && (control.GetInt() < 5 || control.GetInt() > 180)) {
            RefuseHotSpotValue(control, kMessageInitialFov, 5, 180, true);
            return;
        }
        spot->fov = control.GetInt();
        break;
    case 5000053:
        spot->target = control.GetChoice();
        NotifyValues({5000055, 5000049, 5000050, 5000051, 5000052});
        break;
    case 5000056:
        spot->hasView = control.GetByte() != 0;
        if (spot->hasView && spot->target == kSameWindow)
            spot->target = kSameQuickTimePlugIn;
        else if (!spot->hasView && (spot->target == kSameQuickTimePlugIn || spot->target == kNewQuickTimePlayer))
            spot->target = kSameWindow;
        NotifyValues({5000054, 5000049, 5000050, 5000051, 5000052});
        break;
    default:
        return;
    }
    // The link is saved with the project: an edit that is not marked would be lost on quitting.
    GetDatabase().SetModified(true);
}
