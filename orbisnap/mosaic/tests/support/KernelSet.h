// The views the kernels' tests load as image files: 15 views of 640 x 480 pixels, 24 degrees of
// yaw apart with small pitch and roll, cut from a 4096 x 2048 panorama with a focal length of
// 711.1 pixels (what the 40 mm rule gives a first landscape image), written as JPEG files
// view_01.jpg to view_15.jpg.
//
// Each test runs in a process of its own, so the files are kept in the build tree and made only
// by the first process that finds them missing.
#pragma once

#include <memory>
#include <vector>

#include "core/CtvString.h"
#include "stitch/tests/support/PanoramaScene.h"

namespace mosaic_test {

class KernelSet {
public:
    static constexpr int kCount = 15;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr double kFocal = 711.1;

    static const KernelSet& Get();

    // The scene with the true cameras, made on first use.
    const stitch_test::PanoramaScene& Scene() const;
    // The true cameras alone, in view order: what a test compares the stitch with, without
    // making the panorama and cutting the views again.
    static std::vector<stitch_test::ReferenceView> Views();
    // Windows paths of the files, in view order.
    const std::vector<CtvString>& Files() const { return m_files; }

private:
    KernelSet();

    mutable std::unique_ptr<stitch_test::PanoramaScene> m_scene;
    std::vector<CtvString> m_files;
};

}  // namespace mosaic_test
