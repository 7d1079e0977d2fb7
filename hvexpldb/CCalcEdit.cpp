/*
 * Makes an edit control suited to numbers: leaving it rewrites the text through the host
 * conversions, and entering it places the caret. A one-shot lock, set by message, can swallow the
 * next selection change. DDX_HostNumber offers dialogs the same conversions for a double.
 */
#include "hvexpldb/CCalcEdit.h"

#include <optional>

#include "hvexpldb/HostNumbers.h"
#include "mfc/CDataExchange.h"
#include "mfc/CString.h"

IMPLEMENT_DYNAMIC(CCalcEdit, CEdit)

BEGIN_MESSAGE_MAP(CCalcEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_MESSAGE(EM_SETSEL, OnSetSelection)
    ON_MESSAGE(kMsgSelectionLock, OnSelectionLock)
END_MESSAGE_MAP()

void CCalcEdit::OnKillFocus(CWnd*)
{
    CString text;
    GetWindowText(text);
    // Text that does not parse stays as typed.
    if (const std::optional<double> value = HostStringToDouble(static_cast<LPCSTR>(text))) {
        const std::string written = HostDoubleToString(*value, 7, 1);
        if (!written.empty())
            SetWindowText(written.c_str());
    }
    Default();
    m_selectionLock = 0;
}

void CCalcEdit::OnSetFocus(CWnd*)
{
    Default();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start != 0 || end != 0)
        return;
    // A field entered with nothing selected puts the caret where a person changes a number.
    CString text;
    GetWindowText(text);
    const std::string plain = static_cast<LPCSTR>(text);
    const size_t point = plain.find('.');
    // "12.5" gives caret 2, just before the point; "125" gives 3, the end.
    const int caret = static_cast<int>(point == std::string::npos ? plain.size() : point);
    // SetSel sends EM_SETSEL, which OnSetSelection would swallow if the lock were still set.
    m_selectionLock = 0;
    SetSel(caret, caret);
    SendMessage(EM_SCROLLCARET);
}

LRESULT CCalcEdit::OnSetSelection(WPARAM, LPARAM)
{
    if (m_selectionLock) {
        m_selectionLock = 0;
        return 0;
    }
    return Default();
}

LRESULT CCalcEdit::OnSelectionLock(WPARAM wParam, LPARAM)
{
    // A zero wParam sets the lock, any other value clears it.
    m_selectionLock = wParam == 0 ? 1 : 0;
    return 0;
}

void DDX_HostNumber(CDataExchange* exchange, int id, double& value, int32_t significantDigits)
{
    HWND field = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        char text[64] = "";
        ::GetWindowTextA(field, text, sizeof text);
        // Text that does not parse leaves value unchanged and does not fail the exchange.
        if (const std::optional<double> read = HostStringToDouble(text))
            value = *read;
    } else {
        ::SetWindowTextA(field, HostDoubleToString(value, significantDigits, 1).c_str());
    }
}
