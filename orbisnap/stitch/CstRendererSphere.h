// The renderer of render type 4: an equirectangular panorama: longitude across, latitude down.
#pragma once

#include "CstRenderer.h"
#include "CstWarperSphere.h"

class CstRendererSphere : public CstRenderer, public virtual CstWarperSphere {
public:
    ~CstRendererSphere() override;

    bool RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter) override;
};
