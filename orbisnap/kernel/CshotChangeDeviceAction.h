// The changes of one setting of a camera device: film back, field of view, distortion, principal
// point or image size.
#pragma once

#include "CshotKernelAction.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

// Setting holds the values of the setting, its message (kMessage), Read (the device's values) and
// Apply (the kernel's apply operation). Prepare, which Redo runs again, takes the device's values
// as the old ones; when the device is absent they stay zero, and undo then finds no device either.
template <class Setting>
class CshotChangeDeviceAction : public CshotKernelAction {
public:
    CshotChangeDeviceAction(int device, const Setting& values) : m_device(device), m_new(values)
    {
        SetMessageId(Setting::kMessage);
    }

    void Prepare(bool) override
    {
        if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device))
            m_old = Setting::Read(*device);
    }
    void Do() override { Setting::Apply(GetKernel(), m_device, m_new); }
    void Undo() override { Setting::Apply(GetKernel(), m_device, m_old); }

private:
    int m_device;
    Setting m_old{};
    Setting m_new;
};
