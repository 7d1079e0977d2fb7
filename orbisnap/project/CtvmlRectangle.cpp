/*
 * Stores four edges as reals and moves them between attributes and members. The reader attaches
 * the rectangle to its parent first and then sets the edges one by one. Names it does not know are
 * kept as copies, so they are not lost from the element.
 */
#include "CtvmlRectangle.h"

#include <string>

#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CtvmlTrackingArea.h"
#include "CtvmlTrackingPattern.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlRectangle::CtvmlRectangle() : CxmlElement(std::string(CtvmlTags::Rectangle))
{
}

CtvmlRectangle::~CtvmlRectangle() = default;

bool CtvmlRectangle::IsDefault() const
{
    return false;
}

void CtvmlRectangle::WriteAttributes(CxmlFormatter& formatter) const
{
    // Zero is written too, so an untouched rectangle still gives four attributes.
    formatter.WriteRealAttribute(kAttributeLeft, m_left, 0);
    formatter.WriteRealAttribute(kAttributeRight, m_right, 0);
    formatter.WriteRealAttribute(kAttributeTop, m_top, 0);
    formatter.WriteRealAttribute(kAttributeBottom, m_bottom, 0);
}

CxmlElement* CtvmlParser::ReadRectangle(CxmlElement& element, CxmlElement* parent)
{
    using Rect = CtvmlRectangle;
    // Two kinds of parent have their own adder; the tag paired with each one tells them apart.
    Rect* rectangle =
        AttachElement<Rect>(parent, CtvmlParentAdder{CtvmlTags::TrackingPattern, &CtvmlTrackingPattern::AddRectangle},
                            CtvmlParentAdder{CtvmlTags::TrackingArea, &CtvmlTrackingArea::AddRectangle});
    if (!rectangle)
        return nullptr;
    // Edges are stored as read, without ordering them: "l" of 5 and "r" of 2 stay 5 and 2. A
    // missing edge stays 0.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Rect::kAttributeLeft)
            rectangle->SetLeft(ToReal(value));
        else if (name == Rect::kAttributeRight)
            rectangle->SetRight(ToReal(value));
        else if (name == Rect::kAttributeTop)
            rectangle->SetTop(ToReal(value));
        else if (name == Rect::kAttributeBottom)
            rectangle->SetBottom(ToReal(value));
        else
            rectangle->AddAttributeCopy(attribute);
    }
    return rectangle;
}
