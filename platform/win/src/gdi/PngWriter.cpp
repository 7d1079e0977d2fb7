#include "win/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "win/AtomicFile.h"
#include "win/Surface.h"

namespace win {

namespace {

// Writes 8-bit RGB rows; false on any libpng error. Only plain data lives across setjmp.
bool WriteRgb(FILE* file, int width, int height, const std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Save(const gdi::PixelBuffer& pixels, const std::string& posixPath)
{
    if (!pixels.Valid())
        return false;
    std::vector<png_byte> data(static_cast<size_t>(pixels.width) * pixels.height * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        png_bytep row = data.data() + static_cast<size_t>(y) * pixels.width * 3;
        rows[static_cast<size_t>(y)] = row;
        for (int x = 0; x < pixels.width; ++x) {
            const COLORREF c = pixels.ToColor(pixels.Get(x, y));
            row[3 * x] = GetRValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetBValue(c);
        }
    }
    return WriteFileAtomically(posixPath, [&](FILE* file) { return WriteRgb(file, pixels.width, pixels.height, rows); });
}

}  // namespace

bool SavePng(const Surface& surface, const std::string& posixPath)
{
    gdi::PixelBuffer p;
    p.width = surface.Width();
    p.height = surface.Height();
    p.bitsPerPixel = 32;
    p.top = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(surface.Row(0)));
    p.stride = static_cast<ptrdiff_t>(surface.Width()) * 4;
    return Save(p, posixPath);
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& posixPath)
{
    auto found = gdi::LookupObject<gdi::Bitmap>(bitmap);
    return found && Save(found->Pixels(), posixPath);
}

bool SaveDCPng(HDC dc, const std::string& posixPath)
{
    auto context = LookupDeviceContext(dc);
    return context && Save(context->Target(), posixPath);
}

}  // namespace win
