/*
 * Sets up and restores the OpenGL state for drawing faces in a plain colour or with a file
 * texture. Begin saves the state, ApplyColor then chooses the colour, lighting and texture, and
 * End restores what Begin saved, so the two must be paired. The material and its texture point at
 * each other: SetTexture and the destructor keep the texture's owner in step with the colour held
 * here.
 */
#include "CsgTexturableColorMaterial.h"

#include <GL/gl.h>

#include "CsgDrawContext.h"
#include "CsgFileTexture.h"

namespace {

constexpr int kTexturableSmoothShading = 2;
constexpr int32_t kWhite = 0xFFFFFF;

}  // namespace

CsgTexturableColorMaterial::CsgTexturableColorMaterial() : m_color(kWhite), m_transparency("Transparency")
{
    RegisterProperty(kFirstPropertyId, &m_transparency);
    SetName("Texture/Color Material");
}

CsgTexturableColorMaterial::~CsgTexturableColorMaterial()
{
    CsgTexture* texture = m_color.GetTexture();
    if (!texture)
        return;
    // Asked without loading: reading the file only to free it again would be wasted.
    auto* file = dynamic_cast<CsgFileTexture*>(texture);
    if (file && file->HasImage())
        file->Release();
    // The texture's destructor calls into its owner, so the link must be cut before this material
    // is gone. A texture owned by another material keeps its owner.
    if (texture->GetOwner() == this)
        texture->SetOwner(nullptr);
}

void CsgTexturableColorMaterial::Begin(CsgDrawContext* context)
{
    glGetFloatv(GL_LINE_WIDTH, &m_savedLineWidth);
    glGetFloatv(GL_POINT_SIZE, &m_savedPointSize);
    glPushAttrib(kPushedAttributes);
    // Lets the glColor calls in ApplyColor set the material colour that lighting uses.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    ApplyLineWidth(context, 0);
    ApplyPointSize(context, 0);
    ApplyShadeModel(context);
    ApplyBlending(context);
}

void CsgTexturableColorMaterial::End(CsgDrawContext*)
{
    glPopAttrib();
    glLineWidth(m_savedLineWidth);
    glPointSize(m_savedPointSize);
}

void CsgTexturableColorMaterial::SendTransparentColor(CsgDrawContext* context) const
{
    // The context's alpha counts to 255. An alpha of 204 with a transparency of 0.25 gives 0.8 *
    // 0.75 = 0.6.
    const double alpha = context->GetAlpha() * (1.0 / 255.0) * (1.0 - GetTransparency());
    glColor4f(m_color.GetRed() / 255.0f, m_color.GetGreen() / 255.0f, m_color.GetBlue() / 255.0f,
        static_cast<float>(alpha));
}

void CsgTexturableColorMaterial::ApplyColor(CsgDrawContext* context)
{
    UpdateLineWidth(context, 0);
    UpdatePointSize(context, 0);
    UpdateShadeModel(context);
    UpdateBlending(context);
    // Both branches set lighting and texturing explicitly, so a call does not inherit them from
    // the colour applied before. A textured face is drawn unlit, and uses alpha only in the one
    // shading mode tested here; a plain face uses it whenever transparency is on.
    if (m_color.IsTextured()) {
        glDisable(GL_LIGHTING);
        if (context->IsTransparencyOn() && context->GetShadingMode() == kTexturableSmoothShading)
            SendTransparentColor(context);
        else
            glColor3ub(m_color.GetRed(), m_color.GetGreen(), m_color.GetBlue());
        auto* texture = dynamic_cast<CsgFileTexture*>(m_color.GetTexture());
        if (texture && texture->GetImage()) {
            glEnable(GL_TEXTURE_2D);
            texture->Bind(context, GL_REPEAT, GL_LINEAR);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
    } else {
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (context->IsTransparencyOn())
            SendTransparentColor(context);
        else
            glColor3ub(m_color.GetRed(), m_color.GetGreen(), m_color.GetBlue());
    }
}

void CsgTexturableColorMaterial::SetColor(int32_t rgb)
{
    m_color.SetColor(rgb);
}

CsgFileTexture* CsgTexturableColorMaterial::SetTexture(CsgTexture* texture)
{
    // A file texture this material held before must not clear the new one when it goes.
    CsgTexture* previous = m_color.GetTexture();
    // Setting the same texture again skips this, and an owner other than this material is left
    // alone.
    if (previous && previous != texture && previous->GetOwner() == this)
        previous->SetOwner(nullptr);
    m_color.SetTexture(texture);
    if (texture)
        texture->SetOwner(this);
    return dynamic_cast<CsgFileTexture*>(texture);
}
