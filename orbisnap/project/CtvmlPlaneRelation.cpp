/*
 * Carries a plane relation between its attributes and typed fields without interpreting the
 * values. Reading fills a newly built relation, so what the file omits keeps the member defaults,
 * and writing omits values equal to those defaults. Attributes not known here are kept on the
 * element as copies.
 */
#include "CtvmlPlaneRelation.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlReferenceAxis.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

namespace {

// Codes count from 1 in this order, as kIsU, kIsE and kIsK do: "e" reads as 2 and is written as
// "e" again, while "x" reads as 1, the default, and is then not written.
constexpr std::string_view kIsKeywords[] = {"u", "e", "k"};

}  // namespace

CtvmlPlaneRelation::CtvmlPlaneRelation() : CxmlElement(std::string(CtvmlTags::PlaneRelation))
{
}

CtvmlPlaneRelation::~CtvmlPlaneRelation() = default;

bool CtvmlPlaneRelation::IsDefault() const
{
    return false;
}

std::string_view CtvmlPlaneRelation::IsKeyword(int is)
{
    return CtvmlKeywordOfCode(kIsKeywords, is);
}

int CtvmlPlaneRelation::ParseIs(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kIsKeywords, keyword, kIsU);
}

int CtvmlPlaneRelation::GetListEntry(int index) const
{
    // The subscript is checked first because the vector's own operator does not check its range.
    return m_list[CxmlCheckSubscript(index, m_list.size())];
}

void CtvmlPlaneRelation::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_rs != 0)
        formatter.WriteUIntAttribute(kAttributeRs, static_cast<uint32_t>(m_rs));
    // Written without a test, so a relation with nothing set still has its "a". The keywords are
    // those of the reference axis, and the reader below uses the matching ParseAxis.
    formatter.WriteAttribute(kAttributeAxis, CtvmlReferenceAxis::AxisKeyword(m_axis));
    if (m_is != kIsU)
        formatter.WriteAttribute(kAttributeIs, IsKeyword(m_is));
    CtvmlWriteRealUnlessDefault(formatter, kAttributeV, m_v, 0);
    if (!m_list.empty())
        formatter.WriteIndexList(kAttributeList, m_list, true);
    // The flag starts as true, so it is written only when false.
    if (!m_ef)
        formatter.WriteBoolAttribute(kAttributeEf, m_ef);
}

CxmlElement* CtvmlParser::ReadPlaneRelation(CxmlElement& element, CxmlElement* parent)
{
    using Relation = CtvmlPlaneRelation;
    // Only a project lists plane relations; under another parent the relation is attached as a
    // plain child.
    Relation* relation =
        AttachElement<Relation>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddPlaneRelation});
    if (!relation)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Relation::kAttributeName) {
            relation->SetName(value);
        } else if (name == Relation::kAttributeRs) {
            relation->SetRs(ToInt(value));
        } else if (name == Relation::kAttributeAxis) {
            relation->SetAxis(CtvmlReferenceAxis::ParseAxis(value));
        } else if (name == Relation::kAttributeIs) {
            relation->SetIs(Relation::ParseIs(value));
        } else if (name == Relation::kAttributeV) {
            relation->SetV(ToReal(value));
        } else if (name == Relation::kAttributeList) {
            // The text is parsed into a local vector and then appended entry by entry, which keeps
            // the order of the file. AddListEntry only adds, so the list relies on the relation
            // being newly built and empty.
            std::vector<int32_t> entries;
            ToIndexList(value, entries);
            for (int32_t entry : entries)
                relation->AddListEntry(entry);
        } else if (name == Relation::kAttributeEf) {
            relation->SetEf(ToBool(value));
        } else {
            relation->AddAttributeCopy(attribute);
        }
    }
    return relation;
}
