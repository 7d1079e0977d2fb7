// HvMacroUtil: helpers of the host's macro programs. So far the tool-bar pictures.
#pragma once

#include <cstdint>

#include "HvMacroUtil/IHalvoPicture.h"
#include "win/WinTypes.h"

#define HVMACROUTIL_API __attribute__((visibility("default")))

extern "C" {

// A new picture (IHalvoPicture, one reference for the caller) with a copy of the bitmap's pixels,
// so that the caller may delete the bitmap at once. Monochrome, palette and true-colour bitmaps,
// device bitmaps and DIB sections alike. 1 on success; 0 with *picture null for a null, deleted
// or non-bitmap handle, or when memory runs out. 0 for a null `picture`.
HVMACROUTIL_API int32_t HalvoPictureFromBitmap(HBITMAP bitmap, IUnknown** picture);

}  // extern "C"
