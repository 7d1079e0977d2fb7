// The two picture conversions: BMP file images and JPEG data into bitmaps.
#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>
// jpeglib.h needs <cstdio> before it; jerror.h its types.
#include <jerror.h>

#include "detail/ByteCursor.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinSystem.h"

namespace {

using hvshlext::ByteView;

// Thumbnails are small; a picture beyond these is refused rather than allocated.
constexpr int64_t kLongestSide = 16384;
constexpr int64_t kMostPixels = int64_t{1} << 25;

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kCoreHeaderBytes = 12;

// A bitmap compatible with the screen, made from a DIB.
HBITMAP ScreenBitmap(const BITMAPINFO* info, const void* bits)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

bool SizeIsSane(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide && width * height <= kMostPixels;
}

}  // namespace

HBITMAP HvShlExtDibToBitmap(const void* image, size_t bytes)
{
    if (!image)
        return nullptr;
    const ByteView bmp(static_cast<const unsigned char*>(image), bytes);
    uint32_t pixelOffset = 0;
    uint32_t headerBytes = 0;
    if (!bmp.Holds(0, 2) || bmp.Data()[0] != 'B' || bmp.Data()[1] != 'M' || !bmp.Read32(10, pixelOffset) ||
        !bmp.Read32(kFileHeaderBytes, headerBytes))
        return nullptr;

    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;  // rows stored from the top: a negative height in the 40-byte header
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t colours = 0;
    size_t paletteEntryBytes = 4;
    if (headerBytes == kInfoHeaderBytes) {
        uint32_t w = 0, h = 0, compression = 0;
        if (!bmp.Holds(kFileHeaderBytes, kInfoHeaderBytes))
            return nullptr;
        bmp.Read32(18, w);
        bmp.Read32(22, h);
        bmp.Read16(26, planes);
        bmp.Read16(28, bitCount);
        bmp.Read32(30, compression);
        bmp.Read32(46, colours);
        if (compression != BI_RGB)
            return nullptr;
        width = static_cast<int32_t>(w);
        height = static_cast<int32_t>(h);
        topDown = height < 0;
        if (topDown)
            height = -height;
    } else if (headerBytes == kCoreHeaderBytes) {
        uint16_t w = 0, h = 0;
        if (!bmp.Holds(kFileHeaderBytes, kCoreHeaderBytes))
            return nullptr;
        bmp.Read16(18, w);
        bmp.Read16(20, h);
        bmp.Read16(22, planes);
        bmp.Read16(24, bitCount);
        width = w;
        height = h;
        paletteEntryBytes = 3;
    } else {
        return nullptr;
    }
    if (planes != 1 || !SizeIsSane(width, height))
        return nullptr;
    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    const bool direct = bitCount == 24 || (headerBytes == kInfoHeaderBytes && (bitCount == 16 || bitCount == 32));
    if (!paletted && !direct)
        return nullptr;
    const uint32_t paletteLimit = paletted ? (1u << bitCount) : 0;
    if (!paletted)
        colours = 0;
    else if (colours == 0)
        colours = paletteLimit;
    if (colours > paletteLimit)
        return nullptr;
    const uint64_t paletteStart = kFileHeaderBytes + headerBytes;
    const uint64_t paletteBytes = uint64_t{colours} * paletteEntryBytes;
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (pixelOffset < paletteStart + paletteBytes || !bmp.Holds(pixelOffset, rowBytes * static_cast<uint64_t>(height)))
        return nullptr;

    // The DIB described with a 40-byte header and a colour table of RGBQUADs, whatever the file had.
    std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * std::max<uint32_t>(colours, 1));
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = static_cast<LONG>(width);
    info->bmiHeader.biHeight = static_cast<LONG>(topDown ? -height : height);
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = bitCount;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = colours;
    for (uint32_t i = 0; i < colours; ++i) {
        const unsigned char* entry = bmp.Data() + paletteStart + i * paletteEntryBytes;
        info->bmiColors[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
    }
    return ScreenBitmap(info, bmp.Data() + pixelOffset);
}

namespace {

// The decoder's errors leave through a jump back into HvShlExtJpegToBitmap, never by a C++
// exception through the library's C frames.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void WriteJpegMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX + 2];
    info->err->format_message(info, text);
    // At most 200 characters and a line end.
    text[200 < JMSG_LENGTH_MAX ? 200 : JMSG_LENGTH_MAX] = '\0';
    std::strcat(text, "\n");
    OutputDebugStringA(text);
}

[[noreturn]] void AbandonJpeg(j_common_ptr info)
{
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// The source reads the given bytes once; running out of them before the image is complete is an
// error, so a truncated picture cannot stall the decoder.
void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    const size_t skipped = std::min(static_cast<size_t>(count), source->bytes_in_buffer);
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

HBITMAP HvShlExtJpegToBitmap(const void* bytes, size_t count)
{
    if (!bytes || count == 0)
        return nullptr;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_source_mgr source{};
    // The buffers live on the heap behind a pointer that is not changed after setjmp, so that
    // the jump back finds them (and frees them) whatever the decoder had done.
    struct Buffers {
        std::unique_ptr<unsigned char[]> pixels;
        std::unique_ptr<unsigned char[]> row;
    };
    const std::unique_ptr<Buffers> buffers(new (std::nothrow) Buffers);
    if (!buffers)
        return nullptr;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.output_message = WriteJpegMessage;
    errors.manager.error_exit = AbandonJpeg;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        OutputDebugStringA("JPEG read aborted\n");
        return nullptr;
    }
    jpeg_create_decompress(&info);
    source.next_input_byte = static_cast<const JOCTET*>(bytes);
    source.bytes_in_buffer = count;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInput;
    source.skip_input_data = SkipInput;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;

    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    const int64_t width = info.output_width;
    const int64_t height = info.output_height;
    if (!SizeIsSane(width, height) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        OutputDebugStringA("JPEG read aborted\n");
        return nullptr;
    }
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    buffers->row.reset(new (std::nothrow) unsigned char[static_cast<size_t>(width) * 3]);
    buffers->pixels.reset(new (std::nothrow) unsigned char[stride * static_cast<size_t>(height)]());
    unsigned char* const row = buffers->row.get();
    unsigned char* const pixels = buffers->pixels.get();
    if (!row || !pixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        const JDIMENSION line = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            ERREXIT(&info, JERR_INPUT_EOF);
        // The first decoded row is the last of a bottom-up bitmap; pixels are stored blue first.
        unsigned char* target = pixels + stride * (static_cast<size_t>(height) - 1 - line);
        for (int64_t x = 0; x < width; ++x) {
            target[3 * x] = row[3 * x + 2];
            target[3 * x + 1] = row[3 * x + 1];
            target[3 * x + 2] = row[3 * x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);

    BITMAPINFO bitmapInfo{};
    bitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmapInfo.bmiHeader.biWidth = static_cast<LONG>(width);
    bitmapInfo.bmiHeader.biHeight = static_cast<LONG>(height);
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 24;
    bitmapInfo.bmiHeader.biCompression = BI_RGB;
    return ScreenBitmap(&bitmapInfo, pixels);
}
