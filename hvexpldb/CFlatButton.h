// A flat owner-drawn button: only a frame in the button-face colour until the mouse is over it,
// then a raised frame; pressed or latched it is drawn pushed. Made by subclassing an existing
// button; a latchable (check-box) button can be held pressed with Latch.
#pragma once

#include "mfc/CButton.h"

class CFlatButton : public CButton {
    DECLARE_DYNAMIC(CFlatButton)
public:
    CFlatButton() = default;

    // Holds the button drawn pressed (nonzero) or lets it go; ignored by buttons that are not latchable.
    void Latch(int on);
    bool Hot() const { return m_hot != 0; }
    bool Latched() const { return m_latched != 0; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    int m_focusRectangle = 0;  // a focused button draws its focus rectangle only when set

protected:
    void PreSubclassWindow() override;
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* newWindow);

    int m_latchable = 0;  // style bit 0x2 before subclassing: a check-box kind
    int m_hot = 0;
    int m_latched = 0;
    DECLARE_MESSAGE_MAP()
};
