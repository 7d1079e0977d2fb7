// A named double value of an entity. The project reader sets the value right after construction
// and the writer reads it.
#pragma once

#include "CtvProperty.h"

class CtvDoubleProperty : public CtvProperty {
public:
    explicit CtvDoubleProperty(const CtvString& name) : CtvProperty(name) {}

    double value = 0.0;
};
