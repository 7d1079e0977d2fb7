/*
 * Lends an existing widget to a borderless frame beside an anchor and later hands it back. Open
 * settles the placement, creates the frame and moves the widget in, remembering its old parent.
 * Escape and loss of activation both go through CloseFromWidget, while Close and OnDestroy can
 * each return the widget; m_closed keeps them from doing it twice.
 */
#include "CtwPopup.h"

#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwWidget.h"
#include "win/WinInput.h"

IMPLEMENT_DYNAMIC(CtwPopup, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CtwPopup, CMiniFrameWnd)
    ON_WM_ACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kScreenWidthMetric = 11;
constexpr int kScreenHeightMetric = 12;
constexpr int kPlaceBelow = 0;
constexpr int kPlaceBeside = 1;
constexpr int kPlaceAutomatic = 4;
constexpr int kStackVertically = 0;

}  // namespace

POINT CtwPopup::Place(const RECT& anchor, int placement, int width, int height, int screenWidth, int screenHeight)
{
    POINT at{anchor.left, anchor.bottom};
    RECT fallback = anchor;
    if (placement == kPlaceBeside) {
        at = POINT{anchor.right, anchor.top};
        // Beside: one that does not fit goes to the anchor's left and ends at its bottom.
        fallback = RECT{anchor.right, anchor.bottom, anchor.left, anchor.top};
    }
    // A pop-up below the anchor that is too wide lines up with the anchor's right edge instead:
    // with an anchor from 900 to 1000, width 200 and screen width 1024, the end at 1100 is too
    // far, so x becomes 800.
    if (at.x + width > screenWidth)
        at.x = fallback.right - width;
    if (at.y + height > screenHeight)
        at.y = fallback.top - height;
    if (at.x + width > screenWidth)
        at.x = screenWidth - width;
    if (at.y + height > screenHeight)
        at.y = screenHeight - height;
    // Checked last, so a pop-up larger than the screen keeps its top left corner visible.
    if (at.x < 0)
        at.x = 0;
    if (at.y < 0)
        at.y = 0;
    return at;
}

bool CtwPopup::Open(CtwWidget* widget, CtwWidget* anchor)
{
    if (!widget || !widget->GetSafeHwnd() || !anchor || !anchor->GetSafeHwnd()) {
        // The object must come from new, and the caller must not use it after false.
        delete this;
        return false;
    }
    m_widget = widget;
    if (m_placement == kPlaceAutomatic) {
        m_placement = kPlaceBelow;
        if (CtwWidget* owner = anchor->GetOwnerWindow()) {
            CtvRect ownerRect;
            owner->GetClientRect(ownerRect);
            if (ownerRect.Width() < ownerRect.Height())
                m_placement = kPlaceBeside;
        }
    }
    // Fitting comes before the widget's size is read below, or the frame would be made for the old
    // size.
    if (m_fitToLayout)
        if (CtwLayout* layout = widget->GetLayout())
            layout->FitOwner(kStackVertically);

    CtvRect anchorRect;
    anchor->GetClientRect(anchorRect);
    anchor->CtvPane::ClientToScreen(anchorRect);
    const CtvSize size = widget->GetClientSize();
    const POINT at = Place(anchorRect, m_placement, size.width, size.height,
                           ClfLookAndFeel::GetMetric(kScreenWidthMetric), ClfLookAndFeel::GetMetric(kScreenHeightMetric));
    const RECT placed{at.x, at.y, at.x + size.width, at.y + size.height};
    CWnd* frame = widget->GetTopLevelParent();
    if (!CreateEx(0, nullptr, "", kWindowStyle, placed, frame, 0))
        return false;  // the object went with the failed window

    // Read before SetParent replaces it; Close and OnDestroy need it to give the widget back.
    m_previousParent = ::GetParent(widget->m_hWnd);
    ::SetParent(widget->m_hWnd, m_hWnd);
    widget->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    widget->ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
    return true;
}

void CtwPopup::Close()
{
    if (m_closed || !m_widget || !::IsWindow(m_widget->GetSafeHwnd()))
        return;
    m_widget->ShowWindow(SW_HIDE);
    ::SetParent(m_widget->m_hWnd, m_previousParent);
    // Set before DestroyWindow, so the OnDestroy and OnActivate calls it sets off leave the widget
    // alone.
    m_closed = true;
    DestroyWindow();  // deletes the object
}

void CtwPopup::CloseFromWidget()
{
    // The widget's request forgets the pop-up and tells its owner; it closes this one.
    if (m_widget && m_widget->IsPopupOpen())
        m_widget->ClosePopup();
    else
        Close();
}

BOOL CtwPopup::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE && !m_closed) {
        CloseFromWidget();
        return TRUE;
    }
    return CMiniFrameWnd::PreTranslateMessage(message);
}

void CtwPopup::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    // The base runs first because closing may delete this object.
    CMiniFrameWnd::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE && !m_closed)
        CloseFromWidget();
}

void CtwPopup::OnDestroy()
{
    // Destroying a window destroys its children, so a widget still inside is moved out before
    // that; one that already has another parent is left alone.
    if (!m_closed && m_widget && ::IsWindow(m_widget->GetSafeHwnd()) && ::GetParent(m_widget->m_hWnd) == m_hWnd) {
        m_widget->ShowWindow(SW_HIDE);
        ::SetParent(m_widget->m_hWnd, m_previousParent);
        m_closed = true;
    }
    CMiniFrameWnd::OnDestroy();
}
