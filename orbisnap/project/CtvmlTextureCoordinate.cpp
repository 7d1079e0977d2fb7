/*
 * Reads and writes one texture coordinate of a mesh. The reader attaches it to the mesh and sets u
 * and v from the text, keeping other attributes as copies. Writing limits both values to a fixed
 * number of decimals, so a saved and reloaded coordinate can differ slightly from the one in
 * memory.
 */
#include "CtvmlTextureCoordinate.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// With this scale 0.33333 is written as 0.3333.
constexpr uint32_t kCoordinateScale = 10000;  // four decimals: a texel of a 10000-pixel texture

}  // namespace

CtvmlTextureCoordinate::CtvmlTextureCoordinate() : CxmlElement(std::string(CtvmlTags::TextureCoordinate))
{
}

CtvmlTextureCoordinate::~CtvmlTextureCoordinate() = default;

bool CtvmlTextureCoordinate::IsDefault() const
{
    // A coordinate at 0, 0 is a real position, so it is not treated as empty.
    return false;
}

void CtvmlTextureCoordinate::WriteAttributes(CxmlFormatter& formatter) const
{
    // Both values are written without a test for a default.
    formatter.WriteRealAttribute(kAttributeU, m_u, kCoordinateScale);
    formatter.WriteRealAttribute(kAttributeV, m_v, kCoordinateScale);
}

CxmlElement* CtvmlParser::ReadTextureCoordinate(CxmlElement& element, CxmlElement* parent)
{
    auto* coordinate = AttachElement<CtvmlTextureCoordinate>(
        parent, CtvmlParentAdder{CtvmlTags::Mesh, &CtvmlMesh::AddTextureCoordinate});
    if (!coordinate)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlTextureCoordinate::kAttributeU)
            coordinate->SetU(ToReal(attribute.GetValue()));
        else if (name == CtvmlTextureCoordinate::kAttributeV)
            coordinate->SetV(ToReal(attribute.GetValue()));
        else
            coordinate->AddAttributeCopy(attribute);
    }
    return coordinate;
}
