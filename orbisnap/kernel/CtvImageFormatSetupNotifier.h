// Asks the user interface to open the settings page of an output format.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CtvImageFormatSetupNotifier : public CtvNotifier {
public:
    // Pages: 1 QuickTime, 2 JPEG, 3 PNG, 4 TGA, 5 TIFF, 6 Shockwave.
    explicit CtvImageFormatSetupNotifier(int page) : CtvNotifier(kImageFormatSetupNotifierFamily, 0), page(page) {}

    int page;
};
