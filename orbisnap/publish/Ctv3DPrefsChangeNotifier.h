// Announces that the preferences of the 3D views may have changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class Ctv3DPrefsChangeNotifier : public CtvNotifier {
public:
    Ctv3DPrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 4) {}
};
