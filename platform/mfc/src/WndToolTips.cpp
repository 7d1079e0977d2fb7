// The tooltips of class-library windows: one tooltip control per thread serves every window that
// enabled them; the tool under the pointer is found by OnToolHitTest and given to it on the fly.
#include <cstring>

#include "ToolTips.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"
#include "win/WinResource.h"

namespace {

struct ThreadToolTip {
    HWND tooltip = nullptr;
    HWND owner = nullptr;  // the window whose tool is current
    INT_PTR hit = -1;
    TTTOOLINFOA tool{};
};

thread_local ThreadToolTip t_tips;

HWND ToolTipWindow()
{
    if (!t_tips.tooltip || !::IsWindow(t_tips.tooltip)) {
        InitCommonControls();
        t_tips = ThreadToolTip{};
        t_tips.tooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                           0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    return t_tips.tooltip;
}

void DropCurrentTool()
{
    if (t_tips.hit != -1 && t_tips.tooltip && ::IsWindow(t_tips.tooltip))
        ::SendMessageA(t_tips.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&t_tips.tool));
    t_tips.hit = -1;
    t_tips.owner = nullptr;
    t_tips.tool = TTTOOLINFOA{};
}

bool IsMouseMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN || message == WM_MBUTTONUP;
}

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable)
{
    if (!enable) {
        if (t_tips.owner == m_hWnd)
            DropCurrentTool();
        m_nFlags &= ~WF_TOOLTIPS;
        return TRUE;
    }
    if (!ToolTipWindow())
        return FALSE;
    m_nFlags |= WF_TOOLTIPS;
    return TRUE;
}

void CWnd::CancelToolTips(BOOL)
{
    if (t_tips.tooltip && ::IsWindow(t_tips.tooltip))
        ::SendMessageA(t_tips.tooltip, TTM_POP, 0, 0);
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TTTOOLINFOA* info) const
{
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd)
        return -1;
    const int id = ::GetDlgCtrlID(child);
    if (id == 0 || id == -1)
        return -1;  // a window without an id has nothing to say
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(child);
        info->uFlags |= TTF_IDISHWND;
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return id;
}

void CWnd::FilterToolTipMessage(MSG* message)
{
    if (!(m_nFlags & WF_TOOLTIPS) || !message || !IsMouseMessage(message->message) || !m_hWnd)
        return;
    if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))
        return;
    HWND tooltip = ToolTipWindow();
    if (!tooltip)
        return;
    POINT point{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    ::MapWindowPoints(message->hwnd, m_hWnd, &point, 1);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    const INT_PTR hit = OnToolHitTest(CPoint(point), &tool);
    if (hit != t_tips.hit || t_tips.owner != m_hWnd) {
        DropCurrentTool();
        if (hit != -1) {
            if (!tool.hwnd)
                tool.hwnd = m_hWnd;
            ::SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
            t_tips.hit = hit;
            t_tips.owner = m_hWnd;
            t_tips.tool = tool;
        }
    }
    // A tool that is a window hears the message as it came; a part of this window in its coordinates.
    MSG relayed = *message;
    if (!(tool.uFlags & TTF_IDISHWND)) {
        relayed.hwnd = m_hWnd;
        relayed.lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    }
    ::SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

namespace mfc::detail {

// The text of a tool nobody gave a text for: the string of its id.
bool DefaultToolTipText(NMHDR* header)
{
    if (!header || header->code != TTN_NEEDTEXTA || header->hwndFrom != t_tips.tooltip)
        return false;
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    if ((info->lpszText && info->lpszText != info->szText) || info->szText[0])
        return false;  // answered already
    const UINT id = (info->uFlags & TTF_IDISHWND)
                        ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)))
                        : static_cast<UINT>(header->idFrom);
    CString text;
    if (!id || !text.LoadString(id))
        return false;
    const int newline = text.Find('\n');
    const CString tip = newline >= 0 ? text.Mid(newline + 1) : text;
    std::strncpy(info->szText, tip, sizeof info->szText - 1);
    info->szText[sizeof info->szText - 1] = '\0';
    info->lpszText = info->szText;
    return true;
}

}  // namespace mfc::detail
