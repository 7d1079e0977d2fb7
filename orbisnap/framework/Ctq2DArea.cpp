/*
 * Runs the paint sequence of a 2D area and manages the device contexts it draws on. PaintWithTools
 * goes from preparation through erasing and content to the overlays, into a memory context if
 * BeginBuffer could make one, and EndBuffer returns drawing to the target. BeginWindowDraw borrows
 * a context from the window, which must still be set when EndWindowDraw gives it back. Shutdown
 * ends both and does nothing more until the next Initialize.
 */
#include "Ctq2DArea.h"

#include "CtvTool.h"
#include "mfc/CWnd.h"

Ctq2DArea::Ctq2DArea() = default;

Ctq2DArea::~Ctq2DArea()
{
    // The buffer goes first, since its target may be the context that EndWindowDraw gives back.
    EndBuffer();
    EndWindowDraw();
}

bool Ctq2DArea::Initialize(CWnd* window)
{
    OnBeforeInit();
    m_window = window;
    m_shutDown = false;
    OnAfterInit();
    return true;
}

void Ctq2DArea::Resize(int width, int height)
{
    if (width > 0 && height > 0)
        OnResize(width, height);
}

void Ctq2DArea::PaintWithTools(const CtvRect& rect, const std::set<CtvTool*>& tools)
{
    bool overlayOnly = false;
    for (CtvTool* tool : tools) {
        if (!tool->DrawsOverContent()) {
            tool->Draw(&m_draw);
            overlayOnly = true;
        }
    }
    if (overlayOnly)
        return;

    PrepareDraw();
    OnBeforePaint();
    const bool buffered = m_doubleBuffered && BeginBuffer(rect);
    const int border = m_draw.GetBorder();
    EraseBackground(CtvRect(rect.left - border, rect.top - border, rect.right - border, rect.bottom - border));
    Paint(&m_draw);
    for (CtvTool* tool : tools)
        if (tool->DrawsOverContent())
            tool->Draw(&m_draw);
    if (buffered)
        EndBuffer();
}

void Ctq2DArea::Shutdown()
{
    if (m_shutDown)
        return;
    OnShutdown();
    EndBuffer();
    // This needs m_window to release the context, so the pointer is cleared only afterwards.
    EndWindowDraw();
    Ctq2DDisplay::SetDC(nullptr);
    m_window = nullptr;
    m_shutDown = true;
}

void Ctq2DArea::EraseBackground(const CtvRect& rect)
{
    const CtvColor fill = m_draw.GetFillColor();
    if (m_doubleBuffered && fill.r == 0 && fill.g == 0 && fill.b == 0)
        return;
    m_draw.FillSolidRect(rect, fill);
}

CtvRegion Ctq2DArea::GetPaintRegion(const CtvRect& /*rect*/) { return CtvRegion(true); }

void Ctq2DArea::RefreshGuarded(bool all)
{
    if (m_busy)
        return;
    m_busy = true;
    Refresh(all);
    m_busy = false;
}

Ctv2DDraw* Ctq2DArea::BeginWindowDraw()
{
    m_draw.ResetLimitRegion();
    if (m_window && m_window->m_hWnd && !m_windowDrawDC) {
        m_windowDrawDC = m_window->GetDC();
        SetDC(m_windowDrawDC);
    }
    return &m_draw;
}

void Ctq2DArea::EndWindowDraw()
{
    if (!m_windowDrawDC)
        return;
    Ctq2DDisplay::SetDC(nullptr);
    if (m_window && m_window->m_hWnd)
        m_window->ReleaseDC(m_windowDrawDC);
    m_windowDrawDC = nullptr;
}

bool Ctq2DArea::BeginBuffer(const CtvRect& rect)
{
    CDC* target = m_draw.GetDC();
    if (!target || m_memDC)
        return false;
    m_memDC = std::make_unique<CtvMemDC>(target, rect);
    // Read before the switch, because m_draw answers from the context it is attached to.
    const CtvRegion clip = m_draw.GetClipRegion();
    // The display's own preparation: the memory context's window origin already matches the
    // target's logical coordinates, so no scroll offset is applied again.
    Ctq2DDisplay::SetDC(m_memDC.get());
    // SetDC has just stored the memory context here; EndBuffer needs the real target.
    m_windowDC = target;
    m_draw.SetClipRegion(clip);
    return true;
}

void Ctq2DArea::EndBuffer()
{
    if (!m_memDC)
        return;
    CDC* target = m_windowDC;
    // Detaching first takes our pen, brush and font out of the memory context before it is
    // destroyed.
    m_draw.SetDC(nullptr);
    m_memDC.reset();
    m_draw.SetDC(target);
}
