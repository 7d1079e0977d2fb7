// A named int value of an entity. The project reader sets the value right after construction
// and the writer reads it.
#pragma once

#include "CtvProperty.h"

class CtvIntProperty : public CtvProperty {
public:
    explicit CtvIntProperty(const CtvString& name) : CtvProperty(name) {}

    int value = 0;
};
