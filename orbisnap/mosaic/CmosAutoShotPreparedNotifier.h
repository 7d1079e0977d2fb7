// The automatic stitch analysed a shot's image.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoShotPreparedNotifier : public CtvNotifier {
public:
    explicit CmosAutoShotPreparedNotifier(int32_t shot) : CtvNotifier(kAutoStitchNotifierFamily, 1), shot(shot) {}

    int32_t shot;
};
