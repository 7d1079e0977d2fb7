/*
 * Describes a reference system by id, name and origin locator, and makes its distance and axis
 * children. Reading attaches the system to the project, fills it from the attributes and registers
 * it with the document under its id. The readers of the children use the adders here, so the
 * system has to be attached before them.
 */
#include "CtvmlReferenceSystem.h"

#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlReferenceAxis.h"
#include "CtvmlReferenceDistance.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlReferenceSystem::CtvmlReferenceSystem() : CxmlElement(std::string(CtvmlTags::ReferenceSystem))
{
}

CtvmlReferenceSystem::~CtvmlReferenceSystem() = default;

bool CtvmlReferenceSystem::IsDefault() const
{
    return false;
}

void CtvmlReferenceSystem::WriteAttributes(CxmlFormatter& formatter) const
{
    // 0 and the empty name are the initial values, so a default system is written without
    // attributes.
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_originLocator != 0)
        formatter.WriteUIntAttribute(kAttributeOriginLocator, static_cast<uint32_t>(m_originLocator));
}

CtvmlReferenceDistance* CtvmlReferenceSystem::AddReferenceDistance()
{
    // The holder keeps the first distance only, while m_axes below lists each axis added.
    return m_referenceDistance.AddNew(*this);
}

CtvmlReferenceAxis* CtvmlReferenceSystem::AddReferenceAxis()
{
    return m_axes.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadReferenceSystem(CxmlElement& element, CxmlElement* parent)
{
    using System = CtvmlReferenceSystem;
    System* system =
        AttachElement<System>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddReferenceSystem});
    if (!system)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == System::kAttributeId) {
            system->SetId(ToInt(value));
            // The id must be set first, because the key is read back from the system. Registration
            // happens inside the loop: a system without "i" is not registered, and attributes that
            // follow "i", such as the name, are not yet set at this point.
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterReferenceSystem(static_cast<uint32_t>(system->GetId()), system);
        } else if (name == System::kAttributeName) {
            system->SetName(value);
        } else if (name == System::kAttributeOriginLocator) {
            system->SetOriginLocator(ToInt(value));
        } else {
            system->AddAttributeCopy(attribute);
        }
    }
    return system;
}
