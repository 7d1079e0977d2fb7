/*
 * Holds a chain of vertex numbers and moves it between memory and the "v" attribute. Numbers keep
 * their order from reading to writing, since neighbours in the chain define the edges: 3, 5, 9
 * names the edges 3-5 and 5-9.
 */
#include "CtvmlSharpEdge.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

CtvmlSharpEdge::CtvmlSharpEdge() : CxmlElement(std::string(CtvmlTags::SharpEdge))
{
}

CtvmlSharpEdge::~CtvmlSharpEdge() = default;

bool CtvmlSharpEdge::IsDefault() const
{
    return m_vertexIndices.empty();
}

void CtvmlSharpEdge::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_vertexIndices.empty())
        formatter.WriteIndexList(kAttributeVertices, m_vertexIndices, false);
}

int32_t CtvmlSharpEdge::GetVertexIndex(int position) const
{
    // The position is checked before the vector is indexed, as operator[] itself checks nothing.
    return m_vertexIndices[CxmlCheckSubscript(position, m_vertexIndices.size())];
}

CxmlElement* CtvmlParser::ReadSharpEdge(CxmlElement& element, CxmlElement* parent)
{
    auto* edge = AttachElement<CtvmlSharpEdge>(parent, CtvmlParentAdder{CtvmlTags::Mesh, &CtvmlMesh::AddSharpEdge});
    if (!edge)
        return nullptr;
    std::vector<int32_t> vertices;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() != CtvmlSharpEdge::kAttributeVertices) {
            edge->AddAttributeCopy(attribute);
            continue;
        }
        // The buffer is shared by all passes. Emptying it keeps a second "v" from starting with
        // the numbers of the first; its own numbers extend the chain.
        vertices.clear();
        ToIndexList(attribute.GetValue(), vertices);
        for (int32_t vertex : vertices)
            edge->AddVertexIndex(vertex);
    }
    return edge;
}
