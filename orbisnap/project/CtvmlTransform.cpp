/*
 * Gathers up to eight placement components and decides whether the transform as a whole is worth
 * writing. The component readers create the parts through the Add methods, and the default test
 * looks at the parts kept in the slots.
 */
#include "CtvmlTransform.h"

#include "CtvmlParser.h"
#include "CtvmlRotation.h"
#include "CtvmlRotationAxis.h"
#include "CtvmlRotationCompensation.h"
#include "CtvmlRotationPivot.h"
#include "CtvmlScaling.h"
#include "CtvmlScalingCompensation.h"
#include "CtvmlScalingPivot.h"
#include "CtvmlTags.h"
#include "CtvmlTranslation.h"
#include "CxmlAttribute.h"

CtvmlTransform::CtvmlTransform() : CxmlElement(std::string(CtvmlTags::Transform))
{
}

CtvmlTransform::~CtvmlTransform() = default;

bool CtvmlTransform::IsDefault() const
{
    // A new kind of component must join this list too; otherwise a transform whose single change
    // lies in that component would count as default and be left out of the file.
    const CtvmlTransformComponent* kept[] = {
        GetTranslation(),          GetRotation(),     GetScaling(),      GetRotationPivot(),
        GetRotationCompensation(), GetRotationAxis(), GetScalingPivot(), GetScalingCompensation(),
    };
    for (const CtvmlTransformComponent* component : kept) {
        // An absent component is a null pointer and counts as default. A zero translation with a
        // scaling of 1, 1, 1 gives true in the end; a scaling of 1, 1, 2 stops the loop with
        // false.
        if (component && !component->IsDefault())
            return false;
    }
    return true;
}

void CtvmlTransform::WriteAttributes(CxmlFormatter&) const
{
}

// The parser takes this method and the seven below by pointer as parent adders, so they share one
// shape: no arguments, and the new component as result.
CtvmlTranslation* CtvmlTransform::AddTranslation()
{
    return m_translation.AddNew(*this);
}

CtvmlRotation* CtvmlTransform::AddRotation()
{
    return m_rotation.AddNew(*this);
}

CtvmlScaling* CtvmlTransform::AddScaling()
{
    return m_scaling.AddNew(*this);
}

CtvmlRotationPivot* CtvmlTransform::AddRotationPivot()
{
    return m_rotationPivot.AddNew(*this);
}

CtvmlRotationCompensation* CtvmlTransform::AddRotationCompensation()
{
    return m_rotationCompensation.AddNew(*this);
}

CtvmlRotationAxis* CtvmlTransform::AddRotationAxis()
{
    return m_rotationAxis.AddNew(*this);
}

CtvmlScalingPivot* CtvmlTransform::AddScalingPivot()
{
    return m_scalingPivot.AddNew(*this);
}

CtvmlScalingCompensation* CtvmlTransform::AddScalingCompensation()
{
    return m_scalingCompensation.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadTransform(CxmlElement& element, CxmlElement* parent)
{
    // Rulers and scene objects keep their transform once their classes exist; until then it is a
    // plain child.
    CtvmlTransform* transform = AttachElement<CtvmlTransform>(parent);
    if (!transform)
        return nullptr;
    // A transform has no attribute fields, so whatever attributes it carries are kept as records.
    for (int i = 0; i < element.GetAttributeCount(); ++i)
        transform->AddAttributeCopy(*element.GetAttribute(i));
    return transform;
}
