/*
 * Sets the film back mode, width and height of one device in a single kernel call, and undoes it
 * with the three values Prepare saved.
 */
#include "CshotChangeFilmBackInfoAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kMessageFilmbackSettingsChange = 4000011;

}  // namespace

CshotChangeFilmBackInfoAction::CshotChangeFilmBackInfoAction(int device, int mode, double width, double height)
    : m_device(device), m_newMode(mode), m_newWidth(width), m_newHeight(height)
{
    SetMessageId(kMessageFilmbackSettingsChange);
}

void CshotChangeFilmBackInfoAction::Prepare(bool)
{
    // Read before Do changes the device. If the device is not found, the saved values stay as they
    // are.
    if (const CtvCameraDevice* device = GetKernel().GetDatabase().FindCameraDevice(m_device)) {
        m_oldMode = device->GetFilmBackMode();
        m_oldWidth = device->GetFilmBackWidth();
        m_oldHeight = device->GetFilmBackHeight();
    }
}

void CshotChangeFilmBackInfoAction::Do() { GetKernel().SetFilmBackInfo(m_device, m_newMode, m_newWidth, m_newHeight); }

void CshotChangeFilmBackInfoAction::Undo() { GetKernel().SetFilmBackInfo(m_device, m_oldMode, m_oldWidth, m_oldHeight); }
