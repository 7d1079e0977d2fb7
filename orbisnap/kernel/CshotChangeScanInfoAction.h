// Changes the image size of a camera device.
#pragma once

#include "CshotChangeDeviceAction.h"

// Its message has no built-in text: its name in the undo list is empty unless a message file
// gives one.
struct CshotScanInfo {
    static constexpr int kMessage = 4000023;

    int width;  // pixels
    int height;

    static CshotScanInfo Read(const CtvCameraDevice& device) { return {device.GetImageWidth(), device.GetImageHeight()}; }
    static void Apply(CshotKernel& kernel, int device, const CshotScanInfo& values)
    {
        kernel.SetScanInfo(device, values.width, values.height);
    }
};

using CshotChangeScanInfoAction = CshotChangeDeviceAction<CshotScanInfo>;
