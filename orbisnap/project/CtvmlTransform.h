// "XF": the placement of a scene object or a ruler, made of up to eight components: translation,
// rotation, scaling, rotation pivot, rotation compensation, rotation axis, scaling pivot and
// scaling compensation. It has no attributes of its own.
#pragma once

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlRotation;
class CtvmlRotationAxis;
class CtvmlRotationCompensation;
class CtvmlRotationPivot;
class CtvmlScaling;
class CtvmlScalingCompensation;
class CtvmlScalingPivot;
class CtvmlTranslation;

class CtvmlTransform : public CxmlElement {
public:
    CtvmlTransform();
    ~CtvmlTransform() override;

    // True when every kept component holds its default (so also without any component). Further
    // components of a kind, unknown attributes and unknown children do not count: a default
    // transform is left out with all of them.
    bool IsDefault() const override;
    void WriteAttributes(CxmlFormatter& formatter) const override;  // none

    // Each kind's component is the first one added; later ones are children only.
    CtvmlTranslation* AddTranslation();
    CtvmlRotation* AddRotation();
    CtvmlScaling* AddScaling();
    CtvmlRotationPivot* AddRotationPivot();
    CtvmlRotationCompensation* AddRotationCompensation();
    CtvmlRotationAxis* AddRotationAxis();
    CtvmlScalingPivot* AddScalingPivot();
    CtvmlScalingCompensation* AddScalingCompensation();

    CtvmlTranslation* GetTranslation() { return m_translation.Get(); }
    const CtvmlTranslation* GetTranslation() const { return m_translation.Get(); }
    CtvmlRotation* GetRotation() { return m_rotation.Get(); }
    const CtvmlRotation* GetRotation() const { return m_rotation.Get(); }
    CtvmlScaling* GetScaling() { return m_scaling.Get(); }
    const CtvmlScaling* GetScaling() const { return m_scaling.Get(); }
    CtvmlRotationPivot* GetRotationPivot() { return m_rotationPivot.Get(); }
    const CtvmlRotationPivot* GetRotationPivot() const { return m_rotationPivot.Get(); }
    CtvmlRotationCompensation* GetRotationCompensation() { return m_rotationCompensation.Get(); }
    const CtvmlRotationCompensation* GetRotationCompensation() const { return m_rotationCompensation.Get(); }
    CtvmlRotationAxis* GetRotationAxis() { return m_rotationAxis.Get(); }
    const CtvmlRotationAxis* GetRotationAxis() const { return m_rotationAxis.Get(); }
    CtvmlScalingPivot* GetScalingPivot() { return m_scalingPivot.Get(); }
    const CtvmlScalingPivot* GetScalingPivot() const { return m_scalingPivot.Get(); }
    CtvmlScalingCompensation* GetScalingCompensation() { return m_scalingCompensation.Get(); }
    const CtvmlScalingCompensation* GetScalingCompensation() const { return m_scalingCompensation.Get(); }

private:
    CtvmlFirstChild<CtvmlTranslation> m_translation;
    CtvmlFirstChild<CtvmlRotation> m_rotation;
    CtvmlFirstChild<CtvmlScaling> m_scaling;
    CtvmlFirstChild<CtvmlRotationPivot> m_rotationPivot;
    CtvmlFirstChild<CtvmlRotationCompensation> m_rotationCompensation;
    CtvmlFirstChild<CtvmlRotationAxis> m_rotationAxis;
    CtvmlFirstChild<CtvmlScalingPivot> m_scalingPivot;
    CtvmlFirstChild<CtvmlScalingCompensation> m_scalingCompensation;
};
