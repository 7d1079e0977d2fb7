// "RP": the rotation pivot of a transform, a position in scene units.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlRotationPivot : public CtvmlTransformComponent {
public:
    CtvmlRotationPivot() : CtvmlTransformComponent(CtvmlTags::RotationPivot, 0) {}
};
