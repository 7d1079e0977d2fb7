/*
 * Sets the image width and height of one device in one kernel call, and restores the saved pair on
 * undo.
 */
#include "CshotChangeScanInfoAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageScanSettingsChange = 4000023;

}  // namespace

CshotChangeScanInfoAction::CshotChangeScanInfoAction(int device, int width, int height)
    : m_device(device), m_newWidth(width), m_newHeight(height)
{
    SetMessageId(kMessageScanSettingsChange);
}

void CshotChangeScanInfoAction::Prepare(bool)
{
    // Both sizes are read before Do replaces them; without the device the saved pair is left
    // alone.
    if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device)) {
        m_oldWidth = device->GetImageWidth();
        m_oldHeight = device->GetImageHeight();
    }
}

void CshotChangeScanInfoAction::Do() { GetKernel().SetScanInfo(m_device, m_newWidth, m_newHeight); }

void CshotChangeScanInfoAction::Undo() { GetKernel().SetScanInfo(m_device, m_oldWidth, m_oldHeight); }
