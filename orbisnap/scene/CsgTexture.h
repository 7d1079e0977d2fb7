// The base of the textures of the scene graph: project entities that a material's colour can hold
// instead of a plain colour.
#pragma once

#include "core/CtvEntity.h"

class CsgTexture : public CtvEntity {};
