/*
 * Wraps one WGL rendering context together with a counted hold on its list space. Create has to
 * succeed before MakeCurrent or SwapBuffers can work, and it refuses to run again once a handle
 * exists. The buffering mode it reads from the device context's pixel format later decides whether
 * SwapBuffers swaps or only flushes.
 */
#include "CtqglContext.h"

#include <GL/gl.h>

#include "CtvglListSpace.h"
#include "mfc/CDC.h"

namespace {

HDC HandleOf(CDC* dc)
{
    return dc ? dc->GetSafeHdc() : nullptr;
}

}  // namespace

CtqglContext::~CtqglContext()
{
    if (listSpace)
        listSpace->Release();
    listSpace = nullptr;
    if (m_handle) {
        if (wglGetCurrentContext() == m_handle)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_handle);
    }
}

bool CtqglContext::Create(CDC* dc, CtqglContext* shareWith)
{
    if (m_handle || listSpace)
        return false;
    const HDC handle = HandleOf(dc);
    const int format = GetPixelFormat(handle);
    m_handle = wglCreateContext(handle);
    if (!m_handle)
        return false;
    if (shareWith && shareWith->listSpace) {
        // wglShareLists wants a new context without lists of its own, so this comes straight after
        // creation. On failure m_handle stays set and the destructor deletes it.
        if (!wglShareLists(shareWith->m_handle, m_handle))
            return false;
        listSpace = shareWith->listSpace;
    } else {
        listSpace = new CtvglListSpace;
    }
    listSpace->AddRef();
    PIXELFORMATDESCRIPTOR descriptor{};
    DescribePixelFormat(handle, format, sizeof descriptor, &descriptor);
    doubleBuffered = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return true;
}

bool CtqglContext::IsCurrent() const
{
    return m_handle && wglGetCurrentContext() == m_handle;
}

bool CtqglContext::IsValid() const
{
    return m_handle && listSpace;
}

bool CtqglContext::MakeCurrent(CDC* dc)
{
    const HDC handle = HandleOf(dc);
    // The same context can be current on another device context, so both are compared.
    if (IsCurrent() && handle == wglGetCurrentDC())
        return true;
    return wglMakeCurrent(handle, m_handle) != FALSE;
}

int CtqglContext::SwapBuffers(CDC* dc)
{
    if (!MakeCurrent(dc))
        return 0;
    if (doubleBuffered)
        return ::SwapBuffers(HandleOf(dc));
    if (!MakeCurrent(dc))
        return 0;
    glFlush();
    return 1;
}
