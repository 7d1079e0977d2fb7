/*
 * Stores the size and projection of a rendering and makes the rectangle that marks the area on it.
 * The projection is a code in memory and a keyword in the file, and one table translates both
 * ways. The reader attaches the element to its mosaic, then sets the members from the attributes.
 */
#include "CtvmlRenderArea.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlMosaic.h"
#include "CtvmlParser.h"
#include "CtvmlRectangle.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// Codes start at 1, so "cyl" at index 1 is kKindCylinder, 2. Keep the order in step with the
// constants.
constexpr std::string_view kRenderAreaKindKeywords[] = {"pln", "cyl", "sph"};

}  // namespace

CtvmlRenderArea::CtvmlRenderArea() : CxmlElement(std::string(CtvmlTags::RenderArea))
{
}

CtvmlRenderArea::~CtvmlRenderArea() = default;

bool CtvmlRenderArea::IsDefault() const
{
    return false;
}

std::string_view CtvmlRenderArea::KindKeyword(int kind)
{
    return CtvmlKeywordOfCode(kRenderAreaKindKeywords, kind);
}

int CtvmlRenderArea::ParseKind(std::string_view keyword)
{
    // Falling back to the plane also covers a missing attribute's meaning, since m_kind starts as
    // kKindPlane.
    return CtvmlCodeOfKeyword(kRenderAreaKindKeywords, keyword, kKindPlane);
}

void CtvmlRenderArea::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteUIntAttribute(kAttributeWidth, m_width);
    formatter.WriteUIntAttribute(kAttributeHeight, m_height);
    // Kind 2 gives "cyl"; kind 1 gives no attribute and reads back as 1. A code outside 1 to 3
    // gives an empty keyword, which reads back as the plane.
    if (m_kind != kKindPlane)
        formatter.WriteAttribute(kAttributeKind, KindKeyword(m_kind));
}

CtvmlRectangle* CtvmlRenderArea::AddRectangle()
{
    return m_rectangle.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadRenderArea(CxmlElement& element, CxmlElement* parent)
{
    using Area = CtvmlRenderArea;
    Area* area = AttachElement<Area>(parent, CtvmlParentAdder{CtvmlTags::Mosaic, &CtvmlMosaic::AddRenderArea});
    if (!area)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Area::kAttributeWidth)
            area->SetWidth(static_cast<uint32_t>(ToInt(value)));
        else if (name == Area::kAttributeHeight)
            area->SetHeight(static_cast<uint32_t>(ToInt(value)));
        else if (name == Area::kAttributeKind)
            area->SetKind(Area::ParseKind(value));
        else
            area->AddAttributeCopy(attribute);
    }
    return area;
}
