// WGL: pixel formats of device contexts, rendering contexts, buffer swaps and bitmap fonts.
//
// A window's device context (and a memory context with a DIB section selected) offers the pixel
// formats of the GL driver; a context is made for a device context's format and draws into a
// drawable of the layer's own, sized to the window's client area (or the bitmap). SwapBuffers
// copies the drawable's picture into the window's pixels (or the DIB section's rows), so that
// what GL drew is what a capture of the window shows. Contexts are made off-screen through EGL,
// or through GLX once a display has been handed to the layer (wgl::UseDisplay). GL itself is
// called through <GL/gl.h> as usual.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the Win32 record is 40 bytes");
using LPPIXELFORMATDESCRIPTOR = PIXELFORMATDESCRIPTOR*;

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;
constexpr BYTE PFD_OVERLAY_PLANE = 1;

constexpr DWORD ERROR_INVALID_PIXEL_FORMAT = 2000;

DECLARE_HANDLE(HGLRC);

// The number of formats the device context offers for any index from 1 to that number (the
// descriptor is filled when `bytes` holds one), 0 for another index or a context that offers none.
int DescribePixelFormat(HDC dc, int index, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor);
// The offered format closest to the request that has its flags and its pixel type; 0 when none has.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// A window's format (or a bitmap context's) is set once: setting the same index again succeeds,
// another one fails.
BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR* descriptor);
int GetPixelFormat(HDC dc);

// A context for the device context's pixel format; null when it has none.
HGLRC wglCreateContext(HDC dc);
// A context current on another thread is not deleted; one current on this thread is released first.
BOOL wglDeleteContext(HGLRC context);
// `target` joins the display lists and textures of `source`. Allowed only while `target` has never
// been current: sharing is fixed when the driver's context is made, so the target is made again.
BOOL wglShareLists(HGLRC source, HGLRC target);
// Per thread; (any, null) releases the thread's context. The context must have been made for the
// device context's pixel format and may be current on one thread only.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Copies the picture drawn into the device context's drawable to the window or the bitmap. Needs
// a context current on this thread that draws into that device context.
BOOL SwapBuffers(HDC dc);
// One display list per character code first .. first + count - 1 (Windows-1252 codes), each a
// glBitmap of the glyph of the font selected into `dc` with its advance, in the thread's current
// context.
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase);

using GLenum = unsigned int;

namespace wgl {

// GL_VENDOR, GL_EXTENSIONS and the other glGetString names of the thread's current context, or
// the override that tests set (wgl/WglTesting.h). Null without a current context.
const char* GetGLString(GLenum name);

// Windows on a display: contexts made after this call draw through GLX on that X connection
// (its owner keeps it open while the layer uses it); null goes back to EGL off-screen.
void UseDisplay(void* xDisplay);

}  // namespace wgl
