// The material of the world space's tripod and reference distance: a colour table that the node
// reads per element, line widths, a point size and the stipple patterns of the hidden parts.
#pragma once

#include <cstdint>

#include "CsgDrawContext.h"
#include "CsgMaterial.h"

class CsgManipulatorMaterial : public CsgMaterial {
public:
    // Pushed by Begin, popped by End: current colour, line, polygon, lighting, depth buffer, enables
    // and colour buffer state.
    static constexpr GLbitfield kPushedAttributes = 0x614D;
    static constexpr uint16_t kLineStipple = 0x0F0F;
    static constexpr float kThinLineWidth = 1.7f;
    static constexpr float kThickLineWidth = 3.4f;
    // Colours 1 to 7: X axis, Y axis, Z axis, origin, (spare), highlighted point, (spare).
    static constexpr int kColorCount = 7;

    CsgManipulatorMaterial();

    // Saves the draw context's front-only flag and clears it until End.
    void Begin(CsgDrawContext* context) override;
    void End(CsgDrawContext* context) override;
    // Point size, line width and both stipple patterns; the caller sets each element's colour.
    void ApplyColor(CsgDrawContext* context) override;

    // Colours 1 to 7; black for another number.
    CsgDrawContext::Colour GetColor(int number) const;
    // Colours 1, 2, 3, 4 and 6, from a packed 0x00RRGGBB int; others are left alone.
    void SetColor(int number, int32_t rgb);
    float GetLineWidth() const { return m_lineWidth; }
    float GetSecondLineWidth() const { return m_secondLineWidth; }
    float GetPointSize() const { return m_pointSize; }
    void SetThinLines(bool thin) { m_lineWidth = thin ? kThinLineWidth : kThickLineWidth; }
    const GLubyte* GetPolygonStipple() const { return m_polygonStipple; }

private:
    CsgDrawContext::Colour m_colors[kColorCount];
    float m_lineWidth = kThinLineWidth;
    float m_secondLineWidth = 1.0f;
    float m_pointSize = 2.0f;
    bool m_savedFrontOnly = false;
    GLubyte m_polygonStipple[128];  // 32 rows of 32 bits
};
