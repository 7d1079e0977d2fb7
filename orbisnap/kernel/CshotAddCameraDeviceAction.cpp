/*
 * Adds a camera device through the attach and release steps of the base class, which track who
 * owns it.
 */
#include "CshotAddCameraDeviceAction.h"

#include "core/CtvCameraDevice.h"
#include "core/ElementIds.h"

namespace {

constexpr int kMessageAddCameraDevice = 4000008;

}  // namespace

CshotAddCameraDeviceAction::CshotAddCameraDeviceAction(CtvCameraDevice* device) : CshotAction(kCameraDeviceElement)
{
    SetMessageId(kMessageAddCameraDevice);
    m_element = device;
    m_owned = true;
}

void CshotAddCameraDeviceAction::Do() { AttachElement(-1); }

void CshotAddCameraDeviceAction::Undo() { ReleaseElement(); }

void CshotAddCameraDeviceAction::Redo()
{
    // Skipped when Undo released nothing; otherwise the device returns under its earlier id.
    if (m_owned)
        AttachElement(m_id);
}
