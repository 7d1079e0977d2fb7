// Announces that the texture size of the 3D objects changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class CtvObjectTexturePrefsChangeNotifier : public CtvNotifier {
public:
    CtvObjectTexturePrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 9) {}
};
