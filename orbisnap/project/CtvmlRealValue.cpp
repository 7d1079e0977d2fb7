/*
 * Writes and reads a named real: the base class handles the name, this class the value, and the
 * reader attaches the element to the preferences before filling it.
 */
#include "CtvmlRealValue.h"

#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

CtvmlRealValue::CtvmlRealValue() : CtvmlNamedValue(CtvmlTags::RealValue)
{
}

CtvmlRealValue::~CtvmlRealValue() = default;

void CtvmlRealValue::WriteAttributes(CxmlFormatter& formatter) const
{
    // The base goes first so that the name precedes the value.
    CtvmlNamedValue::WriteAttributes(formatter);
    formatter.WriteRealAttribute(kAttributeValue, m_value, 0);
}

bool CtvmlRealValue::ReadValueAttribute(const std::string& name, const std::string& text)
{
    // False tells the caller that the name is not the value's; m_value then stays as it was.
    if (name != kAttributeValue)
        return false;
    m_value = CxmlTranscoder::ToReal(text);
    return true;
}

CxmlElement* CtvmlParser::ReadRealValue(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlRealValue>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddRealValue});
    if (value)
        value->ReadAttributes(element);
    return value;
}
