// Changes the film back of a camera device.
#pragma once

#include "CshotChangeDeviceAction.h"

// Mode and both sizes travel together, so undo restores them as one setting.
struct CshotFilmBackInfo {
    static constexpr int kMessage = 4000011;  // "Filmback Settings Change"

    int mode;
    double width;  // millimetres
    double height;

    static CshotFilmBackInfo Read(const CtvCameraDevice& device)
    {
        // Filled by position: swapping width and height in the struct would still compile but
        // exchange the two values here.
        return {device.GetFilmBackMode(), device.GetFilmBackWidth(), device.GetFilmBackHeight()};
    }
    static void Apply(CshotKernel& kernel, int device, const CshotFilmBackInfo& values)
    {
        kernel.SetFilmBackInfo(device, values.mode, values.width, values.height);
    }
};

using CshotChangeFilmBackInfoAction = CshotChangeDeviceAction<CshotFilmBackInfo>;
