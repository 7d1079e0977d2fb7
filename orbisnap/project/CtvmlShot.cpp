/*
 * Maps a shot to and from the attributes of its SHOT element. The reader attaches the shot to the
 * project, fills it attribute by attribute and registers its id with the document, if there is
 * one. Writing leaves out values equal to the member defaults, so a reader that finds no such
 * attribute ends up with the same value; changing a default in the header changes what older files
 * mean.
 */
#include "CtvmlShot.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlDocument.h"
#include "CtvmlImagePlane.h"
#include "CtvmlMaskPlane.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The order is fixed by the orientation codes, which count from 1: "n" is 1 and "r90ccw" is 4.
constexpr std::string_view kOrientationKeywords[] = {"n", "r90cw", "r180", "r90ccw"};
// An offset of 2.71828 is written as 2.718.
constexpr uint32_t kOffsetScale = 1000;  // the offset pair is written to three decimals

}  // namespace

CtvmlShot::CtvmlShot() : CxmlElement(std::string(CtvmlTags::Shot))
{
}

CtvmlShot::~CtvmlShot() = default;

bool CtvmlShot::IsDefault() const
{
    return false;
}

std::string_view CtvmlShot::OrientationKeyword(int orientation)
{
    return CtvmlKeywordOfCode(kOrientationKeywords, orientation);
}

int CtvmlShot::ParseOrientation(std::string_view keyword)
{
    // The fallback makes unknown text mean an unrotated image instead of failing the load.
    return CtvmlCodeOfKeyword(kOrientationKeywords, keyword, kOrientationNone);
}

void CtvmlShot::WriteAttributes(CxmlFormatter& formatter) const
{
    // 0 stands for no id, so it is not written.
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_cameraInfoId != 0)
        formatter.WriteUIntAttribute(kAttributeCameraInfoId, static_cast<uint32_t>(m_cameraInfoId));
    formatter.WriteUIntAttribute(kAttributeWidth, static_cast<uint32_t>(m_width));
    formatter.WriteUIntAttribute(kAttributeHeight, static_cast<uint32_t>(m_height));
    // A code outside 1 to 4 also passes this test and is written as an empty keyword, which
    // ParseOrientation reads back as 1.
    if (m_orientation != kOrientationNone)
        formatter.WriteAttribute(kAttributeOrientation, OrientationKeyword(m_orientation));
    CtvmlWriteRealUnlessDefault(formatter, kAttributeZ, m_z, 0);
    // The flag starts as true, so the attribute appears only with the value false.
    if (!m_tf)
        formatter.WriteBoolAttribute(kAttributeTf, m_tf);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeRow, m_row, 0, kOffsetScale);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeColumn, m_column, 0, kOffsetScale);
}

CtvmlCameraFrame* CtvmlShot::AddCameraFrame()
{
    return m_cameraFrames.AddNew(*this);
}

CtvmlImagePlane* CtvmlShot::AddImagePlane()
{
    return m_imagePlane.AddNew(*this);
}

CtvmlMaskPlane* CtvmlShot::AddMaskPlane()
{
    return m_maskPlane.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadShot(CxmlElement& element, CxmlElement* parent)
{
    CtvmlShot* shot = AttachElement<CtvmlShot>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddShot});
    if (!shot)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlShot::kAttributeId) {
            shot->SetId(ToInt(value));
            // Must follow SetId, because the id registered is read back from the shot. A shot
            // without an "i" attribute never gets here and stays unregistered.
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterShot(static_cast<uint32_t>(shot->GetId()), shot);
        } else if (name == CtvmlShot::kAttributeName) {
            shot->SetName(value);
        } else if (name == CtvmlShot::kAttributeCameraInfoId) {
            shot->SetCameraInfoId(ToInt(value));
        } else if (name == CtvmlShot::kAttributeWidth) {
            shot->SetWidth(ToInt(value));
        } else if (name == CtvmlShot::kAttributeHeight) {
            shot->SetHeight(ToInt(value));
        } else if (name == CtvmlShot::kAttributeOrientation) {
            shot->SetOrientation(CtvmlShot::ParseOrientation(value));
        } else if (name == CtvmlShot::kAttributeZ) {
            shot->SetZ(ToReal(value));
        } else if (name == CtvmlShot::kAttributeTf) {
            shot->SetTf(ToBool(value));
        } else if (name == CtvmlShot::kAttributeRow) {
            shot->SetRow(ToReal(value));
        } else if (name == CtvmlShot::kAttributeColumn) {
            shot->SetColumn(ToReal(value));
        } else {
            // Keeps attributes this class does not know with the shot.
            shot->AddAttributeCopy(attribute);
        }
    }
    return shot;
}
