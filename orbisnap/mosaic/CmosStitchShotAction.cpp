/*
 * Runs a stitch or unstitch through the kernel once, then moves between two stored states instead
 * of computing again. Prepare has to fill the before state ahead of Do, and Do ends by filling the
 * after state. Undo and Redo copy one or the other back into the database and the stitch. The
 * unstitching class changes only the operation and the name.
 */
#include "CmosStitchShotAction.h"

#include "CmosStitchNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "kernel/CatalogueMessage.h"

namespace {
constexpr int kMessageStitchImage = 5000057;
constexpr int kMessageUnstitchImage = 5000058;
}  // namespace

CmosStitchShotAction::CmosStitchShotAction(CtvStitch* stitch, int shotId, int frame, bool force)
    : m_stitch(stitch), m_shotId(shotId), m_frame(frame), m_force(force)
{
}

CtvString CmosStitchShotAction::GetDisplayName() const
{
    return FormatCatalogueMessage(kMessageStitchImage);
}

void CmosStitchShotAction::Take(Snapshot& snapshot)
{
    if (const CtvShot* shot = GetDatabase().FindShot(m_shotId)) {
        shot->GetCamera().GetParameters(snapshot.camera, m_frame);
        snapshot.mark = shot->GetMark();
    }
    snapshot.markers = GetDatabase().GetMarkerDatabase();
    // Without a stitch the snapshot's links stay empty, and Restore skips them by the same test.
    if (m_stitch)
        snapshot.links = m_stitch->links;
}

void CmosStitchShotAction::Restore(const Snapshot& snapshot)
{
    if (CtvShot* shot = GetDatabase().FindShot(m_shotId)) {
        shot->GetCamera().SetParameters(snapshot.camera, m_frame);
        shot->SetMark(snapshot.mark);
    }
    GetDatabase().GetMarkerDatabase() = snapshot.markers;
    if (m_stitch)
        m_stitch->links = snapshot.links;
    // The state above is written back directly, not through a kernel operation, so the change is
    // announced here.
    GetKernel().Publish(CmosStitchNotifier());
}

void CmosStitchShotAction::Prepare(bool)
{
    Take(m_before);
}

void CmosStitchShotAction::Do()
{
    m_succeeded = GetKernel().StitchShot(m_stitch, m_shotId, m_force, true);
    TakeAfterSnapshot();
}

void CmosStitchShotAction::TakeAfterSnapshot()
{
    Take(m_after);
}

int CmosStitchShotAction::Finish(bool)
{
    return m_succeeded ? kRecord : kDoNotRecord;
}

void CmosStitchShotAction::Undo()
{
    Restore(m_before);
}

void CmosStitchShotAction::Redo()
{
    Restore(m_after);
}

CtvString CmosUnstitchShotAction::GetDisplayName() const
{
    return FormatCatalogueMessage(kMessageUnstitchImage);
}

void CmosUnstitchShotAction::Do()
{
    m_succeeded = GetKernel().UnstitchShot(m_stitch, m_shotId, m_force);
    TakeAfterSnapshot();
}
