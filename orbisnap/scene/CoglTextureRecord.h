// A texture of a display-list space, made from an image at once or from a file at its first bind.
#pragma once

#include "core/CtvString.h"

struct CoglTextureRecord {
    int refCount = 0;
    CtvString path;  // empty for a texture made from an image
    int textureSize = 0;  // the larger side of the last upload, before any requested reduction
    int requestedSize = 0;  // the limit the last upload was made for, 0 for none
    unsigned int glName = 0;  // 0 while not uploaded
    double scaleS = 0.0;
    double scaleT = 0.0;
    bool purgeable = false;
    int wrap = -1;  // the values last set on the GL texture, -1 for none
    int filter = -1;
    int environment = -1;
    int memory = 0;  // bytes of the last upload: width x height x channels
};
