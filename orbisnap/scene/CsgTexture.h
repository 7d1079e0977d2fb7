// The base of the textures of the scene graph: project entities that a material's colour can hold
// instead of a plain colour.
#pragma once

#include "core/CtvEntity.h"

class CsgTexturableColorMaterial;

class CsgTexture : public CtvEntity {
public:
    CsgTexture() = default;
    // A texture deleted before its material takes itself out of the material's colour, so the
    // material never holds a texture that is gone.
    ~CsgTexture() override;
    CsgTexture(const CsgTexture&) = delete;
    CsgTexture& operator=(const CsgTexture&) = delete;

    CsgTexturableColorMaterial* GetOwner() const { return m_owner; }
    void SetOwner(CsgTexturableColorMaterial* owner) { m_owner = owner; }

private:
    CsgTexturableColorMaterial* m_owner = nullptr;  // whose colour holds this texture; not owned
};
