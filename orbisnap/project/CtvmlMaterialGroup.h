// "MG": the faces of a mesh that use one material: the material's "i" ("m") and the 1-based
// numbers of the faces ("f"), written with ascending runs as "first-last".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlMaterialGroup : public CxmlElement {
public:
    static constexpr std::string_view kAttributeMaterial = "m";
    static constexpr std::string_view kAttributeFaces = "f";

    CtvmlMaterialGroup();
    ~CtvmlMaterialGroup() override;

    bool IsDefault() const override;  // false: a group is always written
    // "m" and "f" always, also when 0 and empty.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int32_t GetMaterial() const { return m_material; }
    void SetMaterial(int32_t material) { m_material = material; }

    void AddFace(int32_t face) { m_faces.push_back(face); }
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    // Throws std::out_of_range for a position not below the count.
    int32_t GetFace(int position) const;

private:
    int32_t m_material = 0;
    std::vector<int32_t> m_faces;
};
