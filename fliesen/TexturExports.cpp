// The exports of the area textures.
#include "fliesen/AreaTextures.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

void ClearTexturCache() { ClearAllTextures(); }

// Forwards to WriteElementTexture with its last argument fixed to true, and returns that
// function's result unchanged.
int32_t GetTexturFileForBereich(int32_t elementId, int32_t elementKey, int32_t layerId, char* buffer)
{
    return WriteElementTexture(elementId, elementKey, layerId, buffer, true);
}
