// The renderer of render type 1: a flat perspective image through the output camera.
#pragma once

#include "CstRenderer.h"
#include "CstWarperPlane.h"

class CstRendererPlane : public CstRenderer, public virtual CstWarperPlane {
public:
    ~CstRendererPlane() override;

    bool RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter) override;
};
