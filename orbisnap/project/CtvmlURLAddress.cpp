/*
 * Keeps a hot spot's link as a numeric type and an address, and translates the type to and from
 * its keyword at the file boundary. Both directions use one table, so they cannot drift apart.
 */
#include "CtvmlURLAddress.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlHotSpot.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The position sets the code, counted from 1: "mail" is second and so has code 2, equal to
// kTypeMail. The order must follow the kType constants, and a new keyword belongs at the end.
constexpr std::string_view kURLAddressTypeKeywords[] = {"http", "mail", "ftp", "other"};

}  // namespace

CtvmlURLAddress::CtvmlURLAddress() : CxmlElement(std::string(CtvmlTags::URLAddress))
{
}

CtvmlURLAddress::~CtvmlURLAddress() = default;

bool CtvmlURLAddress::IsDefault() const
{
    return false;
}

std::string_view CtvmlURLAddress::TypeToKeyword(int type)
{
    return CtvmlKeywordOfCode(kURLAddressTypeKeywords, type);
}

int CtvmlURLAddress::KeywordToType(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kURLAddressTypeKeywords, keyword, kTypeNone);
}

void CtvmlURLAddress::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteAttribute(kAttributeType, TypeToKeyword(m_type));
    if (!m_address.empty())
        formatter.WriteAttribute(kAttributeAddress, m_address);
}

CxmlElement* CtvmlParser::ReadURLAddress(CxmlElement& element, CxmlElement* parent)
{
    using Link = CtvmlURLAddress;
    Link* link = AttachElement<Link>(parent, CtvmlParentAdder{CtvmlTags::HotSpot, &CtvmlHotSpot::AddURLAddress});
    if (!link)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        // A keyword that the table lacks sets type 0 and its text is not kept, since records are
        // made for unknown attribute names, not unknown values.
        if (name == Link::kAttributeType)
            link->SetType(Link::KeywordToType(value));
        else if (name == Link::kAttributeAddress)
            link->SetAddress(value);
        else
            link->AddAttributeCopy(attribute);
    }
    return link;
}
