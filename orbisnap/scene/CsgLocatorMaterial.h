// The material of locator nodes: the colour of their points and, as second colour, of their
// labels.
#pragma once

#include <cstdint>

#include "CsgDrawContext.h"
#include "CsgMaterial.h"

class CsgLocatorMaterial : public CsgMaterial {
public:
    // Pushed by Begin, popped by End: current colour, lighting, enables and colour buffer state.
    static constexpr GLbitfield kPushedAttributes = 0x6041;

    CsgLocatorMaterial();

    void Begin(CsgDrawContext* context) override;
    void End(CsgDrawContext* context) override;
    // The point size and the first colour.
    void ApplyColor(CsgDrawContext* context) override;

    CsgDrawContext::Colour GetColor() const { return m_color; }
    void SetColor(CsgDrawContext::Colour c) { m_color = c; }
    CsgDrawContext::Colour GetSecondColor() const { return m_secondColor; }
    void SetSecondColor(CsgDrawContext::Colour c) { m_secondColor = c; }
    float GetPointSize() const { return m_pointSize; }

private:
    CsgDrawContext::Colour m_color = CsgDrawContext::Colour::Rgb(128, 128, 255);
    CsgDrawContext::Colour m_secondColor = CsgDrawContext::Colour::Rgb(0, 0, 128);
    float m_pointSize = 3.0f;
};
