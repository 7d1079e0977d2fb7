#include "CoglListSpace.h"

#include "CoglFontRecord.h"
#include "CoglTextureRecord.h"

CoglListSpace::~CoglListSpace()
{
    for (auto& [id, record] : textures)
        delete record;
    textures.clear();
    // Each font is entered twice; it is deleted through one of its entries.
    for (auto& [first, record] : fontsByListBase)
        delete record;
    fontsByListBase.clear();
    fontsByKey.clear();
}
