/*
 * Hands render type 4 to the same sphere warper the cylinder uses; other types get false.
 */
#include "CstRendererSphere.h"

#include "CstRenderingData.h"

CstRendererSphere::~CstRendererSphere() = default;

bool CstRendererSphere::RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    if (settings.renderType != 4)
        return false;
    return CstWarperSphere::RenderShots(mosaic, settings, counter);
}
