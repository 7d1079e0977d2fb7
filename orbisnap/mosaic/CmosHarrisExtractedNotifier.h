// Every member of the stitch has its feature points.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosHarrisExtractedNotifier : public CtvNotifier {
public:
    CmosHarrisExtractedNotifier() : CtvNotifier(kAutoStitchNotifierFamily, 6) {}
};
