// "N": one unit normal of a mesh, x, y and z always written, each rounded to three decimals.
#pragma once

#include "CtvmlPointElement.h"

class CtvmlNormal : public CtvmlPointElement {
public:
    CtvmlNormal();
    ~CtvmlNormal() override;
};
