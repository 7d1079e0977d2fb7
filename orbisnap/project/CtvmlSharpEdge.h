// "SE": a chain of 1-based vertex numbers of a mesh; every two consecutive numbers name one edge
// that is drawn sharp.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlSharpEdge : public CxmlElement {
public:
    static constexpr std::string_view kAttributeVertices = "v";

    CtvmlSharpEdge();
    ~CtvmlSharpEdge() override;

    // True without vertices: an empty chain is left out with whatever it carries.
    bool IsDefault() const override;
    // "v" when it holds a number.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    void AddVertexIndex(int32_t index) { m_vertexIndices.push_back(index); }
    int GetVertexIndexCount() const { return static_cast<int>(m_vertexIndices.size()); }
    // Throws std::out_of_range for a position not below the count.
    int32_t GetVertexIndex(int position) const;

private:
    std::vector<int32_t> m_vertexIndices;
};
