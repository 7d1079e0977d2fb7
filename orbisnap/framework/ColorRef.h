// The one crossing of colours between the drawing layer and the window system.
#pragma once

#include "image/CtvColor.h"
#include "win/WinTypes.h"

// The system's colour number: red in bits 0 to 7, green in 8 to 15, blue in 16 to 23.
inline COLORREF ToColorRef(const CtvColor& c)
{
    return static_cast<COLORREF>(c.r) + 256u * c.g + 65536u * c.b;
}

inline CtvColor FromColorRef(COLORREF value)
{
    return CtvColor(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF));
}

inline bool SameColor(const CtvColor& a, const CtvColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
