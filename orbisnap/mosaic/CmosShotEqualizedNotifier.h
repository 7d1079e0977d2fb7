// Announces that a shot's equalisation function changed.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosShotEqualizedNotifier : public CtvNotifier {
public:
    explicit CmosShotEqualizedNotifier(int shot) : CtvNotifier(kShotEqualizedNotifierFamily, 0), m_shot(shot) {}

    int GetShotId() const { return m_shot; }

private:
    int m_shot;
};
