/*
 * Carries a material's texture map between memory and the project file. On reading, the map is
 * attached to its parent first, then the attributes with a field of their own are stored there and
 * the others are kept as attribute records.
 */
#include "CtvmlTextureMap.h"

#include "CtvmlMaterial.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

CtvmlTextureMap::CtvmlTextureMap() : CxmlElement(std::string(CtvmlTags::TextureMap))
{
}

CtvmlTextureMap::~CtvmlTextureMap() = default;

bool CtvmlTextureMap::IsDefault() const
{
    return false;
}

void CtvmlTextureMap::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteAttribute(kAttributeImage, m_image);
    if (!m_shots.empty())
        formatter.WriteIndexList(kAttributeShots, m_shots, true);
}

int32_t CtvmlTextureMap::GetShotIndex(int index) const
{
    // The check comes before the access because the vector's own subscript operator does none.
    return m_shots[CxmlCheckSubscript(index, m_shots.size())];
}

CxmlElement* CtvmlParser::ReadTextureMap(CxmlElement& element, CxmlElement* parent)
{
    auto* map =
        AttachElement<CtvmlTextureMap>(parent, CtvmlParentAdder{CtvmlTags::Material, &CtvmlMaterial::AddTextureMap});
    if (!map)
        return nullptr;
    std::vector<int32_t> shots;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlTextureMap::kAttributeImage) {
            map->SetImage(attribute.GetValue());
        } else if (name == CtvmlTextureMap::kAttributeShots) {
            // Each list is parsed into an emptied vector, so a second "sl" would append just its
            // own numbers to the map and not repeat the earlier ones.
            shots.clear();
            ToIndexList(attribute.GetValue(), shots);
            for (int32_t shot : shots)
                map->AddShotIndex(shot);
        } else {
            map->AddAttributeCopy(attribute);
        }
    }
    return map;
}
