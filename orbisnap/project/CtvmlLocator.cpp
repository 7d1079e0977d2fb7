/*
 * Turns a project's locator into attributes and back. ReadLocator attaches a new locator to its
 * parent, fills it attribute by attribute and, when there is a document, registers it there under
 * its number. Writing leaves out each value that equals the member's initial one, so reading into
 * a fresh locator restores it.
 */
#include "CtvmlLocator.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlColor.h"
#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlPosition.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The index plus one is the kind, so "p" at index 2 is kKindP, 3. Inserting a keyword before
// others would shift their kinds.
constexpr std::string_view kLocatorKindKeywords[] = {"n", "k", "p", "a"};

}  // namespace

CtvmlLocator::CtvmlLocator() : CxmlElement(std::string(CtvmlTags::Locator))
{
}

CtvmlLocator::~CtvmlLocator() = default;

bool CtvmlLocator::IsDefault() const
{
    return false;
}

std::string_view CtvmlLocator::KindKeyword(int kind)
{
    return CtvmlKeywordOfCode(kLocatorKindKeywords, kind);
}

int CtvmlLocator::ParseKind(std::string_view keyword)
{
    // Unknown text gives the same kind as a missing attribute, and WriteAttributes then leaves "u"
    // out.
    return CtvmlCodeOfKeyword(kLocatorKindKeywords, keyword, kKindP);
}

void CtvmlLocator::WriteAttributes(CxmlFormatter& formatter) const
{
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_kind != kKindP)
        formatter.WriteAttribute(kAttributeKind, KindKeyword(m_kind));
    if (m_a)
        formatter.WriteBoolAttribute(kAttributeA, m_a);
    // This flag starts as true, so it is written only as false, the reverse of "a".
    if (!m_d)
        formatter.WriteBoolAttribute(kAttributeD, m_d);
}

CtvmlPosition* CtvmlLocator::AddPosition()
{
    return m_position.AddNew(*this);
}

CtvmlColor* CtvmlLocator::AddColor()
{
    return m_color.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadLocator(CxmlElement& element, CxmlElement* parent)
{
    CtvmlLocator* locator =
        AttachElement<CtvmlLocator>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddLocator});
    if (!locator)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlLocator::kAttributeId) {
            locator->SetId(ToInt(value));
            // Registration happens as soon as the number is read: a locator without "i" is not
            // registered here, and attributes that follow "i" are not yet set at this moment.
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterLocator(static_cast<uint32_t>(locator->GetId()), locator);
        } else if (name == CtvmlLocator::kAttributeName) {
            locator->SetName(value);
        } else if (name == CtvmlLocator::kAttributeKind) {
            locator->SetKind(CtvmlLocator::ParseKind(value));
        } else if (name == CtvmlLocator::kAttributeA) {
            locator->SetA(ToBool(value));
        } else if (name == CtvmlLocator::kAttributeD) {
            locator->SetD(ToBool(value));
        } else {
            locator->AddAttributeCopy(attribute);
        }
    }
    return locator;
}
