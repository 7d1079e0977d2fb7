// What tests of GL code change in the WGL layer or read back from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wgl/WinGL.h"

namespace wgl::testing {

struct Counters {
    int makeCurrent = 0;  // wglMakeCurrent calls
    int swap = 0;  // SwapBuffers calls
    int share = 0;  // wglShareLists calls
};
Counters& CallCounts();
void ResetCallCounts();

// The formats every device context offers, in place of the driver's, until reset with nullopt.
// Describing, choosing and setting formats see the table; a context made for one of its RGBA
// OpenGL formats draws with the driver's closest format (so a test can ask for single buffering),
// other formats get no context.
void SetDescriptorTable(std::optional<std::vector<PIXELFORMATDESCRIPTOR>> table);

// A descriptor for a test's table: the size and version set, the rest zero.
inline PIXELFORMATDESCRIPTOR MakeDescriptor(DWORD flags, BYTE pixelType, BYTE colorBits, BYTE depthBits)
{
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = flags;
    d.iPixelType = pixelType;
    d.cColorBits = colorBits;
    d.cDepthBits = depthBits;
    return d;
}

// What wgl::GetGLString answers for `name` (GL_VENDOR, GL_EXTENSIONS...), until reset with nullopt.
void OverrideGLString(GLenum name, std::optional<std::string> value);

}  // namespace wgl::testing
