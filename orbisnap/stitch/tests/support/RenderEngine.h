// The four renderers joined as the stitching computation joins them (one plane and one sphere
// warper between them), over the fake progress and image services.
#pragma once

#include "stitch/CstRendererCube.h"
#include "stitch/CstRendererCylinder.h"
#include "stitch/CstRendererPlane.h"
#include "stitch/CstRendererSphere.h"
#include "stitch/CstRenderingData.h"
#include "FakeImageLender.h"
#include "FakeProgress.h"

namespace stitch_test {

class RenderEngine : public CstRendererPlane,
                     public CstRendererCylinder,
                     public CstRendererCube,
                     public CstRendererSphere,
                     public FakeImageLender,
                     public FakeProgress {
public:
    explicit RenderEngine(int threads = 1) { SetThreads(threads); }

    void SetThreads(int threads)
    {
        CstWarperPlane::SetThreadCount(threads);
        CstWarperSphere::SetThreadCount(threads);
    }
    // The renderer of the settings' render type; false for another type.
    bool Render(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter = nullptr)
    {
        switch (settings.renderType) {
        case 1: return CstRendererPlane::RenderTile(mosaic, settings, counter);
        case 2: return CstRendererCylinder::RenderTile(mosaic, settings, counter);
        case 3: return CstRendererCube::RenderTile(mosaic, settings, counter);
        case 4: return CstRendererSphere::RenderTile(mosaic, settings, counter);
        default: return false;
        }
    }
    bool PrepareAlignment(const CtvMosaic& mosaic, CstRenderingData& settings, const CtvShotPointMaps& tiePoints)
    {
        return CstRendererSphere::PrepareAlignment(mosaic, settings, tiePoints);
    }
};

}  // namespace stitch_test
