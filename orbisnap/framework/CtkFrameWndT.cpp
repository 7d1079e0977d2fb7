/*
 * Runs a main frame around its profile, its full-screen switch and its message bar. The placement
 * is read before the window exists and written back when it is destroyed or enters full screen.
 * Switching modes stores the bar layout being left and loads the other, with m_fullScreen deciding
 * which one is current. WindowProc feeds the private handlers, and OnCmdMsg sets the order in
 * which commands find their target. The bodies are compiled here for the two frame bases named at
 * the end.
 */
#include "CtkFrameWndT.h"

#include <algorithm>
#include <string>

#include "ClfLookAndFeel.h"
#include "CtkDialog.h"
#include "CtkMouseTracker.h"
#include "CtkTranslateMenu.h"
#include "CtvLabel.h"
#include "CtvPane.h"
#include "core/CtvMessageServer.h"
#include "mfc/CMDIFrameWnd.h"
#include "mfc/CSizingControlBar.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "win/WinSystem.h"

namespace {

constexpr UINT kIdlePromptId = 57345;  // the class library's idle prompt (AFX_IDS_IDLEMESSAGE)

// A profile value that is there at all (of any number).
bool ReadProfileInt(CWinApp* app, LPCSTR section, LPCSTR entry, int& value)
{
    // Read as text first, because GetProfileInt alone can't tell a missing entry from one that
    // equals its default.
    const CString text = app->GetProfileString(section, entry, "");
    if (text.IsEmpty())
        return false;
    value = static_cast<int>(app->GetProfileInt(section, entry, 0));
    return true;
}

// A coordinate written on a screen `written` wide, on this one `now` wide. A screen size that was
// not written (or is 0) would collapse the window: the coordinate stays as it was.
int Rescale(int value, int now, int written) { return written > 0 ? ::MulDiv(value, now, written) : value; }

}  // namespace

template <class TBase>
CtkFrameWndT<TBase>::~CtkFrameWndT()
{
    // Deleting a null tracker is harmless, as when the window was never created.
    delete m_tracker;
}

template <class TBase>
BOOL CtkFrameWndT<TBase>::PreCreateWindow(CREATESTRUCTA& create)
{
    CWinApp* app = AfxGetApp();
    int status = -1, top = -1, left = -1, bottom = -1, right = -1;
    // All five values must be there; if one is missing, the requested placement stays untouched
    // and the base decides.
    if (app && ReadProfileInt(app, kFrameSection, "Status", status) && ReadProfileInt(app, kFrameSection, "Top", top) &&
        ReadProfileInt(app, kFrameSection, "Left", left) && ReadProfileInt(app, kFrameSection, "Bottom", bottom) &&
        ReadProfileInt(app, kFrameSection, "Right", right)) {
        const int screenWidth = static_cast<int>(app->GetProfileInt(kFrameSection, "ScreenCX", 0));
        const int screenHeight = static_cast<int>(app->GetProfileInt(kFrameSection, "ScreenCY", 0));
        const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
        const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
        // A left edge of 960 written on a screen 1920 wide becomes 640 on one 1280 wide.
        left = Rescale(left, cxScreen, screenWidth);
        right = Rescale(right, cxScreen, screenWidth);
        top = Rescale(top, cyScreen, screenHeight);
        bottom = Rescale(bottom, cyScreen, screenHeight);
        RECT workArea{0, 0, cxScreen, cyScreen};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
        // The application shows its main window with this command, so a frame closed maximized
        // opens maximized.
        app->m_nCmdShow = status;
        create.cx = right - left;
        create.cy = bottom - top;
        // The saved rectangle counts from the work area's corner, while a window is created in
        // screen coordinates, hence the added offset. The limit keeps the corner at least an
        // icon's size inside the right and bottom screen edges.
        create.x = std::min(left + workArea.left, cxScreen - ::GetSystemMetrics(SM_CXICON));
        create.y = std::min(top + workArea.top, cyScreen - ::GetSystemMetrics(SM_CYICON));
    }
    return TBase::PreCreateWindow(create);
}

template <class TBase>
void CtkFrameWndT<TBase>::SavePlacement()
{
    CWinApp* app = AfxGetApp();
    if (!app || !this->m_hWnd)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(this->m_hWnd, &placement))
        return;
    // The normal rectangle is stored even when the window is maximized, so restoring it later
    // still gives the former size. The screen size goes along for the rescaling in
    // PreCreateWindow.
    app->WriteProfileInt(kFrameSection, "Status", static_cast<int>(placement.showCmd));
    app->WriteProfileInt(kFrameSection, "Top", placement.rcNormalPosition.top);
    app->WriteProfileInt(kFrameSection, "Left", placement.rcNormalPosition.left);
    app->WriteProfileInt(kFrameSection, "Bottom", placement.rcNormalPosition.bottom);
    app->WriteProfileInt(kFrameSection, "Right", placement.rcNormalPosition.right);
    app->WriteProfileInt(kFrameSection, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN));
    app->WriteProfileInt(kFrameSection, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN));
}

template <class TBase>
bool CtkFrameWndT<TBase>::IsFullScreenToolBarVisible()
{
    return m_fullScreenToolBar.m_hWnd && m_fullScreenToolBar.IsVisible();
}

template <class TBase>
void CtkFrameWndT<TBase>::ToggleFullScreen()
{
    // The program may not have made the tool bar; without a window it must not be shown.
    const bool hasToolBar = m_fullScreenToolBar.m_hWnd != nullptr;
    if (m_fullScreen) {
        // The layout being left is captured before the flag flips and before any style or size
        // changes, since those would alter it.
        this->GetDockState(m_fullScreenState);
        CSizingControlBar::SaveStates(this, kFullScreenBarSection);
    } else {
        this->GetDockState(m_normalState);
        // Written now because WM_DESTROY skips it while in full screen.
        SavePlacement();
        CSizingControlBar::SaveStates(this, kNormalBarSection);
    }
    m_fullScreen = !m_fullScreen;
    ::LockWindowUpdate(::GetDesktopWindow());
    if (m_fullScreen) {
        // The caption goes first, as the rectangle below is computed from the style that remains.
        this->ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
        RECT rect{};
        ::GetWindowRect(::GetDesktopWindow(), &rect);
        ::AdjustWindowRectEx(&rect, this->GetStyle(), TRUE, this->GetExStyle());
        // Must be set before the window is resized: WM_GETMINMAXINFO reads it to permit a size
        // larger than the screen.
        m_fullScreenRect = rect;
        m_placement = WINDOWPLACEMENT{};
        m_placement.length = sizeof m_placement;
        ::GetWindowPlacement(this->m_hWnd, &m_placement);
        WINDOWPLACEMENT full = m_placement;
        // A maximized window would ignore the normal rectangle, so it is shown as normal;
        // m_placement still remembers the maximized state.
        full.showCmd = SW_SHOWNORMAL;
        full.rcNormalPosition = rect;
        ::SetWindowPlacement(this->m_hWnd, &full);
        if (hasToolBar)
            this->ShowControlBar(&m_fullScreenToolBar, TRUE, FALSE);
        this->RecalcLayout();
        CSizingControlBar::LoadStates(this, kFullScreenBarSection);
        this->SetDockState(m_fullScreenState);
        // Shown again because the docking state just restored can carry a hidden flag for this
        // bar.
        if (hasToolBar)
            this->ShowControlBar(&m_fullScreenToolBar, TRUE, FALSE);
    } else {
        // Reverse of the way in: the caption returns before the old placement is applied, and the
        // bars are restored into the final size.
        this->ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED);
        ::SetWindowPlacement(this->m_hWnd, &m_placement);
        CSizingControlBar::LoadStates(this, kNormalBarSection);
        this->SetDockState(m_normalState);
    }
    ::LockWindowUpdate(nullptr);
}

template <class TBase>
bool CtkFrameWndT<TBase>::OnFrameCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (id != kToggleFullScreen && id != kShowFullScreenToolBar)
        return false;
    // The tool bar command is enabled only in full screen, and its check mark follows the bar's
    // visibility.
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (!ui)
            return false;
        if (id == kToggleFullScreen) {
            ui->SetCheck(m_fullScreen ? 1 : 0);
        } else {
            ui->Enable(m_fullScreen ? TRUE : FALSE);
            ui->SetCheck(m_fullScreen && IsFullScreenToolBarVisible() ? 1 : 0);
        }
        return true;
    }
    if (code != CN_COMMAND)
        return false;
    if (handlerInfo)
        return true;  // asked only whether the frame carries the command out
    if (id == kToggleFullScreen)
        ToggleFullScreen();
    else if (m_fullScreenToolBar.m_hWnd)
        this->ShowControlBar(&m_fullScreenToolBar, IsFullScreenToolBarVisible() ? FALSE : TRUE, TRUE);
    return true;
}

template <class TBase>
BOOL CtkFrameWndT<TBase>::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    CView* view = this->GetActiveView();
    // Whoever handles the command first ends the search, so the view can override the frame's own
    // commands.
    if (view && view->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // A pane with the focus (a widget in a bar, say) comes before the frame.
    CWnd* focus = CWnd::GetFocus();
    // The view has already been asked and the frame's turn comes later, so neither is asked here.
    if (focus && focus != this && focus != view && dynamic_cast<CtvPane*>(focus) &&
        focus->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (OnFrameCommand(id, code, extra, handlerInfo))
        return TRUE;
    // Calls CWnd's version, not the frame base's, whose own routing would ask the view and the
    // application a second time.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

template <class TBase>
void CtkFrameWndT<TBase>::OnEnterIdle(UINT reason)
{
    // Idle inside a modal dialog: the application gets its first idle step, which also updates
    // commands. Menus go on to the prompt below.
    if (reason != MSGF_MENU) {
        if (CWinApp* app = AfxGetApp())
            app->OnIdle(0);
        return;
    }
    const UINT tracked = this->m_nIDTracking;
    // WM_ENTERIDLE keeps coming while a menu is open; the text is set only when the selected item
    // changed.
    if (tracked == this->m_nIDLastMessage)
        return;
    CString text;
    if (tracked != 0) {
        CtvString status;
        // A status text from the label comes first, then the frame's string resource. With no item
        // tracked the text stays empty and clears the bar.
        if (CtvLabel::GetStatusText(CtkCommandMessageId(static_cast<int>(tracked)), status))
            text = status.GetMultiByte();
        else
            this->GetMessageString(tracked, text);
    }
    this->SetMessageText(static_cast<LPCSTR>(text));
    // Setting a plain text resets both ids to 0, so they are put back; otherwise the next idle
    // message would set the same text again.
    this->m_nIDLastMessage = tracked;
    this->m_nIDTracking = tracked;
}

template <class TBase>
LRESULT CtkFrameWndT<TBase>::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // Only the idle prompt is replaced; other messages, and a frame without a message bar, take
    // the base's way.
    if (wParam != kIdlePromptId || !this->GetMessageBar())
        return TBase::WindowProc(WM_SETMESSAGESTRING, wParam, lParam);
    const UINT previous = this->m_nIDLastMessage;
    CtvString idle = CtvMessageServer::GetInstance()->GetMessage(kIdleMessage);
    // Sent as a text with id 0, after which the ids are set as if the prompt's own id had been
    // shown. The sender gets the id shown before.
    TBase::WindowProc(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(idle.GetMultiByte()));
    this->m_nIDLastMessage = kIdlePromptId;
    this->m_nIDTracking = kIdlePromptId;
    return static_cast<LRESULT>(previous);
}

template <class TBase>
LRESULT CtkFrameWndT<TBase>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        if (TBase::WindowProc(message, wParam, lParam) == -1)
            return -1;
        m_tracker = new CtkMouseTracker;
        // An invisible child of no size: being a descendant of the frame, it receives the idle
        // command updates that drive the tracking. Returning -1 makes the creation of the frame
        // fail.
        if (!m_tracker->CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, this->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)))) {
            delete m_tracker;
            m_tracker = nullptr;
            return -1;
        }
        return 0;
    }
    case WM_DESTROY: {
        const LRESULT result = TBase::WindowProc(message, wParam, lParam);
        // In full screen the current rectangle is the screen's and would overwrite the placement
        // saved on the way in.
        if (!m_fullScreen)
            SavePlacement();
        return result;
    }
    case WM_GETMINMAXINFO: {
        const LRESULT result = TBase::WindowProc(message, wParam, lParam);
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam); info && m_fullScreen) {
            // By default Windows limits a window to about the screen's size, which would cut off
            // the borders that must lie outside it.
            info->ptMaxSize = POINT{m_fullScreenRect.Width(), m_fullScreenRect.Height()};
            info->ptMaxTrackSize = info->ptMaxSize;
        }
        return result;
    }
    case WM_ENTERIDLE: {
        const LRESULT result = TBase::WindowProc(message, wParam, lParam);
        OnEnterIdle(static_cast<UINT>(wParam));
        return result;
    }
    case WM_SETMESSAGESTRING:
        return OnSetMessageString(wParam, lParam);
    case WM_SYSCOLORCHANGE:
        if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
            painter->OnSysColorChange();
        return TBase::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the erasing without painting, so no background flashes beneath the bars and the
        // view.
        return TRUE;
    case WM_SETCURSOR:
        // The low word is the hit-test code; when no cursor was set for it, the base chooses one.
        if (CtkDialog::SetCursorForHitTest(LOWORD(lParam)))
            return TRUE;
        break;
    default:
        break;
    }
    return TBase::WindowProc(message, wParam, lParam);
}

// Template bodies live in this file, so another frame base needs its own line here or it won't
// link.
template class CtkFrameWndT<CFrameWnd>;
template class CtkFrameWndT<CMDIFrameWnd>;
