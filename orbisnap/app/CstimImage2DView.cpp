#include "CstimImage2DView.h"

#include "CstimApp.h"
#include "CstimDoc.h"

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

CtvTool* CstimImage2DView::GetTool()
{
    if (CstimDoc* document = CstimApp::GetDocument())
        return &document->GetToolController();
    return CtvImage2DView::GetTool();
}
