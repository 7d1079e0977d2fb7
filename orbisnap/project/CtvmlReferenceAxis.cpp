/*
 * Maps an axis code to its keyword and back, and stores the axis with the locators that define it.
 * One keyword table serves both directions, so writing and reading agree. The reader attaches the
 * axis to its reference system before setting anything.
 */
#include "CtvmlReferenceAxis.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlReferenceSystem.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The order is the code: the entry at index 1, "y", stands for kAxisY, 2. Reordering the table
// would change the meaning of saved axes.
constexpr std::string_view kAxisKeywords[] = {"x", "y", "z"};

}  // namespace

CtvmlReferenceAxis::CtvmlReferenceAxis() : CxmlElement(std::string(CtvmlTags::ReferenceAxis))
{
}

CtvmlReferenceAxis::~CtvmlReferenceAxis() = default;

bool CtvmlReferenceAxis::IsDefault() const
{
    return false;
}

std::string_view CtvmlReferenceAxis::AxisKeyword(int axis)
{
    return CtvmlKeywordOfCode(kAxisKeywords, axis);
}

int CtvmlReferenceAxis::ParseAxis(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kAxisKeywords, keyword, kAxisNone);
}

void CtvmlReferenceAxis::WriteAttributes(CxmlFormatter& formatter) const
{
    // With no axis the keyword is empty, and ParseAxis turns that empty text back into kAxisNone.
    formatter.WriteAttribute(kAttributeAxis, AxisKeyword(m_axis));
    // 0 means no locator and is also the member's initial value, so leaving it out loses nothing
    // when read back.
    if (m_locator1 != 0)
        formatter.WriteUIntAttribute(kAttributeLocator1, static_cast<uint32_t>(m_locator1));
    if (m_locator2 != 0)
        formatter.WriteUIntAttribute(kAttributeLocator2, static_cast<uint32_t>(m_locator2));
    if (m_locator3 != 0)
        formatter.WriteUIntAttribute(kAttributeLocator3, static_cast<uint32_t>(m_locator3));
}

CxmlElement* CtvmlParser::ReadReferenceAxis(CxmlElement& element, CxmlElement* parent)
{
    using Axis = CtvmlReferenceAxis;
    Axis* axis = AttachElement<Axis>(
        parent, CtvmlParentAdder{CtvmlTags::ReferenceSystem, &CtvmlReferenceSystem::AddReferenceAxis});
    if (!axis)
        return nullptr;
    // Attributes may come in any order, as each sets a member of its own.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Axis::kAttributeAxis)
            axis->SetAxis(Axis::ParseAxis(value));
        else if (name == Axis::kAttributeLocator1)
            axis->SetLocator1(ToInt(value));
        else if (name == Axis::kAttributeLocator2)
            axis->SetLocator2(ToInt(value));
        else if (name == Axis::kAttributeLocator3)
            axis->SetLocator3(ToInt(value));
        else
            axis->AddAttributeCopy(attribute);
    }
    return axis;
}
