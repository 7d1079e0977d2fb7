// The borderless mini frame that shows a widget for a while next to an anchor widget: a combo
// box's list, a multi-choice button's choices. It closes when it loses the activation and on
// Escape, and gives the widget back to its previous parent, hidden.
#pragma once

#include "framework/CtkPopupWindow_Itf.h"
#include "mfc/CMiniFrameWnd.h"

class CtwWidget;

// The object lives from Open until its window is destroyed, then deletes itself; when Open answers
// false it is gone already.
class CtwPopup : public CMiniFrameWnd, public CtkPopupWindow_Itf {
    DECLARE_DYNAMIC(CtwPopup)
public:
    static constexpr DWORD kWindowStyle = 0x80000100;  // WS_POPUP | MFS_SYNCACTIVE

    CtwPopup() = default;

    // 0 below the anchor, 1 to its right, 4 beside when the anchor's parent widget is taller than
    // wide and below otherwise.
    void SetPlacement(int placement) { m_placement = placement; }
    int GetPlacement() const { return m_placement; }
    // The widget's layout first fits it to its children stacked vertically.
    void SetFitToLayout(bool fit) { m_fitToLayout = fit; }

    // Moves the widget into the pop-up placed by the anchor and the screen, and shows both. False
    // (the pop-up gone) for no widget or a window that cannot be made.
    bool Open(CtwWidget* widget, CtwWidget* anchor);
    // Hides the widget, gives it back to its previous parent and destroys the pop-up; nothing when
    // closed already or when the widget's window is gone.
    void Close();

    CtwWidget* GetWidget() const { return m_widget; }
    // The widget's own parent, whose pop-up this is.
    HWND GetPopupOwner() const override { return m_previousParent; }
    bool IsClosed() const { return m_closed; }

    // Where a pop-up of size (w, h) stands next to the anchor rectangle (screen coordinates) with
    // the resolved placement (0 or 1) on a screen of that size.
    static POINT Place(const RECT& anchor, int placement, int width, int height, int screenWidth, int screenHeight);

    // Escape closes the pop-up and goes no further.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // A pop-up destroyed from outside (its frame going) still gives the widget back first.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CloseFromWidget();

    CtwWidget* m_widget = nullptr;
    bool m_closed = false;
    int m_placement = 0;
    bool m_fitToLayout = false;
    HWND m_previousParent = nullptr;
};
