/*
 * Ties a child window to a document and a frame. On creation the view joins the document named in
 * the creation context, and on destruction it leaves the frame and the document before deleting
 * itself. Painting goes to OnDraw, updates merely invalidate the window, and commands the view
 * does not handle pass on to the document.
 */
#include "mfc/CView.h"

#include "mfc/CCreateContext.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "win/WinSysColor.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView()
{
    // Covers a view that is deleted without passing through PostNcDestroy.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& create)
{
    // A class chosen by the caller stands. The system takes a colour index plus 1 in place of a
    // real background brush.
    if (!create.lpszClass)
        create.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                               reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    return TRUE;
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context)
{
    return CWnd::CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

int CView::OnCreate(LPCREATESTRUCT create)
{
    // The base goes first, so that a failed creation never reaches the document.
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The document of the context shows in the new view.
    if (auto* context = static_cast<CCreateContext*>(create->lpCreateParams); context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must not keep pointing at a view that is about to be deleted.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // Views are made by their frames with new and go with their windows.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    // Has to stay last, as no member may be touched afterwards.
    delete this;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activated, CView*)
{
    // Takes the focus only if the frame is the active window, so a view activated in the
    // background does not pull it away.
    if (activate && activated == this && m_hWnd && GetParentFrame() && ::GetActiveWindow() == GetParentFrame()->m_hWnd)
        SetFocus();
}

int CView::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message)
{
    const int result = CWnd::OnMouseActivate(topLevel, hitTest, message);
    // A click makes the view the active one of its frame.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
    return result;
}

void CView::OnPaint()
{
    PAINTSTRUCT paint;
    CDC* dc = BeginPaint(&paint);
    // The device context is valid only between BeginPaint and EndPaint, so OnDraw must not keep
    // it.
    OnDraw(dc);
    EndPaint(&paint);
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The view has the first chance, and the document is asked only if the view declines.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}
