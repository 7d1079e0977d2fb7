#include "CglMaterialSubDrawer.h"

#include "CsgMaterial.h"
#include "mesh/CtvFace.h"

bool CglMaterialSubDrawer::Accept(const CtvFace* face)
{
    // Without a material no face belongs to it.
    if (!face || !m_material)
        return false;
    return face->HasMaterialId(m_material->GetId() & kMaterialNumberMask);
}
