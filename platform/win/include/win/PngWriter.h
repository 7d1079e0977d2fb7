// Pictures of what was drawn, as PNG files for a person (or a test) to look at.
//
// Each writes its PNG atomically: a failed write leaves any previous file as it was.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace win {

class Surface;

bool SavePng(const Surface& surface, const std::string& posixPath);
// RGB. A device bitmap or a DIB section of any depth.
bool SaveBitmapPng(HBITMAP bitmap, const std::string& posixPath);
// The bitmap selected into a memory context, or the whole surface behind a window context.
bool SaveDCPng(HDC dc, const std::string& posixPath);
// An icon or cursor as RGB with alpha: transparent where its mask lets the background through.
bool SaveIconPng(HICON icon, const std::string& posixPath);

// One text chunk (tEXt): a keyword of 1 to 79 printable Latin-1 characters and its text, which
// holds no NUL.
struct PngTextEntry {
    std::string keyword;
    std::string text;
};
// The PNG file image of a bitmap, with its text chunks before the image data, built in memory for
// a writer that cannot go through a temporary file. Empty when the bitmap is not one or a text
// entry breaks those rules.
std::string EncodeBitmapPng(HBITMAP bitmap, const std::vector<PngTextEntry>& text = {});

}  // namespace win
