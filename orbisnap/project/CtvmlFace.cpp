/*
 * Reads and writes the corner lists of a mesh polygon. Reading attaches the face to its mesh,
 * parses each known attribute into a scratch list and appends the numbers one by one to the
 * matching member list. No step compares the numbers with the mesh or the three lists with each
 * other.
 */
#include "CtvmlFace.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

CtvmlFace::CtvmlFace() : CxmlElement(std::string(CtvmlTags::Face))
{
}

CtvmlFace::~CtvmlFace() = default;

bool CtvmlFace::IsDefault() const
{
    return false;
}

void CtvmlFace::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteIndexList(kAttributeVertices, m_vertexIndices, false);
    formatter.WriteIndexList(kAttributeNormals, m_normalIndices, false);
    // A missing "t" reads back as an empty list, the same state as before writing.
    if (!m_texCoordIndices.empty())
        formatter.WriteIndexList(kAttributeTexCoords, m_texCoordIndices, false);
}

int32_t CtvmlFace::GetVertexIndex(int position) const
{
    // The check runs before the access: with three corners, positions 0 to 2 pass and 3 throws.
    // The result is still a 1-based number, so 1 means the first vertex of the mesh.
    return m_vertexIndices[CxmlCheckSubscript(position, m_vertexIndices.size())];
}

int32_t CtvmlFace::GetNormalIndex(int position) const
{
    return m_normalIndices[CxmlCheckSubscript(position, m_normalIndices.size())];
}

int32_t CtvmlFace::GetTexCoordIndex(int position) const
{
    return m_texCoordIndices[CxmlCheckSubscript(position, m_texCoordIndices.size())];
}

CxmlElement* CtvmlParser::ReadFace(CxmlElement& element, CxmlElement* parent)
{
    CtvmlFace* face = AttachElement<CtvmlFace>(parent, CtvmlParentAdder{CtvmlTags::Mesh, &CtvmlMesh::AddFace});
    if (!face)
        return nullptr;
    std::vector<int32_t> numbers;
    // One helper serves the three lists; the member pointer says which one grows. The scratch list
    // is emptied on each call, so that numbers of "v" cannot carry over into "n".
    auto appendEach = [&](const std::string& text, void (CtvmlFace::*add)(int32_t)) {
        numbers.clear();
        ToIndexList(text, numbers);
        for (int32_t number : numbers)
            (face->*add)(number);
    };
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlFace::kAttributeVertices)
            appendEach(attribute.GetValue(), &CtvmlFace::AddVertexIndex);
        else if (name == CtvmlFace::kAttributeNormals)
            appendEach(attribute.GetValue(), &CtvmlFace::AddNormalIndex);
        else if (name == CtvmlFace::kAttributeTexCoords)
            appendEach(attribute.GetValue(), &CtvmlFace::AddTexCoordIndex);
        else
            face->AddAttributeCopy(attribute);
    }
    return face;
}
