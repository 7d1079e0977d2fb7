#include "CtvmlColor.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlLocator.h"
#include "CtvmlMaterial.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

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
    auto* color = AttachElement<CtvmlColor>(parent, CtvmlParentAdder{CtvmlTags::Locator, &CtvmlLocator::AddColor},
                                            CtvmlParentAdder{CtvmlTags::Material, &CtvmlMaterial::AddColor});
    if (!color)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlColor::kAttributeRed)
            color->SetRed(CtvmlLowByte(ToInt(value)));
        else if (name == CtvmlColor::kAttributeGreen)
            color->SetGreen(CtvmlLowByte(ToInt(value)));
        else if (name == CtvmlColor::kAttributeBlue)
            color->SetBlue(CtvmlLowByte(ToInt(value)));
        else
            color->AddAttributeCopy(attribute);
    }
    return color;
}
