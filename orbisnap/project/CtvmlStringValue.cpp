/*
 * Adds the text to what a named value already does. The reader attaches the value to the
 * preferences and leaves the attributes to ReadAttributes; ReadValueAttribute takes the "v" among
 * them.
 */
#include "CtvmlStringValue.h"

#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"

CtvmlStringValue::CtvmlStringValue() : CtvmlNamedValue(CtvmlTags::StringValue)
{
}

CtvmlStringValue::~CtvmlStringValue() = default;

void CtvmlStringValue::WriteAttributes(CxmlFormatter& formatter) const
{
    // The base goes first so that the name precedes the text.
    CtvmlNamedValue::WriteAttributes(formatter);
    formatter.WriteAttribute(kAttributeValue, m_value);
}

bool CtvmlStringValue::ReadValueAttribute(const std::string& name, const std::string& text)
{
    // False tells the caller that the attribute was not taken.
    if (name != kAttributeValue)
        return false;
    m_value = text;
    return true;
}

CxmlElement* CtvmlParser::ReadStringValue(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlStringValue>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddStringValue});
    if (value)
        value->ReadAttributes(element);
    return value;
}
