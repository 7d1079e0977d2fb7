/*
 * Turns a polygon outline into attributes and back. Reading attaches a new mask to its image
 * frame, copies the attributes into it and enters it in the document's registry under its id,
 * which is how other elements find it. Type codes and keywords are converted through one table, so
 * both directions agree. Attributes with other names are kept as copies.
 */
#include "CtvmlContourMask.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlDocument.h"
#include "CtvmlImageFrame.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CtvmlVertex.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// Position plus one is the type code: "p2d" is 1 and "p3d" is 2. Type 0 has no entry, so a
// reordering changes the codes.
constexpr std::string_view kTypeKeywords[] = {"p2d", "p3d"};

}  // namespace

CtvmlContourMask::CtvmlContourMask() : CxmlElement(std::string(CtvmlTags::ContourMask))
{
}

CtvmlContourMask::~CtvmlContourMask() = default;

bool CtvmlContourMask::IsDefault() const
{
    return false;
}

std::string_view CtvmlContourMask::TypeToKeyword(int type)
{
    return CtvmlKeywordOfCode(kTypeKeywords, type);
}

int CtvmlContourMask::KeywordToType(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kTypeKeywords, keyword, kTypeNone);
}

void CtvmlContourMask::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    // Type 0 goes out as an empty text, which KeywordToType reads back as 0.
    formatter.WriteAttribute(kAttributeType, TypeToKeyword(m_type));
    if (m_v)
        formatter.WriteBoolAttribute(kAttributeV, m_v);
}

CtvmlVertex* CtvmlContourMask::AddVertex()
{
    return m_vertices.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadContourMask(CxmlElement& element, CxmlElement* parent)
{
    using Mask = CtvmlContourMask;
    Mask* mask = AttachElement<Mask>(parent, CtvmlParentAdder{CtvmlTags::ImageFrame, &CtvmlImageFrame::AddContourMask});
    if (!mask)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Mask::kAttributeId) {
            mask->SetId(ToInt(value));
            // The id is cast just as in WriteAttributes, so the registry key equals the number
            // written. The registry holds a plain pointer and does not own the mask. A later mask
            // with the same id takes over the entry, and a mask without "i" is not registered.
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterContourMask(static_cast<uint32_t>(mask->GetId()), mask);
        } else if (name == Mask::kAttributeName) {
            mask->SetName(value);
        } else if (name == Mask::kAttributeType) {
            mask->SetType(Mask::KeywordToType(value));
        } else if (name == Mask::kAttributeV) {
            mask->SetV(ToBool(value));
        } else {
            mask->AddAttributeCopy(attribute);
        }
    }
    return mask;
}
