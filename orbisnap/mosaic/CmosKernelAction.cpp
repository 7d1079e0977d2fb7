/*
 * Copies shot cameras into a table keyed by shot id, from which a later restore writes them back.
 */
#include "CmosKernelAction.h"

#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"

void CmosKernelAction::RecordProjectCameras(CtvDatabase& database, CmosCameraTable& table)
{
    // Without this, a reused table would let RestoreCameras write back stale entries.
    table.clear();
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->GetCamera().GetParameters(table[it.GetId()], -1);
}

void CmosKernelAction::RecordMemberCameras(CtvStitch& stitch, CmosCameraTable& table)
{
    table.clear();
    for (const auto& [id, shot] : stitch.shots)
        shot->GetCamera().GetParameters(table[id], -1);
}

void CmosKernelAction::RestoreCameras(CtvDatabase& database, const CmosCameraTable& table)
{
    // Shots missing from the table, such as ones added since the recording, keep their current
    // cameras.
    for (const auto& [id, parameters] : table)
        if (CtvShot* shot = database.FindShot(id))
            shot->GetCamera().SetParameters(parameters, -1);
}
