/*
 * Stores a distance and the two locators it lies between, writes them as attributes and reads them
 * back. The reader attaches the element to its reference system and then fills it. The writer and
 * the member's initial value share one default distance, which is what lets the attribute be
 * omitted.
 */
#include "CtvmlReferenceDistance.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlReferenceSystem.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlReferenceDistance::CtvmlReferenceDistance() : CxmlElement(std::string(CtvmlTags::ReferenceDistance))
{
}

CtvmlReferenceDistance::~CtvmlReferenceDistance() = default;

bool CtvmlReferenceDistance::IsDefault() const
{
    return false;
}

void CtvmlReferenceDistance::WriteAttributes(CxmlFormatter& formatter) const
{
    // A distance of 1 is left out, and an element without "d" reads as 1. Changing the default
    // would change what such files mean.
    CtvmlWriteRealUnlessDefault(formatter, kAttributeDistance, m_distance, kDefaultDistance);
    // Unlike the locators of an axis, these are written even when 0.
    formatter.WriteUIntAttribute(kAttributeLocator1, static_cast<uint32_t>(m_locator1));
    formatter.WriteUIntAttribute(kAttributeLocator2, static_cast<uint32_t>(m_locator2));
}

CxmlElement* CtvmlParser::ReadReferenceDistance(CxmlElement& element, CxmlElement* parent)
{
    using Distance = CtvmlReferenceDistance;
    Distance* distance = AttachElement<Distance>(
        parent, CtvmlParentAdder{CtvmlTags::ReferenceSystem, &CtvmlReferenceSystem::AddReferenceDistance});
    if (!distance)
        return nullptr;
    // A repeated name would overwrite the earlier value; unknown names are kept as copies.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Distance::kAttributeDistance)
            distance->SetDistance(ToReal(value));
        else if (name == Distance::kAttributeLocator1)
            distance->SetLocator1(ToInt(value));
        else if (name == Distance::kAttributeLocator2)
            distance->SetLocator2(ToInt(value));
        else
            distance->AddAttributeCopy(attribute);
    }
    return distance;
}
