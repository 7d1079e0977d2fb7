// "RULER": a measuring ruler of the scene: its name, its placement (an XF child) and its end
// points (V children, the first and the second end).
#pragma once

#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlTransform;
class CtvmlVertex;

class CtvmlRuler : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";

    CtvmlRuler();
    ~CtvmlRuler() override;

    bool IsDefault() const override;  // false: a ruler is always written
    // "n" when not empty.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // The placement is the first transform added; later ones are children only.
    CtvmlTransform* AddTransform();
    CtvmlTransform* GetTransform() { return m_transform.Get(); }
    const CtvmlTransform* GetTransform() const { return m_transform.Get(); }

    CtvmlVertex* AddVertex();
    int GetVertexCount() const { return m_vertices.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlVertex* GetVertex(int index) { return m_vertices.Get(index); }
    const CtvmlVertex* GetVertex(int index) const { return m_vertices.Get(index); }

private:
    std::string m_name;
    CtvmlFirstChild<CtvmlTransform> m_transform;
    CtvmlChildList<CtvmlVertex> m_vertices;
};
