// "T": a translation; under a camera frame the position of its optical centre.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTransformComponent.h"

class CtvmlTranslation : public CtvmlTransformComponent {
public:
    CtvmlTranslation() : CtvmlTransformComponent(CtvmlTags::Translation, 0) {}
};
