/*
 * Reads and writes the image element of a shot, which shares its attributes with an embedded
 * CtvmlImageSequence: the kind and "g" are handled here, the five sequence attributes there.
 * Reading starts from the members' initial values and writing leaves those same values out, so
 * both sides must agree on them.
 */
#include "CtvmlImagePlane.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlEqualizationFunction.h"
#include "CtvmlImageFrame.h"
#include "CtvmlParser.h"
#include "CtvmlShot.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The position gives the code, counted from 1, so the order must match the kKind constants: kind 2
// is "cube" at index 1.
constexpr std::string_view kImagePlaneKindKeywords[] = {"pln", "cube", "cyl", "ccyl", "sph"};
constexpr uint32_t kGScale = 100;  // g is written to two decimals

}  // namespace

CtvmlImagePlane::CtvmlImagePlane() : CxmlElement(std::string(CtvmlTags::ImagePlane))
{
}

CtvmlImagePlane::~CtvmlImagePlane() = default;

bool CtvmlImagePlane::IsDefault() const
{
    return false;
}

std::string_view CtvmlImagePlane::KindKeyword(int kind)
{
    return CtvmlKeywordOfCode(kImagePlaneKindKeywords, kind);
}

int CtvmlImagePlane::ParseKind(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kImagePlaneKindKeywords, keyword, kKindPlane);
}

void CtvmlImagePlane::WriteAttributes(CxmlFormatter& formatter) const
{
    if (m_kind != kKindPlane)
        formatter.WriteAttribute(kAttributeKind, KindKeyword(m_kind));
    m_sequence.WriteAttributes(formatter);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeG, m_g, kDefaultG, kGScale);
}

CtvmlImageFrame* CtvmlImagePlane::AddImageFrame()
{
    return m_imageFrames.AddNew(*this);
}

CtvmlEqualizationFunction* CtvmlImagePlane::AddEqualizationFunction()
{
    return m_equalizationFunction.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadImagePlane(CxmlElement& element, CxmlElement* parent)
{
    using Plane = CtvmlImagePlane;
    // The plane is attached before its attributes are read, so a null result means there is
    // nothing to fill.
    Plane* plane = AttachElement<Plane>(parent, CtvmlParentAdder{CtvmlTags::Shot, &CtvmlShot::AddImagePlane});
    if (!plane)
        return nullptr;
    // The sequence's ReadAttribute both tests a name and stores its value, so it serves as the
    // last condition; a name it refuses is kept as a copied attribute.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Plane::kAttributeKind)
            plane->SetKind(Plane::ParseKind(value));
        else if (name == Plane::kAttributeG)
            plane->SetG(ToReal(value));
        else if (!plane->GetImageSequence().ReadAttribute(name, value))
            plane->AddAttributeCopy(attribute);
    }
    return plane;
}
