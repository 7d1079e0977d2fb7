// "CTR": one polygon outline with an id, a name, a polygon type, a flag v and its vertices: in an
// image frame one polygon of a shot's contour mask in image coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlVertex;

class CtvmlContourMask : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeType = "t";
    static constexpr std::string_view kAttributeV = "v";

    // Polygon types: 0 none, 1 in image coordinates (x, y), 2 in space (x, y, z).
    static constexpr int kTypeNone = 0;
    static constexpr int kType2D = 1;
    static constexpr int kType3D = 2;

    CtvmlContourMask();
    ~CtvmlContourMask() override;

    bool IsDefault() const override;  // false: a contour mask is always written
    // "i" and "t" always, "n" when not empty, "v" when set.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "p2d" for 1, "p3d" for 2, else empty.
    static std::string_view TypeToKeyword(int type);
    // 1 or 2 for exactly "p2d" or "p3d"; 0 for any other text.
    static int KeywordToType(std::string_view keyword);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool GetV() const { return m_v; }
    void SetV(bool v) { m_v = v; }

    CtvmlVertex* AddVertex();
    int GetVertexCount() const { return m_vertices.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlVertex* GetVertex(int index) { return m_vertices.Get(index); }
    const CtvmlVertex* GetVertex(int index) const { return m_vertices.Get(index); }

private:
    int32_t m_id = 0;
    std::string m_name;
    int32_t m_type = kTypeNone;
    bool m_v = false;
    CtvmlChildList<CtvmlVertex> m_vertices;
};
