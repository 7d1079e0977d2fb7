/*
 * Makes small popup tool windows whose captions can look active together with their owner frame.
 * SyncActivation sends WM_FLOATSTATUS to the mini frames an owner has, and OnFloatStatus redraws
 * the caption when the state changes. OnNcActivate covers the system's own activation messages,
 * and both keep the shown state in m_bActive.
 */
#include "mfc/CMiniFrameWnd.h"

#include <vector>

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

BOOL CMiniFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, title, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                             CWnd* parent, UINT)
{
    // The id parameter is unused: a popup has no child id, and the menu argument below is null.
    m_strTitle = title ? title : "";
    // A tool window of its owner frame, never a child.
    return CWnd::CreateEx(exStyle | WS_EX_TOOLWINDOW, className, title, (style & ~WS_CHILD) | WS_POPUP, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          parent ? parent->m_hWnd : nullptr, nullptr);
}

void CMiniFrameWnd::SyncActivation(CWnd* owner, BOOL active)
{
    // The windows are collected first and messaged afterwards, so handlers run outside the
    // enumeration.
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner->m_hWnd, {}};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (::GetWindow(window, GW_OWNER) == s->owner &&
                DYNAMIC_DOWNCAST(CMiniFrameWnd, CWnd::FromHandlePermanent(window)))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found)
        ::SendMessageA(window, WM_FLOATSTATUS, active ? FS_ACTIVATE : FS_DEACTIVATE, 0);
}

LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & MFS_SYNCACTIVE))
        return 0;
    // The mini frame itself may be what took the activation from its owner.
    const BOOL active = (wParam & FS_ACTIVATE) != 0 || ::GetActiveWindow() == m_hWnd;
    // Calling DefWindowProcA directly redraws the caption without going through OnNcActivate
    // again, and skipping an unchanged state avoids needless redrawing.
    if (active != m_bActive) {
        m_bActive = active;
        ::DefWindowProcA(m_hWnd, WM_NCACTIVATE, static_cast<WPARAM>(active), 0);
    }
    return 0;
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL active)
{
    // With MFS_SYNCACTIVE the caption follows the owner frame: losing the activation to the owner
    // (or gaining it from it) changes nothing.
    if (GetStyle() & MFS_SYNCACTIVE) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        const HWND activeWindow = ::GetActiveWindow();
        // When the user clicks from the mini frame into its owner, FALSE arrives here but the
        // caption stays drawn as active.
        if (!active && owner && (activeWindow == owner))
            active = TRUE;
    }
    m_bActive = active;
    return static_cast<BOOL>(::DefWindowProcA(m_hWnd, WM_NCACTIVATE, static_cast<WPARAM>(active), 0));
}
