// A WGL rendering context: made for a device context's pixel format, optionally sharing the
// display lists (and list space) of another.
#pragma once

#include "CtvglContext.h"
#include "wgl/WinGL.h"

class CDC;

class CtqglContext : public CtvglContext {
public:
    CtqglContext() = default;
    // Releases the list space; the context is released from the thread first when current.
    ~CtqglContext() override;

    // False when the context was made already, or the driver refuses the context or the sharing.
    bool Create(CDC* dc, CtqglContext* shareWith);
    bool MakeCurrent(CDC* dc);
    // Non-zero on success. A single-buffered context only flushes.
    int SwapBuffers(CDC* dc);

    bool IsCurrent() const override;
    bool IsValid() const override;
    HGLRC GetHandle() const { return m_handle; }

private:
    HGLRC m_handle = nullptr;
};
