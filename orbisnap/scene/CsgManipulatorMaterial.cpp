/*
 * Supplies colours, widths and stipple patterns and sets up the OpenGL state for drawing with
 * them. Begin saves the attributes and the context's front-only flag, ApplyColor sets sizes and
 * patterns, and End restores both. There is one slot for the saved flag, so Begin and End must
 * pair without nesting.
 */
#include "CsgManipulatorMaterial.h"

#include <GL/gl.h>

namespace {

CsgDrawContext::Colour FromPacked(int32_t rgb)
{
    return CsgDrawContext::Colour{static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
        static_cast<uint8_t>((rgb >> 16) & 0xFF)};
}

}  // namespace

CsgManipulatorMaterial::CsgManipulatorMaterial()
    : m_colors{
          CsgDrawContext::Colour::Rgb(255, 0, 0),  // X axis
          CsgDrawContext::Colour::Rgb(0, 255, 0),  // Y axis
          CsgDrawContext::Colour::Rgb(0, 0, 255),  // Z axis
          CsgDrawContext::Colour::Rgb(0, 255, 255),  // origin and reference distance
          CsgDrawContext::Colour::Rgb(255, 50, 0),
          CsgDrawContext::Colour::Rgb(255, 255, 0),  // the picked point
          CsgDrawContext::Colour::Rgb(150, 150, 150),
      }
{
    SetName("Manipulator Material");
    SetEntitiesChangedResetValue(true);
    ClearEntities();
    // A checkerboard: rows alternate 0xAAAAAAAA and 0x55555555.
    for (int row = 0; row < 32; ++row)
        for (int i = 0; i < 4; ++i)
            m_polygonStipple[row * 4 + i] = row % 2 == 0 ? 0xAA : 0x55;
}

void CsgManipulatorMaterial::Begin(CsgDrawContext* context)
{
    glPushAttrib(kPushedAttributes);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (context) {
        m_savedFrontOnly = context->IsFrontOnly();
        context->SetFrontOnly(false);
    }
}

void CsgManipulatorMaterial::End(CsgDrawContext* context)
{
    // Needs the context that Begin was given, since the saved flag belongs to it.
    if (context)
        context->SetFrontOnly(m_savedFrontOnly);
    glPopAttrib();
}

void CsgManipulatorMaterial::ApplyColor(CsgDrawContext*)
{
    glPointSize(m_pointSize);
    glLineWidth(m_lineWidth);
    // These calls only load the patterns; they show once GL_POLYGON_STIPPLE or GL_LINE_STIPPLE is
    // enabled. The line pattern alternates four pixels on and four off.
    glPolygonStipple(m_polygonStipple);
    glLineStipple(1, kLineStipple);
}

CsgDrawContext::Colour CsgManipulatorMaterial::GetColor(int number) const
{
    if (number < 1 || number > kColorCount)
        return CsgDrawContext::Colour{};
    // Numbers start at 1, so colour 1 is entry 0.
    return m_colors[number - 1];
}

void CsgManipulatorMaterial::SetColor(int number, int32_t rgb)
{
    // Colours 5 and 7 keep their constructor values.
    if (number == 5 || number < 1 || number > 6)
        return;
    m_colors[number - 1] = FromPacked(rgb);
}
