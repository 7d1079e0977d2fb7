// The reference-counted list space that contexts sharing display lists hold.
#pragma once

#include "CoglListSpace.h"
#include "image/CtvSharedObject.h"

class CtvglListSpace : public CtvSharedObject, public CoglListSpace {
public:
    ~CtvglListSpace() override = default;
};
