// The automatic stitch starts with this many shots to place.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoEngineStartNotifier : public CtvNotifier {
public:
    explicit CmosAutoEngineStartNotifier(int32_t shots) : CtvNotifier(kAutoStitchNotifierFamily, 0), shots(shots) {}

    int32_t shots;
};
