// Shots for camera tests: a JPEG made by ImageMagick and a shot camera with a pose and a lens.
#pragma once

#include <memory>
#include <string>

#include "core/CtvShot.h"
#include "image/tests/ImageTestSupport.h"
#include "numeric/CtvCameraParameters.h"
#include "win/TemporaryFolder.h"

namespace scenetest {

// A width x height gradient JPEG in the folder; returns its Windows path.
inline std::string MakeJpeg(const win::TemporaryFolder& folder, const std::string& name, int width, int height)
{
    image_test::Convert("-size " + std::to_string(width) + "x" + std::to_string(height) +
                        " gradient:orange-navy -fill white -draw \"circle 20,20 30,30\" JPG:'" + folder.Posix(name) +
                        "'");
    return folder.Windows(name);
}

struct ShotLens {
    CtvVect3<double> centre;
    CtvVect3<double> angles;  // of the world-to-camera rotation
    double focal = 200;
    double k = 0;
};

// A shot named "label" with id 0x01000007 over the image, its camera set for frame 0.
inline std::unique_ptr<CtvShot> MakeShot(const std::string& imagePath, const ShotLens& lens, int width, int height)
{
    auto shot = std::make_unique<CtvShot>();
    shot->SetName("label");
    shot->SetId(0x01000007);
    EXPECT_TRUE(shot->SetImage(imagePath.c_str(), CtvShot::kPlane));
    shot->SetImageSize(width, height);
    CtvCameraParameters p;
    p.focal = lens.focal;
    p.radialDistortion = lens.k;
    p.pixelRatio = 1;
    p.principalPoint = CtvVect2<double>(width / 2.0, height / 2.0);
    p.rotation.SetFromAnglesZYX(lens.angles.x, lens.angles.y, lens.angles.z);
    p.centre = lens.centre;
    shot->GetCamera().Set(0, p);
    return shot;
}

}  // namespace scenetest
