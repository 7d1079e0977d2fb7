// A located point of the scene, with a kind, an optional position and an optional colour. The
// project reader and writer and the scene graph read and set its fields directly.
#pragma once

#include <cstdint>

#include "CtvElementNamed.h"
#include "numeric/CtvVect3.h"

class CtvLocator : public CtvElementNamed {
public:
    int kind = 0;  // 0 to 3, stored as "n", "k", "p", "a"
    bool hasPosition = false;
    CtvVect3<double> position;
    bool hasColour = false;
    uint8_t colour[3] = {0, 0, 0};  // blue, green, red
};
