// The picture that the host's tool bar takes for a group or a button: a bitmap of its own.
#pragma once

#include "com/Unknown.h"
#include "win/WinTypes.h"

struct IHalvoPicture : IUnknown {
    static constexpr IID kIid{0x71AA3C82, 0xB686, 0x403A, {0xB0, 0x99, 0x1A, 0xAB, 0x6E, 0xFD, 0x0C, 0xDB}};

    // The picture's size in pixels; E_POINTER for a null argument.
    virtual HRESULT GetSize(LONG* width, LONG* height) = 0;
    // A 32-bit top-down DIB section (0x00RRGGBB pixels) that the picture owns: valid while the
    // picture lives, never to be deleted or selected into a context by the caller.
    virtual HBITMAP GetBitmap() = 0;

protected:
    ~IHalvoPicture() = default;
};
