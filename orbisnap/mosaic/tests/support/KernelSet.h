// The views the kernels' tests load as image files: 15 views of 640 x 480 pixels, 24 degrees of
// yaw apart with small pitch and roll, cut from a 4096 x 2048 panorama with a focal length of
// 711.1 pixels (what the 40 mm rule gives a first landscape image), written as JPEG files
// view_01.jpg to view_15.jpg.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "stitch/tests/support/PanoramaScene.h"

namespace win {
class TemporaryFolder;
}

namespace mosaic_test {

class KernelSet {
public:
    static constexpr int kCount = 15;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr double kFocal = 711.1;

    // Made once per process, on first use.
    static const KernelSet& Get();

    const stitch_test::PanoramaScene& Scene() const { return *m_scene; }
    // Windows paths of the files, in view order.
    const std::vector<CtvString>& Files() const { return m_files; }

    ~KernelSet();

private:
    KernelSet();

    std::unique_ptr<win::TemporaryFolder> m_folder;
    std::unique_ptr<stitch_test::PanoramaScene> m_scene;
    std::vector<CtvString> m_files;
};

}  // namespace mosaic_test
