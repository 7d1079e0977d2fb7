// The state of one command's user interface (a menu item or a control): the command's update
// handler sets it through Enable, SetCheck, SetRadio and SetText.
#pragma once

#include "win/WinTypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

// Private messages of the class library.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;  // wParam: a string id, or lParam: the text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;  // wParam: disable commands without a handler
constexpr UINT WM_KICKIDLE = 0x036A;  // a modal loop is idle: answer nonzero for more idle time

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // Lets the command go on to the next target of the routing.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target` (and its routing) for the state; when nobody answers and
    // disableIfNoHandler, the item is disabled unless some target handles the command itself.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;  // position in m_pMenu
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;  // a control, when the item is no menu item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;
    CMenu* m_pParentMenu = nullptr;
};
