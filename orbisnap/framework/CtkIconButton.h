// An owner-drawn button that shows one of two icons (normal, down) and lights up while the pointer
// is over it.
#pragma once

#include "mfc/CButton.h"

class CtkIconButton : public CButton {
public:
    CtkIconButton() = default;
    ~CtkIconButton() override;

    // Loads both icons of the program's resources and makes the button. False when the window
    // cannot be made; a missing icon draws nothing.
    bool Create(CWnd* parent, UINT normalIconId, UINT downIconId, const RECT& rect, UINT id);
    using CButton::Create;
    // Redraws at once when the state changes.
    void SetDown(bool down);
    bool IsDown() const { return m_down; }
    bool IsHot() const { return m_hot; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnMouseMove(WPARAM keys, POINT point);

    HICON m_normalIcon = nullptr;
    HICON m_downIcon = nullptr;
    bool m_down = false;
    bool m_hot = false;  // the pointer is over the button
};
