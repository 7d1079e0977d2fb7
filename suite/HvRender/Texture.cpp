/*
 * Makes, loads, saves, samples and converts textures, each a small record that owns one heap block
 * of header, size table and texels. ResizeTexture lays out that block, and the functions that give
 * a texture pixels go through it, so Texels can use a fixed offset. BMP files come in through
 * ReadBmpPicture, and BMP images go out through BmpFileImage, whether to a file or to memory. The
 * C exports check their arguments, do the work on a new object and hand it over at the end, so
 * that a failure leaves the caller's texture alone.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "HvRender/HvRender.h"
#include "TextureStore.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPath.h"
#include "win/WinResource.h"

namespace hvrender {

namespace {

constexpr int kLargestSide = 1 << 15;  // a side of more texels than this is no picture we draw
// The BMP file header and the BITMAPINFOHEADER after it; together they put the pixels at byte 54.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// The smallest power of two not below the value, as an exponent: 5 gives 3 and 8 gives 3, while 1
// gives 0. Values must not exceed 1 << 31, or the shift would run past 32 bits.
uint32_t CeilLog2(uint32_t value)
{
    uint32_t log = 0;
    while ((uint32_t{1} << log) < value)
        ++log;
    return log;
}

// Words count from 0 and are four bytes each, so word 11 is read at byte 44.
uint32_t BlockWord(const uint8_t* block, size_t word) { return win::ReadLittleEndian32(block + 4 * word); }

}  // namespace

lmtextyp* NewEmptyTexture()
{
    auto* texture = new (std::nothrow) lmtextyp{};
    if (texture)
        texture->info.format = kLmTexFormatRgb32;
    return texture;
}

bool ResizeTexture(lmtextyp& texture, int width, int height)
{
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return false;
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Header, table and texels in one allocation: a 2 x 3 texture takes 48 + 8 + 24 = 80 bytes.
    // The side limit above keeps the product well inside size_t.
    const size_t size = kPixelBlockHeader + 4 * kPixelBlockTableWords + 4 * texels;
    auto* block = new (std::nothrow) uint8_t[size]();
    if (!block)
        return false;
    win::WriteLittleEndian32(block + 4, 0);  // n
    win::WriteLittleEndian32(block + 8, CeilLog2(static_cast<uint32_t>(height)));   // a
    win::WriteLittleEndian32(block + 12, CeilLog2(static_cast<uint32_t>(width)));   // b
    win::WriteLittleEndian32(block + 44, kPixelBlockTableWords);                      // m
    // The table sits straight after the header because n is 0; Texels relies on the same layout.
    win::WriteLittleEndian32(block + kPixelBlockHeader, static_cast<uint32_t>(width));
    win::WriteLittleEndian32(block + kPixelBlockHeader + 4, static_cast<uint32_t>(height));
    // The old block goes only once the new one exists, so running out of memory costs the texture
    // nothing.
    delete[] texture.pixelBlock;
    texture.pixelBlock = block;
    texture.info = lmtexinfotyp{width, height, kLmTexFormatRgb32};
    return true;
}

lmtextyp* NewTexture(int width, int height)
{
    lmtextyp* texture = NewEmptyTexture();
    if (texture && !ResizeTexture(*texture, width, height)) {
        // A failed resize leaves the block null, so deleting the record is enough.
        delete texture;
        return nullptr;
    }
    return texture;
}

uint32_t* Texels(const lmtextyp& texture)
{
    if (!texture.pixelBlock)
        return nullptr;
    return reinterpret_cast<uint32_t*>(texture.pixelBlock + kPixelBlockHeader + 4 * kPixelBlockTableWords);
}

// Computed from `info`, which must therefore stay in step with the block; ResizeTexture sets both
// together.
size_t PixelBlockSize(const lmtextyp& texture)
{
    if (!texture.pixelBlock)
        return 0;
    return kPixelBlockHeader + 4 * kPixelBlockTableWords +
           4 * static_cast<size_t>(texture.info.width) * static_cast<size_t>(texture.info.height);
}

void DeleteTexture(lmtextyp* texture)
{
    if (texture)
        delete[] texture->pixelBlock;
    delete texture;
}

// Lets GDI decode the file and convert it to 32 bits, then opens the file again for its stored
// depth. On false, `picture` may already be partly filled and must be ignored.
bool ReadBmpPicture(const char* path, Picture& picture)
{
    if (!path || !*path)
        return false;
    // The window system's own reader checks the headers against the file.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    HDC dc = CreateCompatibleDC(nullptr);
    bool read = false;
    // With a null buffer and no bit count set, GetDIBits just fills in the header. The height may
    // be negative for a top-down bitmap, hence the absolute value.
    if (dc && GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) && info.bmiHeader.biWidth > 0 &&
        info.bmiHeader.biWidth <= kLargestSide && info.bmiHeader.biHeight != 0 &&
        std::abs(info.bmiHeader.biHeight) <= kLargestSide) {
        const int width = info.bmiHeader.biWidth, height = std::abs(info.bmiHeader.biHeight);
        BITMAPINFO wanted{};
        // A negative height asks for rows from the top. At 32 bits the rows have no padding, so
        // they land in `texels` without gaps.
        wanted.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        picture.texels.assign(static_cast<size_t>(width) * height, 0);
        read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), picture.texels.data(), &wanted, DIB_RGB_COLORS) ==
               height;
        // The fourth byte of a 32-bit BI_RGB pixel has no defined meaning, and texels are kept as
        // 0x00RRGGBB.
        for (uint32_t& texel : picture.texels)
            texel &= 0xFFFFFF;
        picture.width = width;
        picture.height = height;
    }
    if (dc)
        DeleteDC(dc);
    DeleteObject(bitmap);
    // The depth stored in the file (the bitmap made of it may be deeper).
    std::string posix;
    // Just long enough to reach the bit count, 14 bytes into the info header and so at byte 28 of
    // the file. If the file can't be read again, the picture still counts as read and the depth
    // keeps its earlier value.
    unsigned char header[30] = {};
    FILE* file = read && win::ToPosixPath(path, posix) ? std::fopen(posix.c_str(), "rb") : nullptr;
    if (file) {
        if (std::fread(header, 1, sizeof header, file) == sizeof header)
            picture.bitsPerPixel = win::ReadLittleEndian16(header + 28);
        std::fclose(file);
    }
    return read;
}

// `texels` must hold width * height entries, rows from the top. A depth of 24 writes three bytes a
// pixel; any other value takes the 5-5-5 path, so 16 is the one to pass for it.
std::string BmpFileImage(int width, int height, const uint32_t* texels, int bitsPerPixel, int32_t xPelsPerMeter,
                         int32_t yPelsPerMeter)
{
    // BMP rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    const size_t size = kFileHeaderSize + kInfoHeaderSize + stride * height;
    // Filled with zeros, which are also the right values for the header fields not written below
    // (no compression, no palette) and for the row padding.
    std::string image(size, '\0');
    auto* p = reinterpret_cast<unsigned char*>(image.data());
    p[0] = 'B';
    p[1] = 'M';
    win::WriteLittleEndian32(p + 2, static_cast<uint32_t>(size));
    win::WriteLittleEndian32(p + 10, kFileHeaderSize + kInfoHeaderSize);
    unsigned char* h = p + kFileHeaderSize;
    win::WriteLittleEndian32(h, kInfoHeaderSize);
    win::WriteLittleEndian32(h + 4, static_cast<uint32_t>(width));
    win::WriteLittleEndian32(h + 8, static_cast<uint32_t>(height));  // bottom-up
    win::WriteLittleEndian16(h + 12, 1);
    win::WriteLittleEndian16(h + 14, static_cast<uint16_t>(bitsPerPixel));
    win::WriteLittleEndian32(h + 20, static_cast<uint32_t>(stride * height));
    win::WriteLittleEndian32(h + 24, static_cast<uint32_t>(xPelsPerMeter));
    win::WriteLittleEndian32(h + 28, static_cast<uint32_t>(yPelsPerMeter));
    unsigned char* bits = h + kInfoHeaderSize;
    for (int y = 0; y < height; ++y) {
        // A positive height in the header means rows from the bottom, so file row 0 is the
        // picture's last row.
        const uint32_t* row = texels + static_cast<size_t>(height - 1 - y) * width;
        unsigned char* out = bits + stride * y;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = row[x];
            if (bitsPerPixel == 24) {
                // BMP stores blue first, and blue is the lowest byte of the texel.
                out[3 * x] = static_cast<unsigned char>(c);
                out[3 * x + 1] = static_cast<unsigned char>(c >> 8);
                out[3 * x + 2] = static_cast<unsigned char>(c >> 16);
            } else {
                // Keeps the top five bits of each channel: 0xFF8040 has 31, 16 and 8, which pack
                // to 0x7E08.
                const uint16_t v = static_cast<uint16_t>(((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F));
                win::WriteLittleEndian16(out + 2 * x, v);
            }
        }
    }
    return image;
}

}  // namespace hvrender

using namespace hvrender;

// The caller owns the new texture and frees it with lmDelTex. The size and depth pointers may be
// null.
int lmLoadTex(const char* path, int32_t, lmtextyp** texture, int32_t* width, int32_t* height, int32_t* bitsPerPixel)
{
    if (!texture)
        return 0;
    Picture picture;
    if (!ReadBmpPicture(path, picture))
        return 0;
    lmtextyp* made = NewTexture(picture.width, picture.height);
    if (!made)
        return 0;
    // Both sides are unpadded with rows from the top, so one straight copy is enough.
    std::copy(picture.texels.begin(), picture.texels.end(), Texels(*made));
    *texture = made;
    if (width)
        *width = picture.width;
    if (height)
        *height = picture.height;
    if (bitsPerPixel)
        *bitsPerPixel = picture.bitsPerPixel;
    return 1;
}

int lmSaveTex(const lmtextyp* texture, float widthMetres, float heightMetres, const char* path)
{
    if (!texture || !Texels(*texture) || !path || !*path)
        return 0;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(widthMetres > 0) || !(heightMetres > 0) || !std::isfinite(widthMetres) || !std::isfinite(heightMetres))
        return 0;
    // BMP wants whole pixels per metre: 1000 texels over 2.5 m give 400. A tiny size in metres
    // could exceed 32 bits, so the range is checked before the cast.
    const double xRes = std::round(texture->info.width / static_cast<double>(widthMetres));
    const double yRes = std::round(texture->info.height / static_cast<double>(heightMetres));
    if (xRes > std::numeric_limits<int32_t>::max() || yRes > std::numeric_limits<int32_t>::max())
        return 0;
    std::string posix;
    if (!win::ToPosixPath(path, posix))
        return 0;
    const std::string image = BmpFileImage(texture->info.width, texture->info.height, Texels(*texture), 24,
                                           static_cast<int32_t>(xRes), static_cast<int32_t>(yRes));
    return win::WriteFileAtomically(posix, image) ? 1 : 0;
}

void lmDelTex(lmtextyp** texture)
{
    if (!texture)
        return;
    DeleteTexture(*texture);
    *texture = nullptr;
}

// Each output may be null and is then skipped. A texture without pixels reports a block size and a
// texel count of 0.
int GetTexInfo(const lmtextyp* texture, lmtexinfotyp* info, uint32_t* blockSize, uint32_t* texels)
{
    if (!texture)
        return 0;
    if (info)
        *info = texture->info;
    if (blockSize)
        *blockSize = static_cast<uint32_t>(PixelBlockSize(*texture));
    if (texels)
        *texels = texture->pixelBlock ? static_cast<uint32_t>(texture->info.width * texture->info.height) : 0;
    return 1;
}

int lmMakeEmptyTex(lmtextyp** texture)
{
    if (!texture)
        return 0;
    *texture = NewEmptyTexture();
    return *texture ? 1 : 0;
}

// Builds the result in `made` and swaps it in at the end, so a refused record leaves `texture` as
// it was.
int RamStructToTex(const lmpicturetyp* record, int32_t maxWidth, int32_t maxHeight, int32_t, int32_t,
                   lmtextyp* texture, int32_t* texels)
{
    if (!record || !texture || !record->pixels || maxWidth < 1 || maxHeight < 1)
        return 0;
    const uint32_t boundW = record->widthBound, boundH = record->heightBound;
    if (boundW < 1 || boundH < 1 || boundW > kLargestSide || boundH > kLargestSide)
        return 0;
    uint32_t width = boundW, height = boundH;
    // The table's size replaces the bounds but must lie within them; without a table the bounds
    // are the size.
    if (record->tableCount >= 2 && record->table) {
        width = record->table[0];
        height = record->table[1];
        if (width < 1 || height < 1 || width > boundW || height > boundH)
            return 0;
    }
    // Halving a side keeps every second texel, so that the picture still fits its repeat.
    int stepX = 1, stepY = 1;
    // Each side is halved on its own: 1000 against a limit of 300 goes 1000, 500, 250, a step of
    // 4. As the limit is at least 1, the result never reaches 0.
    while (width / stepX > static_cast<uint32_t>(maxWidth))
        stepX *= 2;
    while (height / stepY > static_cast<uint32_t>(maxHeight))
        stepY *= 2;
    const int outW = static_cast<int>(width / stepX), outH = static_cast<int>(height / stepY);
    lmtextyp made{};
    if (!ResizeTexture(made, outW, outH))
        return 0;
    // Source rows are `width` texels apart, not `widthBound`, so the picture must be packed to its
    // own width.
    const auto* source = static_cast<const uint32_t*>(record->pixels);
    uint32_t* out = Texels(made);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            out[static_cast<size_t>(y) * outW + x] =
                source[static_cast<size_t>(y) * stepY * width + static_cast<size_t>(x) * stepX] & 0xFFFFFF;
    // The record's plain copy passes ownership of the new block to `texture`, so the old one has
    // to be freed first and `made` must not be.
    delete[] texture->pixelBlock;
    *texture = made;
    if (texels)
        *texels = outW * outH;
    return 1;
}

// Checks the block's own offsets against `length` before reading through them, then copies the
// texels into a block of the standard layout. A different n or further table words are thus not
// carried over.
int lmColBLOBtoTex(const lmtexinfotyp* info, const void* block, uint32_t length, lmtextyp** texture)
{
    if (!info || !block || !texture || length < kPixelBlockHeader)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(block);
    // Held in 64 bits so that the sums and products below can't wrap before they are compared with
    // `length`.
    const uint64_t n = BlockWord(bytes, 1), m = BlockWord(bytes, 11);
    const uint64_t tableAt = (n + 3) * 16;
    // The table needs at least two words, since the width and height are read from it next.
    if (n > length || m > length || tableAt + 4 * m > length || m < 2)
        return 0;
    const uint32_t width = win::ReadLittleEndian32(bytes + tableAt);
    const uint32_t height = win::ReadLittleEndian32(bytes + tableAt + 4);
    if (width != static_cast<uint32_t>(info->width) || height != static_cast<uint32_t>(info->height))
        return 0;
    const uint64_t pixelsAt = tableAt + 4 * m;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide ||
        pixelsAt + 4ull * width * height > length)
        return 0;
    lmtextyp* made = NewTexture(static_cast<int>(width), static_cast<int>(height));
    if (!made)
        return 0;
    uint32_t* out = Texels(*made);
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i)
        out[i] = win::ReadLittleEndian32(bytes + pixelsAt + 4 * i) & 0xFFFFFF;
    *texture = made;
    return 1;
}

int GetTexCol(const lmtextyp* texture, int32_t, float u, float v, uint8_t colour[3])
{
    if (!texture || !Texels(*texture) || !colour || !std::isfinite(u) || !std::isfinite(v))
        return 0;
    const int w = texture->info.width, h = texture->info.height;
    // Wraps into one repeat: -0.25 becomes -0.25 + 1 = 0.75, which on a width of 4 is column 3.
    const double fu = u - std::floor(static_cast<double>(u)), fv = v - std::floor(static_cast<double>(v));
    // The clamp matters for a tiny negative coordinate: its wrapped value can round to exactly 1
    // and would index one past the end.
    const int x = std::min(w - 1, static_cast<int>(fu * w)), y = std::min(h - 1, static_cast<int>(fv * h));
    const uint32_t c = Texels(*texture)[static_cast<size_t>(y) * w + x];
    colour[0] = static_cast<uint8_t>(c >> 16);
    colour[1] = static_cast<uint8_t>(c >> 8);
    colour[2] = static_cast<uint8_t>(c);
    return 1;
}

// The buffer must have room for kLmMiniDibSize bytes; its size can't be checked here. That is 54
// header bytes plus 64 rows of 128 bytes, 8246 in all.
int lmTexToMiniDib(const lmtextyp* texture, void* buffer)
{
    constexpr int kSide = 64;
    if (!texture || !Texels(*texture) || !buffer)
        return 0;
    std::vector<uint32_t> small(kSide * kSide);
    const int w = texture->info.width, h = texture->info.height;
    // Takes one texel per target pixel without averaging: on a width of 256, column 1 reads texel
    // 4. Textures smaller than 64 have texels repeated.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            small[y * kSide + x] = Texels(*texture)[static_cast<size_t>(y * h / kSide) * w + x * w / kSide];
    const std::string image = BmpFileImage(kSide, kSide, small.data(), 16, 0, 0);
    std::memcpy(buffer, image.data(), image.size());
    return 1;
}

// Copies the image out of the string into a new[] array that the caller can own. The resolution
// fields are 0, as no size in metres is known.
int lmTexToDIB(const lmtextyp* texture, void** image, uint32_t* size)
{
    if (!texture || !Texels(*texture) || !image)
        return 0;
    const std::string bytes = BmpFileImage(texture->info.width, texture->info.height, Texels(*texture), 24, 0, 0);
    auto* copy = new (std::nothrow) uint8_t[bytes.size()];
    if (!copy)
        return 0;
    std::memcpy(copy, bytes.data(), bytes.size());
    *image = copy;
    if (size)
        *size = static_cast<uint32_t>(bytes.size());
    return 1;
}

// The cast restores the type that lmTexToDIB allocated, which delete[] needs.
void lmFreeDIBMadeByTexToDIB(void** image)
{
    if (!image)
        return;
    delete[] static_cast<uint8_t*>(*image);
    *image = nullptr;
}
