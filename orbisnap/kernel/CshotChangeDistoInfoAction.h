// Changes the radial distortion of a camera device.
#pragma once

#include "CshotChangeDeviceAction.h"

struct CshotDistoInfo {
    static constexpr int kMessage = 4000013;  // "Camera Device Disto Settings Change"

    int mode;
    double radial;

    static CshotDistoInfo Read(const CtvCameraDevice& device)
    {
        return {device.GetDistortionMode(), device.GetRadialDistortion()};
    }
    static void Apply(CshotKernel& kernel, int device, const CshotDistoInfo& values)
    {
        kernel.SetDistoInfo(device, values.mode, values.radial);
    }
};

using CshotChangeDistoInfoAction = CshotChangeDeviceAction<CshotDistoInfo>;
