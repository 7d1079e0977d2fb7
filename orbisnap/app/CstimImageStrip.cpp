#include "CstimImageStrip.h"

#include <algorithm>

#include "CstimApp.h"
#include "core/CtvNotifier.h"
#include "core/CtvShot.h"
#include "core/DatabaseNotifierFamily.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "image/CtvColor.h"
#include "mosaic/CstkKernel.h"
#include "publish/CtvPreferencesKernel.h"

namespace {

constexpr int kStripDatabaseEmptied = 1;
const CtvColor kLeftOutColour(220, 0, 0);
constexpr int kLeftOutFrameWidth = 3;
constexpr int kLeftOutBadgeSide = 15;  // the square in the thumbnail's top right corner
constexpr int kLeftOutCrossInset = 4;

}  // namespace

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

void CstimImageStrip::SetLeftOut(const std::vector<int>& shots)
{
    m_leftOut = std::set<int>(shots.begin(), shots.end());
    InvalidateAll();
}

void CstimImageStrip::Notify(const CtvNotifier& notifier)
{
    // A new project's shots may take the ids of the old one's.
    if (notifier.GetFamily() == kDatabaseNotifierFamily && notifier.GetCode() == kStripDatabaseEmptied)
        m_leftOut.clear();
    CtvImageStripView::Notify(notifier);
}

void CstimImageStrip::Paint(Ctv2DDraw* draw)
{
    CtvImageStripView::Paint(draw);
    if (!draw)
        return;
    // A red frame and, in the corner, a red square crossed out in white: the picture itself stays
    // visible, so that the person sees which photograph it is.
    for (int id : m_leftOut) {
        CtvRect rect;
        if (!ShowsShot(id) || !GetThumbnailRect(id, rect))
            continue;
        draw->SetPen(CtvPen(kLeftOutFrameWidth, kLeftOutColour));
        draw->DrawRect(rect);
        const int side = std::min({kLeftOutBadgeSide, rect.Width(), rect.Height()});
        const CtvRect badge(rect.right - side, rect.top, rect.right, rect.top + side);
        draw->FillSolidRect(badge, kLeftOutColour);
        draw->SetPen(CtvPen(2, CtvColor(255, 255, 255)));
        const int inset = std::min(kLeftOutCrossInset, side / 3);
        draw->MoveTo(badge.left + inset, badge.top + inset);
        draw->LineTo(badge.right - inset, badge.bottom - inset);
        draw->MoveTo(badge.right - inset, badge.top + inset);
        draw->LineTo(badge.left + inset, badge.bottom - inset);
    }
}
