// Announces that shot cameras changed.
#pragma once

#include "CtvShotNotifier.h"

class CtvShotCameraChangeNotifier : public CtvShotNotifier {
public:
    CtvShotCameraChangeNotifier() : CtvShotNotifier(6) {}
};
