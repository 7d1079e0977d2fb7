/*
 * Keeps a project's preferences as typed children. An adder passes the element itself to the list
 * of its kind, which makes the new value and returns it. Reading a preferences element attaches it
 * to the project and takes over its attributes; the values inside are read by their own readers,
 * which name the adders here as the way in.
 */
#include "CtvmlPreferences.h"

#include "CtvmlBinaryObject.h"
#include "CtvmlBooleanValue.h"
#include "CtvmlColorValue.h"
#include "CtvmlIntegerValue.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlRealValue.h"
#include "CtvmlStringValue.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"

CtvmlPreferences::CtvmlPreferences() : CxmlElement(std::string(CtvmlTags::Preferences))
{
}

CtvmlPreferences::~CtvmlPreferences() = default;

bool CtvmlPreferences::IsDefault() const
{
    return false;
}

void CtvmlPreferences::WriteAttributes(CxmlFormatter&) const
{
}

CtvmlIntegerValue* CtvmlPreferences::AddIntegerValue()
{
    return m_integerValues.AddNew(*this);
}

CtvmlBooleanValue* CtvmlPreferences::AddBooleanValue()
{
    return m_booleanValues.AddNew(*this);
}

CtvmlRealValue* CtvmlPreferences::AddRealValue()
{
    return m_realValues.AddNew(*this);
}

CtvmlStringValue* CtvmlPreferences::AddStringValue()
{
    return m_stringValues.AddNew(*this);
}

CtvmlColorValue* CtvmlPreferences::AddColorValue()
{
    return m_colorValues.AddNew(*this);
}

CtvmlBinaryObject* CtvmlPreferences::AddBinaryObject()
{
    return m_binaryObjects.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadPreferences(CxmlElement& element, CxmlElement* parent)
{
    auto* preferences =
        AttachElement<CtvmlPreferences>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddPreferences});
    if (!preferences)
        return nullptr;
    // No attribute name has a meaning here, so each is kept as a copy on the new element.
    for (int i = 0; i < element.GetAttributeCount(); ++i)
        preferences->AddAttributeCopy(*element.GetAttribute(i));
    return preferences;
}
