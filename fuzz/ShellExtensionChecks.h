// What the shell extension's harnesses check of a record the readers filled: texts end within
// their fields, and a picture is no larger than the bytes it came from can describe.
#pragma once

#include <cstddef>
#include <cstring>

#include "FuzzInput.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"

namespace fuzz {

inline void RequireTextInField(const char* field, size_t fieldBytes, const char* what)
{
    Require(std::memchr(field, '\0', fieldBytes) != nullptr, what);
}

// A BMP holds at least one bit per pixel; a JPEG is bounded by the decoder's side limit.
inline void RequirePictureWithin(HBITMAP picture, size_t bytes, bool jpeg)
{
    if (!picture)
        return;
    BITMAP shape{};
    Require(GetObjectA(picture, sizeof shape, &shape) != 0, "a picture handle that names no bitmap");
    Require(shape.bmWidth > 0 && shape.bmHeight > 0, "a picture without pixels");
    if (jpeg)
        Require(shape.bmWidth <= 16384 && shape.bmHeight <= 16384, "a JPEG larger than the decoder allows");
    else
        Require(static_cast<size_t>(shape.bmWidth) * static_cast<size_t>(shape.bmHeight) <= bytes * 8,
                "a picture larger than its bytes describe");
}

}  // namespace fuzz
