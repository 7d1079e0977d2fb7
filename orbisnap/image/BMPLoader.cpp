/*
 * Turns an uncompressed BMP file into a newly allocated image. Probe and Load each parse the
 * headers through ReadHeaders, so neither relies on what the other has read. Load then checks
 * sizes and offsets against the pixel limit and the file's real length before it allocates, reads
 * the palette, and picks a row converter by bit count. ReadRows drives that converter, taking the
 * rows in file order and placing them in the image. Failures come back as null with a reason kept
 * through Refuse.
 */
#include "BMPLoader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kHeadersBytes = 14 + 40;  // file header, then the fields every information header has
constexpr uint32_t kLeastInfoHeader = 40;
constexpr int kPaletteEntryBytes = 4;  // blue, green, red, reserved

// Holds the fields as the file declares them. ReadHeaders vouches only for the header size,
// planes, bit count and compression; Load still has to check the dimensions and the offset.
struct BmpHeaders {
    uint32_t dataOffset;
    uint32_t infoSize;
    int32_t width;
    int32_t height;  // negative: rows from the top
    int bitCount;
    uint32_t coloursUsed;
};

// What a BMP file is when it is not one read here: its kind in words, for the refusal.
std::string UnreadBmpKind(uint32_t infoSize, unsigned planes, int bitCount, uint32_t compression)
{
    // The size is tested first because a shorter header keeps its fields elsewhere, which makes
    // the other three arguments meaningless for it.
    if (infoSize < kLeastInfoHeader)
        return "BMP files with a core (OS/2) header of " + std::to_string(infoSize) + " bytes are not read";
    if (compression != 0) {
        // The index is the compression number. Entry 0 is only a placeholder, since 0 does not get
        // here, and a number past the table, such as 6, is named as "compression 6".
        static const char* const kCompressions[] = {"", "8-bit run-length", "4-bit run-length", "bit-field",
                                                    "JPEG", "PNG"};
        const std::string name = compression < std::size(kCompressions)
                                     ? kCompressions[compression]
                                     : "compression " + std::to_string(compression);
        return name + " BMP files are not read, only uncompressed ones";
    }
    if (planes != 1)
        return "BMP files of " + std::to_string(planes) + " planes are not read";
    // ReadHeaders calls this only after its own test has failed, so with the other causes ruled
    // out the bit count must be the reason, for instance 16.
    return "BMP files of " + std::to_string(bitCount) + " bits a pixel are not read, only 1, 4, 8, 24 and 32";
}

// Reads both headers; false unless they describe an uncompressed file of a bit count read here,
// with what the file is instead in `unread` when it has the BMP tag and headers.
bool ReadHeaders(FILE* file, BmpHeaders& headers, std::string* unread = nullptr)
{
    unsigned char bytes[kHeadersBytes];
    // A short file or a wrong tag leaves `unread` untouched. Callers use that to tell a broken
    // file from a BMP of a kind not read here.
    if (!SeekTo(file, 0) || !ReadExactly(file, bytes, sizeof bytes) || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    headers.dataOffset = win::ReadLittleEndian32(bytes + 10);
    headers.infoSize = win::ReadLittleEndian32(bytes + 14);
    headers.width = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 18));
    headers.height = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 22));
    const unsigned planes = win::ReadLittleEndian16(bytes + 26);
    headers.bitCount = win::ReadLittleEndian16(bytes + 28);
    const uint32_t compression = win::ReadLittleEndian32(bytes + 30);
    headers.coloursUsed = win::ReadLittleEndian32(bytes + 46);
    const int b = headers.bitCount;
    // Shorter (core) headers keep these fields elsewhere.
    if (headers.infoSize >= kLeastInfoHeader && planes == 1 && (b == 1 || b == 4 || b == 8 || b == 24 || b == 32) &&
        compression == 0)
        return true;
    if (unread)
        *unread = UnreadBmpKind(headers.infoSize, planes, b, compression);
    return false;
}

// The rows, each read whole and converted by `convert` (file row bytes, image row).
template <class P, class Convert>
CtvImage* ReadRows(FILE* file, int width, int height, bool topDown, uint64_t rowBytes, Convert convert)
{
    // The unique_ptr frees the image when a row cannot be read or the line buffer cannot be
    // allocated.
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(width, height, false));
    std::vector<unsigned char> line(rowBytes);
    // The file is read straight through without seeking, and only the target row depends on the
    // direction. With height 3 and rows from the bottom, k = 0, 1, 2 fill rows 2, 1, 0.
    for (int k = 0; k < height; ++k) {
        if (!ReadExactly(file, line.data(), line.size()))
            return nullptr;
        convert(line.data(), image->Row(topDown ? k : height - 1 - k));
    }
    return image.release();
}

}  // namespace

// There are three outcomes: true for a file Load can try, false with a reason kept for a BMP of an
// unread kind, and plain false when the tag is missing or the headers end early.
bool BMPLoader::Probe(FILE* file, const unsigned char* header, CtvString)
{
    BmpHeaders headers;
    std::string unread;
    if (header[0] != 'B' || header[1] != 'M')
        return false;
    return ReadHeaders(file, headers, &unread) || (!unread.empty() && Decline(unread));
}

CtvImage* BMPLoader::Load(FILE* file)
{
    BmpHeaders headers;
    uint64_t fileSize = 0;
    if (!FileSize(file, fileSize))
        return Refuse("cannot read the file");
    if (fileSize < kHeadersBytes)
        return Refuse(FileEndsAfter(fileSize, kHeadersBytes));
    std::string unread;
    if (!ReadHeaders(file, headers, &unread))
        return Refuse(unread.empty() ? std::string("the BMP headers end early") : unread);
    // INT32_MIN is turned away here because negating it below would overflow.
    if (headers.width <= 0 || headers.height == 0 || headers.height == INT32_MIN)
        return Refuse(ImageHasNoPixels(headers.width, headers.height));
    const int width = headers.width;
    const bool topDown = headers.height < 0;
    const int height = topDown ? -headers.height : headers.height;
    const int bits = headers.bitCount;
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));

    // The palette holds the colours used, or all the bit count allows; entries that the data
    // offset leaves no room for, and indices past the palette, are black.
    const uint64_t paletteStart = 14 + uint64_t(headers.infoSize);
    // Gives 2, 16 or 256 entries for 1, 4 or 8 bits, and 0 for 24 and 32 bits, which store their
    // colours directly.
    const uint32_t allowed = bits <= 8 ? 1u << bits : 0;
    const uint32_t used = headers.coloursUsed > 0 && headers.coloursUsed < allowed ? headers.coloursUsed : allowed;
    // With a data offset of 0 the rows are taken to follow the palette: a 40-byte header and 256
    // colours give 14 + 40 + 1024 = 1078.
    const uint64_t dataStart = headers.dataOffset != 0 ? headers.dataOffset : paletteStart + kPaletteEntryBytes * used;
    // Must come before the subtraction below, which is unsigned and would wrap to a huge count.
    if (dataStart < paletteStart)
        return Refuse("the pixel data starts inside the BMP headers");
    // A data offset of 94 after a 40-byte header leaves (94 - 54) / 4 = 10 entries, even if more
    // are declared.
    const uint64_t stored = std::min<uint64_t>(used, (dataStart - paletteStart) / kPaletteEntryBytes);
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, so (72 + 31) / 32 *
    // 4 = 12 bytes.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    uint64_t pixelBytes = 0;
    // Rules out overflow in both the product and the sum, so the comparison with the file size
    // below can be relied on.
    if (!Multiply(rowBytes, uint64_t(height), 1, pixelBytes) || pixelBytes > UINT64_MAX - dataStart)
        return Refuse("the image is larger than any file can hold");
    if (dataStart + pixelBytes > fileSize)
        return Refuse(FileEndsAfter(fileSize, dataStart + pixelBytes));

    try {
        // Sized by the bit count and not by the entries stored, so an index taken from the pixel
        // data cannot run past the end.
        std::vector<CtvColor> palette(allowed, CtvColor(0, 0, 0));
        std::vector<unsigned char> entries(stored * kPaletteEntryBytes);
        if (!SeekTo(file, paletteStart) || !ReadExactly(file, entries.data(), entries.size()))
            return Refuse("cannot read the palette");
        for (size_t i = 0; i < stored; ++i)
            std::memcpy(&palette[i], &entries[i * kPaletteEntryBytes], 3);  // blue, green, red
        // The palette read need not end where the rows begin, so the position is set again.
        if (!SeekTo(file, dataStart))
            return Refuse("cannot read the pixel data");

        CtvImage* image = nullptr;
        switch (bits) {
        case 1: {
            // The grey of the two entries, as the program turns colour into grey.
            CtvImageT<CtvColor> colours(2, 1);
            colours.Row(0)[0] = palette[0];
            colours.Row(0)[1] = palette[1];
            const CtvImageT<CtvGrayT<unsigned char>> greys(colours);
            const unsigned char grey[2] = {greys.Row(0)[0].value, greys.Row(0)[1].value};
            image = ReadRows<CtvGrayT<unsigned char>>(file, width, height, topDown, rowBytes,
                                                      [&](const unsigned char* in, CtvGrayT<unsigned char>* out) {
                                                          // The leftmost pixel is the highest bit: x = 0
                                                          // shifts byte 0 by 7, and x = 10 shifts byte 1 by 5.
                                                          for (int x = 0; x < width; ++x)
                                                              out[x].value = grey[(in[x / 8] >> (7 - x % 8)) & 1];
                                                      });
            break;
        }
        case 4:
            image = ReadRows<CtvColor>(file, width, height, topDown, rowBytes, [&](const unsigned char* in, CtvColor* out) {
                // Two pixels share a byte, the even x in the high four bits: x = 2 is in[1] >> 4
                // and x = 3 is in[1] & 15.
                for (int x = 0; x < width; ++x)
                    out[x] = palette[x % 2 ? in[x / 2] & 15 : in[x / 2] >> 4];
            });
            break;
        case 8:
            image = ReadRows<CtvColor>(file, width, height, topDown, rowBytes, [&](const unsigned char* in, CtvColor* out) {
                for (int x = 0; x < width; ++x)
                    out[x] = palette[in[x]];
            });
            break;
        case 24:
            image = ReadRows<CtvColor>(file, width, height, topDown, rowBytes, [&](const unsigned char* in, CtvColor* out) {
                // CtvColor has the file's byte order and a size of 3, so the pixels copy
                // unchanged. Only width * 3 bytes are taken, which leaves the row padding out.
                std::memcpy(out, in, size_t(width) * 3);  // blue, green, red
            });
            break;
        default:
            image = ReadRows<CtvRGBA>(file, width, height, topDown, rowBytes, [&](const unsigned char* in, CtvRGBA* out) {
                std::memcpy(out, in, size_t(width) * 4);  // blue, green, red and a byte taken as alpha
            });
            break;
        }
        // ReadRows gives null only for a failed read; a lack of memory arrives as the exception
        // below.
        return image ? image : Refuse("cannot read the pixel data");
    } catch (const std::bad_alloc&) {
        return Refuse(kNotEnoughMemoryForImage);
    }
}
