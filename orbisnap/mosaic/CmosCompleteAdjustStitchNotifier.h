// The automatic stitch made its final adjustment.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosCompleteAdjustStitchNotifier : public CtvNotifier {
public:
    CmosCompleteAdjustStitchNotifier() : CtvNotifier(kAutoStitchNotifierFamily, 8) {}
};
