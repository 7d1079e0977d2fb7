/*
 * Sets the OpenGL state for drawing locators: Begin saves the attributes before turning lighting
 * and texturing off, and End pops them, so the two calls must pair.
 */
#include "CsgLocatorMaterial.h"

#include <GL/gl.h>

CsgLocatorMaterial::CsgLocatorMaterial()
{
    SetName("Locator Material");
}

void CsgLocatorMaterial::Begin(CsgDrawContext*)
{
    glPushAttrib(kPushedAttributes);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
}

void CsgLocatorMaterial::End(CsgDrawContext*)
{
    glPopAttrib();
}

void CsgLocatorMaterial::ApplyColor(CsgDrawContext*)
{
    glPointSize(m_pointSize);
    glColor3ub(m_color.red, m_color.green, m_color.blue);
}
