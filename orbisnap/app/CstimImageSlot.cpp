/*
 * Shows one shot in a cell of the load page and keeps the shot's in-slot flag in step with what
 * the cell holds. Filling begins by emptying, so a replaced shot loses its flag before the new one
 * gets its own; both steps end by having the page refresh its strip and buttons. The slot owns its
 * picture and lends the base view a pointer to it, while the shot is only borrowed from the
 * kernel's database. Notifications of a released shot or an emptied database make the slot drop
 * that pointer.
 */
#include "CstimImageSlot.h"

#include "CstimApp.h"
#include "CstimImageStrip.h"
#include "CstimPage.h"
#include "CstimPageLoad.h"
#include "LoadPageButtons.h"
#include "core/CtvDatabase.h"
#include "core/CtvNotifier.h"
#include "core/CtvShot.h"
#include "core/DatabaseNotifierFamily.h"
#include "framework/ColorRef.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "image/CtvImage.h"
#include "kernel/CtvShotNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/ShotNotifierFamilies.h"
#include "mosaic/CstkKernel.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinMetrics.h"

namespace {

constexpr int kShotReleased = 1;
constexpr int kShotTransformed = 8;
constexpr int kDatabaseEmptied = 1;

}  // namespace

CstimImageSlot::CstimImageSlot(CstimPageLoad* page, int column, int row) : m_page(page), m_column(column), m_row(row)
{
    // A sunken cell without scroll bars.
    ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar | kStyleThinBars, kStyleSunken);
    Subscribe(kShotNotifierFamily, kShotReleased);
    Subscribe(kShotNotifierFamily, kShotTransformed);
    Subscribe(kDatabaseNotifierFamily, kDatabaseEmptied);
    Subscribe(kSelectionChangeNotifierFamily);
}

CstimImageSlot::~CstimImageSlot()
{
    UnsubscribeAll();
    // The base view still points at the picture m_image owns, so it must let go before that member
    // is destroyed.
    SetImage(nullptr);
}

void CstimImageSlot::SetShot(int shotId)
{
    // Runs before the lookup, so an unknown id or a missing document leaves the slot empty instead
    // of showing the old shot.
    ClearSlot();
    CstkKernel* kernel = CstimApp::GetDocumentKernel();
    CtvShot* shot = kernel ? kernel->GetDatabase().FindShot(shotId) : nullptr;
    if (!shot)
        return;
    m_shot = shot;
    m_shotId = shotId;
    shot->SetInSlot(true);
    kernel->ClearSelection(kShotElementType);

    CstimImageStrip* strip = m_page ? m_page->GetStrip() : nullptr;
    m_image.reset(strip ? strip->CloneThumbnailImage(shotId) : nullptr);
    // Without a strip thumbnail, a preview is requested at the fitted cell size; a cell with no
    // area gets no picture, although the shot still counts as placed.
    if (!m_image) {
        CtvRect client;
        GetClientRect(client);
        CstimPage::FitRectToAspect(CtvRect(0, 0, shot->GetWidth(), shot->GetHeight()), client);
        if (client.Width() > 0 && client.Height() > 0)
            m_image.reset(kernel->GetShotPreview(shotId, client.Width(), client.Height()));
    }
    SetImage(m_image.get());
    // One step out from the fit leaves a margin around the picture inside the cell.
    ZoomToFit();
    ZoomOut();
    InvalidateAll();
    TellPage();
}

void CstimImageSlot::ClearSlot()
{
    if (m_shot) {
        m_shot->SetInSlot(false);
        m_shot = nullptr;
        m_shotId = 0;
    }
    if (m_image) {
        // The view must drop its pointer before reset frees the picture.
        SetImage(nullptr);
        m_image.reset();
        InvalidateAll();
    }
    TellPage();
}

void CstimImageSlot::TellPage()
{
    if (!m_page)
        return;
    if (CstimImageStrip* strip = m_page->GetStrip())
        strip->RefreshPlaced();
    m_page->UpdateButtons();
}

void CstimImageSlot::PrepareDraw() { GetDraw()->SetFillColor(::GetPreferences().Get2DBkColor()); }

void CstimImageSlot::Paint(Ctv2DDraw* draw)
{
    CtvImage2DView::Paint(draw);
    CstkKernel* kernel = CstimApp::GetDocumentKernel();
    if (!m_image || !m_shot || !kernel || !kernel->IsElementSelected(m_shotId))
        return;
    // The drawing is in content coordinates: the image's whole extent, framed inside it.
    const CtvSize zoomed = GetZoomedSize();
    draw->SetPen(CtvPen(kHighlightWidth, FromColorRef(::GetSysColor(COLOR_HIGHLIGHT))));
    draw->DrawRect(CtvRect(0, 0, zoomed.width, zoomed.height));
}

CtvTool* CstimImageSlot::GetTool() { return CstimApp::GetViewTool(CtvImage2DView::GetTool()); }

void CstimImageSlot::Notify(const CtvNotifier& notifier)
{
    if (notifier.GetFamily() == kShotNotifierFamily && notifier.GetCode() == kShotReleased) {
        // The released shot lives on in the undo history: its flag is cleared for its return.
        if (const auto* released = dynamic_cast<const CtvShotNotifier*>(&notifier))
            if (m_shot && released->GetIds().count(m_shotId))
                ClearSlot();
    } else if (notifier.GetFamily() == kDatabaseNotifierFamily && notifier.GetCode() == kDatabaseEmptied) {
        // The shots are deleted by now; their flags went with them.
        m_shot = nullptr;
        m_shotId = 0;
        // With m_shot already null, this skips SetInSlot on a deleted object and just drops the
        // picture and tells the page.
        ClearSlot();
    }
    // A selection change needs only this, because Paint asks the kernel afresh whether to draw the
    // frame.
    InvalidateAll();
}
