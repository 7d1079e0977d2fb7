// The automatic stitch adjusted every camera together; closed 1 after a loop closing.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoAdjustStitchNotifier : public CtvNotifier {
public:
    explicit CmosAutoAdjustStitchNotifier(int32_t closed) : CtvNotifier(kAutoStitchNotifierFamily, 3), closed(closed) {}

    int32_t closed;
};
