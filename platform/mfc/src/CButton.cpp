/*
 * Passes a WM_DRAWITEM that comes back to a button on to DrawItem, which CBitmapButton answers by
 * copying one of up to four bitmaps. The up bitmap is required and stands in where a state has
 * none of its own. AutoLoad joins the steps: it subclasses the dialog control, derives the bitmap
 * names from its text, loads them and sizes the window to the up bitmap.
 */
#include "mfc/CButton.h"

#include "mfc/CStatic.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled)
{
    // An id of 0 means there is no such bitmap and becomes null for the other overload.
    return LoadBitmaps(MAKEINTRESOURCEA(up), down ? MAKEINTRESOURCEA(down) : nullptr,
                       focus ? MAKEINTRESOURCEA(focus) : nullptr, disabled ? MAKEINTRESOURCEA(disabled) : nullptr);
}

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled)
{
    // Dropped before loading, so a repeated call starts empty; if the up bitmap then fails, none
    // of the old ones is left.
    for (CBitmap* bitmap : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled})
        bitmap->DeleteObject();
    if (!up || !m_bitmap.LoadBitmap(up))
        return FALSE;
    // A missing down bitmap makes the answer FALSE, yet the up bitmap stays loaded and is drawn.
    BOOL all = TRUE;
    if (down && !m_bitmapSel.LoadBitmap(down))
        all = FALSE;
    if (focus)
        m_bitmapFocus.LoadBitmap(focus);  // optional
    if (disabled)
        m_bitmapDisabled.LoadBitmap(disabled);
    return all;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info{};
    if (m_bitmap.m_hObject && m_bitmap.GetBitmap(&info))
        SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    CString name;
    GetWindowText(name);
    if (name.IsEmpty())
        return FALSE;
    // The text "OK" asks for OKU, OKD, OKF and OKX. The first two must exist, or the answer is
    // FALSE with the control already subclassed.
    if (!LoadBitmaps(name + "U", name + "D", name + "F", name + "X"))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (!drawItem)
        return;
    CBitmap* bitmap = &m_bitmap;
    const UINT state = drawItem->itemState;
    // Pressed goes before focused and focused before disabled. A state without a bitmap falls
    // through to the next test, so a pressed, focused button lacking a down bitmap shows the focus
    // one.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
        bitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        bitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        bitmap = &m_bitmapDisabled;
    if (!bitmap->m_hObject)
        return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    const CRect r(drawItem->rcItem);
    dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that goes, so that the next drawing can select it
    // again.
    memory.SelectObject(old);
}
