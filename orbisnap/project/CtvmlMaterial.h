// "MTL": one material of the scene: its number (the "i" that material groups of meshes refer
// to), its name, its opacity and its fill, either a flat colour (C) or an image texture (MAP):
// whichever of the two is added first. A later C or MAP is a child only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CxmlElement.h"

class CtvmlColor;
class CtvmlTextureMap;

class CtvmlMaterial : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeAlpha = "a";

    // What GetFillType answers.
    static constexpr int kFillColor = 0;
    static constexpr int kFillTextureMap = 1;
    static constexpr int kNoFill = 2;

    CtvmlMaterial();
    ~CtvmlMaterial() override;

    bool IsDefault() const override;  // false: always written
    // "i" when not 0, "n" when not empty, "a" when not 1.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // The low 24 bits of the material's id in the project.
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Opacity: 1 is fully opaque.
    double GetAlpha() const { return m_alpha; }
    void SetAlpha(double alpha) { m_alpha = alpha; }

    // kFillColor, kFillTextureMap or kNoFill.
    int GetFillType() const;
    // Each adds a child; it becomes the fill only while the material has none.
    CtvmlColor* AddColor();
    CtvmlTextureMap* AddTextureMap();
    CtvmlColor* GetColor() { return m_color; }
    const CtvmlColor* GetColor() const { return m_color; }
    CtvmlTextureMap* GetTextureMap() { return m_textureMap; }
    const CtvmlTextureMap* GetTextureMap() const { return m_textureMap; }

private:
    int32_t m_id = 0;
    std::string m_name;
    double m_alpha = 1.0;
    CtvmlColor* m_color = nullptr;            // a child, not owned
    CtvmlTextureMap* m_textureMap = nullptr;  // a child, not owned
};
