// A named string value of an entity. The project reader sets the value right after construction
// and the writer reads it.
#pragma once

#include "CtvProperty.h"

class CtvStringProperty : public CtvProperty {
public:
    explicit CtvStringProperty(const CtvString& name) : CtvProperty(name) {}

    CtvString value;
};
