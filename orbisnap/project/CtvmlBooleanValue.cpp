/*
 * Turns the text of a flag's "v" into a bool and back, while the name is left to the base class's
 * own writing and reading of attributes.
 */
#include "CtvmlBooleanValue.h"

#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

CtvmlBooleanValue::CtvmlBooleanValue() : CtvmlNamedValue(CtvmlTags::BooleanValue)
{
}

CtvmlBooleanValue::~CtvmlBooleanValue() = default;

void CtvmlBooleanValue::WriteAttributes(CxmlFormatter& formatter) const
{
    CtvmlNamedValue::WriteAttributes(formatter);
    formatter.WriteBoolAttribute(kAttributeValue, m_value);
}

bool CtvmlBooleanValue::ReadValueAttribute(const std::string& name, const std::string& text)
{
    // False tells the caller that the name was not taken; m_value then keeps what it had, which is
    // false in a new element.
    if (name != kAttributeValue)
        return false;
    m_value = CxmlTranscoder::ToBool(text);
    return true;
}

CxmlElement* CtvmlParser::ReadBooleanValue(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlBooleanValue>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddBooleanValue});
    if (value)
        value->ReadAttributes(element);
    return value;
}
