// A file texture whose image was computed from shots of the project; it remembers those shots.
#pragma once

#include <set>

#include "CsgFileTexture.h"
#include "core/CtvCollection.h"

class CtvShot;

class CsgFileTextureExtracted : public CsgFileTexture {
public:
    CtvCollection<CtvShot*> GetShots() const { return m_shots; }
    void SetShots(const CtvCollection<CtvShot*>& shots) { m_shots = shots; }
    // The shots' element ids, in increasing order.
    std::set<int> GetShotIds() const;

private:
    CtvCollection<CtvShot*> m_shots;  // not owned
};
