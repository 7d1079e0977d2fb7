/*
 * Sets the distortion mode and radial distortion of one device, and swaps back to the values saved
 * by Prepare on undo.
 */
#include "CshotChangeDistoInfoAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageDistoSettingsChange = 4000013;

}  // namespace

CshotChangeDistoInfoAction::CshotChangeDistoInfoAction(int device, int mode, double radial)
    : m_device(device), m_newMode(mode), m_newRadial(radial)
{
    SetMessageId(kMessageDistoSettingsChange);
}

void CshotChangeDistoInfoAction::Prepare(bool)
{
    // Must run before Do, or the new values would be saved as the old ones. An absent device
    // leaves the saved values untouched.
    if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device)) {
        m_oldMode = device->GetDistortionMode();
        m_oldRadial = device->GetRadialDistortion();
    }
}

void CshotChangeDistoInfoAction::Do() { GetKernel().SetDistoInfo(m_device, m_newMode, m_newRadial); }

void CshotChangeDistoInfoAction::Undo() { GetKernel().SetDistoInfo(m_device, m_oldMode, m_oldRadial); }
