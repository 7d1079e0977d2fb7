/*
 * Holds the behaviour common to tracking patterns and tracking areas, which differ here in tag,
 * default and the marker method that adds them. Both parser entry points attach their own class
 * and then share one helper that fills it.
 */
#include "CtvmlTrackingElement.h"

#include <string>

#include "CtvmlMarker.h"
#include "CtvmlParser.h"
#include "CtvmlRectangle.h"
#include "CtvmlTrackingArea.h"
#include "CtvmlTrackingPattern.h"
#include "CxmlAttribute.h"
#include "CxmlTranscoder.h"
#include "CxmlFormatter.h"

// The value starts at the default, so an element read without "o" ends up with the number that
// writing left out.
CtvmlTrackingElement::CtvmlTrackingElement(std::string_view tag, int defaultO)
    : CxmlElement(std::string(tag)), m_defaultO(defaultO), m_o(defaultO)
{
}

CtvmlTrackingElement::~CtvmlTrackingElement() = default;

bool CtvmlTrackingElement::IsDefault() const
{
    return false;
}

void CtvmlTrackingElement::WriteAttributes(CxmlFormatter& formatter) const
{
    // The same number can be left out or written depending on the class: 7 is omitted for a
    // pattern, whose default it is, but written for an area, whose default is 15.
    if (m_o != m_defaultO)
        formatter.WriteUIntAttribute(kAttributeO, static_cast<uint32_t>(m_o));
}

CtvmlRectangle* CtvmlTrackingElement::AddRectangle()
{
    return m_rectangle.AddNew(*this);
}

namespace {

// Takes "o" from the element read; keeps every other attribute as a record.
CxmlElement* ReadTrackingAttributes(const CxmlElement& element, CtvmlTrackingElement* tracking)
{
    // The callers pass the result of attaching straight in, so a null has to be caught here before
    // the loop uses it.
    if (!tracking)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() == CtvmlTrackingElement::kAttributeO)
            tracking->SetO(CxmlTranscoder::ToInt(attribute.GetValue()));
        else
            tracking->AddAttributeCopy(attribute);
    }
    return tracking;
}

}  // namespace

CxmlElement* CtvmlParser::ReadTrackingPattern(CxmlElement& element, CxmlElement* parent)
{
    using Pattern = CtvmlTrackingPattern;
    return ReadTrackingAttributes(
        element, AttachElement<Pattern>(parent, CtvmlParentAdder{CtvmlTags::Marker, &CtvmlMarker::AddTrackingPattern}));
}

CxmlElement* CtvmlParser::ReadTrackingArea(CxmlElement& element, CxmlElement* parent)
{
    using Area = CtvmlTrackingArea;
    return ReadTrackingAttributes(
        element, AttachElement<Area>(parent, CtvmlParentAdder{CtvmlTags::Marker, &CtvmlMarker::AddTrackingArea}));
}
