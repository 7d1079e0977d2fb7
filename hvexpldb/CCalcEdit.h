// A number field in which the user may type a formula: on leaving it, the host reads the text and
// writes the value back in its own form. A field stepped by a spin button keeps the selection the
// step gave it: the lock swallows the one selection request that the spin button's own focus
// handling sends afterwards.
#pragma once

#include <cstdint>

#include "mfc/CEdit.h"

class CDataExchange;

// Private messages of the number fields.
constexpr UINT kMsgIdentifyField = 1445;  // wParam 23, lParam 23: a CSpinCalcEdit answers 17
constexpr UINT kMsgSelectionLock = 1467;  // wParam 0 sets the lock, any other value clears it
constexpr WPARAM kIdentifyQuestion = 23;
constexpr LRESULT kSpinFieldAnswer = 17;

// A number field's value in the host's form (`significantDigits` and one decimal at least); text
// that does not read as a number leaves the value as it was.
void DDX_HostNumber(CDataExchange* exchange, int id, double& value, int32_t significantDigits);

class CCalcEdit : public CEdit {
    DECLARE_DYNAMIC(CCalcEdit)
public:
    CCalcEdit() = default;

    bool SelectionLocked() const { return m_selectionLock != 0; }

protected:
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnSetFocus(CWnd* oldWindow);
    afx_msg LRESULT OnSetSelection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectionLock(WPARAM wParam, LPARAM lParam);

    int m_selectionLock = 0;
    DECLARE_MESSAGE_MAP()
};
