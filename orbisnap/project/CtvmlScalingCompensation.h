// "SPC": the scaling compensation of a transform, an offset in scene units.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlScalingCompensation : public CtvmlTransformComponent {
public:
    CtvmlScalingCompensation() : CtvmlTransformComponent(CtvmlTags::ScalingCompensation, 0) {}
};
