// A bitmap font of a display-list space: 255 lists, one per character code 0 to 254.
#pragma once

#include "core/CtvString.h"

struct CoglFontRecord {
    int refCount = 0;
    int pointSize = 0;
    int firstList = 0;  // the lists are firstList .. firstList + 254
    CtvString faceName;
};
