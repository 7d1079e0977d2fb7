// Windows and bitmaps that the WGL tests draw into, and the software driver they draw with.
#pragma once

#include <cstdlib>
#include <vector>

#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "wgl/WinGL.h"

namespace gltest {

// The same driver by hand and under the test script, whatever the machine's GPU: set before the
// first EGL call of the program.
inline const bool kSoftwareDriver = setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1) == 0;

// A shown window with its own device context, as GL windows are made.
inline HWND MakeGlWindow(int width, int height)
{
    static const bool registered = [] {
        WNDCLASSA c{};
        c.style = CS_OWNDC;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "GlTestWindow";
        return RegisterClassA(&c) != 0;
    }();
    (void)registered;
    return CreateWindowExA(0, "GlTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// Sets the first format the context offers and makes a context for it; null on failure.
inline HGLRC MakeContext(HDC dc, int format = 1)
{
    PIXELFORMATDESCRIPTOR d{};
    if (!DescribePixelFormat(dc, format, sizeof d, &d) || !SetPixelFormat(dc, format, &d))
        return nullptr;
    return wglCreateContext(dc);
}

// A memory context with a bottom-up 32-bit DIB section of that size selected.
struct DibContext {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;

    DibContext(int w, int h) : width(w)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* pixels = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint32_t*>(pixels);
        previous = SelectObject(dc, bitmap);
    }
    ~DibContext()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Bottom-up: row 0 is the bottom row, as GL counts.
    uint32_t At(int x, int yFromBottom) const { return bits[static_cast<size_t>(yFromBottom) * width + x] & 0xFFFFFF; }
};

}  // namespace gltest
