/*
 * Makes the closing of a panorama undoable although Do itself changes nothing. The constructor and
 * Prepare record the state before the closing: focal length, distortion, member cameras and the
 * closing shot's active links. Undo saves the current cameras and values as the after state before
 * putting the old ones back, so Redo relies on an earlier Undo.
 */
#include "CmosClosePanoramaAction.h"

#include "CmosStitchNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"

namespace {
constexpr int kClosePanoramaActionMessageClosePanorama = 5000055;
}  // namespace

CmosClosePanoramaAction::CmosClosePanoramaAction(CtvStitch* stitch, int closingShot)
    : m_stitch(stitch),
      m_closingShot(closingShot),
      m_focalBefore(stitch->GetFocalLength()),
      m_distortionBefore(stitch->GetRadialDistortion())
{
    SetMessageId(kClosePanoramaActionMessageClosePanorama);
}

void CmosClosePanoramaAction::Prepare(bool)
{
    RecordMemberCameras(*m_stitch, m_camerasBefore);
    m_activeLinksBefore.clear();
    const auto links = m_stitch->links.find(m_closingShot);
    if (links != m_stitch->links.end())
        for (const auto& [other, active] : links->second)
            if (active)
                m_activeLinksBefore.insert(other);
}

void CmosClosePanoramaAction::Undo()
{
    for (const auto& [id, shot] : m_stitch->shots) {
        // A member without a recorded camera joined after Prepare, so it keeps its present camera
        // and gets no after entry.
        const auto before = m_camerasBefore.find(id);
        if (before == m_camerasBefore.end())
            continue;
        shot->GetCamera().GetParameters(m_camerasAfter[id], -1);
        shot->GetCamera().SetParameters(before->second, -1);
    }
    m_focalAfter = m_stitch->GetFocalLength();
    m_distortionAfter = m_stitch->GetRadialDistortion();
    m_stitch->GetFocalLength() = m_focalBefore;
    m_stitch->GetRadialDistortion() = m_distortionBefore;
    // The links to drop are gathered first so that the link map is not walked while links are
    // removed. With 2 and 5 active before and 2, 5 and 9 active now, only 9 is unlinked.
    std::set<int> made;
    const auto links = m_stitch->links.find(m_closingShot);
    if (links != m_stitch->links.end())
        for (const auto& [other, active] : links->second)
            if (active && !m_activeLinksBefore.contains(other))
                made.insert(other);
    for (int other : made)
        GetKernel().UnlinkShots(m_closingShot, other);
    GetKernel().Publish(CmosStitchNotifier());
}

void CmosClosePanoramaAction::Redo()
{
    m_stitch->GetFocalLength() = m_focalAfter;
    m_stitch->GetRadialDistortion() = m_distortionAfter;
    for (const auto& [id, shot] : m_stitch->shots) {
        const auto after = m_camerasAfter.find(id);
        if (after != m_camerasAfter.end())
            shot->GetCamera().SetParameters(after->second, -1);
    }
    // Undo kept the cameras but not the links it removed, so the closing shot is stitched again
    // once the after state is in place.
    GetKernel().StitchShot(m_stitch, m_closingShot, false, true);
}
