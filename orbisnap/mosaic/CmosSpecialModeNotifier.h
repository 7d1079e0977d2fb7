// Announces that the close-panorama mode was entered or left.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosSpecialModeNotifier : public CtvNotifier {
public:
    CmosSpecialModeNotifier() : CtvNotifier(kSpecialModeNotifierFamily, 0) {}
};
