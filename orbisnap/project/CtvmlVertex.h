// "V": one point of three reals, a vertex of a contour mask.
#pragma once

#include "CtvmlPointElement.h"

class CtvmlVertex : public CtvmlPointElement {
public:
    CtvmlVertex();
    ~CtvmlVertex() override;
};
