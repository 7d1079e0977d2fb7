// The renderer of render type 3: one face of a cube around the output camera per call, each face
// a 90-degree pinhole view.
#pragma once

#include "CstRenderer.h"
#include "CstWarperPlane.h"

class CtvMatrix33;

class CstRendererCube : public CstRenderer, public virtual CstWarperPlane {
public:
    ~CstRendererCube() override;

    // Renders the face the settings' cubeFace names (2 front, 3 right, 4 back, 5 left, 6 top,
    // 7 bottom; any other the front) with the output camera turned towards it and a focal length
    // of half the width. The output camera is as it was when this returns, however it returns.
    bool RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter) override;

    // The rotation F that turns the output camera towards a face: the face camera's rotation is
    // F times the output camera's.
    static CtvMatrix33 FaceRotation(int32_t cubeFace);
};
