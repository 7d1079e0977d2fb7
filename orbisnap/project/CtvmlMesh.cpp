/*
 * Reads and writes the mesh element itself, while its geometry arrives as children through the
 * adders. Each adder makes the child under this mesh and appends it to the list of its own kind,
 * so the order of the calls fixes the numbers by which faces, sharp edges and material groups
 * refer to them.
 */
#include "CtvmlMesh.h"

#include "CtvmlFace.h"
#include "CtvmlMaterialGroup.h"
#include "CtvmlNormal.h"
#include "CtvmlParser.h"
#include "CtvmlSceneObject.h"
#include "CtvmlSharpEdge.h"
#include "CtvmlTags.h"
#include "CtvmlTextureCoordinate.h"
#include "CtvmlVertex.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlMesh::CtvmlMesh() : CxmlElement(std::string(CtvmlTags::Mesh))
{
}

CtvmlMesh::~CtvmlMesh() = default;

bool CtvmlMesh::IsDefault() const
{
    return false;
}

void CtvmlMesh::WriteAttributes(CxmlFormatter& formatter) const
{
    // The cast keeps the bits, so -1 is written as 4294967295.
    if (m_m != 0)
        formatter.WriteUIntAttribute(kAttributeM, static_cast<uint32_t>(m_m));
}

CtvmlVertex* CtvmlMesh::AddVertex()
{
    // The third vertex added has number 3 and is GetVertex(2), however many faces or normals were
    // added in between.
    return m_vertices.AddNew(*this);
}

CtvmlTextureCoordinate* CtvmlMesh::AddTextureCoordinate()
{
    return m_textureCoordinates.AddNew(*this);
}

CtvmlFace* CtvmlMesh::AddFace()
{
    return m_faces.AddNew(*this);
}

CtvmlNormal* CtvmlMesh::AddNormal()
{
    return m_normals.AddNew(*this);
}

CtvmlSharpEdge* CtvmlMesh::AddSharpEdge()
{
    return m_sharpEdges.AddNew(*this);
}

CtvmlMaterialGroup* CtvmlMesh::AddMaterialGroup()
{
    return m_materialGroups.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadMesh(CxmlElement& element, CxmlElement* parent)
{
    auto* mesh = AttachElement<CtvmlMesh>(parent, CtvmlParentAdder{CtvmlTags::SceneObject, &CtvmlSceneObject::AddMesh});
    if (!mesh)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        // One attribute belongs to the mesh; others are kept as copies.
        if (attribute.GetName() == CtvmlMesh::kAttributeM)
            mesh->SetM(ToInt(attribute.GetValue()));
        else
            mesh->AddAttributeCopy(attribute);
    }
    return mesh;
}
