// "MESH": one polygon mesh of a scene object, as six kinds of children: vertices V, texture
// coordinates TC, faces F, normals N, sharp edges SE and material groups MG. Each kind forms a
// list numbered from 1 in document order, and faces, sharp edges and material groups refer to
// those numbers; the kinds may interleave in a file. The element checks none of the numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlFace;
class CtvmlMaterialGroup;
class CtvmlNormal;
class CtvmlSharpEdge;
class CtvmlTextureCoordinate;
class CtvmlVertex;

class CtvmlMesh : public CxmlElement {
public:
    static constexpr std::string_view kAttributeM = "m";

    CtvmlMesh();
    ~CtvmlMesh() override;

    bool IsDefault() const override;  // false: written also when empty
    // "m" when not 0, as an unsigned decimal.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int32_t GetM() const { return m_m; }
    void SetM(int32_t m) { m_m = m; }

    // Each adder makes a child with its defaults and lists it; each getter by position throws
    // std::out_of_range for a position not below the count.
    CtvmlVertex* AddVertex();
    int GetVertexCount() const { return m_vertices.GetCount(); }
    CtvmlVertex* GetVertex(int position) { return m_vertices.Get(position); }
    const CtvmlVertex* GetVertex(int position) const { return m_vertices.Get(position); }
    CtvmlTextureCoordinate* AddTextureCoordinate();
    int GetTextureCoordinateCount() const { return m_textureCoordinates.GetCount(); }
    CtvmlTextureCoordinate* GetTextureCoordinate(int position) { return m_textureCoordinates.Get(position); }
    const CtvmlTextureCoordinate* GetTextureCoordinate(int position) const
    {
        return m_textureCoordinates.Get(position);
    }
    CtvmlFace* AddFace();
    int GetFaceCount() const { return m_faces.GetCount(); }
    CtvmlFace* GetFace(int position) { return m_faces.Get(position); }
    const CtvmlFace* GetFace(int position) const { return m_faces.Get(position); }
    CtvmlNormal* AddNormal();
    int GetNormalCount() const { return m_normals.GetCount(); }
    CtvmlNormal* GetNormal(int position) { return m_normals.Get(position); }
    const CtvmlNormal* GetNormal(int position) const { return m_normals.Get(position); }
    CtvmlSharpEdge* AddSharpEdge();
    int GetSharpEdgeCount() const { return m_sharpEdges.GetCount(); }
    CtvmlSharpEdge* GetSharpEdge(int position) { return m_sharpEdges.Get(position); }
    const CtvmlSharpEdge* GetSharpEdge(int position) const { return m_sharpEdges.Get(position); }
    CtvmlMaterialGroup* AddMaterialGroup();
    int GetMaterialGroupCount() const { return m_materialGroups.GetCount(); }
    CtvmlMaterialGroup* GetMaterialGroup(int position) { return m_materialGroups.Get(position); }
    const CtvmlMaterialGroup* GetMaterialGroup(int position) const { return m_materialGroups.Get(position); }

private:
    int32_t m_m = 0;
    CtvmlChildList<CtvmlVertex> m_vertices;
    CtvmlChildList<CtvmlTextureCoordinate> m_textureCoordinates;
    CtvmlChildList<CtvmlFace> m_faces;
    CtvmlChildList<CtvmlNormal> m_normals;
    CtvmlChildList<CtvmlSharpEdge> m_sharpEdges;
    CtvmlChildList<CtvmlMaterialGroup> m_materialGroups;
};
