/*
 * Reads and writes the gain of a shot's equalisation and holds its pair functions. Reading
 * attaches the element to its image plane and fills in the gain; the pair functions are added
 * through AddPairEqualizationFunc.
 */
#include "CtvmlEqualizationFunction.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlImagePlane.h"
#include "CtvmlPairEqualizationFunc.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"

CtvmlEqualizationFunction::CtvmlEqualizationFunction() : CxmlElement(std::string(CtvmlTags::EqualizationFunction))
{
}

CtvmlEqualizationFunction::~CtvmlEqualizationFunction() = default;

bool CtvmlEqualizationFunction::IsDefault() const
{
    return false;
}

void CtvmlEqualizationFunction::WriteAttributes(CxmlFormatter& formatter) const
{
    // A gain of 0 is left out and comes back as 0 from the member's initial value, so nothing is
    // lost.
    CtvmlWriteRealUnlessDefault(formatter, kAttributeGain, m_gain, 0);
}

CtvmlPairEqualizationFunc* CtvmlEqualizationFunction::AddPairEqualizationFunc()
{
    return m_pairFunctions.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadEqualizationFunction(CxmlElement& element, CxmlElement* parent)
{
    auto* function = AttachElement<CtvmlEqualizationFunction>(
        parent, CtvmlParentAdder{CtvmlTags::ImagePlane, &CtvmlImagePlane::AddEqualizationFunction});
    if (!function)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        // An attribute other than the gain is copied onto the element instead of being dropped.
        if (attribute.GetName() == CtvmlEqualizationFunction::kAttributeGain)
            function->SetGain(ToReal(attribute.GetValue()));
        else
            function->AddAttributeCopy(attribute);
    }
    return function;
}
