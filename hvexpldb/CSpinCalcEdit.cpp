/*
 * Lets a spin button step the number field that is its buddy. A page passes its WM_NOTIFY to
 * StepNotification, which picks out UDN_DELTAPOS and hands the spin window and delta to StepBuddy.
 * That makes the buddy identify itself by message, then rewrites its text and selection from what
 * the host number functions return.
 */
#include "hvexpldb/CSpinCalcEdit.h"

#include "hvexpldb/HostNumbers.h"
#include "mfc/CString.h"
#include "win/WinCommonControls.h"

IMPLEMENT_DYNAMIC(CSpinCalcEdit, CCalcEdit)

BEGIN_MESSAGE_MAP(CSpinCalcEdit, CCalcEdit)
    ON_MESSAGE(kMsgIdentifyField, OnIdentify)
END_MESSAGE_MAP()

LRESULT CSpinCalcEdit::OnIdentify(WPARAM wParam, LPARAM lParam)
{
    return wParam == kIdentifyQuestion && lParam == static_cast<LPARAM>(kIdentifyQuestion) ? kSpinFieldAnswer : 0;
}

void CSpinCalcEdit::PostNcDestroy()
{
    // Nothing may touch the object after this delete, so it stays the last statement.
    if (m_deleteWithWindow)
        delete this;
}

BOOL CSpinCalcEdit::StepBuddy(HWND spin, int delta)
{
    HWND buddy = spin ? reinterpret_cast<HWND>(::SendMessageA(spin, UDM_GETBUDDY, 0, 0)) : nullptr;
    // The cast below is unchecked, so the window must first give the field's own answer.
    if (!buddy || ::SendMessageA(buddy, kMsgIdentifyField, kIdentifyQuestion, kIdentifyQuestion) != kSpinFieldAnswer)
        return FALSE;
    auto* field = static_cast<CSpinCalcEdit*>(CWnd::FromHandlePermanent(buddy));
    if (!field)
        return FALSE;
    // An up-down control whose range was never set runs from 100 down to 0, and its upper arrow
    // gives a negative delta: the arrow, not the control's range, says which way the value goes.
    int32_t lower = 0, upper = 0;
    ::SendMessageA(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    // With a range of 100 down to 0, a delta of -1 becomes 1 and the value rises.
    if (lower > upper)
        delta = -delta;
    // Just the delta's direction counts; its size is dropped and the repeat factor scales the
    // step.
    const double sign = delta > 0 ? 1.0 : -1.0;
    const double factor = HostRepeatFactor(delta > 0 ? 1 : 0);
    int start = 0, end = 0;
    field->GetSel(start, end);
    CString text;
    field->GetWindowText(text);
    const std::string current = static_cast<LPCSTR>(text);
    const double step = HostDigitStep(current, start, end) * factor * sign;
    const SteppedText stepped =
        HostChangeValue(current, start, end, field->m_minimum, field->m_maximum, step);
    field->SetWindowText(stepped.text.c_str());
    // The new text resets the selection, so it is set again here, between the paired lock messages
    // 1 and 0.
    field->SendMessage(kMsgSelectionLock, 1);
    field->SetSel(stepped.selectionStart, stepped.selectionEnd);
    field->SendMessage(EM_SCROLLCARET);
    field->SendMessage(kMsgSelectionLock, 0);
    return TRUE;
}

bool CSpinCalcEdit::StepNotification(LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != UDN_DELTAPOS)
        return false;
    *result = StepBuddy(header->hwndFrom, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
    return true;
}
