#include "CshotAddCameraDeviceAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageAddCameraDevice = 4000008;

}  // namespace

CshotAddCameraDeviceAction::CshotAddCameraDeviceAction(CtvCameraDevice* device)
{
    SetMessageId(kMessageAddCameraDevice);
    m_element = device;
    m_owned = true;
}

void CshotAddCameraDeviceAction::Do()
{
    CshotKernel& kernel = GetKernel();
    m_id = kernel.AttachCameraDevice(static_cast<CtvCameraDevice*>(m_element), -1);
    SetAttached(m_id != -1 && kernel.GetDatabase().FindCameraDevice(m_id) == m_element);
}

void CshotAddCameraDeviceAction::Undo()
{
    if (CtvCameraDevice* device = GetKernel().ReleaseCameraDevice(m_id)) {
        m_element = device;
        m_owned = true;
    }
}

void CshotAddCameraDeviceAction::Redo()
{
    if (!m_owned)
        return;
    CshotKernel& kernel = GetKernel();
    kernel.AttachCameraDevice(static_cast<CtvCameraDevice*>(m_element), m_id);
    SetAttached(kernel.GetDatabase().FindCameraDevice(m_id) == m_element);
}
