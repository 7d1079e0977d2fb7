// The material of a mesh's faces: a colour or a texture, with a transparency.
#pragma once

#include <cstdint>

#include "CsgMaterial.h"
#include "CtvTexturableColor.h"
#include "core/CtvDoubleProperty.h"

class CsgFileTexture;
class CsgTexture;

class CsgTexturableColorMaterial : public CsgMaterial {
public:
    // Pushed by Begin, popped by End: current colour, lighting, depth buffer, enables, colour buffer
    // and texture state.
    static constexpr GLbitfield kPushedAttributes = 0x46141;

    // White, opaque; the transparency is the entity's first property.
    CsgTexturableColorMaterial();
    // Releases the GL texture and the image of its file texture and leaves that texture unowned.
    ~CsgTexturableColorMaterial() override;

    void Begin(CsgDrawContext* context) override;
    void End(CsgDrawContext* context) override;
    // The colour, with the texture bound over it when the colour holds a file texture whose image
    // can be had; otherwise the colour alone with texturing off.
    void ApplyColor(CsgDrawContext* context) override;

    CtvTexturableColor& GetTexturableColor() { return m_color; }
    // Colour mode with that colour.
    void SetColor(int32_t rgb);
    // Texture mode with that texture; a file texture becomes this material's. Returns the file
    // texture, or null for another kind.
    CsgFileTexture* SetTexture(CsgTexture* texture);
    // 0 opaque to 1 fully transparent.
    double GetTransparency() const { return m_transparency.value; }
    void SetTransparency(double t) { m_transparency.value = t; }

private:
    // The colour with the context's alpha less the transparency.
    void SendTransparentColor(CsgDrawContext* context) const;

    CtvTexturableColor m_color;
    CtvDoubleProperty m_transparency;
    // Begin sets both outside the attribute groups it pushes; End puts them back.
    float m_savedLineWidth = 1;
    float m_savedPointSize = 1;
};
