// The GL drivers under the WGL layer: one small interface, one implementation per window system
// binding (EGL off-screen, GLX on a display). Private to the layer.
#pragma once

#include <vector>

#include "wgl/WinGL.h"

namespace wgl::detail {

// One configuration the driver offers, described as a pixel format (without the bits that depend
// on the device context, PFD_DRAW_TO_WINDOW and PFD_DRAW_TO_BITMAP).
struct DriverFormat {
    PIXELFORMATDESCRIPTOR descriptor{};
    void* config = nullptr;  // the binding's own configuration
};

class Backend {
public:
    virtual ~Backend() = default;
    // The formats, in the order of their 1-based indices.
    virtual const std::vector<DriverFormat>& Formats() const = 0;
    // Null when the driver refuses. `shareWith` (may be null) was made by this backend.
    virtual void* CreateContext(const DriverFormat& format, void* shareWith) = 0;
    virtual void DestroyContext(void* context) = 0;
    // An off-screen drawable of that size (at least 1 x 1) for the format; null on failure.
    virtual void* CreateDrawable(const DriverFormat& format, int width, int height) = 0;
    virtual void DestroyDrawable(void* drawable) = 0;
    // Binds the context to the drawable on the calling thread; both null releases the thread's.
    virtual bool MakeCurrent(void* drawable, void* context) = 0;
};

// The process's EGL backend on the surfaceless platform, made at the first call; null when the
// driver has no such platform or no usable configuration.
Backend* EglBackend();
// A GLX backend on that X connection; null when the server offers no usable configuration.
Backend* GlxBackend(void* xDisplay);

// Mesa unloads a driver when the last display or connection that uses it goes, while what the
// driver allocated for the process's life stays (a leak checker then reports it from a module it
// cannot name), and GL objects of the program that outlive the display would call into code that
// is gone. Pins the drivers loaded so far to the program's end.
void KeepDriversLoaded();

// The descriptor of a driver's double-buffered RGBA OpenGL format with these channel, depth and
// stencil sizes, its colours laid out BGRA. The layer reads its back buffer at each swap.
PIXELFORMATDESCRIPTOR DescribeDriverFormat(int red, int green, int blue, int alpha, int depth, int stencil);

}  // namespace wgl::detail
