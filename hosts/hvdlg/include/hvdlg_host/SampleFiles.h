// Files the host's samples are made of: small pictures of one colour, files written with their
// folders, and the files the host installs below its program folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvdlg_host {

// A 16 x 16 24-bit BMP file of one colour.
std::vector<char> SolidBitmap(uint8_t red, uint8_t green, uint8_t blue);

// Writes `data` to `path` (POSIX), making its folders; false when it could not.
bool WriteSampleFile(const std::string& path, const std::vector<char>& data);
bool WriteSampleFile(const std::string& path, const std::string& text);

// The folder "Standard" the host installs below its program (cost tables, title-block logos and
// macros, the light-well catalogue, window and door macros): copied from `installed`, the folder
// that holds it beside the host program in the build, into `programFolder` (both POSIX), over any
// file of the same name. False with the reason in `error` when `installed` has no "Standard" or a
// file could not be copied.
bool CopyInstalledFiles(const std::string& installed, const std::string& programFolder, std::string& error);

}  // namespace hvdlg_host
