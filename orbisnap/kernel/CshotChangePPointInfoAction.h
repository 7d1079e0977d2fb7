// Changes the principal point of a camera device.
#pragma once

#include "CshotChangeDeviceAction.h"

struct CshotPPointInfo {
    static constexpr int kMessage = 4000022;  // "Camera Device PrincipalPoint Settings Change"

    int mode;
    double x;  // fractions of the image size
    double y;

    static CshotPPointInfo Read(const CtvCameraDevice& device)
    {
        CshotPPointInfo values{device.GetPrincipalPointMode(), 0, 0};
        device.GetPrincipalPoint(values.x, values.y);
        return values;
    }
    static void Apply(CshotKernel& kernel, int device, const CshotPPointInfo& values)
    {
        kernel.SetPPointInfo(device, values.mode, values.x, values.y);
    }
};

using CshotChangePPointInfoAction = CshotChangeDeviceAction<CshotPPointInfo>;
