#include "CtwGLWidget.h"

#include <set>

#include "core/CtvRect.h"
#include "framework/CtvTool.h"

CtwGLWidget::CtwGLWidget()
{
    // The children of a GL widget paint over its picture with their own windows; they are not cut
    // out of its paint region.
    ModifyFlags(kStyleClipChildren, 0);
}

CtwGLWidget::~CtwGLWidget() { CtvglArea::Shutdown(); }

BOOL CtwGLWidget::PreCreateWindow(CREATESTRUCTA& create)
{
    if (!CtwWidget::PreCreateWindow(create))
        return FALSE;
    return CtvglArea::PrepareWindowClass(create, kWindowClassName) ? TRUE : FALSE;
}

void CtwGLWidget::OnBeforeCreate()
{
    CtwWidget::OnBeforeCreate();
    // A window without a pixel format or context stays an ordinary window.
    CtvglArea::Initialize(this);
}

void CtwGLWidget::OnCreate()
{
    CtwWidget::OnCreate();
    SetDoubleBuffered(false);
}

void CtwGLWidget::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    CtvglArea::Resize(width, height);
}

void CtwGLWidget::Paint(Ctv2DDraw* /*draw*/)
{
    std::set<CtvTool*> tools;
    if (CtvTool* tool = GetTool()) {
        if (CtvTool* paint = tool->GetPaintTool(this))
            tools.insert(paint);
        if (CtvTool* inactive = tool->GetInactivePaintTool(this))
            tools.insert(inactive);
    }
    if (tools.empty())
        CtvglArea::PaintRect(CtvRect(0, 0, 0, 0));
    else
        CtvglArea::PaintWithTools(CtvRect(0, 0, 0, 0), tools);
}

void CtwGLWidget::OnDestroyWindow()
{
    CtwWidget::OnDestroyWindow();
    CtvglArea::Shutdown();
}
