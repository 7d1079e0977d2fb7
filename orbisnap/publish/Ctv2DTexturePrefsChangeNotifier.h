// Announces that the thumbnail size, which is also the size of the 2D textures, changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class Ctv2DTexturePrefsChangeNotifier : public CtvNotifier {
public:
    Ctv2DTexturePrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 5) {}
};
