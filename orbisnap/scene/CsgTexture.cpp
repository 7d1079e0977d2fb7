/*
 * Empties the owning material's colour when an owned texture is destroyed.
 */
#include "CsgTexture.h"

#include "CsgTexturableColorMaterial.h"

CsgTexture::~CsgTexture()
{
    if (m_owner)
        m_owner->GetTexturableColor().SetTexture(nullptr);
}
