// Contexts without a display: EGL on Mesa's surfaceless platform, one pbuffer per drawable.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "Backend.h"

namespace wgl::detail {
namespace {

class Egl final : public Backend {
public:
    static std::unique_ptr<Egl> Open()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return nullptr;
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
            return nullptr;
        auto egl = std::unique_ptr<Egl>(new Egl(display));
        if (egl->m_formats.empty())
            return nullptr;
        KeepDriversLoaded();  // initialising the display loaded the driver
        s_display = display;
        s_process = getpid();
        std::atexit(EndAtExit);
        return egl;
    }

    const std::vector<DriverFormat>& Formats() const override { return m_formats; }

    void* CreateContext(const DriverFormat& format, void* shareWith) override
    {
        // The compatibility profile: display lists, selection and glBitmap are drawn with.
        if (!eglBindAPI(EGL_OPENGL_API))
            return nullptr;
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
        EGLContext context = eglCreateContext(m_display, format.config,
                                              shareWith ? static_cast<EGLContext>(shareWith) : EGL_NO_CONTEXT,
                                              attributes);
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    void DestroyContext(void* context) override { eglDestroyContext(m_display, context); }

    void* CreateDrawable(const DriverFormat& format, int width, int height) override
    {
        const EGLint attributes[] = {EGL_WIDTH, width < 1 ? 1 : width, EGL_HEIGHT, height < 1 ? 1 : height, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(m_display, format.config, attributes);
        return surface == EGL_NO_SURFACE ? nullptr : surface;
    }

    void DestroyDrawable(void* drawable) override { eglDestroySurface(m_display, drawable); }

    bool MakeCurrent(void* drawable, void* context) override
    {
        if (!eglBindAPI(EGL_OPENGL_API))
            return false;
        if (!context)
            return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
        return eglMakeCurrent(m_display, drawable, drawable, context) == EGL_TRUE;
    }

private:
    // The driver renders with threads of its own, which live as long as its contexts and display.
    // Left running to the end, they were still there when the leak checker (the last thing a
    // sanitized program does) stopped every thread to read its stack and thread storage, and at
    // times it crashed on theirs. So the display ends at exit, before the objects made ahead of the
    // driver's first use are destroyed: a context one of them releases then went with the display,
    // which the driver answers with an error and nothing more. The driver itself stays loaded.
    static void EndAtExit()
    {
        // A child forked from the program has the handler but none of the driver's threads, which
        // ending the display would wait for.
        if (getpid() != s_process)
            return;
        eglMakeCurrent(s_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(s_display);
        eglReleaseThread();
    }

    static inline EGLDisplay s_display = EGL_NO_DISPLAY;
    static inline pid_t s_process = 0;

    explicit Egl(EGLDisplay display) : m_display(display)
    {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1,
                                 EGL_BLUE_SIZE, 1, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0)
            return;
        std::vector<EGLConfig> configs(static_cast<size_t>(count));
        eglChooseConfig(display, wanted, configs.data(), count, &count);
        configs.resize(static_cast<size_t>(count));
        for (EGLConfig config : configs) {
            auto get = [&](EGLint attribute) {
                EGLint value = 0;
                eglGetConfigAttrib(display, config, attribute, &value);
                return value;
            };
            DriverFormat format;
            format.config = config;
            format.descriptor = DescribeDriverFormat(get(EGL_RED_SIZE), get(EGL_GREEN_SIZE), get(EGL_BLUE_SIZE),
                                                     get(EGL_ALPHA_SIZE), get(EGL_DEPTH_SIZE), get(EGL_STENCIL_SIZE));
            m_formats.push_back(format);
        }
    }

    EGLDisplay m_display;
    std::vector<DriverFormat> m_formats;
};

}  // namespace

Backend* EglBackend()
{
    // Made once and kept for the life of the process: contexts may be released during static
    // destruction, and the driver's display must still be there then.
    static Backend* const backend = Egl::Open().release();
    return backend;
}

}  // namespace wgl::detail
