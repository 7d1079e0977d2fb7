// The WGL calls: pixel formats per window or bitmap, contexts, the thread's current context,
// swaps into the window's pixels and bitmap fonts.
#include <GL/gl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Backend.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "wgl/WglTesting.h"
#include "wgl/WinGL.h"

using namespace wgl::detail;

namespace {

// Set when a context is current on another thread, or when wglShareLists can no longer change its
// target.
constexpr DWORD ERROR_BUSY = 170;

// What a device context draws into: a window's client area or a DIB section.
struct Target {
    // Null for a bitmap target. Code that receives a Target tests this field to tell the two kinds
    // apart, so TargetOf fills either window or the two bitmap fields.
    HWND window = nullptr;
    HDC bitmapDC = nullptr;
    HGDIOBJ bitmap = nullptr;
    // Current size in pixels, read anew on each TargetOf call. A window's client area may be 0 by
    // 0.
    int width = 0;
    int height = 0;
};

// A window or bitmap context with its pixel format and the drawable GL renders into.
struct Surface {
    HGDIOBJ bitmap = nullptr;  // bitmap contexts: the DIB section the format was set with
    // Counted from 1; 0 means no format has been set. SetPixelFormat refuses to change it once it
    // is nonzero.
    int format = 0;
    int driverFormat = 0;  // the driver's format that draws it (differs under a test's table)
    // Null when no driver was found as the format was set, or after UseDisplay dropped the display
    // the surface was on.
    Backend* backend = nullptr;
    // Owned by this entry and freed through backend. It stays null until FitDrawable makes it,
    // first called from wglMakeCurrent.
    void* drawable = nullptr;
    // The size the drawable was made with, not the target's present size; FitDrawable compares the
    // two to notice a resize.
    int width = 0;
    int height = 0;
};

// What an HGLRC stands for. After UseDisplay drops its display, backend and native are null but
// the entry stays, so the program can still delete its handle.
struct Context {
    Backend* backend = nullptr;
    int format = 0;
    int driverFormat = 0;
    void* native = nullptr;
    // Once set, wglShareLists refuses the context as a target, because it would have to replace
    // the native context and lose what was made in it.
    bool everCurrent = false;
    // The thread that has the context current, empty when none has. Other threads get ERROR_BUSY
    // from wglMakeCurrent and wglDeleteContext while it is set.
    std::optional<std::thread::id> currentOn;
};

// Process-wide state. The helpers below expect the calling API function to hold the lock. The maps
// keep their elements in place, so a Surface or Context pointer survives insertions and dies only
// with its own entry.
struct State {
    std::recursive_mutex lock;
    std::map<HWND, Surface> windows;
    // Keyed by the device context, but each entry also records its bitmap, since another one can
    // be selected into the same context.
    std::map<HDC, Surface> bitmaps;
    std::map<uintptr_t, Context> contexts;
    uintptr_t nextContext = 0x10000;  // handles are never reused, so a stale one names nothing
    Backend* display = nullptr;  // GLX once a display is handed over
    // When set, it replaces the driver's formats for every target; an empty table therefore offers
    // no format at all, unlike nullopt.
    std::optional<std::vector<PIXELFORMATDESCRIPTOR>> table;
    std::map<GLenum, std::string> strings;
    wgl::testing::Counters counters;
};

State& Global()
{
    // Never destroyed: ports may release their contexts during static destruction.
    static State* const state = new State;
    return *state;
}

// Set and cleared together with t_dc, so t_dc is null whenever no context is current on this
// thread.
thread_local HGLRC t_context = nullptr;
thread_local HDC t_dc = nullptr;

// Finds what a device context draws into, or nothing if GL cannot draw there. Callers resolve it
// afresh on each call, which is how resizes and newly selected bitmaps are noticed.
std::optional<Target> TargetOf(HDC dc)
{
    if (!dc)
        return std::nullopt;
    Target target;
    if (HWND window = WindowFromDC(dc)) {
        RECT client{};
        if (!GetClientRect(window, &client))
            return std::nullopt;
        target.window = window;
        target.width = client.right - client.left;
        target.height = client.bottom - client.top;
        return target;
    }
    if (GetObjectType(dc) != OBJ_MEMDC)
        return std::nullopt;
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap yields
    // the smaller BITMAP and is refused, as it has no pixels in memory to reach.
    if (!bitmap || GetObjectA(bitmap, sizeof section, &section) != static_cast<int>(sizeof section) || !section.dsBm.bmBits)
        return std::nullopt;
    target.bitmapDC = dc;
    target.bitmap = bitmap;
    target.width = section.dsBm.bmWidth;
    // A height given as negative counts by its size, so -480 becomes 480.
    target.height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    return target;
}

// A display that was handed over wins over EGL. The result can be null, and SetPixelFormat stores
// it in the surface, so a later switch does not move surfaces that already have a format.
Backend* ActiveBackend()
{
    State& s = Global();
    return s.display ? s.display : EglBackend();
}

// The surface of a target; with `create`, an entry without a format is made when there is none.
Surface* SurfaceOf(const Target& target, bool create)
{
    State& s = Global();
    if (target.window) {
        auto it = s.windows.find(target.window);
        if (it != s.windows.end())
            return &it->second;
        return create ? &s.windows[target.window] : nullptr;
    }
    auto it = s.bitmaps.find(target.bitmapDC);
    if (it != s.bitmaps.end() && it->second.bitmap != target.bitmap) {
        // The context now holds another bitmap (or the handle was given to a new context): the
        // old format belonged to what was there before.
        if (it->second.drawable)
            it->second.backend->DestroyDrawable(it->second.drawable);
        // This happens on a plain lookup too, so GetPixelFormat reports 0 for a newly selected
        // bitmap until a format is set for it.
        s.bitmaps.erase(it);
        it = s.bitmaps.end();
    }
    if (it != s.bitmaps.end())
        return &it->second;
    if (!create)
        return nullptr;
    // The new entry has format 0, which readers treat the same as no entry.
    Surface& surface = s.bitmaps[target.bitmapDC];
    surface.bitmap = target.bitmap;
    return &surface;
}

// The formats a target offers, with the bits that depend on it.
std::vector<PIXELFORMATDESCRIPTOR> FormatsOf(const Target& target)
{
    State& s = Global();
    // A test table is returned as it stands, without the target-dependent flags added below.
    if (s.table)
        return *s.table;
    // Stays empty without a backend, so any index is then out of range. Otherwise the order is
    // that of Backend::Formats, and SetPixelFormat relies on this to use one index for both lists.
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    if (Backend* backend = ActiveBackend())
        for (const DriverFormat& format : backend->Formats()) {
            PIXELFORMATDESCRIPTOR d = format.descriptor;
            d.dwFlags |= PFD_DRAW_TO_WINDOW;
            // Without a table, window targets lack this flag, so asking ChoosePixelFormat for
            // bitmap drawing on a window yields 0.
            if (!target.window)
                d.dwFlags |= PFD_DRAW_TO_BITMAP;
            formats.push_back(d);
        }
    return formats;
}

// Null, deleted and made-up handles all give null here, because the handle is only a key and is
// never dereferenced.
Context* ContextOf(HGLRC handle)
{
    auto& contexts = Global().contexts;
    auto it = contexts.find(reinterpret_cast<uintptr_t>(handle));
    return it == contexts.end() ? nullptr : &it->second;
}

// Gives the surface a drawable of the target's size, making the old one current's replacement
// when `context` draws into it on this thread.
bool FitDrawable(Surface& surface, const Target& target, Context* current)
{
    // The usual case: nothing changed, so the drawable and the picture in it are kept.
    if (surface.drawable && surface.width == target.width && surface.height == target.height)
        return true;
    if (!surface.backend)
        return false;  // its display went away
    const auto& formats = surface.backend->Formats();
    // driverFormat is 0 when no driver format matched the test table's row.
    if (surface.driverFormat < 1 || surface.driverFormat > static_cast<int>(formats.size()))
        return false;
    // The new drawable is made before the old one is touched, so if creation fails the surface
    // keeps the one it had.
    void* drawable = surface.backend->CreateDrawable(formats[static_cast<size_t>(surface.driverFormat - 1)], target.width,
                                                     target.height);
    if (!drawable)
        return false;
    // A null `current` means the caller binds the drawable itself, as wglMakeCurrent does.
    // Otherwise the context moves to the new drawable first, so that the old one is no longer
    // bound when it is destroyed below.
    if (current && !surface.backend->MakeCurrent(drawable, current->native)) {
        surface.backend->DestroyDrawable(drawable);
        return false;
    }
    if (surface.drawable)
        surface.backend->DestroyDrawable(surface.drawable);
    surface.drawable = drawable;
    surface.width = target.width;
    surface.height = target.height;
    return true;
}

// Follows a size change of the window whose context is current on this thread.
void FitCurrentDrawable()
{
    // The result of FitDrawable is ignored on purpose of this path: on failure the old drawable
    // simply stays in use.
    if (!t_context)
        return;
    Context* context = ContextOf(t_context);
    auto target = TargetOf(t_dc);
    if (!context || !target)
        return;
    if (Surface* surface = SurfaceOf(*target, false); surface && surface->backend == context->backend)
        FitDrawable(*surface, *target, context);
}

// Unbinds whatever context this thread has and clears its owner, so that another thread may take
// it. Does nothing when none is current.
void ReleaseThreadContext()
{
    if (!t_context)
        return;
    if (Context* context = ContextOf(t_context)) {
        // The backend is null once its display was dropped; then only the records are cleared.
        if (context->backend)
            context->backend->MakeCurrent(nullptr, nullptr);
        context->currentOn.reset();
    }
    t_context = nullptr;
    t_dc = nullptr;
}

// Windows that are gone take their drawables with them.
void ForgetDestroyedWindows()
{
    auto& windows = Global().windows;
    for (auto it = windows.begin(); it != windows.end();) {
        // The iterator advances here only for kept entries; erase already returns the next one.
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        if (it->second.drawable)
            it->second.backend->DestroyDrawable(it->second.drawable);
        it = windows.erase(it);
    }
}

// The code point a Windows-1252 code stands for.
char32_t FromWindows1252(DWORD code)
{
    // Codes beyond one byte are taken as code points unchanged.
    if (code > 0xFF)
        return static_cast<char32_t>(code);
    // The converter gives UTF-8, which is decoded by length below. For example, 0x80 is the euro
    // sign, bytes E2 82 AC: 0x2000 | 0x80 | 0x2C gives U+20AC.
    const std::string utf8 = win::Windows1252ToUtf8(std::string(1, static_cast<char>(code)));
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 1)
        return b[0];
    if (utf8.size() == 2)
        return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
    if (utf8.size() == 3)
        return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
    return U'?';
}

// The format closest to `wanted` that has the `flags` it asks for and its pixel type; 0 when none has.
int Closest(const std::vector<PIXELFORMATDESCRIPTOR>& formats, const PIXELFORMATDESCRIPTOR& wanted, DWORD flags)
{
    // Only these flags can rule a format out, and only when they are asked for: a request without
    // PFD_DOUBLEBUFFER still accepts a double-buffered format.
    constexpr DWORD kRequired =
        PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO;
    const DWORD required = flags & kRequired;
    int best = 0;
    long bestCost = 0;
    for (size_t i = 0; i < formats.size(); ++i) {
        const PIXELFORMATDESCRIPTOR& f = formats[i];
        if ((f.dwFlags & required) != required || f.iPixelType != wanted.iPixelType)
            continue;
        // Fewer bits than asked cost more than more bits than asked.
        auto distance = [](int have, int want) { return have >= want ? have - want : 64 * (want - have); };
        // With 24 depth bits wanted, a format with 32 costs 8 and one with 16 costs 64 * 8 = 512.
        // So a surplus is nearly always preferred to a shortage.
        const long cost = distance(f.cColorBits, wanted.cColorBits) + distance(f.cDepthBits, wanted.cDepthBits) +
                          distance(f.cAlphaBits, wanted.cAlphaBits) + distance(f.cStencilBits, wanted.cStencilBits);
        // The strict comparison keeps the earliest of equally good formats; !best accepts the
        // first match whatever it costs.
        if (!best || cost < bestCost) {
            // Stored counted from 1, as pixel format indices are, which leaves 0 free to mean
            // none.
            best = static_cast<int>(i) + 1;
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace

// Returns the number of formats, not the index, so a call with index 1 and a null descriptor just
// asks for the count.
int DescribePixelFormat(HDC dc, int index, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor)
{
    std::lock_guard guard(Global().lock);
    auto target = TargetOf(dc);
    if (!target)
        return 0;
    const auto formats = FormatsOf(*target);
    const int count = static_cast<int>(formats.size());
    if (index < 1 || index > count)
        return 0;
    // With a null or too small buffer nothing is written, yet the count is still returned.
    if (descriptor && bytes >= sizeof(PIXELFORMATDESCRIPTOR))
        *descriptor = formats[static_cast<size_t>(index - 1)];
    return count;
}

// Ranks the target's formats with Closest and returns an index for SetPixelFormat, or 0. It
// changes nothing on the device context.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted)
{
    std::lock_guard guard(Global().lock);
    auto target = TargetOf(dc);
    if (!target || !wanted || wanted->nSize != sizeof(PIXELFORMATDESCRIPTOR))
        return 0;
    return Closest(FormatsOf(*target), *wanted, wanted->dwFlags);
}


// The index alone decides; the descriptor is ignored.
BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR* /*descriptor*/)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    auto target = TargetOf(dc);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int count = static_cast<int>(FormatsOf(*target).size());
    if (index < 1 || index > count) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    ForgetDestroyedWindows();
    Surface* surface = SurfaceOf(*target, true);
    // A format is set once: repeating the same index succeeds, another one fails and leaves the
    // first in place.
    if (surface->format)
        return surface->format == index ? TRUE : FALSE;
    surface->format = index;
    // Fixed from here on. wglMakeCurrent later demands that the context came from this same
    // backend.
    surface->backend = ActiveBackend();
    surface->driverFormat = index;
    if (s.table) {
        // A test's format is drawn by the driver's closest OpenGL format, whatever its buffering.
        std::vector<PIXELFORMATDESCRIPTOR> driver;
        if (surface->backend)
            for (const DriverFormat& format : surface->backend->Formats())
                driver.push_back(format.descriptor);
        // Only OpenGL support is demanded, in place of the row's own flags. The result is 0
        // without a match, and wglCreateContext then refuses the surface.
        surface->driverFormat = Closest(driver, (*s.table)[static_cast<size_t>(index - 1)], PFD_SUPPORT_OPENGL);
    }
    return TRUE;
}

int GetPixelFormat(HDC dc)
{
    std::lock_guard guard(Global().lock);
    auto target = TargetOf(dc);
    Surface* surface = target ? SurfaceOf(*target, false) : nullptr;
    return surface ? surface->format : 0;
}

HGLRC wglCreateContext(HDC dc)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    auto target = TargetOf(dc);
    Surface* surface = target ? SurfaceOf(*target, false) : nullptr;
    // SetPixelFormat must have succeeded first, with a driver format found; the check also keeps
    // the index below from becoming -1.
    if (!surface || !surface->format || !surface->backend || !surface->driverFormat) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    const auto& formats = surface->backend->Formats();
    // Created without sharing; wglShareLists adds that later. No drawable is needed yet, as
    // wglMakeCurrent makes it.
    void* native = surface->backend->CreateContext(formats[static_cast<size_t>(surface->driverFormat - 1)], nullptr);
    if (!native)
        return nullptr;
    const uintptr_t id = s.nextContext++;
    s.contexts[id] = Context{surface->backend, surface->format, surface->driverFormat, native, false, std::nullopt};
    return reinterpret_cast<HGLRC>(id);
}

BOOL wglDeleteContext(HGLRC handle)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    Context* context = ContextOf(handle);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (context->currentOn && *context->currentOn != std::this_thread::get_id()) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Unbound before it is destroyed, so the thread is not left with a handle that names nothing.
    if (t_context == handle)
        ReleaseThreadContext();
    // Both are null after the display was dropped; the entry is then just erased.
    if (context->backend && context->native)
        context->backend->DestroyContext(context->native);
    s.contexts.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

BOOL wglShareLists(HGLRC sourceHandle, HGLRC targetHandle)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    // Counted before the checks, so refused calls count too.
    ++s.counters.share;
    Context* source = ContextOf(sourceHandle);
    Context* target = ContextOf(targetHandle);
    if (!source || !target || source == target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A context that was never current has no lists yet, so replacing its native context loses
    // nothing. Sharing also needs both on one backend.
    if (!target->backend || target->everCurrent || target->backend != source->backend) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    const auto& formats = target->backend->Formats();
    // Sharing is settled when a native context is created, so the target gets a new one that
    // shares with the source, while its handle stays the same.
    void* native = target->backend->CreateContext(formats[static_cast<size_t>(target->driverFormat - 1)], source->native);
    if (!native)
        return FALSE;
    // The old one goes only after the new one exists; a failure above leaves the target as it was.
    target->backend->DestroyContext(target->native);
    target->native = native;
    return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    ++s.counters.makeCurrent;
    // A null handle releases the thread's context whatever dc is, and succeeds even if none was
    // current.
    if (!handle) {
        ReleaseThreadContext();
        return TRUE;
    }
    Context* context = ContextOf(handle);
    auto target = TargetOf(dc);
    if (!context || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Surface* surface = SurfaceOf(*target, false);
    // The format indices must be equal, not merely compatible. The test of context->backend
    // matters because a dropped context and a dropped surface would both hold null and compare
    // equal.
    if (!surface || !context->backend || surface->format != context->format || surface->backend != context->backend) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (context->currentOn && *context->currentOn != std::this_thread::get_id()) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // The first call for a surface creates its drawable here. No context is passed to FitDrawable,
    // since the bind follows at once.
    if (!FitDrawable(*surface, *target, nullptr) || !context->backend->MakeCurrent(surface->drawable, context->native))
        return FALSE;
    // The context this thread had before is no longer current, so its owner is cleared and other
    // threads may use or delete it.
    if (t_context && t_context != handle)
        if (Context* previous = ContextOf(t_context))
            previous->currentOn.reset();
    context->currentOn = std::this_thread::get_id();
    context->everCurrent = true;
    t_context = handle;
    t_dc = dc;
    return TRUE;
}

// Reads just this thread's own variable, so it takes no lock.
HGLRC wglGetCurrentContext()
{
    return t_context;
}

// More than a query: it first fits the drawable to the window's present size, so a program that
// calls it before drawing draws at the new size.
HDC wglGetCurrentDC()
{
    std::lock_guard guard(Global().lock);
    FitCurrentDrawable();
    return t_dc;
}

// No buffers are exchanged. The picture is read from GL into memory and painted through GDI, which
// works for windows and bitmaps alike.
BOOL SwapBuffers(HDC dc)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    ++s.counters.swap;
    auto target = TargetOf(dc);
    auto current = TargetOf(t_dc);
    Context* context = ContextOf(t_context);
    // The picture is read through the thread's context, which must draw into this target.
    if (!target || !current || !context || current->window != target->window || current->bitmapDC != target->bitmapDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Surface* surface = SurfaceOf(*target, false);
    if (!surface || !FitDrawable(*surface, *target, context))
        return FALSE;
    // An empty client area has nothing to copy and counts as success.
    if (target->width <= 0 || target->height <= 0)
        return TRUE;
    // Four bytes per pixel, so 800 by 600 takes 1,920,000. The factors are widened first so the
    // product is not computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(target->width) * static_cast<size_t>(target->height) * 4);
    glFinish();
    // The program's own pack settings are saved and put back after the read. A row length or skip
    // it had set would otherwise shift the rows and could write past the buffer.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    // GL's rows run bottom-up, as a DIB of positive height holds them.
    glReadPixels(0, 0, target->width, target->height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = target->width;
    info.bmiHeader.biHeight = target->height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits each row is already a multiple of 4 bytes, as a DIB requires, and the blue,
    // green, red byte order matches GL_BGRA.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Returns the number of lines set, so 0 means failure.
    const int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(target->width), static_cast<DWORD>(target->height), 0,
                                        0, 0, static_cast<UINT>(target->height), pixels.data(), &info, DIB_RGB_COLORS);
    return lines > 0 ? TRUE : FALSE;
}

// Makes one display list per character, each drawing the glyph with glBitmap and moving the raster
// position on. It needs a current context, while dc supplies the font.
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase)
{
    std::lock_guard guard(Global().lock);
    if (!t_context || !dc)
        return FALSE;
    // Each entry is a fraction followed by a whole part, so {0, 1} is 1.0 and glyphs come out
    // untransformed.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // the glyph rows are padded to 4 bytes
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // The leftmost pixel is in the high bit of each byte, as GGO_BITMAP delivers it.
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    BOOL ok = TRUE;
    std::vector<uint8_t> rows, flipped;
    // Stops at the first character that fails; lists already made stay.
    for (DWORD i = 0; i < count && ok; ++i) {
        const char32_t character = FromWindows1252(first + i);
        GLYPHMETRICS metrics{};
        // A null buffer asks for the size alone. It is 0 for a glyph without pixels, such as a
        // space, though the metrics are still filled in.
        const DWORD size = GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, 0, nullptr, &identity);
        if (size == GDI_ERROR) {
            ok = FALSE;
            break;
        }
        rows.assign(size, 0);
        if (size && GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, size, rows.data(), &identity) == GDI_ERROR) {
            ok = FALSE;
            break;
        }
        // With first 32 and listBase 1000, 'A' (65) gets list 1033.
        const auto list = static_cast<GLuint>(listBase + i);
        glNewList(list, GL_COMPILE);
        if (size == 0) {
            // A blank: one clear pixel (the driver refuses to keep an empty image in a list).
            static const uint8_t kClearRow[4] = {};
            glBitmap(1, 1, 0.0f, 0.0f, metrics.gmCellIncX, metrics.gmCellIncY, kClearRow);
        } else {
            // GDI's rows run top-down, glBitmap's bottom-up.
            const size_t height = metrics.gmBlackBoxY, stride = size / height;
            flipped.resize(size);
            // A glyph 10 pixels wide and 12 high has 4-byte rows, 48 bytes in all, so stride is 48
            // / 12 = 4 and row 0 is copied from row 11.
            for (size_t y = 0; y < height; ++y)
                std::memcpy(&flipped[y * stride], &rows[(height - 1 - y) * stride], stride);
            // The vertical origin is the number of rows below the baseline: a box 10 high whose
            // top is 7 above it gives 3. The glyph then starts 3 pixels under the raster position.
            glBitmap(static_cast<GLsizei>(metrics.gmBlackBoxX), static_cast<GLsizei>(metrics.gmBlackBoxY),
                     static_cast<GLfloat>(-metrics.gmptGlyphOrigin.x),
                     static_cast<GLfloat>(static_cast<int>(metrics.gmBlackBoxY) - metrics.gmptGlyphOrigin.y),
                     metrics.gmCellIncX, metrics.gmCellIncY, flipped.data());
        }
        glEndList();
    }
    glPopClientAttrib();
    return ok && glGetError() == GL_NO_ERROR ? TRUE : FALSE;
}

namespace wgl {

// An override wins even when no context is current. Its pointer lasts until that override is
// replaced or removed.
const char* GetGLString(GLenum name)
{
    State& s = Global();
    {
        std::lock_guard guard(s.lock);
        auto it = s.strings.find(name);
        if (it != s.strings.end())
            return it->second.c_str();
    }
    if (!t_context)
        return nullptr;
    return reinterpret_cast<const char*>(glGetString(name));
}

// Null returns to EGL, and so does a display whose backend offers no formats. Handing over the
// same display again changes nothing, and surfaces already on EGL stay there.
void UseDisplay(void* xDisplay)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    Backend* next = xDisplay ? detail::GlxBackend(xDisplay) : nullptr;
    if (s.display && s.display != next) {
        // The connection may be closed after this: nothing of the layer stays on it. Its contexts
        // and surfaces are lost: deleting them later only forgets them, and they draw no more.
        for (auto& [handle, context] : s.contexts)
            if (context.backend == s.display && context.currentOn) {
                // Contexts are unbound first, then destroyed, and the drawables go last, so that
                // none is freed while this thread still draws into it.
                s.display->MakeCurrent(nullptr, nullptr);
                context.currentOn.reset();
                if (t_context == reinterpret_cast<HGLRC>(handle))
                    t_context = nullptr, t_dc = nullptr;
            }
        for (auto& [handle, context] : s.contexts)
            if (context.backend == s.display) {
                if (context.native)
                    s.display->DestroyContext(context.native);
                // Null marks the context as lost: wglMakeCurrent refuses it and wglDeleteContext
                // only erases its entry.
                context.native = nullptr;
                context.backend = nullptr;
            }
        auto dropDrawables = [&](auto& surfaces) {
            for (auto& entry : surfaces)
                if (entry.second.backend == s.display) {
                    if (entry.second.drawable)
                        entry.second.backend->DestroyDrawable(entry.second.drawable);
                    // The entry keeps its format, so GetPixelFormat still answers, but with no
                    // backend FitDrawable and wglCreateContext fail.
                    entry.second.drawable = nullptr;
                    entry.second.backend = nullptr;
                }
        };
        dropDrawables(s.windows);
        dropDrawables(s.bitmaps);
    }
    // Assigned last because the loops above find what to drop by comparing with the old display.
    s.display = next;
}

}  // namespace wgl

namespace wgl::detail {

// Builds the part of a descriptor that holds for any target; FormatsOf adds the window and bitmap
// flags.
PIXELFORMATDESCRIPTOR DescribeDriverFormat(int red, int green, int blue, int alpha, int depth, int stencil)
{
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cRedBits = static_cast<BYTE>(red);
    d.cGreenBits = static_cast<BYTE>(green);
    d.cBlueBits = static_cast<BYTE>(blue);
    d.cAlphaBits = static_cast<BYTE>(alpha);
    d.cBlueShift = 0;
    // Blue lies lowest, then green, red and alpha: with 8 bits each the shifts are 0, 8, 16 and
    // 24.
    d.cGreenShift = static_cast<BYTE>(blue);
    d.cRedShift = static_cast<BYTE>(blue + green);
    d.cAlphaShift = static_cast<BYTE>(blue + green + red);
    // Alpha is included, so 8 bits each give 32. A request for 24 colour bits then costs 8 in
    // Closest.
    d.cColorBits = static_cast<BYTE>(red + green + blue + alpha);
    d.cDepthBits = static_cast<BYTE>(depth);
    d.cStencilBits = static_cast<BYTE>(stencil);
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

}  // namespace wgl::detail

namespace wgl::testing {

// Hands out the live counters, so a held reference shows later calls and also a reset.
Counters& CallCounts()
{
    return Global().counters;
}

void ResetCallCounts()
{
    Global().counters = Counters{};
}

// nullopt brings the driver's formats back. Surfaces that already have a format keep the driver
// format chosen for them then.
void SetDescriptorTable(std::optional<std::vector<PIXELFORMATDESCRIPTOR>> table)
{
    std::lock_guard guard(Global().lock);
    Global().table = std::move(table);
}

// nullopt removes the override, and GetGLString asks the driver again.
void OverrideGLString(GLenum name, std::optional<std::string> value)
{
    State& s = Global();
    std::lock_guard guard(s.lock);
    if (value)
        s.strings[name] = *value;
    else
        s.strings.erase(name);
}

}  // namespace wgl::testing
