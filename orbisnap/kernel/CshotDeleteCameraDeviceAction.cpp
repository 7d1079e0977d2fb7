#include "CshotDeleteCameraDeviceAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageDeleteImage = 4000007;

}  // namespace

CshotDeleteCameraDeviceAction::CshotDeleteCameraDeviceAction(int device)
{
    SetMessageId(kMessageDeleteImage);
    m_id = device;
}

void CshotDeleteCameraDeviceAction::Do()
{
    if (CtvCameraDevice* device = GetKernel().ReleaseCameraDevice(m_id)) {
        m_element = device;
        m_owned = true;
    }
}

void CshotDeleteCameraDeviceAction::Undo()
{
    if (!m_owned)
        return;
    CshotKernel& kernel = GetKernel();
    kernel.AttachCameraDevice(static_cast<CtvCameraDevice*>(m_element), m_id);
    SetAttached(kernel.GetDatabase().FindCameraDevice(m_id) == m_element);
}

void CshotDeleteCameraDeviceAction::Redo() { Do(); }
