// "RPC": the rotation compensation of a transform, an offset in scene units.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlRotationCompensation : public CtvmlTransformComponent {
public:
    CtvmlRotationCompensation() : CtvmlTransformComponent(CtvmlTags::RotationCompensation, 0) {}
};
