// Pictures of what was drawn, as PNG files for a person (or a test) to look at.
//
// Each writes an RGB PNG atomically: a failed write leaves any previous file as it was.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace win {

class Surface;

bool SavePng(const Surface& surface, const std::string& posixPath);
// A device bitmap or a DIB section of any depth.
bool SaveBitmapPng(HBITMAP bitmap, const std::string& posixPath);
// The bitmap selected into a memory context, or the whole surface behind a window context.
bool SaveDCPng(HDC dc, const std::string& posixPath);

}  // namespace win
