// A tool bar: a control bar that is a tool-bar control (a row of image buttons) whose clicks are
// commands of the frame and whose states the frame's update handlers set at idle. Its borders and
// gripper lie outside the control's client area.
#pragma once

#include <vector>

#include "mfc/CCmdUI.h"
#include "mfc/CControlBar.h"
#include "mfc/CToolBarCtrl.h"

// Button styles of CToolBar::SetButtonInfo / GetButtonStyle (the control's TBSTYLE_ bits with its
// states in the high byte).
constexpr UINT TBBS_BUTTON = 0x00;
constexpr UINT TBBS_SEPARATOR = 0x01;
constexpr UINT TBBS_CHECKBOX = 0x02;
constexpr UINT TBBS_GROUP = 0x04;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_PRESSED = 0x0200;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_INDETERMINATE = 0x1000;
constexpr UINT TBBS_HIDDEN = 0x0800;
constexpr UINT ID_SEPARATOR = 0;

// The resource type of tool bars: 16-bit version 1, button width and height, count, then each
// button's command (0: a separator).
#define RT_TOOLBAR MAKEINTRESOURCEA(241)

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                  UINT id = AFX_IDW_TOOLBAR);
    // The buttons of the TOOLBAR resource `resourceId` with the images of the bitmap of that id;
    // FALSE when either is missing or the tool bar resource is damaged.
    BOOL LoadToolBar(UINT resourceId);
    // The strip of button images (buttons of the size SetSizes gave, 16 x 15 by default).
    BOOL LoadBitmap(UINT bitmapId);
    BOOL SetBitmap(HBITMAP bitmap);
    // One button per id, images in order; ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);

    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    int GetCount() const;
    CToolBarCtrl& GetToolBarCtrl() const { return m_control; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    int HitCommandAt(CPoint point) const override;

protected:
    // Lays the buttons out in one row (horizontal) or one column and answers the size they take.
    CSize LayoutButtons(BOOL horz);
    void PostNcDestroy() override;

    // Speaks to the bar's own window as a tool-bar control; joined to no handle map, as the bar
    // is the window's object.
    mutable CToolBarCtrl m_control;
    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};
    HBITMAP m_hbmImageWell = nullptr;  // owned when loaded from a resource
    BOOL m_bLayoutHorz = TRUE;
};

// The state of one tool-bar button asked of the frame at idle.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCSTR) override {}
};
