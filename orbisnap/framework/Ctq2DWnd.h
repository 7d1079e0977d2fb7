// A framework window that paints in 2D through its own area: content is drawn in content
// coordinates (the scroll position is applied by the context), inside the frame the window draws.
#pragma once

#include "Ctq2DArea.h"
#include "CtqWnd.h"

class Ctq2DWnd : public CtqWnd, public Ctq2DArea {
public:
    Ctq2DWnd();
    ~Ctq2DWnd() override;

    // After the display's preparation: one logical unit per pixel, shown scrolled.
    void SetDC(CDC* dc) override;
    BOOL DestroyWindow() override;

    // The area's hooks share names with the class library's message handlers.
    using Ctq2DArea::OnCreate;
    using Ctq2DArea::OnSize;
    using Ctq2DArea::PaintRect;
    using CtqWnd::Invalidate;

protected:
    // The paint sequence on an attached context: frame, scroll corner, limit region, then the
    // content with the paint tools of the window's tool.
    void PaintWindow();

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int width, int height);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()
};
