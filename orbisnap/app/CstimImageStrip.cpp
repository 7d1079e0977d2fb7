/*
 * Filters and decorates the base strip: a shot sitting in a slot can be held back, and photographs
 * a stitch left out get a red mark drawn over their thumbnails. The marks come from one list of
 * reasons, which SetLeftOut replaces whole, Notify trims as shots are released, and Paint reads.
 * Whether a shot is placed is asked of the shot itself each time, so RefreshPlaced has to lay out
 * and redraw after a slot changes.
 */
#include "CstimImageStrip.h"

#include <algorithm>
#include <set>
#include <utility>

#include "CstimApp.h"
#include "core/CtvNotifier.h"
#include "core/CtvShot.h"
#include "core/DatabaseNotifierFamily.h"
#include "kernel/CtvShotNotifier.h"
#include "kernel/ShotNotifierFamilies.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "image/CtvColor.h"
#include "mosaic/CstkKernel.h"
#include "publish/CtvPreferencesKernel.h"

namespace {

// Both codes are 1: only the notifier's family tells them apart, so family and code must be tested
// together.
constexpr int kStripDatabaseEmptied = 1;
constexpr int kStripShotsReleased = 1;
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

// Ends the registration made in OnAfterInit while the strip's own members still exist.
CstimImageStrip::~CstimImageStrip() { m_dropTarget.Revoke(); }

bool CstimImageStrip::ShowsShot(int shotId)
{
    if (!m_hidePlaced)
        return true;
    const CtvShot* shot = GetShot(shotId);
    // An id without a shot counts as shown: only a shot known to sit in a slot is hidden.
    return !shot || !shot->IsInSlot();
}

CtvKernel* CstimImageStrip::GetKernel() { return CstimApp::GetDocumentKernel(); }

// Without the leading :: the name would find this method, not the free function.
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

void CstimImageStrip::SetLeftOut(std::vector<LeftOut> reasons)
{
    m_leftOut = std::move(reasons);
    InvalidateAll();
}

void CstimImageStrip::SetLeftOut(const std::vector<int>& shots)
{
    // Shots 4 and 7 become two reasons, so releasing 4 later leaves the mark on 7.
    std::vector<LeftOut> reasons;
    for (int id : shots)
        reasons.push_back(LeftOut{{id}, {id}});
    SetLeftOut(std::move(reasons));
}

bool CstimImageStrip::IsLeftOut(int shotId) const
{
    return std::any_of(m_leftOut.begin(), m_leftOut.end(), [shotId](const LeftOut& reason) {
        return std::find(reason.marked.begin(), reason.marked.end(), shotId) != reason.marked.end();
    });
}

void CstimImageStrip::Notify(const CtvNotifier& notifier)
{
    // A new project's shots may take the ids of the old one's.
    if (notifier.GetFamily() == kDatabaseNotifierFamily && notifier.GetCode() == kStripDatabaseEmptied)
        m_leftOut.clear();
    if (notifier.GetFamily() == kShotNotifierFamily && notifier.GetCode() == kStripShotsReleased)
        if (const auto* released = dynamic_cast<const CtvShotNotifier*>(&notifier)) {
            // One released shot drops the whole reason: with 5 marked as a copy of 2, the reason
            // is about 5 and 2, and releasing 2 unmarks 5 as well.
            const auto about = [released](const LeftOut& reason) {
                return std::any_of(reason.about.begin(), reason.about.end(),
                                   [released](int id) { return released->GetIds().contains(id); });
            };
            if (std::erase_if(m_leftOut, about) > 0)
                InvalidateAll();
        }
    CtvImageStripView::Notify(notifier);
}

void CstimImageStrip::Paint(Ctv2DDraw* draw)
{
    CtvImageStripView::Paint(draw);
    if (!draw)
        return;
    // A red frame and, in the corner, a red square crossed out in white: the picture itself stays
    // visible, so that the person sees which photograph it is.
    std::set<int> marked;
    // The set draws a shot's mark once, even when several reasons name it.
    for (const LeftOut& reason : m_leftOut)
        marked.insert(reason.marked.begin(), reason.marked.end());
    for (int id : marked) {
        CtvRect rect;
        if (!ShowsShot(id) || !GetThumbnailRect(id, rect))
            continue;
        // Inside the frame of a selection, which stays in sight around the mark.
        if (IsSelected(id))
            rect.Set(rect.left + kSelectionFrameWidth, rect.top + kSelectionFrameWidth, rect.right - kSelectionFrameWidth,
                     rect.bottom - kSelectionFrameWidth);
        draw->SetPen(CtvPen(kLeftOutFrameWidth, kLeftOutColour));
        draw->DrawRect(rect);
        // The badge shrinks with a small thumbnail: at 60 by 10 its side is 10 and the cross inset
        // min(4, 3) = 3; at full size they are 15 and 4.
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
