// Changes the field of view of a camera device.
#pragma once

#include "CshotChangeDeviceAction.h"

struct CshotFocalInfo {
    static constexpr int kMessage = 4000012;  // "Camera Device Focal Settings Change"

    int mode;
    double fieldOfView;  // horizontal, degrees

    static CshotFocalInfo Read(const CtvCameraDevice& device) { return {device.GetFovMode(), device.GetFovX()}; }
    static void Apply(CshotKernel& kernel, int device, const CshotFocalInfo& values)
    {
        kernel.SetFocalInfo(device, values.mode, values.fieldOfView);
    }
};

using CshotChangeFocalInfoAction = CshotChangeDeviceAction<CshotFocalInfo>;
