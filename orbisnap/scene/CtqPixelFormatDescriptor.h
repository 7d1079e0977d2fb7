// A PIXELFORMATDESCRIPTOR held by value; it counts as present when its size field is set.
#pragma once

#include "wgl/WinGL.h"

class CtqPixelFormatDescriptor {
public:
    CtqPixelFormatDescriptor() : descriptor{} {}
    explicit CtqPixelFormatDescriptor(const PIXELFORMATDESCRIPTOR& value) : descriptor(value) {}
    ~CtqPixelFormatDescriptor() = default;

    bool IsPresent() const { return descriptor.nSize == sizeof(PIXELFORMATDESCRIPTOR); }

    PIXELFORMATDESCRIPTOR descriptor;
};
