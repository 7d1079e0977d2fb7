// Shared by the HvRender tests: small BMP files made here, probes of 2D contexts, tool output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <cstring>
#include <filesystem>

#include "HvRender/HvRender.h"
#include "win/ByteOrder.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"

namespace rendertest {

// A 24-bit (or 32-bit) BMP of `texels` (0x00RRGGBB, rows from the top), written by the test
// itself; its rows are stored from the bottom unless `topDown`.
inline std::string Bmp24(int width, int height, const std::vector<uint32_t>& texels, bool topDown = false,
                         int bits = 24)
{
    const size_t bytes = bits / 8;
    const size_t stride = (static_cast<size_t>(width) * bytes + 3) / 4 * 4;
    std::string file(54 + stride * height, '\0');
    auto* p = reinterpret_cast<unsigned char*>(file.data());
    p[0] = 'B';
    p[1] = 'M';
    win::WriteLittleEndian32(p + 2, static_cast<uint32_t>(file.size()));
    win::WriteLittleEndian32(p + 10, 54);
    win::WriteLittleEndian32(p + 14, 40);
    win::WriteLittleEndian32(p + 18, static_cast<uint32_t>(width));
    win::WriteLittleEndian32(p + 22, static_cast<uint32_t>(topDown ? -height : height));
    win::WriteLittleEndian16(p + 26, 1);
    win::WriteLittleEndian16(p + 28, static_cast<uint16_t>(bits));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = texels[static_cast<size_t>(topDown ? y : height - 1 - y) * width + x];
            unsigned char* out = p + 54 + stride * y + bytes * x;
            out[0] = static_cast<unsigned char>(c);
            out[1] = static_cast<unsigned char>(c >> 8);
            out[2] = static_cast<unsigned char>(c >> 16);
        }
    return file;
}

// The 0x00RRGGBB colour of pixel (x, y from the top) of a 16-bit 5-5-5 bottom-up buffer, with
// the low bits of each channel cleared.
inline uint32_t Probe555(const void* pixels, int width, int height, int x, int y)
{
    const uint16_t p = static_cast<const uint16_t*>(pixels)[static_cast<size_t>(height - 1 - y) * width + x];
    return ((p >> 10) & 0x1Fu) << 19 | ((p >> 5) & 0x1Fu) << 11 | (p & 0x1Fu) << 3;
}

// What a command prints on its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Writes 0x00RRGGBB pixels (rows from the top) as a PNG in the build's picture folder, for a person
// to look at.
inline bool SavePicture(const std::string& name, int width, int height, const uint32_t* pixels)
{
    std::filesystem::create_directories(HVRENDER_TEST_PICTURES);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return false;
    std::memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
    const bool saved = win::SaveBitmapPng(bitmap, std::string(HVRENDER_TEST_PICTURES) + "/" + name);
    DeleteObject(bitmap);
    return saved;
}

}  // namespace rendertest
