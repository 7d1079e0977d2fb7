/*
 * Runs the life of a window's GL port. PrepareWindowClass comes before the window exists,
 * Initialize attaches the port and makes it current, Resize and the paint calls then draw through
 * it, and Shutdown lets the subclass clean up before the release. A name given to
 * SetContextClassName counts only if set before Initialize, which reads it when attaching.
 * Resizing and painting do nothing when the context cannot be made current.
 */
#include "CtvglArea.h"

#include <GL/gl.h>

#include <cstring>

#include "core/CtvView.h"
#include "framework/CtvTool.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWnd.h"
#include "wgl/WinGL.h"
#include "win/WinWindowClass.h"

namespace {

// The vendor whose driver loses the viewport between paints.
constexpr const char* kViewportLosingVendor = "NVIDIA";

}  // namespace

CtvglArea::CtvglArea() = default;

CtvglArea::~CtvglArea() = default;

void CtvglArea::OnResize(int width, int height)
{
    glViewport(0, 0, width, height);
}

void CtvglArea::ClearBackground()
{
    glClear(GL_COLOR_BUFFER_BIT);
}

bool CtvglArea::PrepareWindowClass(CREATESTRUCTA& create, const char* className)
{
    // Never destroyed, as window classes are never unregistered.
    static auto* const registered = new std::set<CtvString>;
    // OpenGL windows need both clip styles, which keep drawing out of child and sibling windows.
    create.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    GetClassInfoExA(AfxGetInstanceHandle(), create.lpszClass, &windowClass);
    // A later call with the same className skips registration, so the class keeps what was copied
    // from the first window's class.
    if (!registered->count(CtvString(className))) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpszClassName = className;
        windowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
        RegisterClassExA(&windowClass);
        registered->insert(CtvString(className));
    }
    create.lpszClass = className;
    return true;
}

void CtvglArea::SetContextClassName(const char* name)
{
    m_contextClassName = name ? name : "";
}

const char* CtvglArea::GetContextClassName()
{
    return m_contextClassName.IsEmpty() ? nullptr : m_contextClassName.GetMultiByte();
}

bool CtvglArea::Initialize(CWnd* window)
{
    // Runs before a context exists, so GL calls belong in OnAttached.
    OnAttaching();
    if (!Attach(window, GetContextClassName()))
        return false;
    m_shutDown = false;
    if (!MakeCurrent())
        return false;
    const char* vendor = wgl::GetGLString(GL_VENDOR);
    if (vendor && std::strstr(vendor, kViewportLosingVendor))
        m_viewportRefresh = true;
    OnAttached();
    return true;
}

void CtvglArea::Resize(int width, int height)
{
    // A minimised window has a client area of 0 by 0; the viewport then keeps its last size.
    if (width > 0 && height > 0 && MakeCurrent())
        OnResize(width, height);
}

void CtvglArea::PaintWithTools(const CtvRect& /*update*/, const std::set<CtvTool*>& tools)
{
    if (!MakeCurrent())
        return;
    if (m_viewportRefresh) {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    // One tool that does not draw over the content is enough to skip both the clear and the
    // contents; with no tools, as from PaintRect, both run.
    bool drawsItself = true;
    for (CtvTool* tool : tools)
        if (tool && !tool->DrawsOverContent())
            drawsItself = false;
    if (drawsItself) {
        ClearBackground();
        DrawContents();
    }
    CtvView* view = dynamic_cast<CtvView*>(this);
    for (CtvTool* tool : tools)
        if (tool)
            tool->DrawGL(view);
    SwapBuffers();
}

void CtvglArea::PaintRect(const CtvRect& update)
{
    PaintWithTools(update, {});
}

void CtvglArea::Shutdown()
{
    if (IsReady()) {
        if (MakeCurrent())
            OnReleasing();
        Release();
    }
    m_shutDown = true;
}
