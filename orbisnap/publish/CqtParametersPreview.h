// The low-resolution preview of a QuickTime VR movie.
#pragma once

#include <cstdint>

#include "core/CtvString.h"

class CtvPreferences;

// Each field has the preference of the same name ("QT-...").
class CqtParametersPreview {
public:
    virtual ~CqtParametersPreview();

    void LoadFromPreferences(const CtvPreferences& preferences);
    void SaveToPreferences(CtvPreferences& preferences) const;

    bool makePreview = false;
    int32_t previewSource = 0;  // 0 a reduced copy of the panorama, 1 an image the caller gives
    CtvString previewFile;  // the callers' image of source 1
    int32_t previewSize = 0;  // pixels
    bool blurPreview = false;
    bool grayPreview = false;
};
