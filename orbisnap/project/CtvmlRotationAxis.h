// "RA": the rotation axis of a transform, three angles in degrees about the x, y and z axes.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlRotationAxis : public CtvmlTransformComponent {
public:
    CtvmlRotationAxis() : CtvmlTransformComponent(CtvmlTags::RotationAxis, 0) {}
};
