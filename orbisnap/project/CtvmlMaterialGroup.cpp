/*
 * Reads and writes the list of mesh faces that share one material. The face numbers are held one
 * by one in memory and as compact runs in the file, so reading expands the text and writing folds
 * it again.
 */
#include "CtvmlMaterialGroup.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

CtvmlMaterialGroup::CtvmlMaterialGroup() : CxmlElement(std::string(CtvmlTags::MaterialGroup))
{
}

CtvmlMaterialGroup::~CtvmlMaterialGroup() = default;

bool CtvmlMaterialGroup::IsDefault() const
{
    return false;
}

void CtvmlMaterialGroup::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteUIntAttribute(kAttributeMaterial, static_cast<uint32_t>(m_material));
    // The true asks for runs: faces 4, 5 and 6 are written as 4-6.
    formatter.WriteIndexList(kAttributeFaces, m_faces, true);
}

int32_t CtvmlMaterialGroup::GetFace(int position) const
{
    // Positions count from 0 although the numbers stored count from 1: in a group of faces 4, 5
    // and 6, position 0 gives 4.
    return m_faces[CxmlCheckSubscript(position, m_faces.size())];
}

CxmlElement* CtvmlParser::ReadMaterialGroup(CxmlElement& element, CxmlElement* parent)
{
    auto* group =
        AttachElement<CtvmlMaterialGroup>(parent, CtvmlParentAdder{CtvmlTags::Mesh, &CtvmlMesh::AddMaterialGroup});
    if (!group)
        return nullptr;
    std::vector<int32_t> faces;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlMaterialGroup::kAttributeMaterial) {
            group->SetMaterial(ToInt(attribute.GetValue()));
        } else if (name == CtvmlMaterialGroup::kAttributeFaces) {
            // The buffer outlives one pass of the loop, so it is emptied first; otherwise faces of
            // an earlier list could be added to the group again.
            faces.clear();
            ToIndexList(attribute.GetValue(), faces);
            for (int32_t face : faces)
                group->AddFace(face);
        } else {
            group->AddAttributeCopy(attribute);
        }
    }
    return group;
}
