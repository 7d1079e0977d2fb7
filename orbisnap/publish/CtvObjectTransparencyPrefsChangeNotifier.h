// Announces that the transparency of the 3D objects changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class CtvObjectTransparencyPrefsChangeNotifier : public CtvNotifier {
public:
    CtvObjectTransparencyPrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 7) {}
};
