// A drawing area in 2D: the paint sequence (erase, content, tool overlays), optionally double-
// buffered through a memory context, on whatever device context its display holds.
#pragma once

#include <set>

#include "Ctq2DDisplay.h"
#include "CtqArea.h"
#include "CtvRegion.h"
#include "core/CtvRect.h"

class Ctv2DDraw;
class CtvTool;

class Ctq2DArea : public Ctq2DDisplay, public CtqArea {
public:
    Ctq2DArea();
    ~Ctq2DArea() override;

    bool Initialize(CWnd* window) override;
    void Resize(int width, int height) override;  // zero or negative sizes are left alone
    // Tools that do not draw over content repaint only their own overlay: when one of them is
    // given, the content is not painted at all.
    void PaintWithTools(const CtvRect& rect, const std::set<CtvTool*>& tools) override;
    void PaintRect(const CtvRect& rect) override { PaintWithTools(rect, {}); }
    void Shutdown() override;

    virtual void OnBeforeInit() {}
    virtual void OnAfterInit() {}
    virtual void OnResize(int /*width*/, int /*height*/) {}
    virtual void PrepareDraw() {}
    // A buffered area filled with black needs no erasing: a fresh buffer is black already.
    virtual void EraseBackground(const CtvRect& rect);
    virtual void Paint(Ctv2DDraw* draw) = 0;
    virtual void OnShutdown() {}
    virtual void OnBeforePaint() {}
    // What painting is limited to, in content coordinates; unbounded by default.
    virtual CtvRegion GetPaintRegion(const CtvRect& rect);
    virtual void OnBeforeCreate() {}
    virtual void OnCreate() {}
    virtual void OnSize(int /*width*/, int /*height*/) {}
    virtual void Refresh(bool /*all*/) {}
    virtual void OnDestroyWindow() {}
    // Refresh, unless one is running already (a refresh that shows or hides windows comes back).
    virtual void RefreshGuarded(bool all);

    void SetDoubleBuffered(bool on) { m_doubleBuffered = on; }
    bool IsDoubleBuffered() const { return m_doubleBuffered; }

    // Drawing outside a paint message, on a context of the window; the pair must match.
    Ctv2DDraw* BeginWindowDraw();
    void EndWindowDraw();

    // Redirects drawing to an off-screen copy of the rectangle; false when none can be made,
    // and drawing then goes on straight to the window.
    bool BeginBuffer(const CtvRect& rect);
    void EndBuffer();  // copies the buffer back to the window's context

private:
    bool m_doubleBuffered = true;
    bool m_busy = false;  // a guarded refresh is running
    CDC* m_windowDrawDC = nullptr;  // fetched by BeginWindowDraw
};
