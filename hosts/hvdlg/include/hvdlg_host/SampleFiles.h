// Files the host's samples are made of: small pictures of one colour and files written with their
// folders.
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

}  // namespace hvdlg_host
