/*
 * Hands an image's own rows to libpng, which reorders the samples as it writes, so no converted
 * copy is made here. Save settles everything that can refuse the image, namely the layout and the
 * row table, before the file is opened for writing. PNGSaverEncode then runs the library in its
 * required order: header, row transformations, pixels, end.
 */
#include "CtvPNGSaver.h"

#include <algorithm>

#include "detail/PixelTraits.h"
#include "detail/PngLibrary.h"

namespace {

struct PngLayout {
    int colorType;
    int depth;
};

// Leaves `layout` unset when it returns false, so callers must test the result before using it.
bool LayoutOf(int pixelType, PngLayout& layout)
{
    switch (pixelType) {
    case CtvImage::kGray8: layout = {PNG_COLOR_TYPE_GRAY, 8}; return true;
    case CtvImage::kRGB8: layout = {PNG_COLOR_TYPE_RGB, 8}; return true;
    case CtvImage::kRGBA8: layout = {PNG_COLOR_TYPE_RGB_ALPHA, 8}; return true;
    case CtvImage::kGray16: layout = {PNG_COLOR_TYPE_GRAY, 16}; return true;
    case CtvImage::kRGB16: layout = {PNG_COLOR_TYPE_RGB, 16}; return true;
    case CtvImage::kRGBA16: layout = {PNG_COLOR_TYPE_RGB_ALPHA, 16}; return true;
    default: return false;
    }
}

// Holds only trivial objects: a library error jumps back into this frame.
bool PNGSaverEncode(FILE* out, const CtvImage& image, png_bytepp rows, PngLayout layout, int compression, bool interlace)
{
    png_structp png = NewPngWriter();
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in any later library call returns here a second time with a nonzero value; both
    // structures are then freed and the save fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()), static_cast<png_uint_32>(image.GetHeight()),
                 layout.depth, layout.colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, compression);
    png_write_info(png, info);
    // Images hold blue first and 16-bit samples in the machine's order; files red first, big-endian.
    if (layout.colorType != PNG_COLOR_TYPE_GRAY)
        png_set_bgr(png);
    // On a little-endian machine the sample 0x1234 lies in memory as 34 12, while PNG wants 12 34.
    if (layout.depth == 16)
        png_set_swap(png);
    png_write_image(png, rows);  // every interlace pass
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool CtvPNGSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    // A level of -1, zlib's code for its default, becomes 0 here, which means no compression.
    compression = std::clamp(compression, 0, 9);
    PngLayout layout;
    if (!IsWritable(image) || !LayoutOf(image->GetPixelType(), layout))
        return false;
    png_bytepp rows = nullptr;
    WithPixelType(*image, [&](auto* typed) { rows = reinterpret_cast<png_bytepp>(typed->Rows()); });
    if (!rows)
        return false;
    return WriteImageFile(fileName,
                          [&](FILE* out) { return PNGSaverEncode(out, *image, rows, layout, compression, interlace); });
}
