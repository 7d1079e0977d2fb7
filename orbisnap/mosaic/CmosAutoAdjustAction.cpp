/*
 * Adjusts all cameras of a stitch as one undoable step by keeping two full states, before and
 * after. Prepare takes the first, Do runs the kernel's adjustment and takes the second, and Undo
 * and Redo write a state back without calculating again. Each change also rescales the reference
 * focal length and publishes a stitch notifier.
 */
#include "CmosAutoAdjustAction.h"

#include "CmosStitchNotifier.h"
#include "core/CtvStitch.h"
#include "kernel/CatalogueMessage.h"

namespace {
constexpr int kMessageAutoAdjust = 5000049;
}  // namespace

CtvString CmosAutoAdjustAction::GetDisplayName() const
{
    return FormatCatalogueMessage(kMessageAutoAdjust);
}

void CmosAutoAdjustAction::Prepare(bool)
{
    RecordProjectCameras(GetDatabase(), m_camerasBefore);
    m_focalBefore = m_stitch->GetFocalLength();
    m_distortionBefore = m_stitch->GetRadialDistortion();
}

void CmosAutoAdjustAction::ScaleReference(bool forward)
{
    // Undo swaps the pair: if the adjustment went from 1000 to 1100, Do and Redo scale from 1000
    // to 1100 and Undo from 1100 to 1000.
    if (forward)
        CmosKernel::ScaleReferenceFocal(*m_stitch, m_focalBefore, m_focalAfter);
    else
        CmosKernel::ScaleReferenceFocal(*m_stitch, m_focalAfter, m_focalBefore);
}

void CmosAutoAdjustAction::Do()
{
    // With no marked shot the kernel is not called at all. Either failure skips the after state,
    // and Finish then keeps the action out of the undo list.
    m_succeeded = m_stitch->CountMarkedShots() >= 1 && GetKernel().AutoAdjust(m_stitch);
    if (!m_succeeded)
        return;
    RecordProjectCameras(GetDatabase(), m_camerasAfter);
    m_focalAfter = m_stitch->GetFocalLength();
    m_distortionAfter = m_stitch->GetRadialDistortion();
    ScaleReference(true);
    GetKernel().Publish(CmosStitchNotifier());
}

int CmosAutoAdjustAction::Finish(bool)
{
    return m_succeeded ? kRecord : kDoNotRecord;
}

void CmosAutoAdjustAction::Undo()
{
    RestoreCameras(GetDatabase(), m_camerasBefore);
    m_stitch->GetFocalLength() = m_focalBefore;
    m_stitch->GetRadialDistortion() = m_distortionBefore;
    ScaleReference(false);
    GetKernel().Publish(CmosStitchNotifier());
}

void CmosAutoAdjustAction::Redo()
{
    RestoreCameras(GetDatabase(), m_camerasAfter);
    m_stitch->GetFocalLength() = m_focalAfter;
    m_stitch->GetRadialDistortion() = m_distortionAfter;
    ScaleReference(true);
    GetKernel().Publish(CmosStitchNotifier());
}
