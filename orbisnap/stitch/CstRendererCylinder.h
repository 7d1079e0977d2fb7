// The renderer of render type 2: a cylindrical panorama: longitude across, height up the cylinder.
#pragma once

#include "CstRenderer.h"
#include "CstWarperSphere.h"

class CstRendererCylinder : public CstRenderer, public virtual CstWarperSphere {
public:
    ~CstRendererCylinder() override;

    bool RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter) override;
};
