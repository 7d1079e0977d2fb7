// The texts a QuickTime VR movie carries about itself.
#pragma once

#include "core/CtvString.h"

class CtvPreferences;

// From the preferences "TV-Annotation..." of the same names.
class CqtParametersAnnotations {
public:
    static constexpr int kCount = 8;

    virtual ~CqtParametersAnnotations();

    void LoadFromPreferences(const CtvPreferences& preferences);
    void SaveToPreferences(CtvPreferences& preferences) const;

    // The texts in their order: artist, author, copyright, creation date, description, full name,
    // software, URL link.
    CtvString texts[kCount];
};
