/*
 * Reads and writes a named colour. The parser attaches the colour to the preferences, then hands
 * its attributes to ReadAttributes of the value, and ReadValueAttribute turns the channel texts
 * into bytes. The base class writes its own part first and the three channels follow.
 */
#include "CtvmlColorValue.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

CtvmlColorValue::CtvmlColorValue() : CtvmlNamedValue(CtvmlTags::ColorValue)
{
}

CtvmlColorValue::~CtvmlColorValue() = default;

void CtvmlColorValue::WriteAttributes(CxmlFormatter& formatter) const
{
    CtvmlNamedValue::WriteAttributes(formatter);
    formatter.WriteUIntAttribute(kAttributeRed, m_red);
    formatter.WriteUIntAttribute(kAttributeGreen, m_green);
    formatter.WriteUIntAttribute(kAttributeBlue, m_blue);
}

bool CtvmlColorValue::ReadValueAttribute(const std::string& name, const std::string& text)
{
    // The name picks the member to fill. A null pointer means that it is no channel, and false
    // reports this to the caller.
    uint8_t* channel = name == kAttributeRed     ? &m_red
                       : name == kAttributeGreen ? &m_green
                       : name == kAttributeBlue  ? &m_blue
                                                 : nullptr;
    // A number outside 0 to 255 is cut, not clamped or refused: 300 becomes 44.
    if (!channel)
        return false;
    *channel = CtvmlLowByte(CxmlTranscoder::ToInt(text));
    return true;
}

CxmlElement* CtvmlParser::ReadColorValue(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlColorValue>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddColorValue});
    if (value)
        value->ReadAttributes(element);
    return value;
}
