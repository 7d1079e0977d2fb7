/*
 * Compares and writes the three coordinates of a transform component against one shared default,
 * and holds the parser entry points for all eight kinds. Each entry point attaches a component of
 * its class to the parent, naming the parent tags and Add methods that apply, and then lets one
 * helper read the coordinates. A null from attaching passes through to the caller.
 */
#include "CtvmlTransformComponent.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlParser.h"
#include "CtvmlRotation.h"
#include "CtvmlRotationAxis.h"
#include "CtvmlRotationCompensation.h"
#include "CtvmlRotationPivot.h"
#include "CtvmlScaling.h"
#include "CtvmlScalingCompensation.h"
#include "CtvmlScalingPivot.h"
#include "CtvmlTags.h"
#include "CtvmlTransform.h"
#include "CtvmlTranslation.h"

// The base class and the comparisons below must work with the same number, so the one argument
// goes to both.
CtvmlTransformComponent::CtvmlTransformComponent(std::string_view tag, double defaultValue)
    : CtvmlPointElement(tag, defaultValue), m_default(defaultValue)
{
}

CtvmlTransformComponent::~CtvmlTransformComponent() = default;

bool CtvmlTransformComponent::IsDefault() const
{
    // A single differing coordinate is enough to keep the component: a scaling of 1, 1, 2 is not
    // default, while a translation of 0, 0, 0 is.
    return !CtvmlDiffersFromDefault(GetX(), m_default) && !CtvmlDiffersFromDefault(GetY(), m_default) &&
           !CtvmlDiffersFromDefault(GetZ(), m_default);
}

void CtvmlTransformComponent::WriteAttributes(CxmlFormatter& formatter) const
{
    // Each coordinate is judged on its own, so a scaling of 1, 1, 2 writes z and omits x and y.
    // What is omitted stands for the default of that class, not for 0 in general.
    CtvmlWriteRealUnlessDefault(formatter, kAttributeX, GetX(), m_default);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeY, GetY(), m_default);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeZ, GetZ(), m_default);
}

namespace {

// Returns the component it was given, null included, so that each reader below can end with this
// one call.
CxmlElement* ReadCoordinates(const CxmlElement& element, CtvmlTransformComponent* component)
{
    if (component)
        component->ReadAttributes(element);
    return component;
}

}  // namespace

// A translation has a slot in a camera frame as well as in a transform. Each adder pairs a parent
// tag with a method of the class behind that tag, so the two must be changed together.
CxmlElement* CtvmlParser::ReadTranslation(CxmlElement& element, CxmlElement* parent)
{
    auto* translation = AttachElement<CtvmlTranslation>(
        parent, CtvmlParentAdder{CtvmlTags::CameraFrame, &CtvmlCameraFrame::AddTranslation},
        CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddTranslation});
    return ReadCoordinates(element, translation);
}

// Rotations share the two possible parents of translations; the six readers that follow name a
// transform alone.
CxmlElement* CtvmlParser::ReadRotation(CxmlElement& element, CxmlElement* parent)
{
    auto* rotation =
        AttachElement<CtvmlRotation>(parent, CtvmlParentAdder{CtvmlTags::CameraFrame, &CtvmlCameraFrame::AddRotation},
                                     CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddRotation});
    return ReadCoordinates(element, rotation);
}

CxmlElement* CtvmlParser::ReadRotationPivot(CxmlElement& element, CxmlElement* parent)
{
    auto* pivot = AttachElement<CtvmlRotationPivot>(
        parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddRotationPivot});
    return ReadCoordinates(element, pivot);
}

CxmlElement* CtvmlParser::ReadRotationCompensation(CxmlElement& element, CxmlElement* parent)
{
    auto* compensation = AttachElement<CtvmlRotationCompensation>(
        parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddRotationCompensation});
    return ReadCoordinates(element, compensation);
}

CxmlElement* CtvmlParser::ReadRotationAxis(CxmlElement& element, CxmlElement* parent)
{
    auto* axis = AttachElement<CtvmlRotationAxis>(
        parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddRotationAxis});
    return ReadCoordinates(element, axis);
}

CxmlElement* CtvmlParser::ReadScaling(CxmlElement& element, CxmlElement* parent)
{
    auto* scaling =
        AttachElement<CtvmlScaling>(parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddScaling});
    return ReadCoordinates(element, scaling);
}

CxmlElement* CtvmlParser::ReadScalingPivot(CxmlElement& element, CxmlElement* parent)
{
    // The scaling pivot has a slot apart from the rotation pivot, so a transform can keep one of
    // each.
    auto* pivot = AttachElement<CtvmlScalingPivot>(
        parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddScalingPivot});
    return ReadCoordinates(element, pivot);
}

CxmlElement* CtvmlParser::ReadScalingCompensation(CxmlElement& element, CxmlElement* parent)
{
    auto* compensation = AttachElement<CtvmlScalingCompensation>(
        parent, CtvmlParentAdder{CtvmlTags::Transform, &CtvmlTransform::AddScalingCompensation});
    return ReadCoordinates(element, compensation);
}
