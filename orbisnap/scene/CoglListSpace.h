// What contexts that share display lists have put into their shared namespace: texture records,
// font lists and the largest texture side allowed.
#pragma once

#include <climits>
#include <cstdint>
#include <map>

#include "core/CtvString.h"

struct CoglFontRecord;
struct CoglTextureRecord;

class CoglListSpace {
public:
    CoglListSpace() = default;
    CoglListSpace(const CoglListSpace&) = delete;
    CoglListSpace& operator=(const CoglListSpace&) = delete;
    // Deletes the texture and font records (the GL objects go with the contexts).
    virtual ~CoglListSpace();

    std::map<uint32_t, CoglTextureRecord*> textures;
    int maxTextureSize = INT_MAX;
    std::map<int, CoglFontRecord*> fontsByListBase;
    std::map<CtvString, CoglFontRecord*> fontsByKey;  // the same records, by face and size
};
