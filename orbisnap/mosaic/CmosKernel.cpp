/*
 * The mosaic kernel's selection lookups, its requests and its mode changes. Requests wrap a change
 * in an action and pass it to PerformAction, which makes it undoable, while the mode setters write
 * to the stitch directly, mark the database modified and publish. Closing a panorama spans two
 * calls: RequestClosePanorama opens an action group, and StitchWhileClosing ends or aborts it.
 */
#include "CmosKernel.h"

#include <cmath>

#include "CmosAddRemoveShotAction.h"
#include "CmosAutoAdjustAction.h"
#include "CmosChangeFocalDistoAction.h"
#include "CmosClosePanoramaAction.h"
#include "CmosSpecialModeNotifier.h"
#include "CmosStitchNotifier.h"
#include "CmosStitchShotAction.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "detail/OutputStaging.h"
#include "image/CtvImage.h"
#include "publish/CmosShockwaveSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvMessagePromptNotifier.h"

namespace {
constexpr int kMessageClosePanoramaGroup = 5000018;
constexpr int kMessageStitchFailedClosing = 5000002;
// A flat document: a camera so far away that the shots are parallel projections.
constexpr double kFlatDocumentFocal = 999999.0;
}  // namespace

CmosKernel::CmosKernel()
{
    ResetState();
}

CmosKernel::~CmosKernel()
{
    ReleaseOutputFromCache();
    FreePreviewFaces();
}

// The constructor calls this too, so these are also the starting values; cropping is the one flag
// that starts on.
void CmosKernel::ResetState()
{
    m_closingMode = false;
    m_camerasAdjusted = false;
    m_reducedScaleValid = false;
    m_cropEnabled = true;
    m_polarCaps = false;
    m_renderPrepared = false;
    m_rendering = false;
}

void CmosKernel::DeclareIds()
{
    CtvSubKernel::DeclareIds(5000000, 5000002, 5000003, 5000060, 5000061, 5000091);
}

// Null when no stitch is selected; otherwise the first one in the selection.
CtvStitch* CmosKernel::GetCurrentStitch()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kStitchElement))
        return nullptr;
    return database.FindStitch(database.GetSelection(kStitchElement).Get());
}

// Keeps the selection's order, which matters because RequestClosePanorama takes the first id as
// the closing shot. Empty when nothing is selected.
std::vector<int> CmosKernel::SelectedShots()
{
    std::vector<int> ids;
    CtvDatabase& database = GetDatabase();
    if (database.HasSelection(kShotElement))
        for (CtvDequeIterator<int> it = database.GetSelection(kShotElement); !it.IsAtEnd(); it.Next())
            ids.push_back(it.Get());
    return ids;
}

// --- Requests ---

void CmosKernel::RequestAddShotToStitch(CtvStitch* stitch, int shot)
{
    PerformAction(new CmosAddShotToStitchAction(stitch, shot), false);
}

void CmosKernel::RequestRemoveShotFromStitch(CtvStitch* stitch, int shot)
{
    PerformAction(new CmosRemoveShotFromStitchAction(stitch, shot), false);
}

void CmosKernel::RequestDeleteShotMarkers(int shot)
{
    PerformAction(new CmosDeleteShotMarkersAction(shot), false);
}

void CmosKernel::RequestStitchShot(CtvStitch* stitch, int shot, bool force)
{
    PerformAction(new CmosStitchShotAction(stitch, shot, GetDatabase().GetCurrentFrame(), force), false);
}

void CmosKernel::RequestUnstitchShot(CtvStitch* stitch, int shot, bool force)
{
    PerformAction(new CmosUnstitchShotAction(stitch, shot, GetDatabase().GetCurrentFrame(), force), false);
}

void CmosKernel::RequestChangeFocalDisto(CtvStitch* stitch, const CmosShotValueTable& focals,
    const CmosShotValueTable& distortions)
{
    // Returning here avoids an action that would change nothing.
    if (!stitch || (focals.empty() && distortions.empty()))
        return;
    PerformAction(new CmosChangeFocalDistoAction(stitch, focals, distortions), false);
}

void CmosKernel::RequestAutoAdjust(CtvStitch* stitch)
{
    if (stitch)
        PerformAction(new CmosAutoAdjustAction(stitch), false);
}

// On true the action group is left open on purpose, so that the stitching that follows falls
// inside it; StitchWhileClosing closes it. On false no group was opened.
bool CmosKernel::RequestClosePanorama(CtvStitch* stitch)
{
    const std::vector<int> selected = SelectedShots();
    if (!stitch || selected.empty())
        return false;
    BeginActionGroup(FormatCatalogueMessage(kMessageClosePanoramaGroup));
    PerformAction(new CmosClosePanoramaAction(stitch, selected.front()), false);
    return true;
}

// --- Modes ---

void CmosKernel::SetStitchMode(CtvStitch* stitch, int mode)
{
    if (!stitch)
        return;
    // Copied before the focal length is overwritten, since the reference focal length is scaled
    // from the old value to the new one below.
    const double oldFocal = stitch->GetFocalLength();
    // Only a real change into or out of mode 2 touches the focal length. From 1200, entering mode
    // 2 saves 1200 and sets 999999, and leaving it brings 1200 back. Asking for mode 2 twice does
    // not overwrite the saved 1200 with 999999, because focalState is still compared with its old
    // value here.
    if (mode == 2 && stitch->focalState != 2) {
        m_savedFocal = oldFocal;
        stitch->GetFocalLength() = kFlatDocumentFocal;
    } else if (mode != 2 && stitch->focalState == 2) {
        stitch->GetFocalLength() = m_savedFocal;
    }
    stitch->focalState = mode;
    CtvDatabase& database = GetDatabase();
    // Goes through every shot of the project, not just the stitch's members, so all cameras share
    // the new focal length.
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->GetCamera().SetFocal(stitch->GetFocalLength(), -1);
    ScaleReferenceFocal(*stitch, oldFocal, stitch->GetFocalLength());
    database.SetModified(true);
    NotifyValues({5000037, 5000038, 5000039, 5000040, 5000033});
    PublishStitchChanged();
}

void CmosKernel::SetDistortionMode(CtvStitch* stitch, int mode)
{
    if (!stitch)
        return;
    stitch->distortionState = mode;
    GetDatabase().SetModified(true);
    NotifyValues({5000043});
    PublishStitchChanged();
}

// Second half of closing a panorama; expects the group that RequestClosePanorama opened. The group
// is kept only if at least one selected shot stitches and the adjustment of the whole stitch then
// succeeds.
void CmosKernel::StitchWhileClosing(CtvStitch* stitch, bool force)
{
    const std::vector<int> selected = SelectedShots();
    if (!stitch || selected.empty())
        return;
    bool stitched = false;
    // StitchShot stands before the || so that each selected shot is tried even after one has
    // succeeded.
    for (int shot : selected)
        stitched = StitchShot(stitch, shot, force, true) || stitched;
    m_closingMode = false;
    if (!stitched) {
        // Aborting runs the Undo of the CmosClosePanoramaAction in the group, which puts the
        // recorded cameras, focal length and distortion back.
        AbortActionGroup();
    } else if (AutoAdjust(stitch)) {
        // AutoAdjust is called directly instead of through RequestAutoAdjust, so no separate
        // CmosAutoAdjustAction is made; the closing action's Undo picks up the adjusted cameras as
        // its after state.
        EndActionGroup();
    } else {
        PromptInformation(kMessageStitchFailedClosing);
        AbortActionGroup();
    }
    Publish(CmosSpecialModeNotifier());
}

void CmosKernel::SetCameraSettings(CtvStitch* stitch, double focal, double distortion, double calibrated)
{
    if (!stitch)
        return;
    // One group makes the focal, distortion and calibration requests a single entry to undo.
    BeginActionGroup(CtvString());
    CmosShotValueTable focals;
    CmosShotValueTable distortions;
    for (auto it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        // Members are collected for the request below, while shots outside the stitch get the
        // values on their cameras at once.
        if (stitch->shots.contains(it.GetId())) {
            focals[it.GetId()] = focal;
            distortions[it.GetId()] = distortion;
        } else {
            it.Get()->GetCamera().SetFocal(focal, -1);
            it.Get()->GetCamera().SetRadialDistortion(distortion, -1);
        }
    }
    // A stitch without members leaves both tables empty, and RequestChangeFocalDisto would return
    // without doing anything, so the stitch's own values are set directly.
    if (!focals.empty())
        RequestChangeFocalDisto(stitch, focals, distortions);
    else
        SetStitchFocalDisto(stitch, focal, distortion);
    // Exactly -1 asks for a reset; a value such as 0 is passed on as a coefficient to set.
    if (calibrated == -1)
        RequestResetCalibratedDistortion(stitch);
    else
        RequestSetCalibratedDistortion(stitch, calibrated);
    EndActionGroup();
}
