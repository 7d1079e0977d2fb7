// "R": a rotation as three angles in degrees about the x, y and z axes.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlRotation : public CtvmlTransformComponent {
public:
    CtvmlRotation() : CtvmlTransformComponent(CtvmlTags::Rotation, 0) {}
};
