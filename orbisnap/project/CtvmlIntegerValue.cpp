/*
 * Writes and reads a named integer as an element of the preferences: the base class writes its own
 * attributes first, and this class adds only "v".
 */
#include "CtvmlIntegerValue.h"

#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

CtvmlIntegerValue::CtvmlIntegerValue() : CtvmlNamedValue(CtvmlTags::IntegerValue)
{
}

CtvmlIntegerValue::~CtvmlIntegerValue() = default;

void CtvmlIntegerValue::WriteAttributes(CxmlFormatter& formatter) const
{
    CtvmlNamedValue::WriteAttributes(formatter);
    // Written even when it is 0, and as a signed number so that -5 keeps its sign.
    formatter.WriteIntAttribute(kAttributeValue, m_value);
}

bool CtvmlIntegerValue::ReadValueAttribute(const std::string& name, const std::string& text)
{
    // False tells the caller that the name is not this value's, and m_value stays as it was.
    if (name != kAttributeValue)
        return false;
    m_value = CxmlTranscoder::ToInt(text);
    return true;
}

CxmlElement* CtvmlParser::ReadIntegerValue(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlIntegerValue>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddIntegerValue});
    if (value)
        value->ReadAttributes(element);
    return value;
}
