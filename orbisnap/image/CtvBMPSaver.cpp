/*
 * Writes an image as an uncompressed BMP file. Save rejects what cannot be written, brings the
 * image to an 8-bit pixel type, and lets WriteImageFile provide the stream. WriteImage,
 * instantiated per pixel type, then emits headers, a palette for grey only, and the rows. A false
 * from WriteImage is passed back through both callbacks.
 */
#include "CtvBMPSaver.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kBMPSaverHeadersBytes = 14 + 40;  // file header, information header; every number little-endian
constexpr int kGreyPalette = 256 * 4;  // blue, green, red, reserved

template <class P>
bool WriteImage(FILE* out, const CtvImageT<P>& image)
{
    // The pixel size alone chooses the format: 1 byte gives 8 bits with a palette, 3 give 24 bits
    // and 4 give 32.
    constexpr int kBytes = sizeof(P);  // per pixel: grey, or blue, green, red (, alpha) as in BMP
    constexpr bool kGrey = kBytes == 1;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const size_t pixelBytes = size_t(width) * kBytes;
    // Rounds up to a multiple of 4: 3 RGB pixels take 9 bytes and are stored as 12.
    const uint64_t rowBytes = (pixelBytes + 3) & ~uint64_t{3};
    const uint32_t dataOffset = kBMPSaverHeadersBytes + (kGrey ? kGreyPalette : 0);
    const uint64_t imageBytes = rowBytes * height;
    // The size fields hold 32 bits, so a larger file is refused before a byte is written.
    if (imageBytes + dataOffset > UINT32_MAX)
        return false;

    // Fields not set below stay 0, among them the compression, where 0 means uncompressed.
    unsigned char headers[kBMPSaverHeadersBytes] = {};
    headers[0] = 'B';
    headers[1] = 'M';
    win::WriteLittleEndian32(headers + 2, uint32_t(imageBytes + dataOffset));
    win::WriteLittleEndian32(headers + 10, dataOffset);
    win::WriteLittleEndian32(headers + 14, 40);
    win::WriteLittleEndian32(headers + 18, width);
    win::WriteLittleEndian32(headers + 22, height);  // positive: rows from the bottom
    win::WriteLittleEndian16(headers + 26, 1);  // planes
    win::WriteLittleEndian16(headers + 28, 8 * kBytes);
    win::WriteLittleEndian32(headers + 34, uint32_t(imageBytes));
    win::WriteLittleEndian32(headers + 46, kGrey ? 256 : 0);  // colours used
    if (!WriteExactly(out, headers, sizeof headers))
        return false;
    if constexpr (kGrey) {
        unsigned char palette[kGreyPalette] = {};
        // Entry i gets blue, green and red equal to i, so a grey value serves as its own index;
        // the fourth byte stays 0.
        for (int i = 0; i < 256; ++i)
            std::memset(palette + 4 * i, i, 3);
        if (!WriteExactly(out, palette, sizeof palette))
            return false;
    }
    // Rows padded with zeros to a multiple of 4 bytes, whatever the image holds past its pixels.
    std::vector<unsigned char> row(rowBytes, 0);
    // The last row goes first, as the positive height in the header promises.
    for (int r = height - 1; r >= 0; --r) {
        std::memcpy(row.data(), image.Row(r), pixelBytes);
        if (!WriteExactly(out, row.data(), row.size()))
            return false;
    }
    return true;
}

}  // namespace

bool CtvBMPSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image))
        return false;
    try {
        // Declared outside the callback so that an image placed in it lives until the writing
        // ends.
        std::unique_ptr<CtvImage> converted;
        const CtvImage* source = AsEightBit(*image, Alpha::kKeep, converted);
        return WriteImageFile(fileName, [&](FILE* out) {
            return WithEightBitPixelType(*source, [&](const auto* typed) { return WriteImage(out, *typed); });
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
