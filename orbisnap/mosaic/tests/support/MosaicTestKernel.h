// The mosaic kernel joined to the document and shot kernels, as the top kernel joins them, over
// the engine tests' progress and image services; and a project of shots cut from the engine
// tests' panorama scene.
#pragma once

#include <vector>

#include "kernel/tests/support/TestTopKernel.h"
#include "mosaic/CmosKernel.h"
#include "stitch/tests/support/FakeImageLender.h"
#include "stitch/tests/support/FakeProgress.h"

class CtvImage;

class MosaicTestKernel : public TestTopKernel, public CmosKernel, public FakeProgress, public FakeImageLender {
public:
    MosaicTestKernel();
    ~MosaicTestKernel() override;

    CmosKernel& Mosaic() { return *this; }
    using TestTopKernel::GetDatabase;

    // A shot of the image's size with a camera at frame 0 (focal length `focal`), lent under its
    // new id. The kernel does not own the image.
    int AddShot(CtvImage* image, double focal);
    // The same without an image.
    int AddShotOfSize(int width, int height, double focal);
    // A new stitch with the focal length, selected alone; the stitch.
    CtvStitch* AddSelectedStitch(double focal);
    // A camera device with a film back of the width given and a height of two thirds of it (mm).
    int AddCameraDevice(double filmBackWidth = 36.0);
    void SelectShots(std::initializer_list<int> shots);
    // Runs a command of the mosaic kernel as the user interface does.
    void Command(int id);
    bool IsEnabled(int id);
};
