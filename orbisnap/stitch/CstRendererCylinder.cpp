/*
 * Passes requests of render type 2, counter included, to the sphere warper and turns down the
 * rest.
 */
#include "CstRendererCylinder.h"

#include "CstRenderingData.h"

CstRendererCylinder::~CstRendererCylinder() = default;

bool CstRendererCylinder::RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    if (settings.renderType != 2)
        return false;
    return CstWarperSphere::RenderShots(mosaic, settings, counter);
}
