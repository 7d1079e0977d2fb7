/*
 * Sets the field of view of one device together with its mode, and undoes both with the pair
 * Prepare saved.
 */
#include "CshotChangeFocalInfoAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageFocalSettingsChange = 4000012;

}  // namespace

CshotChangeFocalInfoAction::CshotChangeFocalInfoAction(int device, int mode, double fieldOfView)
    : m_device(device), m_newMode(mode), m_newFieldOfView(fieldOfView)
{
    SetMessageId(kMessageFocalSettingsChange);
}

void CshotChangeFocalInfoAction::Prepare(bool)
{
    // Only the horizontal angle is saved, matching the single angle SetFocalInfo takes. This has
    // to happen before Do.
    if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device)) {
        m_oldMode = device->GetFovMode();
        m_oldFieldOfView = device->GetFovX();
    }
}

void CshotChangeFocalInfoAction::Do() { GetKernel().SetFocalInfo(m_device, m_newMode, m_newFieldOfView); }

void CshotChangeFocalInfoAction::Undo() { GetKernel().SetFocalInfo(m_device, m_oldMode, m_oldFieldOfView); }
