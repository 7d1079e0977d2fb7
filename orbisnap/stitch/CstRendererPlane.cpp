/*
 * Lets the plane warper draw only when the settings ask for render type 1; otherwise nothing is
 * touched.
 */
#include "CstRendererPlane.h"

#include "CstRenderingData.h"

CstRendererPlane::~CstRendererPlane() = default;

bool CstRendererPlane::RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    if (settings.renderType != 1)
        return false;
    return CstWarperPlane::RenderShots(mosaic, settings, counter);
}
