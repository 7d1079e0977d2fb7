// Announces which preferences of the 3D scene changed, by item number.
#pragma once

#include <set>

#include "core/CtvNotifier.h"
#include "kernel/KernelNotifierFamilies.h"

class CtvSgPrefsChangeNotifier : public CtvNotifier {
public:
    CtvSgPrefsChangeNotifier() : CtvNotifier(kPreferencesNotifierFamily, 8) {}

    const std::set<int>& GetItems() const { return m_items; }
    void AddItem(int item) { m_items.insert(item); }

private:
    std::set<int> m_items;
};
