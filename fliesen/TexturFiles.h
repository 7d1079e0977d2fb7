// Finding and checking the bitmap files that tile textures come from.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace fliesen {

// The path to load `fileName` (Windows form) from: the name itself when that file exists or
// `texturDir` is empty; else `texturDir` plus the name's part from its last backslash, when that
// file exists; else the name itself.
std::string ResolveTexturPath(const std::string& fileName, const std::string& texturDir);

// True when the file is a complete bitmap file: a 14-byte file header with "BM" whose size field
// is the file's size, followed by a whole 40-byte info header, which `header` gets.
bool ReadBmpHeader(const std::string& path, BITMAPINFOHEADER& header);

}  // namespace fliesen
