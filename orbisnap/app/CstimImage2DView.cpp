/*
 * Lets scrolling through to the base view only while the view is interactive, and offers the
 * view's own tool to the application, which picks the one used.
 */
#include "CstimImage2DView.h"

#include "CstimApp.h"

CstimImage2DView::CstimImage2DView() = default;

CstimImage2DView::~CstimImage2DView() = default;

CtvPoint CstimImage2DView::ScrollTo(const CtvPoint& position)
{
    if (!m_interactive)
        return CtvPoint(0, 0);  // nothing moved
    return CtvImage2DView::ScrollTo(position);
}

void CstimImage2DView::SetScrollPosition(const CtvPoint& position)
{
    if (m_interactive)
        CtvImage2DView::SetScrollPosition(position);
}

CtvTool* CstimImage2DView::GetTool() { return CstimApp::GetViewTool(CtvImage2DView::GetTool()); }
