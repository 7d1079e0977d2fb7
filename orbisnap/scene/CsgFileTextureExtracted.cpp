/*
 * Collects the ids of the remembered shots, skipping null entries and merging equal ids.
 */
#include "CsgFileTextureExtracted.h"

#include "core/CtvShot.h"

std::set<int> CsgFileTextureExtracted::GetShotIds() const
{
    std::set<int> ids;
    for (int i = 0; i < m_shots.GetCount(); ++i)
        if (const CtvShot* shot = m_shots.ElementAt(i))
            ids.insert(shot->GetId());
    return ids;
}
