#include "CtvmlColor.h"

#include <string>

#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// A channel keeps the low 8 bits of the number read: 300 is 44, -1 is 255.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

CtvmlColor::CtvmlColor() : CxmlElement(std::string(CtvmlTags::Color))
{
}

CtvmlColor::~CtvmlColor() = default;

bool CtvmlColor::IsDefault() const
{
    return false;
}

void CtvmlColor::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteUIntAttribute(kAttributeRed, m_red);
    formatter.WriteUIntAttribute(kAttributeGreen, m_green);
    formatter.WriteUIntAttribute(kAttributeBlue, m_blue);
}

CxmlElement* CtvmlParser::ReadColor(CxmlElement& element, CxmlElement* parent)
{
    // Locators and materials keep their colour once their classes exist; until then it is a
    // plain child.
    auto* color = AttachElement<CtvmlColor>(parent);
    if (!color)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlColor::kAttributeRed)
            color->SetRed(LowByte(ToInt(value)));
        else if (name == CtvmlColor::kAttributeGreen)
            color->SetGreen(LowByte(ToInt(value)));
        else if (name == CtvmlColor::kAttributeBlue)
            color->SetBlue(LowByte(ToInt(value)));
        else
            color->AddAttributeCopy(attribute);
    }
    return color;
}
