// The library's own view of a texture: making one and reaching its texels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"

namespace hvrender {

constexpr size_t kPixelBlockHeader = 48;  // words 0 to 11, n = 0: the table starts at (0 + 3) * 16
constexpr uint32_t kPixelBlockTableWords = 2;

// A texture of that size with its pixel block (texels black); null for a size below 1 or beyond
// what a block can describe.
lmtextyp* NewTexture(int width, int height);
// A texture without pixels.
lmtextyp* NewEmptyTexture();
// Gives `texture` a fresh pixel block of that size; false (texture unchanged) for a bad size.
bool ResizeTexture(lmtextyp& texture, int width, int height);
uint32_t* Texels(const lmtextyp& texture);  // null without pixels
size_t PixelBlockSize(const lmtextyp& texture);
void DeleteTexture(lmtextyp* texture);

// 32-bit 0x00RRGGBB texels, rows from the top, of a BMP file image's picture.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint32_t> texels;
};
// Reads a BMP file (a Windows path or a POSIX one); false for anything it cannot trust.
bool ReadBmpPicture(const char* path, Picture& picture);
// The texels as a BMP file image: 24 bits (with the resolution in pixels per metre), or 16 bits 5-5-5.
std::string BmpFileImage(int width, int height, const uint32_t* texels, int bitsPerPixel, int32_t xPelsPerMeter,
                         int32_t yPelsPerMeter);

}  // namespace hvrender
