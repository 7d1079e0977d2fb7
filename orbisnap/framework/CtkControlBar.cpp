/*
 * Hosts a single widget in a dockable bar and derives the bar's size from that widget. Create
 * stores the widget and makes the bar's window, whose WM_CREATE in turn makes the widget's window,
 * so a failure of either one fails Create. The frame's size queries reach CalcLayout through
 * CalcFixedLayout or CalcDynamicLayout; it measures the widget, places it inside the borders and
 * answers the outer size. The width chosen while floating is carried from one query to the next in
 * m_nMRUWidth.
 */
#include "CtkControlBar.h"

#include "ClfLookAndFeel.h"
#include "ColorRef.h"
#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwWidget.h"
#include "widgets/CtwWidgetSet.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

namespace {

// The window style bits the bar keeps of the caller's, and the ones it always adds.
constexpr DWORD kWindowStyleMask = 0xFFBF0000;
constexpr DWORD kWindowStyleAdded = 0x4E;

}  // namespace

IMPLEMENT_DYNAMIC(CtkControlBar, CControlBar)

CtkControlBar::~CtkControlBar()
{
    // Both windows must go while the widget object still exists, since DestroyWindow and the
    // messages it causes reach through m_widget.
    DestroyWindow();
    delete m_widget;
}

bool CtkControlBar::Create(CWnd* parent, CtwWidget* widget, LPCSTR windowName, DWORD style, UINT id, bool kindFlag)
{
    // Stored before CreateEx, because WM_CREATE arrives inside that call and OnCreateWidget
    // already needs both members.
    m_widget = widget;
    m_kindFlag = kindFlag;
    DWORD barStyle = style & CBRS_ALL;
    if (id == AFX_IDW_TOOLBAR)
        barStyle |= CBRS_HIDE_INPLACE;
    m_dwStyle = barStyle & ~CBRS_FLYBY;
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    // The mask is the complement of CBRS_ALL (0x0040FFFF), so a bar bit of the caller's is kept in
    // m_dwStyle only and is not mistaken for a window style.
    const DWORD windowStyle = (style & kWindowStyleMask) | kWindowStyleAdded;
    return CWnd::CreateEx(0, className, windowName, windowStyle, CRect(0, 0, 0, 0), parent, id) != FALSE;
}

int CtkControlBar::OnCreateWidget()
{
    // A result of -1 travels back through WM_CREATE and makes the system abandon the bar's window.
    if (!m_widget)
        return -1;
    const unsigned kind = m_kindFlag ? CtwWidget::kStyleChild | CtwWidget::kStyleVisible : CtwWidget::kStyleChild;
    if (!m_widget->Create(kind, this, "", CtvRect(0, 0, 0, 0), static_cast<int>(GetDlgCtrlID())))
        return -1;
    m_widget->ShowWindow(SW_SHOWNA);
    return 0;
}

LRESULT CtkControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class sets the bar up first; the widget is made only when that succeeded.
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        return result == -1 ? -1 : OnCreateWidget();
    }
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
            dc->FillSolidRect(&client, ToColorRef(ClfLookAndFeel::GetColour(kFaceColour)));
        return TRUE;
    }
    case WM_WINDOWPOSCHANGING: {
        // The widget covers the bar: no border is drawn around it.
        m_dwStyle &= ~CBRS_BORDER_ANY;
        // The old size is taken before the base handler runs and the proposed one read after it,
        // so a dynamic bar is repainted only when its size really changes, not on a mere move.
        CRect before;
        GetWindowRect(&before);
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && position && !(position->flags & SWP_NOSIZE) &&
            (position->cx != before.Width() || position->cy != before.Height()))
            Invalidate();
        return result;
    }
    case WM_SHOWWINDOW:
        if (m_widget && m_widget->m_hWnd && wParam)
            m_widget->ShowWindow(SW_SHOWNA);
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CtkControlBar::DrawFace(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ToColorRef(ClfLookAndFeel::GetColour(kFaceColour)));
    DrawGripper(dc, client);
}

CSize CtkControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    return CalcLayout((stretch ? LM_STRETCH : 0) | (horz ? LM_HORZ : 0), -1);
}

CSize CtkControlBar::CalcDynamicLayout(int length, DWORD mode)
{
    // A plain docking query, with no length and neither the remembered width nor a commit asked
    // for, is answered as a fixed layout; LM_VERTDOCK alone gives horz false.
    if (length == -1 && !(mode & (LM_MRUWIDTH | LM_COMMIT)) && (mode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    return CalcLayout(mode, length);
}

CSize CtkControlBar::CalcLayout(DWORD mode, int length)
{
    // For a set of widgets, the item mapped to the current page is measured and placed instead of
    // the set itself. Without such an item, or before its window exists, the bar is just its
    // borders.
    CtwWidget* widget = m_widget;
    if (auto* set = dynamic_cast<CtwWidgetSet*>(widget))
        widget = set->FindMappedItem(set->GetCurrentPage());
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (mode & LM_HORZ) != 0);
    // Insetting an empty rectangle leaves a negative extent: insets of 5 on the left and 3 on the
    // right give a width of -8, hence borders.cx of 8.
    const CSize borders(-inside.Width(), -inside.Height());
    if (!widget || !widget->m_hWnd)
        return borders;

    CtvSize size(0, 0);
    CtwLayout* layout = widget->GetLayout();
    const bool floating = IsFloating() != FALSE;
    if (!layout) {
        if (m_newRow) {
            size = m_rowSize;
            CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame();
            if (!floating && m_pDockBar && frame) {
                CRect frameRect;
                frame->GetWindowRect(&frameRect);
                // The borders are taken off here and added back in the result. With a frame 800
                // wide, frame edges of 4 and borders of 8, the widget gets 800 - 8 + 4 - 8 = 788
                // and the bar 796. The height stays that of the row size.
                size.width = frameRect.Width() - 2 * ::GetSystemMetrics(SM_CXFRAME) + 4 - borders.cx;
            }
        } else {
            widget->GetLayoutSize(size);
        }
    } else if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(m_dwStyle & CBRS_SIZE_FIXED)) {
        // The remembered width wins over an explicit length, and a floating bar without a length
        // falls back to it as well. A docked bar without a length leaves the size empty for
        // ComputeSize below.
        if (mode & LM_MRUWIDTH)
            size = layout->Measure(m_nMRUWidth);
        else if (length != -1)
            size = layout->Measure(length);
        else if (floating)
            size = layout->Measure(m_nMRUWidth);
    }
    if (layout && size.width == 0 && size.height == 0)
        size = layout->ComputeSize((mode & LM_HORZ) ? 1 : 0);
    // Only a committed floating size is remembered, so trial measurements during a drag don't
    // disturb it.
    if (layout && (mode & LM_COMMIT) && floating && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        m_nMRUWidth = size.width;

    if (length != 0) {
        widget->SetWindowPos(nullptr, inside.left, inside.top, size.width, size.height,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (layout)
            layout->Arrange(size.width);
    }
    return CSize(size.width + borders.cx, size.height + borders.cy);
}

void CtkControlBar::RequestLayout()
{
    if (IsFloating()) {
        if (CFrameWnd* floatingFrame = GetParentFrame())
            floatingFrame->RecalcLayout();
    } else if (m_pDockSite) {
        m_pDockSite->RecalcLayout();
    }
}

BOOL CtkControlBar::DestroyWindow()
{
    if (m_widget && m_widget->m_hWnd)
        m_widget->DestroyWindow();
    // FALSE also answers a repeated call, such as the destructor's after the window has already
    // gone.
    if (!m_hWnd)
        return FALSE;
    return CControlBar::DestroyWindow();
}
