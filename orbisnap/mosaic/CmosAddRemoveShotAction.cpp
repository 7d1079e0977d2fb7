/*
 * Undoable changes to a stitch's membership and to a shot's markers. Prepare resolves the shot id
 * to a pointer and has to run before Do, because adding needs the shot itself. The add and remove
 * actions remember whether the kernel call changed anything, and their Undo makes the opposite
 * call only then.
 */
#include "CmosAddRemoveShotAction.h"

#include "core/CtvDatabase.h"

namespace {
constexpr int kMessageImageAdded = 5000046;
constexpr int kMessageImageRemoved = 5000047;
constexpr int kMessageImagePrepared = 5000048;
}  // namespace

CmosAddRemoveShotAction::CmosAddRemoveShotAction(CtvStitch* stitch, int shotId, int messageId)
    : m_stitch(stitch), m_shotId(shotId)
{
    SetMessageId(messageId);
}

void CmosAddRemoveShotAction::Prepare(bool)
{
    m_shot = GetDatabase().FindShot(m_shotId);
}

CmosAddShotToStitchAction::CmosAddShotToStitchAction(CtvStitch* stitch, int shotId)
    : CmosAddRemoveShotAction(stitch, shotId, kMessageImageAdded)
{
}

void CmosAddShotToStitchAction::Do()
{
    m_changed = GetKernel().AddShotToStitch(m_stitch, m_shot, m_shotId);
}

void CmosAddShotToStitchAction::Undo()
{
    // When the add changed nothing, removing the shot here would take out a member that this
    // action never put in.
    if (m_changed)
        GetKernel().RemoveShotFromStitch(m_stitch, m_shotId);
}

CmosRemoveShotFromStitchAction::CmosRemoveShotFromStitchAction(CtvStitch* stitch, int shotId)
    : CmosAddRemoveShotAction(stitch, shotId, kMessageImageRemoved)
{
}

void CmosRemoveShotFromStitchAction::Do()
{
    m_changed = GetKernel().RemoveShotFromStitch(m_stitch, m_shotId);
}

void CmosRemoveShotFromStitchAction::Undo()
{
    if (m_changed)
        GetKernel().AddShotToStitch(m_stitch, m_shot, m_shotId);
}

CmosDeleteShotMarkersAction::CmosDeleteShotMarkersAction(int shotId)
    : CmosAddRemoveShotAction(nullptr, shotId, kMessageImagePrepared)
{
}

void CmosDeleteShotMarkersAction::Do()
{
    GetKernel().DeleteShotMarkers(m_shotId);
}

void CmosDeleteShotMarkersAction::Undo()
{
    // Unlike the membership actions, this one keeps no changed flag, so the extraction runs on
    // each Undo.
    GetKernel().ExtractShotMarkers(m_shotId);
}
