// "P": a point in space, the position of a locator.
#pragma once

#include "CtvmlPointElement.h"

class CtvmlPosition : public CtvmlPointElement {
public:
    CtvmlPosition();
    ~CtvmlPosition() override;
};
