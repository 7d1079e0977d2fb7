// The automatic stitch placed a shot with this camera.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "numeric/CtvCameraParameters.h"

class CmosAutoShotPlacedNotifier : public CtvNotifier {
public:
    CmosAutoShotPlacedNotifier(int32_t shot, const CtvCameraParameters& camera)
        : CtvNotifier(kAutoStitchNotifierFamily, 2), shot(shot), camera(camera)
    {
    }

    int32_t shot;
    CtvCameraParameters camera;  // a copy
};
