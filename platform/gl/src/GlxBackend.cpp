// Contexts on a display: GLX on an X connection that the window layer hands over. Each drawable
// is off-screen, a pbuffer where the server offers them (else an X window that is never shown): the
// layer reads the picture back and puts it into the program's window, as it does without a display,
// so a GL view is never a window of the display's own.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <map>
#include <memory>

#include "Backend.h"

namespace wgl::detail {
namespace {

class Glx final : public Backend {
public:
    explicit Glx(Display* display) : m_display(display)
    {
        int count = 0;
        GLXFBConfig* configs = nullptr;
        for (const int drawable : {GLX_PBUFFER_BIT, GLX_WINDOW_BIT}) {
            const int wanted[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, drawable, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER, True, None};
            configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
            m_pbuffers = drawable == GLX_PBUFFER_BIT;
            if (configs && count > 0)
                break;
            if (configs)
                XFree(configs);
            configs = nullptr;
            count = 0;
        }
        for (int i = 0; i < count; ++i) {
            auto get = [&](int attribute) {
                int value = 0;
                glXGetFBConfigAttrib(display, configs[i], attribute, &value);
                return value;
            };
            if (!m_pbuffers) {
                XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
                if (!visual)
                    continue;
                XFree(visual);
            }
            DriverFormat format;
            format.config = configs[i];
            format.descriptor = DescribeDriverFormat(get(GLX_RED_SIZE), get(GLX_GREEN_SIZE), get(GLX_BLUE_SIZE),
                                                     get(GLX_ALPHA_SIZE), get(GLX_DEPTH_SIZE), get(GLX_STENCIL_SIZE));
            m_formats.push_back(format);
        }
        if (configs)
            XFree(configs);
        KeepDriversLoaded();  // asking for the configurations loaded the driver
    }

    const std::vector<DriverFormat>& Formats() const override { return m_formats; }

    void* CreateContext(const DriverFormat& format, void* shareWith) override
    {
        GLXContext context = glXCreateNewContext(m_display, static_cast<GLXFBConfig>(format.config), GLX_RGBA_TYPE,
                                                 static_cast<GLXContext>(shareWith), True);
        XSync(m_display, False);
        KeepDriversLoaded();  // the context has its driver loaded now
        return context;
    }

    void DestroyContext(void* context) override { glXDestroyContext(m_display, static_cast<GLXContext>(context)); }

    void* CreateDrawable(const DriverFormat& format, int width, int height) override
    {
        auto config = static_cast<GLXFBConfig>(format.config);
        if (m_pbuffers) {
            const int size[] = {GLX_PBUFFER_WIDTH, width < 1 ? 1 : width, GLX_PBUFFER_HEIGHT, height < 1 ? 1 : height,
                                GLX_PRESERVED_CONTENTS, True, None};
            auto drawable = std::make_unique<Drawable>();
            drawable->glx = glXCreatePbuffer(m_display, config, size);
            XSync(m_display, False);
            return drawable->glx ? drawable.release() : nullptr;
        }
        XVisualInfo* visual = glXGetVisualFromFBConfig(m_display, config);
        if (!visual)
            return nullptr;
        const Window root = RootWindow(m_display, visual->screen);
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(m_display, root, visual->visual, AllocNone);
        attributes.border_pixel = 0;
        auto drawable = std::make_unique<Drawable>();
        drawable->colormap = attributes.colormap;
        drawable->window = XCreateWindow(m_display, root, 0, 0, static_cast<unsigned>(width < 1 ? 1 : width),
                                         static_cast<unsigned>(height < 1 ? 1 : height), 0, visual->depth, InputOutput,
                                         visual->visual, CWColormap | CWBorderPixel, &attributes);
        XFree(visual);
        drawable->glx = glXCreateWindow(m_display, config, drawable->window, nullptr);
        XSync(m_display, False);
        if (!drawable->glx) {
            DestroyDrawable(drawable.release());
            return nullptr;
        }
        return drawable.release();
    }

    void DestroyDrawable(void* handle) override
    {
        auto* drawable = static_cast<Drawable*>(handle);
        if (m_pbuffers) {
            glXDestroyPbuffer(m_display, drawable->glx);
            XSync(m_display, False);
            delete drawable;
            return;
        }
        if (drawable->glx)
            glXDestroyWindow(m_display, drawable->glx);
        XDestroyWindow(m_display, drawable->window);
        XFreeColormap(m_display, drawable->colormap);
        XSync(m_display, False);
        delete drawable;
    }

    bool MakeCurrent(void* handle, void* context) override
    {
        if (!context)
            return glXMakeContextCurrent(m_display, None, None, nullptr) == True;
        const GLXDrawable glx = static_cast<Drawable*>(handle)->glx;
        return glXMakeContextCurrent(m_display, glx, glx, static_cast<GLXContext>(context)) == True;
    }

private:
    struct Drawable {
        Window window = 0;  // hidden windows only
        Colormap colormap = 0;
        GLXDrawable glx = 0;  // the pbuffer, or the GLX window of the hidden window
    };

    Display* m_display;
    bool m_pbuffers = false;  // else hidden windows
    std::vector<DriverFormat> m_formats;
};

}  // namespace

Backend* GlxBackend(void* xDisplay)
{
    // One backend per connection, kept while the process runs (contexts made on it may outlive the
    // hand-over).
    static auto* const backends = new std::map<void*, std::unique_ptr<Glx>>;
    auto& backend = (*backends)[xDisplay];
    if (!backend)
        backend = std::make_unique<Glx>(static_cast<Display*>(xDisplay));
    return backend->Formats().empty() ? nullptr : backend.get();
}

}  // namespace wgl::detail
