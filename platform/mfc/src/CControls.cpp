// CEdit, CListBox, CComboBox and CScrollBar.
#include <algorithm>
#include <cstring>

#include "mfc/CComboBox.h"
#include "mfc/CEdit.h"
#include "mfc/CListBox.h"
#include "mfc/CScrollBar.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Owner drawing of a list's or combo box's items goes to the control's own operations.
template <class Control>
BOOL OwnerNotify(Control& control, UINT message, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM: control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    // The caller needs the comparison result itself as the answer; the other messages just answer
    // TRUE.
    case WM_COMPAREITEM: {
        const int order = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (result)
            *result = order;
        return TRUE;
    }
    case WM_DELETEITEM: control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    // FALSE lets OnChildNotify pass the message on to CWnd.
    default: return FALSE;
    }
    if (result)
        *result = TRUE;
    return TRUE;
}

}  // namespace

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    // The positions come back through pointers because the message's return value has only 16 bits
    // for each.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // By the rules of EM_SETSEL, 0 and -1 select the whole text.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // Setting the selection does not scroll the control, so the caret is brought into view
    // separately.
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

int CEdit::GetLine(int line, LPSTR buffer, int maxLength) const
{
    // EM_GETLINE reads the buffer's size from its first WORD, so fewer than two bytes cannot even
    // hold the request.
    if (!buffer || maxLength < 2)
        return 0;
    const WORD room = static_cast<WORD>(std::min(maxLength, 0xFFFF));
    std::memcpy(buffer, &room, sizeof room);
    // The control adds no terminating null; callers must go by the returned count.
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

void CListBox::GetText(int index, CString& text) const
{
    // A bad index gives LB_ERR, which is negative, and the caller's string is emptied instead of
    // keeping old text.
    const int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetText(index, text.GetBuffer(length));
    text.ReleaseBuffer(length);
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const
{
    // The low word is the nearest item's index; the high word is nonzero when the point lies
    // outside the client area.
    const DWORD answer = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    outside = HIWORD(answer);
    return LOWORD(answer);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerNotify(*this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    // Works like CListBox::GetText: a negative length means a bad index and empties the string.
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBuffer(length));
    text.ReleaseBuffer(length);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerNotify(*this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
