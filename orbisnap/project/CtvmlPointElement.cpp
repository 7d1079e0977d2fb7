/*
 * Shares the reading and writing of x, y and z among elements that differ in tag and starting
 * value. A coordinate absent from the file keeps the value given to the constructor.
 */
#include "CtvmlPointElement.h"

#include <string>

#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

// With an initial value of 1, an element that gives only x="2" ends as (2, 1, 1).
CtvmlPointElement::CtvmlPointElement(std::string_view tag, double initialValue)
    : CxmlElement(std::string(tag)), m_x(initialValue), m_y(initialValue), m_z(initialValue)
{
}

CtvmlPointElement::~CtvmlPointElement() = default;

bool CtvmlPointElement::IsDefault() const
{
    return false;
}

void CtvmlPointElement::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteRealAttribute(kAttributeX, m_x, 0);
    formatter.WriteRealAttribute(kAttributeY, m_y, 0);
    formatter.WriteRealAttribute(kAttributeZ, m_z, 0);
}

// Fills this element from the generic one, overwriting only the coordinates present; other
// attributes are copied across.
void CtvmlPointElement::ReadAttributes(const CxmlElement& element)
{
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == kAttributeX)
            m_x = CxmlTranscoder::ToReal(attribute.GetValue());
        else if (name == kAttributeY)
            m_y = CxmlTranscoder::ToReal(attribute.GetValue());
        else if (name == kAttributeZ)
            m_z = CxmlTranscoder::ToReal(attribute.GetValue());
        else
            AddAttributeCopy(attribute);
    }
}
