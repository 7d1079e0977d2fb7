/*
 * Runs a frame window: it creates the window and its view, arranges control bars around the pane
 * AFX_IDW_PANE_FIRST, and routes commands, prompts and tips. LoadFrame calls Create, whose window
 * creation reaches OnCreate, which makes the client view and then does the first layout. Docking,
 * floating and saved layouts work on m_listControlBars and end in RecalcLayout, at once or,
 * through m_nIdleFlags, in the next idle round. The object ends with its window, so code that may
 * destroy the window keeps to locals and handles afterwards.
 */
#include "mfc/CFrameWnd.h"

#include <algorithm>
#include <cstring>

#include "mfc/CDockBar.h"
#include "mfc/CDockState.h"
#include "mfc/CDocument.h"
#include "mfc/CMiniDockFrameWnd.h"
#include "mfc/CStatusBar.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"

namespace {

// The dock bars EnableDocking makes, in the order they take the frame's edges: the top and bottom
// ones run the whole width, the side ones fit between them.
struct DockBarPlace {
    UINT id;
    DWORD style;
};
constexpr DockBarPlace kDockBars[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

constexpr const char* kIdlePrompt = "Ready";  // when the program has no string of its own

CMiniDockFrameWnd* FloatingFrameOf(const CControlBar* bar)
{
    // The dock bar pointer is followed without a test of its own, so this relies on IsFloating
    // being true only for a bar that sits in a dock bar.
    if (!bar->IsFloating())
        return nullptr;
    return DYNAMIC_DOWNCAST(CMiniDockFrameWnd, bar->m_pDockBar->GetParent());
}

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd)
        return nullptr;
    // The walk starts at the parent, so a frame asked for its parent frame does not get itself.
    for (CWnd* window = GetParent(); window; window = window->GetParent()) {
        if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, window)) {
            // A bar floating in a small frame belongs to the frame that owns it.
            if (auto* floating = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, frame))
                if (CWnd* owner = floating->GetOwner(); owner && owner != floating)
                    if (auto* ownerFrame = DYNAMIC_DOWNCAST(CFrameWnd, owner))
                        return ownerFrame;
            return frame;
        }
    }
    return nullptr;
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& create)
{
    // A class chosen by the caller or a derived class is left alone. Windows takes a system colour
    // as a class brush when 1 is added to its index, which keeps index 0 apart from a null brush.
    if (!create.lpszClass)
        create.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                               reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR menuName,
                       DWORD exStyle, CCreateContext* context)
{
    HMENU menu = menuName ? ::LoadMenuA(AfxGetResourceHandle(), menuName) : nullptr;
    m_strTitle = title ? title : "";
    m_pCreateContext = context;
    // CW_USEDEFAULT in left alone makes all four values default. The width cannot be computed for
    // rectDefault: its right is 0 and CW_USEDEFAULT is the lowest int, so the subtraction would
    // overflow.
    const bool chosen = rect.left == CW_USEDEFAULT;
    const int x = chosen ? CW_USEDEFAULT : rect.left;
    const int y = chosen ? CW_USEDEFAULT : rect.top;
    const int width = chosen ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = chosen ? CW_USEDEFAULT : rect.bottom - rect.top;
    // On failure the object is gone (PostNcDestroy): only locals are touched after it.
    if (!CreateEx(exStyle, className, title, style & ~WS_CHILD, x, y, width, height,
                  parent ? parent->m_hWnd : nullptr, menu, context)) {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    // The context is wanted only while the window is being created; clearing the member keeps it
    // from outliving the caller's object.
    m_pCreateContext = nullptr;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // One resource id names the title string, the menu and the icon. The string may hold several
    // parts split by line breaks, and only the first is the title.
    m_nIDHelp = resourceId;
    CString title;
    if (title.LoadString(resourceId)) {
        const int end = title.Find('\n');
        if (end >= 0)
            title = title.Left(end);
    }
    HINSTANCE module = AfxGetResourceHandle();
    LPCSTR name = MAKEINTRESOURCEA(resourceId);
    // The menu is looked up first, so that a program without one gets a frame with no menu instead
    // of a failed load.
    const bool hasMenu = ::FindResourceA(module, name, RT_MENU) != nullptr;
    if (!Create(nullptr, title, style, rectDefault, parent, hasMenu ? name : nullptr, 0, context))
        return FALSE;
    if (::FindResourceA(module, name, RT_GROUP_ICON))
        SetIcon(::LoadIconA(module, name), TRUE);
    // With a context the initial update is left to the caller, who can run InitialUpdateFrame once
    // the document is ready; without one the views are told here.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The context given to CreateEx arrives as the creation parameter, and is null for a plain
    // frame. The client view is made before RecalcLayout, so that the layout has a pane to size.
    // Returning -1 makes the window creation fail.
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    if (!OnCreateClient(create, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    // A frame without a view class is valid: it succeeds and simply has no pane.
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    // The class is checked before an object is made, because the cast below does no check of its
    // own. The view starts with an empty rectangle and gets its size from the layout that OnCreate
    // runs next.
    if (!context || !context->m_pNewViewClass || !context->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return nullptr;
    auto* view = static_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    // A view that fails deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    CView* view = GetActiveView();
    if (!view)
        view = DYNAMIC_DOWNCAST(CView, GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    // The view becomes active without being told, because OnActivateView must not reach it before
    // its initial update. When the frame is made visible, the call further down tells it.
    if (view)
        SetActiveView(view, FALSE);
    if (document) {
        // A document can have views in several frames, so only those whose parent frame is this
        // one get their initial update. GetNextView moves the position on before the view is
        // called.
        for (POSITION p = document->GetFirstViewPosition(); p;) {
            CView* each = document->GetNextView(p);
            if (each->GetParentFrame() == this)
                each->OnInitialUpdate();
        }
    } else {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    }
    if (makeVisible) {
        if (view)
            view->OnActivateView(TRUE, view, view);
        OnUpdateFrameTitle(TRUE);
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle)
        return;
    // With the title "App" and a document called "Notes", FWS_PREFIXTITLE gives "Notes - App" and
    // its absence gives "App - Notes". With no document, or an untitled one, the text is "App"
    // alone.
    CString text = m_strTitle;
    if (CDocument* document = GetActiveDocument(); document && !document->GetTitle().IsEmpty()) {
        text = (GetStyle() & FWS_PREFIXTITLE) ? document->GetTitle() + " - " + m_strTitle
                                               : m_strTitle + " - " + document->GetTitle();
    }
    CString current;
    GetWindowText(current);
    // Setting the same text again would redraw the caption for nothing.
    if (current != text)
        SetWindowText(text);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    // This layout also answers any delayed request, so the flags go and the next idle round does
    // not repeat it. The id range 0 to 0xFFFF takes in all child ids, and the pane gets the space
    // the bars leave.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::DelayRecalcLayout(BOOL notify) { m_nIdleFlags |= idleLayout | (notify ? static_cast<UINT>(idleNotify) : 0u); }

void CFrameWnd::OnSize(UINT type, int, int)
{
    Default();
    // A minimized frame has no useful client area, so the bars and the view keep their last
    // arrangement until it is restored.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar is listed once however often it is added; docking relies on this, since it adds the
    // bar on each call.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                            m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    // The dock bar inside a small floating frame is passed over, so that a search by id finds the
    // frame's own edge bars. A bar without a window is never found.
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id && !(bar->IsDockBar() && bar->IsFloating()))
            return bar;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    for (const DockBarPlace& place : kDockBars) {
        // Sides not asked for are skipped, and so are those that already have a dock bar, which
        // lets a program call this more than once with different sides.
        if (!(dockStyle & place.style & CBRS_ALIGN_ANY) || GetControlBar(place.id))
            continue;
        auto* dockBar = new CDockBar;
        dockBar->m_bAutoDelete = TRUE;
        if (!dockBar->Create(this, WS_CHILD | WS_VISIBLE | place.style, place.id))
            delete dockBar;
    }
}

CDockBar* CFrameWnd::DockBarFor(const CControlBar* bar, UINT dockBarId) const
{
    if (dockBarId)
        return DYNAMIC_DOWNCAST(CDockBar, GetControlBar(dockBarId));
    // With no id, the first side in table order that the bar allows and the frame has is taken: a
    // bar that may go top or left lands at the top, or at the left if only that dock bar exists.
    for (const DockBarPlace& place : kDockBars)
        if (bar->m_dwDockStyle & place.style & CBRS_ALIGN_ANY)
            if (auto* dockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(place.id)))
                return dockBar;
    return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    if (CDockBar* dockBar = bar ? DockBarFor(bar, dockBarId) : nullptr)
        DockControlBar(bar, dockBar, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, LPCRECT rect)
{
    if (!bar || !bar->m_hWnd || !dockBar)
        return;
    // The bar moves first, since only then can the small frame it left count as empty and be
    // destroyed. The layout comes last and sees the final set of bars.
    dockBar->DockControlBar(bar, rect);
    bar->m_pDockSite = this;
    bar->SetOwner(this);
    AddControlBar(bar);
    DestroyEmptyFloatingFrames();
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style)
{
    if (!bar || !bar->m_hWnd)
        return;
    // A bar that already floats keeps its small frame and is only moved; a docked one gets a new
    // frame, whose dock bar takes it over.
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    if (!floating) {
        floating = new CMiniDockFrameWnd;
        if (!floating->Create(this, style & CBRS_ALIGN_ANY))
            return;  // the object went with its window
        floating->m_wndDockBar.AppendControlBar(bar, TRUE);
        bar->m_pDockSite = this;
        AddControlBar(bar);
    }
    floating->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floating->RecalcLayout();
    // A hidden bar must not bring up an empty-looking small frame, so the frame is shown only with
    // a visible bar. SW_SHOWNA leaves the activation where it was.
    if (bar->GetStyle() & WS_VISIBLE)
        floating->ShowWindow(SW_SHOWNA);
    DestroyEmptyFloatingFrames();
    RecalcLayout();
}

void CFrameWnd::DestroyEmptyFloatingFrames()
{
    // Small frames whose dock bar lost its last bar go; they are owned windows of this frame.
    struct Search {
        CFrameWnd* owner;
        std::vector<HWND> empty;
    } search{this, {}};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            // EnumWindows also lists windows of other programs. Only those with a permanent
            // wrapper of the right class, owned by this frame and with no bar left, are taken.
            auto* s = reinterpret_cast<Search*>(param);
            if (auto* floating = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CWnd::FromHandlePermanent(window)))
                if (floating->GetOwner() == s->owner && floating->m_wndDockBar.GetDockedCount() == 0)
                    s->empty.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // The windows are destroyed after the enumeration, so that the list is not changed while
    // Windows walks it. IsWindow skips one that went away with an earlier one.
    for (HWND window : search.empty)
        if (::IsWindow(window))
            ::DestroyWindow(window);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd)
        return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
        // The count is taken after the bar itself was shown or hidden. A small frame with two bars
        // stays up when one is hidden and goes when the second is hidden too.
        const BOOL any = floating->m_wndDockBar.GetDockedVisibleCount() > 0;
        floating->ShowWindow(any ? SW_SHOWNA : SW_HIDE);
        if (any)
            floating->RecalcLayout();
    }
    // A delayed layout lets several bars change and be laid out once, in the next idle round.
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* state)
{
    // The menu command and the bar share one id, so the same number finds the bar here and in
    // OnBarCheck. Without such a bar the item is greyed.
    CControlBar* bar = GetControlBar(state->m_nID);
    state->Enable(bar != nullptr);
    if (bar)
        state->SetCheck(bar->IsVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar* bar = GetControlBar(id);
    // FALSE means the command was not handled here, so the routing goes on to other targets.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (CControlBar* bar : m_listControlBars) {
        const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
        // Bars without a window or an id cannot be found again when the layout is loaded. The dock
        // bar of a small frame is left out too, because FloatControlBar makes a new one.
        if (!bar->m_hWnd || id == 0 || (bar->IsDockBar() && bar->IsFloating()))
            continue;
        auto* info = new CControlBarInfo;
        info->m_nBarID = id;
        info->m_bVisible = bar->IsVisible();
        info->m_bFloating = bar->IsFloating();
        info->m_bHorz = bar->IsHorz();
        info->m_bDockBar = bar->IsDockBar();
        info->m_nMRUWidth = bar->m_nMRUWidth;
        // A position is stored only for a floating bar, taken from the screen rectangle of its
        // small frame.
        if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
            CRect placed;
            floating->GetWindowRect(&placed);
            info->m_pointPos = placed.TopLeft();
        }
        if (auto* dockBar = DYNAMIC_DOWNCAST(CDockBar, bar)) {
            for (CControlBar* docked : dockBar->m_arrBars) {
                const UINT dockedId = docked ? static_cast<UINT>(docked->GetDlgCtrlID()) : 0;
                // A null entry separates rows and is stored as 0. A bar whose own id is 0 is
                // dropped, or it would be read back as a separator. Two rows with bars 10 and 11
                // are stored as 10, 0, 11.
                if (!docked || dockedId != 0)
                    info->m_arrBarID.push_back(dockedId);
            }
        }
        state.m_arrBarInfo.push_back(info);
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    // A layout that does not fit this frame's bars is not applied at all: the bars stay as the
    // program placed them.
    std::vector<UINT> seen;
    // The checks run over the whole state before any bar is touched. seen holds the ids that have
    // an entry, docked those placed in some dock bar.
    std::vector<UINT> docked;
    for (const CControlBarInfo* info : state.m_arrBarInfo) {
        CControlBar* bar = GetControlBar(info->m_nBarID);
        // An unknown id, a dock bar where a plain bar is expected or the reverse, or a second
        // entry for the same id rejects the whole layout.
        if (!bar || bar->IsDockBar() != info->m_bDockBar ||
            std::find(seen.begin(), seen.end(), info->m_nBarID) != seen.end())
            return;
        seen.push_back(info->m_nBarID);
        for (UINT id : info->m_arrBarID) {
            if (id == 0)
                continue;
            CControlBar* each = GetControlBar(id);
            // A plain bar may stand in one dock bar only, and only once. Zeros were passed over
            // above, as they may repeat.
            if (!each || each->IsDockBar() || std::find(docked.begin(), docked.end(), id) != docked.end())
                return;
            docked.push_back(id);
        }
    }
    // A bar cannot be floating and docked at once. This needs a pass of its own, because a dock
    // bar's entry may come after that of the bar it holds.
    for (const CControlBarInfo* info : state.m_arrBarInfo)
        if (info->m_bFloating && std::find(docked.begin(), docked.end(), info->m_nBarID) != docked.end())
            return;

    // Docked bars are placed first, dock bar by dock bar, with 0 turned back into a null
    // separator. The next loop then floats the others and sets widths and visibility.
    for (const CControlBarInfo* info : state.m_arrBarInfo) {
        auto* dockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(info->m_nBarID));
        if (!dockBar)
            continue;
        std::vector<CControlBar*> rows;
        for (UINT id : info->m_arrBarID)
            rows.push_back(id ? GetControlBar(id) : nullptr);
        dockBar->ArrangeBars(rows);
        for (CControlBar* bar : rows)
            if (bar)
                bar->m_pDockSite = this;
    }
    for (const CControlBarInfo* info : state.m_arrBarInfo) {
        // The result is used without a null test because the first pass found a bar for each id in
        // the state.
        CControlBar* bar = GetControlBar(info->m_nBarID);
        if (bar->IsDockBar())
            continue;
        // The width is set before the bar floats, so it is in place when the small frame is laid
        // out.
        bar->m_nMRUWidth = info->m_nMRUWidth;
        if (info->m_bFloating)
            FloatControlBar(bar, info->m_pointPos, info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        // The delayed form is enough here, since the layout at the end covers all bars.
        ShowControlBar(bar, info->m_bVisible, TRUE);
    }
    // Bars that floated before and are docked now have left their small frames empty.
    DestroyEmptyFloatingFrames();
    RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCSTR profileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(profileName);
}

void CFrameWnd::LoadBarState(LPCSTR profileName)
{
    CDockState state;
    // If nothing usable is stored, the bars stay as they are.
    if (state.LoadState(profileName))
        SetDockState(state);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    // The member changes before either view is told, so a handler that asks for the active view
    // gets the new one. The old view hears of it first, then the new one. Setting the view that is
    // already active does nothing.
    m_pViewActive = view;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    if (notify && view)
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// SendMessage returns only when the text has been handled, so the pointer need not stay valid
// afterwards. The id sent along is 0, which OnSetMessageString records as the last message.
void CFrameWnd::SetMessageText(LPCSTR text) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text)); }

void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, id); }

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    message.Empty();
    CString text;
    // The part before the line break is the prompt; what follows is the tip that OnToolTipText
    // uses. A missing string leaves the message empty, except for the idle message, which falls
    // back to kIdlePrompt.
    if (text.LoadString(id)) {
        const int end = text.Find('\n');
        message = end >= 0 ? text.Left(end) : text;
    } else if (id == AFX_IDS_IDLEMESSAGE) {
        message = kIdlePrompt;
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT previous = m_nIDLastMessage;
    const UINT id = static_cast<UINT>(wParam);
    if (CWnd* bar = GetMessageBar()) {
        CString text;
        // A given text wins over the id. With neither, the empty text clears the bar.
        if (lParam)
            text = reinterpret_cast<LPCSTR>(lParam);
        else if (id)
            GetMessageString(id, text);
        if (auto* status = DYNAMIC_DOWNCAST(CStatusBar, bar))
            status->SetPaneText(0, text);
        else
            bar->SetWindowText(text);
    }
    // The ids are recorded even when there is no message bar, and the previous one goes back to
    // the sender, who can use it to restore the earlier prompt.
    m_nIDLastMessage = id;
    m_nIDTracking = id;
    return static_cast<LRESULT>(previous);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // RecalcLayout clears these flags itself, but its argument is worked out before the call, so
    // the notify flag is still read correctly.
    if (m_nIdleFlags & idleLayout)
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    m_nIdleFlags = 0;
    // The floating bars' small frames are windows of their own: they hear the round from here.
    std::vector<HWND> floating;
    // Several bars can share one small frame, so each handle is kept once and the frame hears a
    // single round.
    for (CControlBar* bar : m_listControlBars)
        if (CMiniDockFrameWnd* frame = FloatingFrameOf(bar))
            if (std::find(floating.begin(), floating.end(), frame->m_hWnd) == floating.end())
                floating.push_back(frame->m_hWnd);
    for (HWND window : floating) {
        // This skips hidden frames, and also a handle whose window was destroyed during an earlier
        // frame's round.
        if (!::IsWindowVisible(window))
            continue;
        CWnd* frame = CWnd::FromHandlePermanent(window);
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    }
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The active view (and through it its document), the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The base class goes first, so tip text is supplied here only when nothing else handled the
    // notification.
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXTA)
        return OnToolTipText(header, result);
    return FALSE;
}

BOOL CFrameWnd::OnToolTipText(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    UINT_PTR id = header->idFrom;
    // With TTF_IDISHWND, idFrom holds the tool's window handle instead of an id, and the id is
    // read from that window.
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    // String ids have 16 bits, and 0 means the tool has no id to look up.
    if (id == 0 || id > 0xFFFF)
        return FALSE;
    // "Prompt for the message bar\nTip": the tip is what follows the line break.
    CString full;
    if (!full.LoadString(static_cast<UINT>(id)))
        return FALSE;
    const int lineEnd = full.Find('\n');
    // "Open a file\nOpen" gives the tip "Open". A string without a line break gives an empty tip,
    // yet the request still counts as handled.
    const CString tip = lineEnd >= 0 ? full.Mid(lineEnd + 1) : CString();
    // The text goes into the buffer inside the notification because tip is gone on return. The
    // buffer has 80 bytes, so at most 79 characters are copied and the terminator always fits.
    const size_t length = std::min<size_t>(static_cast<size_t>(tip.GetLength()), sizeof info->szText - 1);
    std::memcpy(info->szText, static_cast<LPCSTR>(tip), length);
    info->szText[length] = '\0';
    info->lpszText = info->szText;
    if (result)
        *result = 0;
    return TRUE;
}

BOOL CFrameWnd::OnNcActivate(BOOL active)
{
    const BOOL result = static_cast<BOOL>(Default());
    CMiniFrameWnd::SyncActivation(this, active);
    return result;
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The view covers the client area; without one, the application's work space shows.
    if (GetDescendantWindow(AFX_IDW_PANE_FIRST, FALSE))
        return TRUE;
    // TRUE in both cases tells Windows that the background needs no further erasing.
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    return TRUE;
}

void CFrameWnd::OnClose()
{
    // Closing the documents may take this frame with them: only the handle is used after it.
    const HWND self = m_hWnd;
    CWinApp* app = AfxGetApp();
    // Only the main window takes the documents with it; another frame just destroys itself.
    // IsWindow then covers the case where closing the last document has already destroyed this
    // window.
    if (app && app->m_pMainWnd == this)
        app->CloseAllDocuments(FALSE);
    if (::IsWindow(self))
        ::DestroyWindow(self);
}

void CFrameWnd::OnDestroy()
{
    // The floating bars' frames go with this one.
    std::vector<HWND> floating;
    // Handles are gathered before anything is destroyed, since destroying a small frame can take
    // bars with it and change the list being walked.
    for (CControlBar* bar : m_listControlBars)
        if (CMiniDockFrameWnd* frame = FloatingFrameOf(bar))
            if (std::find(floating.begin(), floating.end(), frame->m_hWnd) == floating.end())
                floating.push_back(frame->m_hWnd);
    for (HWND window : floating)
        if (::IsWindow(window))
            ::DestroyWindow(window);
    // Windows sends this message before the child windows go, so the pointer is dropped while the
    // view still exists.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The application must not keep a pointer to an object about to be deleted. Losing the
        // main window also ends the message loop.
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy()
{
    // The bars left in the list are members of this object or went with their windows.
    m_listControlBars.clear();
    // The frame must therefore come from new, and nothing may use the object once its window is
    // gone.
    delete this;
}
