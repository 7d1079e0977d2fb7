/*
 * Handles the name shared by the typed value elements and leaves the value to the derived kind,
 * which ReadAttributes calls for names other than its own.
 */
#include "CtvmlNamedValue.h"

#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlNamedValue::CtvmlNamedValue(std::string_view tag) : CxmlElement(std::string(tag))
{
}

CtvmlNamedValue::~CtvmlNamedValue() = default;

bool CtvmlNamedValue::IsDefault() const
{
    return false;
}

void CtvmlNamedValue::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteAttribute(kAttributeName, m_name);
}

void CtvmlNamedValue::ReadAttributes(const CxmlElement& element)
{
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        // The name is tested first, so a kind's ReadValueAttribute never receives "n" and cannot
        // redefine it.
        if (attribute.GetName() == kAttributeName)
            m_name = attribute.GetValue();
        else if (!ReadValueAttribute(attribute.GetName(), attribute.GetValue()))
            AddAttributeCopy(attribute);
    }
}
