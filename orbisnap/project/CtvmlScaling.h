// "S": three scale factors, 1 when unscaled.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlScaling : public CtvmlTransformComponent {
public:
    CtvmlScaling() : CtvmlTransformComponent(CtvmlTags::Scaling, 1) {}
};
