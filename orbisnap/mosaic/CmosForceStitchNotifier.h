// Asks whether a shot that matched nothing should be placed from its camera alone. The publisher
// reads the answer after the publish returns; a subscriber accepts by setting it (through the
// const reference every subscriber receives).
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosForceStitchNotifier : public CtvNotifier {
public:
    CmosForceStitchNotifier() : CtvNotifier(kForceStitchNotifierFamily, 0) {}

    bool GetForce() const { return m_force; }
    void SetForce(bool force) const { m_force = force; }

private:
    mutable bool m_force = false;
};
