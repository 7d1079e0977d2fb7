/*
 * Turns mouse and key events into button state, repaints and notifications to the owner window.
 * Presses are recorded in m_pressedByMouse and m_pressedByKey, which GetStateFlags combines with
 * check, focus and hover for PaintButton. A mouse click completes on release over the button, a
 * Return click already on key down, and both end in OnClick.
 */
#include "CtwButton.h"

#include <algorithm>

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvBrush.h"
#include "framework/CtvToolEvent.h"

namespace {

constexpr int kEnterKeyCode = 10;  // the internal key code of Return
constexpr int kTextWidthExtraMetric = 34;  // 10 pixels besides the margin
constexpr int kHeightMetric = 35;  // 23 pixels
constexpr int kSmallTextWidthExtraMetric = 37;
constexpr int kSmallHeightMetric = 38;
constexpr int kPartInset = 2;  // a part's bitmap background leaves the face's edge free
const CtvColor kDisabledGrey(128, 128, 128);

}  // namespace

CtwButton::CtwButton() { SetTabStop(true); }

CtwButton::~CtwButton() = default;

std::unique_ptr<CtvBitmapInfo> CtwButton::KeepBitmap(const CtvBitmapInfo& bitmap, int colourIndex)
{
    // The caller's bitmap is left untouched; only the copy is recoloured, and only when it has a
    // mask.
    auto copy = std::make_unique<CtvBitmapInfo>(bitmap);
    if (copy->GetMaskId() != -1)
        copy->SetColorIndex(colourIndex);
    return copy;
}

void CtwButton::SetBitmap(const CtvBitmapInfo& bitmap) { m_bitmap = KeepBitmap(bitmap, kBitmapColour); }

void CtwButton::SetNoFocus(bool noFocus)
{
    m_noFocus = noFocus;
    SetFocusable(!noFocus);
}

void CtwButton::SetCheck(int check)
{
    m_check = check;
    InvalidateAll();
}

void CtwButton::SetPushLike(bool pushLike)
{
    m_buttonLayout = kCentredLayout;
    m_pushLike = pushLike;
}

void CtwButton::Notify(int code, int x, int y)
{
    // Without an owner window the notification is dropped.
    if (CtwWidget* parent = GetOwnerWindow())
        parent->OnChildNotify(GetId(), code, x, y, nullptr);
}

void CtwButton::OnClick()
{
    // The owner hears of the click before the value is committed, so its handler runs ahead of
    // CommitValue.
    Notify(kNotifyClick);
    CommitValue();
}

CtvBitmapInfo* CtwButton::GetStateBitmap(unsigned /*state*/) { return nullptr; }

unsigned CtwButton::GetStateFlags()
{
    unsigned state = CtwWidget::GetStateFlags();
    if (m_check)
        state |= ClfStateChecked;
    if (HasFocus())
        state |= ClfStateDefault;
    // Dragging off the button with the mouse held shows it up, and moving back shows it down
    // again, because m_pressedByMouse stays set. A key press ignores the pointer.
    const bool down = (m_pressedByMouse && IsHovered()) || m_pressedByKey;
    state |= down ? ClfStateDown : ClfStateUp;
    return state;
}

void CtwButton::EraseButton(const CtvRect& rect, int /*kind*/) { CtwWidget::EraseBackground(rect); }

void CtwButton::PaintButton(Ctv2DDraw* draw, int kind)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    const unsigned state = GetStateFlags();
    // Kinds 0, 1 and 2 are parts painted step by step below, with the bitmap chosen by
    // GetStateBitmap; any other kind is left to the painter as a whole, with m_bitmap and the
    // caption.
    if (kind != 0 && kind != 1 && kind != 2) {
        SelectFont(draw);
        if (!(state & ClfStateEnabled) && GetText().IsEmpty()) {
            draw->SetBrush(CtvBrush(kDisabledGrey, CtvBrush::kSolid));
            draw->FillRect(r);
            return;
        }
        painter->DrawButton(draw, r, GetText(), static_cast<int>(state), kind, m_bitmap.get(), m_buttonLayout,
                            m_margin, m_flat);
        return;
    }
    // A part drawn without its caption.
    if (!GetText().IsEmpty())
        SelectFont(draw);
    if (m_drawsFace) {
        // The face is drawn with the flat argument on either way; a button that isn't flat gets
        // the hot flag added, so its face looks hot even without the pointer.
        const int faceState = static_cast<int>(m_flat ? state : state | ClfStateHot);
        painter->DrawButton(draw, r, CtvString(), faceState, kind, nullptr, m_buttonLayout, m_margin, true);
    }
    CtvBitmapInfo* bitmap = GetStateBitmap(state);
    // The bitmap's colour fills the area behind it, so this must come after the face and before
    // the content.
    if (bitmap && bitmap->GetMaskId() != -1) {
        const CtvRect inner(r.left + kPartInset, r.top + kPartInset, r.right - kPartInset, r.bottom - kPartInset);
        draw->FillSolidRect(inner, bitmap->GetColor());
    }
    painter->DrawContent(draw, kCentredLayout, r.left, r.top, r.Width(), r.Height(), 0, bitmap, CtvString());
    // A picture button that the keyboard reached shows it, as a captioned button does.
    if (state & ClfStateFocused)
        painter->DrawFocusRect(draw, r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2);
}

void CtwButton::FitToContent()
{
    if (m_bitmap)
        return;
    CtvSize text;
    MeasureText(text);
    const bool small = HasFlags(kStyleSmall);
    const int extra = ClfLookAndFeel::GetMetric(small ? kSmallTextWidthExtraMetric : kTextWidthExtraMetric);
    const int height = ClfLookAndFeel::GetMetric(small ? kSmallHeightMetric : kHeightMetric);
    // The button grows but never narrows: margin 4, text 60 and extra 10 ask for 74, yet a client
    // width of 90 stays 90. The height always follows the metric.
    const int width = std::max(m_margin + text.width + extra, GetClientSize().width);
    Resize(width, height, true);
}

void CtwButton::OnButtonDown(CtvToolEvent& /*event*/)
{
    m_pressedByMouse = true;
    Redraw(nullptr);
    Notify(kNotifyPress);
}

void CtwButton::OnRepeat(CtvToolEvent& /*event*/)
{
    // Repeats pause while the pointer is off the button, without ending the press.
    if (IsHovered())
        Notify(kNotifyRepeat);
}

void CtwButton::OnButtonUp(CtvToolEvent& /*event*/)
{
    // A release counts only after a press here or when m_armedRelease is set.
    if (!m_pressedByMouse && !m_armedRelease)
        return;
    // Cleared before the handlers run, so they already find the button released.
    m_pressedByMouse = false;
    Notify(kNotifyRelease);
    if (IsHovered())
        OnClick();
    // A handler called above may have closed the window, so the handle is tested again before
    // drawing.
    if (m_hWnd)
        Redraw(nullptr);
}

void CtwButton::OnDoubleClick(CtvToolEvent& event)
{
    // The second press of a fast pair arrives as a double click; treating it as a press lets its
    // release click too.
    if (event.GetState() & CtvToolEvent::kLeftButton)
        OnButtonDown(event);
}

void CtwButton::OnDrag(CtvToolEvent& event)
{
    const CtvPoint delta = event.GetDelta();
    Notify(kNotifyDrag, delta.x, delta.y);
    OnMove(event);
}

void CtwButton::OnKeyDown(CtvToolEvent& event)
{
    if (!event.MatchesKeyCode(kEnterKeyCode))
        return;
    m_pressedByKey = true;
    Redraw(nullptr);
    OnClick();
}

void CtwButton::OnLostFocus(CtvPane* next)
{
    // The key may be released after the focus has moved on, and the button would then stay drawn
    // down.
    m_pressedByKey = false;
    CtwWidget::OnLostFocus(next);
}

void CtwButton::OnKeyUp(CtvToolEvent& /*event*/)
{
    // Any key's release ends the pressed look; the click itself was sent on key down.
    m_pressedByKey = false;
    if (m_hWnd)
        Redraw(nullptr);
}

void CtwButton::OnMouseEnter(const CtvPoint& point)
{
    Notify(kNotifyEnter, point.x, point.y);
    InvalidateAll();
}

void CtwButton::OnMouseLeave()
{
    Notify(kNotifyLeave);
    InvalidateAll();
}
