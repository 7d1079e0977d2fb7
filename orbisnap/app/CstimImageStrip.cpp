#include "CstimImageStrip.h"

#include "CstimApp.h"
#include "mosaic/CstkKernel.h"
#include "core/CtvShot.h"
#include "publish/CtvPreferencesKernel.h"

CstimImageStrip::CstimImageStrip(bool hidePlaced, bool naturalSize) : m_hidePlaced(hidePlaced)
{
    SetNaturalSize(naturalSize);
    SetCaptions(false);
    SetAutoLayout(true);
}

CstimImageStrip::~CstimImageStrip() { m_dropTarget.Revoke(); }

bool CstimImageStrip::ShowsShot(int shotId)
{
    if (!m_hidePlaced)
        return true;
    const CtvShot* shot = GetShot(shotId);
    return !shot || !shot->IsInSlot();
}

CtvKernel* CstimImageStrip::GetKernel() { return CstimApp::GetDocumentKernel(); }

CtvPreferencesKernel* CstimImageStrip::GetPreferencesKernel() { return &::GetPreferencesKernel(); }

CtvTool* CstimImageStrip::GetTool() { return CstimApp::GetViewTool(CtvImageStripView::GetTool()); }

void CstimImageStrip::OnAfterInit()
{
    // Registering again (the hook runs again when the 2D preferences change) is refused harmlessly.
    m_dropTarget.Register(this);
    CtvImageStripView::OnAfterInit();
}

void CstimImageStrip::RefreshPlaced()
{
    if (IsAutoLayout())
        Layout();
    UpdateScrollExtent();
    InvalidateAll();
}
