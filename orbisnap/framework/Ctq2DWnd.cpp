#include "Ctq2DWnd.h"

#include <algorithm>

#include "ClfLookAndFeel.h"
#include "CtvTool.h"
#include "mfc/CPaintDC.h"

BEGIN_MESSAGE_MAP(Ctq2DWnd, CtqWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

Ctq2DWnd::Ctq2DWnd() = default;

Ctq2DWnd::~Ctq2DWnd()
{
    // The window must go while the area can still take its last messages.
    if (m_hWnd)
        DestroyWindow();
    Shutdown();
}

void Ctq2DWnd::SetDC(CDC* dc)
{
    Ctq2DDisplay::SetDC(dc);
    if (!dc)
        return;
    const CtvPoint scroll = GetScrollPosition();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(-scroll.x, -scroll.y);
    ::SetBrushOrgEx(dc->m_hDC, -scroll.x, -scroll.y, nullptr);
}

BOOL Ctq2DWnd::DestroyWindow()
{
    OnDestroyWindow();
    return CWnd::DestroyWindow();
}

int Ctq2DWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    OnBeforeCreate();
    if (!Initialize(this))
        return -1;
    OnCreate();
    return 0;
}

void Ctq2DWnd::OnDestroy()
{
    CWnd::OnDestroy();
    Shutdown();
}

BOOL Ctq2DWnd::OnEraseBkgnd(CDC* /*dc*/) { return FALSE; }  // the paint erases

void Ctq2DWnd::OnPaint()
{
    CPaintDC dc(this);
    SetDC(&dc);
    PaintWindow();
    Ctq2DDisplay::SetDC(nullptr);
}

void Ctq2DWnd::OnSize(UINT type, int width, int height)
{
    CWnd::OnSize(type, width, height);
    Resize(width, height);
    OnSize(width, height);
}

void Ctq2DWnd::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    RefreshGuarded(show != FALSE);
}

void Ctq2DWnd::PaintWindow()
{
    m_draw.ResetLimitRegion();
    m_draw.SetBorder(0);
    m_draw.SetOrigin(0, 0);
    m_draw.SetScrollPosition(GetScrollPosition());

    // The frame may paint the whole client area; the content paints inside the frame and the
    // scroll bars (the pane's client rectangle), and must leave them alone.
    CtvRect whole;
    CtqWnd::GetClientRect(whole);
    CtvRegion limit = GetPaintRegion(ConvertRect(whole));
    int border = GetFrameWidth();
    if (HasFrame())
        border = DrawFrame(&m_draw);
    // A pane that counts its frame into its client rectangle still paints inside the frame.
    CtvRect client;
    GetClientRect(client);
    client = CtvRect(std::max(client.left, whole.left + border), std::max(client.top, whole.top + border),
                     std::min(client.right, whole.right - border), std::min(client.bottom, whole.bottom - border));
    const CtvRect paint = ConvertRect(client);
    const bool horizontalBar = HasScrollBar(kHorizontal);
    const bool verticalBar = HasScrollBar(kVertical);
    if (horizontalBar && verticalBar) {
        if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
            painter->DrawScrollCorner(&m_draw, paint, GetScrollBarWidth());
    }
    if ((HasFrame() || horizontalBar || verticalBar) && !IsDoubleBuffered()) {
        // An unbounded region intersects as empty: the rectangle alone is the limit then.
        const CtvRegion inside(paint, CtvRegion::kRectangle);
        limit = limit.IsUnbounded() ? inside : limit.Intersect(inside);
        m_draw.SetClipRegion(limit);
    }
    m_draw.SetLimitRegion(limit);
    if (HasFrame()) {
        m_draw.SetBorder(border);
        m_draw.SetOrigin(0, 0);
    }

    std::set<CtvTool*> tools;
    if (CtvTool* tool = GetTool()) {
        if (CtvTool* active = tool->GetPaintTool(this))
            tools.insert(active);
        if (CtvTool* inactive = tool->GetInactivePaintTool(this))
            tools.insert(inactive);
    }
    if (tools.empty())
        PaintRect(paint);
    else
        PaintWithTools(paint, tools);
}
