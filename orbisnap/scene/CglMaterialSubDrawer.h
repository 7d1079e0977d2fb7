// The faces of one material: those whose material ids hold the material's number (the low 24 bits
// of its entity id).
#pragma once

#include "CglSubDrawer.h"

class CsgMaterial;

class CglMaterialSubDrawer : public CglSubDrawer {
public:
    // The material's faces carry this part of its entity id.
    static constexpr int kMaterialNumberMask = 0xFFFFFF;

    using CglSubDrawer::Accept;
    bool Accept(const CtvFace* face) override;

    void SetMaterial(CsgMaterial* material) { m_material = material; }
    CsgMaterial* GetMaterial() const { return m_material; }

private:
    CsgMaterial* m_material = nullptr;  // not owned
};
