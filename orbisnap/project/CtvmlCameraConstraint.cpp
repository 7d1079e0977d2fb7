/*
 * Moves a camera constraint between XML attributes and typed fields. On reading, the parser
 * attaches a new constraint to its parent and passes each known attribute to a setter, with
 * keywords turned into integer codes first. On writing, WriteAttributes turns the codes back into
 * keywords and leaves out fields that hold their defaults. Both directions rest on the member
 * initialisers in the header, because an absent attribute leaves its field untouched.
 */
#include "CtvmlCameraConstraint.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlCameraInfo.h"
#include "CtvmlParser.h"
#include "CtvmlPlaneRelation.h"
#include "CtvmlReferenceAxis.h"
#include "CtvmlTags.h"
#include "CtvmlTimeRange.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The position gives the code, counted from 1: "pln" is third, so it is kKindPln, 3. A new keyword
// goes at the end, or the existing codes shift.
constexpr std::string_view kKindKeywords[] = {"f", "pan", "pln", "d"};

}  // namespace

CtvmlCameraConstraint::CtvmlCameraConstraint() : CxmlElement(std::string(CtvmlTags::CameraConstraint))
{
}

CtvmlCameraConstraint::~CtvmlCameraConstraint() = default;

bool CtvmlCameraConstraint::IsDefault() const
{
    return false;
}

std::string_view CtvmlCameraConstraint::KindKeyword(int kind)
{
    return CtvmlKeywordOfCode(kKindKeywords, kind);
}

int CtvmlCameraConstraint::ParseKind(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kKindKeywords, keyword, kKindF);
}

void CtvmlCameraConstraint::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_kind != kKindF)
        formatter.WriteAttribute(kAttributeKind, KindKeyword(m_kind));
    // The header starts m_is at a literal 1, so kIsU has to stay 1 for a new constraint to count
    // as unchanged.
    if (m_is != CtvmlPlaneRelation::kIsU)
        formatter.WriteAttribute(kAttributeIs, CtvmlPlaneRelation::IsKeyword(m_is));
    CtvmlWriteRealUnlessDefault(formatter, kAttributeFovX, m_fovX, 0);
    if (m_axis != CtvmlReferenceAxis::kAxisNone)
        formatter.WriteAttribute(kAttributeAxis, CtvmlReferenceAxis::AxisKeyword(m_axis));
    // True is the default, so the attribute is written only to say false.
    if (!m_ef)
        formatter.WriteBoolAttribute(kAttributeEf, m_ef);
}

CtvmlTimeRange* CtvmlCameraConstraint::AddTimeRange()
{
    return m_timeRanges.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadCameraConstraint(CxmlElement& element, CxmlElement* parent)
{
    using Constraint = CtvmlCameraConstraint;
    Constraint* constraint = AttachElement<Constraint>(
        parent, CtvmlParentAdder{CtvmlTags::CameraInfo, &CtvmlCameraInfo::AddCameraConstraint});
    if (!constraint)
        return nullptr;
    // Names must match exactly; an attribute that matches none is copied onto the constraint
    // instead of being dropped.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Constraint::kAttributeName)
            constraint->SetName(value);
        else if (name == Constraint::kAttributeKind)
            constraint->SetKind(Constraint::ParseKind(value));
        else if (name == Constraint::kAttributeIs)
            constraint->SetIs(CtvmlPlaneRelation::ParseIs(value));
        else if (name == Constraint::kAttributeFovX)
            constraint->SetFovX(ToReal(value));
        else if (name == Constraint::kAttributeAxis)
            constraint->SetAxis(CtvmlReferenceAxis::ParseAxis(value));
        else if (name == Constraint::kAttributeEf)
            constraint->SetEf(ToBool(value));
        else
            constraint->AddAttributeCopy(attribute);
    }
    return constraint;
}
