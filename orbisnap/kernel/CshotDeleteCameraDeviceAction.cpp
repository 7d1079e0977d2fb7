/*
 * Takes one camera device out of the project through the base action's ReleaseElement, and puts it
 * back under its old id only while the action owns it.
 */
#include "CshotDeleteCameraDeviceAction.h"

#include "core/CtvCameraDevice.h"
#include "core/ElementIds.h"

namespace {

constexpr int kMessageDeleteImage = 4000007;

}  // namespace

CshotDeleteCameraDeviceAction::CshotDeleteCameraDeviceAction(int device) : CshotAction(kCameraDeviceElement)
{
    SetMessageId(kMessageDeleteImage);
    m_id = device;
}

void CshotDeleteCameraDeviceAction::Do() { ReleaseElement(); }

void CshotDeleteCameraDeviceAction::Undo()
{
    if (m_owned)
        AttachElement(m_id);
}

void CshotDeleteCameraDeviceAction::Redo() { Do(); }
