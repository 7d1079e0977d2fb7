/*
 * Stores which shots of a mosaic are stitched, as shot ids and not as pointers. The reader
 * attaches the stitching to its mosaic and converts both ids from text; it does not check here
 * that such shots exist.
 */
#include "CtvmlStitching.h"

#include <string>

#include "CtvmlMosaic.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlStitching::CtvmlStitching() : CxmlElement(std::string(CtvmlTags::Stitching))
{
}

CtvmlStitching::~CtvmlStitching() = default;

bool CtvmlStitching::IsDefault() const
{
    return false;
}

void CtvmlStitching::WriteAttributes(CxmlFormatter& formatter) const
{
    // Written even when 0, unlike the partner below.
    formatter.WriteUIntAttribute(kAttributeShot1, m_shot1);
    // A single stitched shot has 0 here, and the missing "s2" is read back as 0 through the
    // member's default.
    if (m_shot2 != 0)
        formatter.WriteUIntAttribute(kAttributeShot2, m_shot2);
}

CxmlElement* CtvmlParser::ReadStitching(CxmlElement& element, CxmlElement* parent)
{
    CtvmlStitching* stitching =
        AttachElement<CtvmlStitching>(parent, CtvmlParentAdder{CtvmlTags::Mosaic, &CtvmlMosaic::AddStitching});
    if (!stitching)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlStitching::kAttributeShot1)
            stitching->SetShot1(static_cast<uint32_t>(ToInt(attribute.GetValue())));
        else if (name == CtvmlStitching::kAttributeShot2)
            stitching->SetShot2(static_cast<uint32_t>(ToInt(attribute.GetValue())));
        else
            stitching->AddAttributeCopy(attribute);
    }
    return stitching;
}
