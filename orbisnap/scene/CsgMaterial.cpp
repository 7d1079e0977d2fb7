/*
 * Sets pieces of OpenGL state for a material and remembers what it set. An apply step stores the
 * value, raises a flag and makes the GL call; the matching update step takes the flag and applies
 * again only when the wanted value differs from the stored one. The comparison is with the
 * material's own memory, not with GL, so state changed elsewhere goes unnoticed until an apply
 * step runs.
 */
#include "CsgMaterial.h"

#include <GL/gl.h>

#include "CsgDrawContext.h"

namespace {

constexpr int kFlatShading = 1;
constexpr int kSmoothShading = 2;

float OrDefault(float size)
{
    return size == 0 ? CsgDrawContext::GetLineWidth() : size;
}

bool BlendingWanted(const CsgDrawContext& context)
{
    return context.IsTransparencyOn() && context.GetShadingMode() == kSmoothShading;
}

// Takes the flag, leaving it clear.
bool Take(bool& flag)
{
    const bool taken = flag;
    flag = false;
    return taken;
}

}  // namespace

CsgMaterial::CsgMaterial()
{
    SetName("Material");
    ClearEntities();
}

CsgMaterial::~CsgMaterial() = default;

void CsgMaterial::ApplyShadeModel(CsgDrawContext* context)
{
    m_shadeModelApplied = true;
    m_shadeMode = context->GetShadingMode();
    if (m_shadeMode == kFlatShading)
        glShadeModel(GL_FLAT);
    else if (m_shadeMode == kSmoothShading)
        glShadeModel(GL_SMOOTH);
}

void CsgMaterial::ApplyBlending(CsgDrawContext* context)
{
    m_blendingApplied = true;
    m_blendingOn = BlendingWanted(*context);
    if (m_blendingOn) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

void CsgMaterial::ApplyPointSize(CsgDrawContext*, float size)
{
    m_pointSizeApplied = true;
    // The resolved width is stored, not the 0, so a new default is noticed: size 0 at line width 2
    // stores 2, and once the width is 3 UpdatePointSize finds 3 against 2 and sets it again.
    m_pointSize = OrDefault(size);
    glPointSize(m_pointSize);
}

void CsgMaterial::ApplyLineWidth(CsgDrawContext*, float width)
{
    m_lineWidthApplied = true;
    m_lineWidth = OrDefault(width);
    glLineWidth(m_lineWidth);
}

void CsgMaterial::ApplyDepthTest(CsgDrawContext* context)
{
    m_depthTestApplied = true;
    m_depthMode = context->GetShadingMode();
    if (m_depthMode != 0)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

bool CsgMaterial::UpdateShadeModel(CsgDrawContext* context)
{
    const bool taken = Take(m_shadeModelApplied);
    if (context->GetShadingMode() == m_shadeMode)
        return taken;
    // This raises the flag just taken, so the next update answers true once more even if the mode
    // stays the same.
    ApplyShadeModel(context);
    return true;
}

bool CsgMaterial::UpdateBlending(CsgDrawContext* context)
{
    const bool taken = Take(m_blendingApplied);
    // Compares the decision, not the mode: going from flat to smooth without transparency makes no
    // GL call.
    if (BlendingWanted(*context) == m_blendingOn)
        return taken;
    ApplyBlending(context);
    return true;
}

bool CsgMaterial::UpdatePointSize(CsgDrawContext* context, float size)
{
    const bool taken = Take(m_pointSizeApplied);
    if (OrDefault(size) == m_pointSize)
        return taken;
    ApplyPointSize(context, size);
    return true;
}

bool CsgMaterial::UpdateLineWidth(CsgDrawContext* context, float width)
{
    const bool taken = Take(m_lineWidthApplied);
    if (OrDefault(width) == m_lineWidth)
        return taken;
    ApplyLineWidth(context, width);
    return true;
}

bool CsgMaterial::UpdateDepthTest(CsgDrawContext* context)
{
    const bool taken = Take(m_depthTestApplied);
    if (context->GetShadingMode() == m_depthMode)
        return taken;
    ApplyDepthTest(context);
    return true;
}

void CsgMaterial::AddEntity(CtvEntity* entity)
{
    m_entities.Append(entity);
    m_entitiesChanged = true;
}

bool CsgMaterial::ContainsEntity(const CtvEntity* entity)
{
    // The walk moves the collection's own cursor, so do not call this from inside another cursor
    // walk over GetEntities.
    for (m_entities.First(); m_entities.IsValid(); m_entities.Next())
        if (m_entities.GetCurrent() == entity)
            return true;
    return false;
}

void CsgMaterial::ClearEntities()
{
    m_entities.Clear();
    // During construction the reset value is still false; a value set by a derived constructor
    // counts from the next clear.
    m_entitiesChanged = m_entitiesChangedReset;
}
