// Announces that the preferences file path changed.
#pragma once

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class CtvPreferencesNameChangedNotifier : public CtvNotifier {
public:
    CtvPreferencesNameChangedNotifier() : CtvNotifier(kPreferencesNotifierFamily, 1) {}
};
