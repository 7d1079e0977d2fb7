// A named bool value of an entity. The project reader sets the value right after construction
// and the writer reads it.
#pragma once

#include "CtvProperty.h"

class CtvBoolProperty : public CtvProperty {
public:
    explicit CtvBoolProperty(const CtvString& name) : CtvProperty(name) {}

    bool value = false;
};
