// Announces a change of the current stitch: membership, cameras, focal length, distortion, modes,
// reference camera or horizon.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosStitchNotifier : public CtvNotifier {
public:
    CmosStitchNotifier() : CtvNotifier(kStitchNotifierFamily, 0) {}
};
