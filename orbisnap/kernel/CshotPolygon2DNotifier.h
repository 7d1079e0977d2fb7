// Announces a change of the mask contours of shots.
#pragma once

#include "ShotNotifierFamilies.h"
#include "core/CtvNotifier.h"

// With code -1: it reaches the subscribers of the whole family.
class CshotPolygon2DNotifier : public CtvNotifier {
public:
    CshotPolygon2DNotifier() : CtvNotifier(kShotPolygonNotifierFamily, -1) {}
};
