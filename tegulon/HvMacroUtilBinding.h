// The host's macro helpers, bound by name at the first call: the tool-bar pictures.
#pragma once

#include "com/CComPtr.h"
#include "win/WinTypes.h"

namespace tegulon {

// A picture the host's tool bar takes, made from one of the program's bitmaps (the bitmap stays
// the caller's). Raises TegulonError when the library or its function is missing or the picture
// cannot be made.
CComPtr<IUnknown> HalvoPictureFromBitmap(HBITMAP bitmap);

}  // namespace tegulon
