/*
 * Sets the overlay mode and file of one shot, and restores the pair that Prepare saved on undo.
 */
#include "CshotChangeOverlayAction.h"

#include "core/CtvDatabase.h"
#include "core/CtvShot.h"

namespace {

constexpr int kMessageOverlaySettingsChange = 4000014;

}  // namespace

CshotChangeOverlayAction::CshotChangeOverlayAction(int shot, int mode, const CtvString& file)
    : m_shot(shot), m_newMode(mode), m_newFile(file)
{
    SetMessageId(kMessageOverlaySettingsChange);
}

void CshotChangeOverlayAction::Prepare(bool)
{
    // Taken before Do overwrites them. For a shot not found, a fresh action keeps mode 0 and a
    // default file.
    if (const CtvShot* shot = GetKernel().GetDatabase().FindShot(m_shot)) {
        m_oldMode = shot->GetOverlayMode();
        m_oldFile = shot->GetOverlayFile();
    }
}

void CshotChangeOverlayAction::Do() { GetKernel().SetShotOverlay(m_shot, m_newMode, m_newFile); }

void CshotChangeOverlayAction::Undo() { GetKernel().SetShotOverlay(m_shot, m_oldMode, m_oldFile); }

void CshotChangeOverlayAction::Redo() { Do(); }
