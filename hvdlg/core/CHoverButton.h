// A flat owner-drawn push button that shows its frame only while the pointer is over it: flat at
// rest, raised under the pointer, pushed while pressed, its bitmap or text shifted by a pixel
// when pressed.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CButton.h"

class HVDLG_API CHoverButton : public CButton {
public:
    CHoverButton() = default;

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    int32_t m_hover = 0;  // 1 while the pointer is over the button
    int32_t m_zeigeFokus = 0;  // draws the focus rectangle when set
    int32_t m_gedrueckt = 0;  // draws the button pushed

protected:
    void PreSubclassWindow() override;
    void ZeichneRahmen(CDC* dc, CRect& rect, UINT state);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* newWindow);
    DECLARE_MESSAGE_MAP()
};
