// The widget that draws with OpenGL instead of the 2D drawing context: its window is also the
// surface of an OpenGL area, and nothing of the 2D painting draws over the GL picture.
#pragma once

#include "core/CtvSize.h"
#include "scene/CtvglArea.h"
#include "widgets/CtwWidget.h"

// Without a rendering context (no pixel format, no driver) paints and resizes do nothing and the
// widget stays an ordinary window.
class CtwGLWidget : public CtwWidget, public CtvglArea {
public:
    static constexpr const char* kWindowClassName = "Tarvell_CtwGLWidget";

    CtwGLWidget();
    ~CtwGLWidget() override;

    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    void OnBeforeCreate() override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void PrepareDraw() override {}
    void EraseBackground(const CtvRect& /*rect*/) override {}
    void Paint(Ctv2DDraw* draw) override;
    void OnDestroyWindow() override;
    void Draw(Ctv2DDraw* draw) override { Paint(draw); }

    // The 2D area's operations are the window's; the GL area's are reached through CtvglArea.
    using CtwWidget::Initialize;
    using CtwWidget::PaintWithTools;
    using CtwWidget::PaintRect;
    using CtwWidget::Resize;
    using CtwWidget::Shutdown;
    using CtwWidget::OnCreate;
    using CtwWidget::OnSize;

protected:
    CtvSize m_size{0, 0};  // kept for subclasses
};
