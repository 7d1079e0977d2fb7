/*
 * Sets up a mosaic kernel for tests and fills its database with shots, stitches and camera
 * devices. Shots and stitches are configured before they enter the database, and the id returned
 * there is what later calls use. Commands and their enabled state go through a fresh control per
 * call, so nothing carries over between them.
 */
#include "MosaicTestKernel.h"

#include <iterator>

#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "image/CtvImage.h"

MosaicTestKernel::MosaicTestKernel()
{
    CstWarperPlane::SetThreadCount(1);
    CstWarperSphere::SetThreadCount(1);
    SetRegistrationThreadCount(1);
    Mosaic().Attach(this, &server, &preferences);
    // Discards what attaching has logged, so a test's log starts with its own actions.
    server.TakeLog();
}

MosaicTestKernel::~MosaicTestKernel() = default;

int MosaicTestKernel::AddShot(CtvImage* image, double focal)
{
    // The shot comes first because the image is registered under its id.
    const int id = AddShotOfSize(image->GetWidth(), image->GetHeight(), focal);
    SetShotImage(id, image);
    return id;
}

int MosaicTestKernel::AddShotOfSize(int width, int height, double focal)
{
    auto* shot = new CtvShot;
    shot->SetImageSize(width, height);
    shot->SetFrameRange(0, 0, 1);
    shot->CreateFrameCameras();
    CtvCameraParameters parameters;
    // Reads the parameters before changing two of them, so the others keep the values the new
    // camera has.
    shot->GetCamera().GetParameters(parameters, -1);
    parameters.focal = focal;
    // The image centre: (320, 240) for 640 x 480.
    parameters.principalPoint = CtvVect2<double>(width / 2.0, height / 2.0);
    shot->GetCamera().SetParameters(parameters, -1);
    return GetDatabase().AddShot(shot, false);
}

CtvStitch* MosaicTestKernel::AddSelectedStitch(double focal)
{
    auto* stitch = new CtvStitch;
    stitch->GetFocalLength() = focal;
    stitch->referenceCamera.focal = focal;
    const int id = GetDatabase().AddStitch(stitch, false);
    GetDatabase().SelectOnly(id);
    return stitch;
}

int MosaicTestKernel::AddCameraDevice(double filmBackWidth)
{
    auto* device = new CtvCameraDevice;
    // A width of 36 gives a height of 24.
    device->SetFilmBack(0, filmBackWidth, filmBackWidth * 2 / 3);
    return GetDatabase().AddCameraDevice(device, false);
}

void MosaicTestKernel::SelectShots(std::initializer_list<int> shots)
{
    // For {1, 2, 3} the loop selects 3, 2, 1, so the walk meets 1, 2, 3 as written.
    GetDatabase().ClearSelection(kShotElement);
    // Each selection goes to the front: the last selected is walked first.
    for (auto it = std::rbegin(shots); it != std::rend(shots); ++it)
        GetDatabase().Select(*it);
}

void MosaicTestKernel::Command(int id)
{
    CtvDataControl control;
    control.SetData(id, 0, 0, 0);
    Mosaic().Execute(&control);
}

bool MosaicTestKernel::IsEnabled(int id)
{
    CtvDataControl control;
    control.SetData(id, 0, 0, 0);
    Mosaic().UpdateCommand(&control);
    return control.IsEnabled();
}
