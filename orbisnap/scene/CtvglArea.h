// The window part that paints with OpenGL: a display port that a window drives through the area
// interface. It registers the window class GL needs, attaches the port when the window is made,
// and paints: clear, draw the contents, let the active tools draw, swap. Subclasses fill in the
// hooks.
#pragma once

#include <set>

#include "CtqglDisplay.h"
#include "core/CtvString.h"
#include "framework/CtqArea.h"
#include "win/WinWindow.h"

class CtvglArea : public CtqglDisplay, public CtqArea {
public:
    CtvglArea();
    // Does not release the context: the owner calls Shutdown first.
    ~CtvglArea() override;

    virtual void OnAttaching() {}
    // With the context current: the subclass's initial GL state.
    virtual void OnAttached() {}
    virtual void OnResize(int width, int height);
    virtual void ClearBackground();
    virtual void DrawContents() = 0;
    // With the context current, before it is released.
    virtual void OnReleasing() {}

    bool Initialize(CWnd* window) override;
    void Resize(int width, int height) override;
    void PaintWithTools(const CtvRect& update, const std::set<CtvTool*>& tools) override;
    void PaintRect(const CtvRect& update) override;
    void Shutdown() override;

    // From the owning window's create-structure hook: the window gets the class `className`, a copy
    // of its own class with its own device context, registered once per process.
    static bool PrepareWindowClass(CREATESTRUCTA& create, const char* className);
    void SetContextClassName(const char* name);
    // Null when no name is set (the default context class).
    const char* GetContextClassName();
    // Set when the attached driver needs the viewport set again at each paint.
    bool RefreshesViewport() const { return m_viewportRefresh; }

private:
    CtvString m_contextClassName;
    bool m_viewportRefresh = false;
};
