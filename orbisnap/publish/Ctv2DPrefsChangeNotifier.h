// Announces that the preferences of the 2D views may have changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class Ctv2DPrefsChangeNotifier : public CtvNotifier {
public:
    Ctv2DPrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 3) {}
};
