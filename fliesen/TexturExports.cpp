// The exports of the area textures.
#include "fliesen/AreaTextures.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

void ClearTexturCache() { ClearAllTextures(); }
