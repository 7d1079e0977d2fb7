// JPEG and PNG pictures as packed DIBs in global memory: the pictures the catalogue shows that
// are not Windows bitmaps.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including them
#include <png.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "win/ByteOrder.h"
#include "win/WinMemory.h"
#include "win/WinPath.h"

namespace {

constexpr int kLargestSide = 1 << 15;
// A few hundred bytes of JPEG or PNG can declare gigabytes of pixels, made and cleared before any
// of their data is read: 64 megapixels (192 MB of RGB) is far beyond any texture we draw.
constexpr uint64_t kLargestPixelCount = uint64_t{1} << 26;

// With 64-bit arguments, two sides that pass the first tests multiply to at most 2^30, so the
// product cannot wrap. 32768 x 2048 is exactly the pixel limit and passes; one row more fails.
bool SizeWithinLimits(uint64_t width, uint64_t height)
{
    return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestPixelCount;
}

// 8-bit RGB rows from the top.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
};

// The manager must stay the first member: libjpeg keeps only a pointer to it, and OnJpegError
// casts that pointer back to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default ends the process. Jumping back to
// ReadJpeg's setjmp turns a broken file into a plain false.
void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void NoJpegMessage(j_common_ptr) {}

bool ReadJpeg(FILE* file, Rgb& picture)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.output_message = NoJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Checked before jpeg_start_decompress, which allocates its working buffers from these sizes.
    if (!SizeWithinLimits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_header sets a default output space, so this must come after it and before the
    // start. A colour space that libjpeg cannot turn into RGB ends in the jump above.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !SizeWithinLimits(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.bytes.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.bytes.data() + static_cast<size_t>(info.output_scanline) * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool ReadPng(FILE* file, Rgb& picture)
{
    std::vector<png_bytep> rows;  // before the jump point, so that a jump back leaks nothing
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!SizeWithinLimits(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Together these bring the PNG kinds to 8-bit RGB: palettes and low bit depths are expanded,
    // 16-bit samples cut to 8, grey tripled and alpha dropped, including alpha that the expansion
    // made from a transparency chunk.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are read straight into a buffer of width * 3 bytes each, so another row size would
    // overrun it or leave gaps. png_read_update_info has to run first for the size to reflect the
    // conversions.
    if (png_get_rowbytes(png, info) != width * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.bytes.assign(static_cast<size_t>(width) * height * 3, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.bytes.data() + static_cast<size_t>(y) * width * 3;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

const char* CanUseSkyDLL(int32_t) { return ".JPG;.JPEG;.PNG"; }

// Returns 1 with a movable memory block that the caller owns, or 0 with *dib untouched. The format
// is told from the first bytes, not from the file name's extension.
int lmLoadDIB(const char* path, HGLOBAL* dib)
{
    if (!path || !*path || !dib)
        return 0;
    std::string posix;
    if (!win::ToPosixPath(path, posix))
        return 0;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(posix.c_str(), "rb"), &std::fclose);
    if (!file)
        return 0;
    unsigned char magic[8] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, file.get());
    std::rewind(file.get());
    Rgb picture;
    const bool read = (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
                          ? ReadJpeg(file.get(), picture)
                          : (got == 8 && png_sig_cmp(magic, 0, 8) == 0) && ReadPng(file.get(), picture);
    if (!read)
        return 0;
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) / 4 * 4;
    constexpr size_t kHeader = 40;
    // Zeroed memory supplies the header fields not written below, among them compression 0 for
    // plain RGB, and the row padding.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kHeader + stride * picture.height);
    if (!memory)
        return 0;
    auto* p = static_cast<unsigned char*>(GlobalLock(memory));
    win::WriteLittleEndian32(p, kHeader);
    win::WriteLittleEndian32(p + 4, static_cast<uint32_t>(picture.width));
    win::WriteLittleEndian32(p + 8, static_cast<uint32_t>(picture.height));  // bottom-up
    win::WriteLittleEndian16(p + 12, 1);
    win::WriteLittleEndian16(p + 14, 24);
    win::WriteLittleEndian32(p + 20, static_cast<uint32_t>(stride * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // picture is stored from the top and the DIB from the bottom: with 10 rows, y = 0 reads
        // picture row 9.
        const unsigned char* in = picture.bytes.data() + static_cast<size_t>(picture.height - 1 - y) * picture.width * 3;
        unsigned char* out = p + kHeader + stride * y;
        for (int x = 0; x < picture.width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    GlobalUnlock(memory);
    *dib = memory;
    return 1;
}
