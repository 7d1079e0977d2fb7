/*
 * Changes a stitch's focal length and distortion from per-shot tables as one undoable step.
 * Prepare records the project's cameras and the stitch's two values, Do lets the kernel apply the
 * tables and records the result, and Undo and Redo write back one of the two records. A refused
 * change is not recorded.
 */
#include "CmosChangeFocalDistoAction.h"

#include "core/CtvStitch.h"
#include "kernel/CatalogueMessage.h"

namespace {
constexpr int kMessageChangeFocalAndDistortion = 5000050;
constexpr int kMessageChangeFocal = 5000051;
constexpr int kMessageChangeDistortion = 5000052;
constexpr int kMessageChangeNothing = 5000053;
}  // namespace

CmosChangeFocalDistoAction::CmosChangeFocalDistoAction(CtvStitch* stitch, const CmosShotValueTable& focals,
    const CmosShotValueTable& distortions)
    : m_stitch(stitch), m_focals(focals), m_distortions(distortions)
{
    // The name depends on which tables hold entries: focals alone, distortions alone, both or
    // neither. CmosKernel::RequestChangeFocalDisto returns before building an action with both
    // empty.
    if (!focals.empty())
        m_nameId = distortions.empty() ? kMessageChangeFocal : kMessageChangeFocalAndDistortion;
    else
        m_nameId = distortions.empty() ? kMessageChangeNothing : kMessageChangeDistortion;
}

CtvString CmosChangeFocalDistoAction::GetDisplayName() const
{
    return FormatCatalogueMessage(m_nameId);
}

void CmosChangeFocalDistoAction::Prepare(bool)
{
    m_focalBefore = m_stitch->GetFocalLength();
    m_distortionBefore = m_stitch->GetRadialDistortion();
    RecordProjectCameras(GetDatabase(), m_camerasBefore);
}

void CmosChangeFocalDistoAction::Do()
{
    m_succeeded = GetKernel().ChangeFocalDisto(m_stitch, m_focals, m_distortions);
    // The after state is left unset on failure, which is harmless because Finish then returns
    // kDoNotRecord.
    if (!m_succeeded)
        return;
    m_focalAfter = m_stitch->GetFocalLength();
    m_distortionAfter = m_stitch->GetRadialDistortion();
    RecordProjectCameras(GetDatabase(), m_camerasAfter);
}

int CmosChangeFocalDistoAction::Finish(bool)
{
    return m_succeeded ? kRecord : kDoNotRecord;
}

void CmosChangeFocalDistoAction::Undo()
{
    RestoreCameras(GetDatabase(), m_camerasBefore);
    // The cameras come back from the table, but the stitch's two values go through the kernel
    // instead of being assigned directly as in CmosAutoAdjustAction.
    GetKernel().SetStitchFocalDisto(m_stitch, m_focalBefore, m_distortionBefore);
}

void CmosChangeFocalDistoAction::Redo()
{
    RestoreCameras(GetDatabase(), m_camerasAfter);
    GetKernel().SetStitchFocalDisto(m_stitch, m_focalAfter, m_distortionAfter);
}
