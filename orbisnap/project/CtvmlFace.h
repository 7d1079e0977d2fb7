// "F": one polygon of a mesh. Corner by corner, in the order of its boundary, the 1-based numbers
// of its vertices ("v"), of its corner normals ("n") and of its texture coordinates ("t") in the
// mesh's lists. Numbers are kept as read, also those that point outside the lists.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlFace : public CxmlElement {
public:
    static constexpr std::string_view kAttributeVertices = "v";
    static constexpr std::string_view kAttributeNormals = "n";
    static constexpr std::string_view kAttributeTexCoords = "t";

    CtvmlFace();
    ~CtvmlFace() override;

    bool IsDefault() const override;  // false: a face is always written
    // "v" and "n" always, also empty; "t" only when it holds a number.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // Getters by position throw std::out_of_range for a position not below the count.
    void AddVertexIndex(int32_t index) { m_vertexIndices.push_back(index); }
    int GetVertexIndexCount() const { return static_cast<int>(m_vertexIndices.size()); }
    int32_t GetVertexIndex(int position) const;
    void AddNormalIndex(int32_t index) { m_normalIndices.push_back(index); }
    int GetNormalIndexCount() const { return static_cast<int>(m_normalIndices.size()); }
    int32_t GetNormalIndex(int position) const;
    void AddTexCoordIndex(int32_t index) { m_texCoordIndices.push_back(index); }
    int GetTexCoordIndexCount() const { return static_cast<int>(m_texCoordIndices.size()); }
    int32_t GetTexCoordIndex(int position) const;

private:
    std::vector<int32_t> m_vertexIndices;
    std::vector<int32_t> m_normalIndices;
    std::vector<int32_t> m_texCoordIndices;
};
