// Announces that the overlays of shots changed.
#pragma once

#include "CtvShotNotifier.h"

class CtvShotOverlayChangeNotifier : public CtvShotNotifier {
public:
    CtvShotOverlayChangeNotifier() : CtvShotNotifier(7) {}
};
