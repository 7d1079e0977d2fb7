// A tool bar control.
#pragma once

#include "mfc/CImageList.h"
#include "mfc/CToolTipCtrl.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Drives a tool bar control through TB_ messages; buttons, states and images live in the control.
// Buttons are addressed in two ways: by position for inserting, deleting and reading them, and by
// command identifier for their states, with CommandToIndex leading from the second to the first.
// Sizes and images are best set before the buttons that use them.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        InitCommonControls();
        // Without a window there is nothing to send the next message to, so a failure ends here.
        if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, style, rect, parent, id))
            return FALSE;
        // Tells the control which layout of TBBUTTON the caller was built with; it must arrive
        // before any button is added.
        SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
        return TRUE;
    }
    int AddBitmap(int count, HBITMAP bitmap)
    {
        // A null instance makes the control take the second field as a bitmap handle instead of a
        // resource identifier. The result is the index of the first new image, or -1 on failure.
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
        return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)));
    }
    int AddBitmap(int count, UINT bitmapId);
    BOOL AddButtons(int count, const TBBUTTON* buttons)
    {
        return static_cast<BOOL>(SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL InsertButton(int index, const TBBUTTON* button)
    {
        return static_cast<BOOL>(SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    BOOL GetButton(int index, TBBUTTON* button) const
    {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    // An unknown command gives -1, which as a UINT is 0xFFFFFFFF; compare with
    // static_cast<UINT>(-1), not with < 0.
    UINT CommandToIndex(UINT command) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, command)); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // The flag travels in the low word of LPARAM, here and in the four calls below, so pass TRUE
    // or FALSE: a value such as 0x10000 would arrive as 0.
    BOOL EnableButton(int command, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, command, MAKELPARAM(enable, 0))); }
    BOOL CheckButton(int command, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, command, MAKELPARAM(check, 0))); }
    BOOL PressButton(int command, BOOL press = TRUE) { return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, command, MAKELPARAM(press, 0))); }
    BOOL HideButton(int command, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, command, MAKELPARAM(hide, 0))); }
    BOOL Indeterminate(int command, BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, command, MAKELPARAM(on, 0))); }
    BOOL IsButtonEnabled(int command) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, command)); }
    BOOL IsButtonChecked(int command) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, command)); }
    BOOL IsButtonPressed(int command) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONPRESSED, command)); }
    BOOL IsButtonHidden(int command) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, command)); }
    // Replaces the whole set of TBSTATE_ bits: TBSTATE_CHECKED alone also disables the button,
    // because TBSTATE_ENABLED is missing. To change one bit, combine it with GetState, after
    // ruling out its -1 for an unknown command.
    BOOL SetState(int command, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, command, MAKELPARAM(state, 0))); }
    int GetState(int command) const { return static_cast<int>(SendMessage(TB_GETSTATE, command)); }
    // Width goes in the low word and height in the high word: 23 x 22 is sent as 0x00160017.
    BOOL SetButtonSize(SIZE size) { return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    // Has to come before the first AddBitmap; otherwise the control cuts the strip into images of
    // its default 16 x 15.
    BOOL SetBitmapSize(SIZE size) { return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    // The tooltip control the tool bar made for itself (TBSTYLE_TOOLTIPS), as a handle.
    HWND GetToolTipsHandle() const { return reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)); }
    void SetToolTips(CToolTipCtrl* tips) { SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips ? tips->m_hWnd : nullptr)); }
    CImageList* SetImageList(CImageList* list)
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
            SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
    }
    // Sets the full set of extended styles and answers the old one; to add a style, combine it
    // with GetExtendedStyle.
    DWORD SetExtendedStyle(DWORD styles) { return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(styles))); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
};
