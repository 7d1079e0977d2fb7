// "SP": the scaling pivot of a transform, a position in scene units.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlScalingPivot : public CtvmlTransformComponent {
public:
    CtvmlScalingPivot() : CtvmlTransformComponent(CtvmlTags::ScalingPivot, 0) {}
};
