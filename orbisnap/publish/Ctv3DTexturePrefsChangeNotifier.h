// Announces that the size or the equalization of the 3D textures changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class Ctv3DTexturePrefsChangeNotifier : public CtvNotifier {
public:
    Ctv3DTexturePrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 6) {}
};
