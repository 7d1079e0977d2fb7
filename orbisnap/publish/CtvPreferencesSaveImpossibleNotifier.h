// Announces that the preferences could not be saved, and lets a subscriber name another file.
#pragma once

#include "core/CtvNotifier.h"
#include "core/CtvString.h"
#include "kernel/KernelNotifierFamilies.h"

// Carries the path that could not be written. A subscriber (through the const reference every
// subscriber receives) may replace it with another place, or empty it to give up saving; the
// preferences kernel then adopts the path it carries.
class CtvPreferencesSaveImpossibleNotifier : public CtvNotifier {
public:
    explicit CtvPreferencesSaveImpossibleNotifier(const CtvString& path)
        : CtvNotifier(kPreferencesNotifierFamily, 2), m_path(path)
    {
    }

    const CtvString& GetPath() const { return m_path; }
    void SetPath(const CtvString& path) const { m_path = path; }

private:
    mutable CtvString m_path;
};
