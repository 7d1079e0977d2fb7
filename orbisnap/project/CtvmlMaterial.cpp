/*
 * Reads and writes one material and decides which child is its fill. The two adders share that
 * decision through GetFillType, so at most one of the two fill pointers is ever set. Reading also
 * registers the material with the document by its number, so it can be found by the number that
 * material groups carry.
 */
#include "CtvmlMaterial.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlChildList.h"
#include "CtvmlColor.h"
#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CtvmlTextureMap.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

constexpr double kOpaque = 1.0;

}  // namespace

CtvmlMaterial::CtvmlMaterial() : CxmlElement(std::string(CtvmlTags::Material))
{
}

CtvmlMaterial::~CtvmlMaterial() = default;

bool CtvmlMaterial::IsDefault() const
{
    return false;
}

void CtvmlMaterial::WriteAttributes(CxmlFormatter& formatter) const
{
    // Leaving out 0 loses nothing, as a material read without the attribute keeps its initial 0.
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeAlpha, m_alpha, kOpaque);
}

int CtvmlMaterial::GetFillType() const
{
    // No fill is the state with both pointers null, which is what the adders test for.
    if (m_color)
        return kFillColor;
    return m_textureMap ? kFillTextureMap : kNoFill;
}

CtvmlColor* CtvmlMaterial::AddColor()
{
    // With a texture map added first, this is false: the colour still becomes a child and is
    // returned, but GetColor stays null and the fill type stays kFillTextureMap.
    const bool fill = GetFillType() == kNoFill;
    CtvmlColor* color = CtvmlAttachNewChild<CtvmlColor>(*this);
    if (fill)
        m_color = color;
    return color;
}

CtvmlTextureMap* CtvmlMaterial::AddTextureMap()
{
    const bool fill = GetFillType() == kNoFill;
    CtvmlTextureMap* map = CtvmlAttachNewChild<CtvmlTextureMap>(*this);
    if (fill)
        m_textureMap = map;
    return map;
}

CxmlElement* CtvmlParser::ReadMaterial(CxmlElement& element, CxmlElement* parent)
{
    auto* material =
        AttachElement<CtvmlMaterial>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddMaterial});
    if (!material)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlMaterial::kAttributeId) {
            // The number must be stored before registering, because it is read back as the key.
            // Registration happens as soon as the attribute is met, so attributes after it are
            // filled in later through the same pointer. Without a document the material is still
            // read.
            material->SetId(ToInt(value));
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterMaterial(static_cast<uint32_t>(material->GetId()), material);
        } else if (name == CtvmlMaterial::kAttributeName) {
            material->SetName(value);
        } else if (name == CtvmlMaterial::kAttributeAlpha) {
            material->SetAlpha(ToReal(value));
        } else {
            material->AddAttributeCopy(attribute);
        }
    }
    return material;
}
