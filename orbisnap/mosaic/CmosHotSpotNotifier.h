// Announces that a hot spot was added, removed or edited.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosHotSpotNotifier : public CtvNotifier {
public:
    CmosHotSpotNotifier() : CtvNotifier(kHotSpotNotifierFamily, 0) {}
};
