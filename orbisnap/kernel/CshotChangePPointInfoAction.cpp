/*
 * Sets the principal point of one device with its mode, and undoes the change with the values
 * Prepare saved.
 */
#include "CshotChangePPointInfoAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessagePrincipalPointSettingsChange = 4000022;

}  // namespace

CshotChangePPointInfoAction::CshotChangePPointInfoAction(int device, int mode, double x, double y)
    : m_device(device), m_newMode(mode), m_newX(x), m_newY(y)
{
    SetMessageId(kMessagePrincipalPointSettingsChange);
}

void CshotChangePPointInfoAction::Prepare(bool)
{
    if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device)) {
        m_oldMode = device->GetPrincipalPointMode();
        // Fills both coordinates through its reference arguments, so mode and point are saved
        // together, before Do replaces them.
        device->GetPrincipalPoint(m_oldX, m_oldY);
    }
}

void CshotChangePPointInfoAction::Do() { GetKernel().SetPPointInfo(m_device, m_newMode, m_newX, m_newY); }

void CshotChangePPointInfoAction::Undo() { GetKernel().SetPPointInfo(m_device, m_oldMode, m_oldX, m_oldY); }
