/*
 * Reads and writes a mosaic's horizon and decides whether it is worth writing. The flag starts as
 * true, so a missing attribute and a set flag mean the same.
 */
#include "CtvmlHorizon.h"

#include <string>

#include "CtvmlMosaic.h"
#include "CtvmlParser.h"
#include "CtvmlRotation.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlHorizon::CtvmlHorizon() : CxmlElement(std::string(CtvmlTags::Horizon))
{
}

CtvmlHorizon::~CtvmlHorizon() = default;

bool CtvmlHorizon::IsDefault() const
{
    const CtvmlRotation* rotation = GetRotation();
    // Both conditions must hold: a cleared flag or a changed rotation alone is enough to keep the
    // element. The null test comes first because a horizon may have no rotation.
    return m_ef && (!rotation || rotation->IsDefault());
}

void CtvmlHorizon::WriteAttributes(CxmlFormatter& formatter) const
{
    // The value written here is therefore false.
    if (!m_ef)
        formatter.WriteBoolAttribute(kAttributeEf, m_ef);
}

CtvmlRotation* CtvmlHorizon::AddRotation()
{
    return m_rotation.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadHorizon(CxmlElement& element, CxmlElement* parent)
{
    CtvmlHorizon* horizon =
        AttachElement<CtvmlHorizon>(parent, CtvmlParentAdder{CtvmlTags::Mosaic, &CtvmlMosaic::AddHorizon});
    if (!horizon)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() == CtvmlHorizon::kAttributeEf)
            horizon->SetEf(ToBool(attribute.GetValue()));
        else
            horizon->AddAttributeCopy(attribute);
    }
    return horizon;
}
