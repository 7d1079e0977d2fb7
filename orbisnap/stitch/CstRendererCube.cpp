#include "CstRendererCube.h"

#include "CstRenderingData.h"

namespace {

// Puts back the rotation and focal length of the output camera however the render ends.
class CameraRestorer {
public:
    explicit CameraRestorer(CtvCameraParameters& camera)
        : m_camera(camera), m_rotation(camera.rotation), m_focal(camera.focal)
    {
    }
    ~CameraRestorer()
    {
        m_camera.rotation = m_rotation;
        m_camera.focal = m_focal;
    }
    CameraRestorer(const CameraRestorer&) = delete;
    CameraRestorer& operator=(const CameraRestorer&) = delete;

private:
    CtvCameraParameters& m_camera;
    const CtvMatrix33 m_rotation;
    const double m_focal;
};

}  // namespace

CstRendererCube::~CstRendererCube() = default;

CtvMatrix33 CstRendererCube::FaceRotation(int32_t cubeFace)
{
    switch (cubeFace) {
    case 3: return CtvMatrix33(0, 0, -1, 0, 1, 0, 1, 0, 0);  // right: along the camera's x axis
    case 4: return CtvMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1);  // back: along -z
    case 5: return CtvMatrix33(0, 0, 1, 0, 1, 0, -1, 0, 0);  // left: along -x
    case 6: return CtvMatrix33(1, 0, 0, 0, 0, 1, 0, -1, 0);  // top: along -y
    case 7: return CtvMatrix33(1, 0, 0, 0, 0, -1, 0, 1, 0);  // bottom: along y
    default: return CtvMatrix33();  // front
    }
}

bool CstRendererCube::RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    if (settings.renderType != 3)
        return false;
    CameraRestorer restorer(settings.outputCamera);
    settings.outputCamera.rotation = FaceRotation(settings.cubeFace) * settings.outputCamera.rotation;
    // 90 degrees across a face whose principal point is its centre.
    settings.outputCamera.focal = static_cast<double>(settings.width / 2);
    return CstWarperPlane::RenderShots(mosaic, settings, counter);
}
