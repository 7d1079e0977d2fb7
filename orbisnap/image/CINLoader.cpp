/*
 * Decodes 10-bit logarithmic film scans into 16-bit linear RGB. ReadHeader accepts a single pixel
 * layout, checks that the file holds all the pixels it declares, and leaves the stream at the
 * first of them. ReadWords continues from that position, moving only forward, and maps each sample
 * through the table from LinearTable. Load and LoadRegion share both steps and differ only in the
 * rectangle they ask for and in what they check before it is allocated.
 */
#include "CINLoader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelRectangle.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

// File information (192 bytes), image information (488), data format (32) and image origination
// (312); every number big-endian.
constexpr int kCineonHeaderBytes = 1024;
constexpr unsigned char kMagic[4] = {0x80, 0x2A, 0x5F, 0xD7};
constexpr int kWordBytes = 4;

// After ReadHeader succeeds, both dimensions are at least 1 and fit an int, and the pixels from
// dataOffset on lie within the file.
struct CineonHeader {
    uint64_t dataOffset;
    int width;
    int height;
};

// The codes of one channel become linear light: black below code 95, white at 685 with a soft
// clip from 615 up (gamma 0.6 x 1.7, 0.002 density per code).
const std::array<uint16_t, 1024>& LinearTable()
{
    // Built once, on the first call; the language makes that initialisation thread-safe. Later
    // calls return the same array.
    static const std::array<uint16_t, 1024> table = [] {
        constexpr double kBlack = 95;
        constexpr double kWhite = 685;
        constexpr double kSoftClip = 70;
        constexpr double kGamma = 0.6 * 1.7;
        constexpr double kDensityPerCode = 0.002;
        // Gain and offset put code 95 at 0 and code 685 at 1 on the plain curve: 10^(-590 * 0.002
        // / 1.02) is about 0.0697, so gain is about 1.0749 and offset 0.0749.
        const double gain = 1 / (1 - std::pow(10.0, (kBlack - kWhite) * kDensityPerCode / kGamma));
        const double offset = gain - 1;
        const double breakPoint = kWhite - kSoftClip;
        // The value of the plain curve at code 615, about 0.709. The knee starts from it, so the
        // two pieces join without a jump.
        const double kneeOffset = std::pow(10.0, (breakPoint - kWhite) * kDensityPerCode / kGamma) * gain - offset;
        // Scales the knee to reach 1 at 350 codes past the break, which is code 965; code 685
        // comes out near 0.803. The exponent kSoftClip / 100 has to equal the 0.7 used in the
        // loop, or the knee would end elsewhere.
        const double kneeGain = (1 - kneeOffset) / std::pow(5 * kSoftClip, kSoftClip / 100);
        std::array<uint16_t, 1024> codes{};
        for (int c = 0; c < 1024; ++c) {
            double value = 0;
            if (c < kBlack)
                value = 0;
            else if (c < breakPoint)
                value = std::pow(10.0, (c - kWhite) * kDensityPerCode / kGamma) * gain - offset;
            else
                value = std::pow(c - breakPoint, 0.7) * kneeGain + kneeOffset;
            // Codes from 966 up lie past the end of the knee and are held at 1, so the scaled
            // value fits 16 bits.
            value = value < 0 ? 0 : value > 1 ? 1 : value;
            codes[c] = static_cast<uint16_t>(std::lround(value * 65535));
        }
        return codes;
    }();
    return table;
}

// Reads and checks the header and leaves the stream at the pixel data; false with the reason in
// `why`.
bool ReadHeader(FILE* file, CineonHeader& header, std::string& why)
{
    unsigned char bytes[kCineonHeaderBytes];
    uint64_t fileSize = 0;
    if (!FileSize(file, fileSize) || !SeekTo(file, 0)) {
        why = "cannot read the file";
        return false;
    }
    if (fileSize < kCineonHeaderBytes || !ReadExactly(file, bytes, sizeof bytes)) {
        why = FileEndsAfter(fileSize, kCineonHeaderBytes);
        return false;
    }
    if (std::memcmp(bytes, kMagic, 4) != 0) {
        why = "not a Cineon file";
        return false;
    }
    header.dataOffset = win::ReadBigEndian32(bytes + 4);
    const int orientation = bytes[192];
    const int channels = bytes[193];
    const int bitsPerPixel = bytes[196 + 2];  // of channel 0; the others are not looked at
    const uint32_t width = win::ReadBigEndian32(bytes + 196 + 4);
    const uint32_t height = win::ReadBigEndian32(bytes + 196 + 8);
    // The data format block starts here, at 192 + 488 = 680.
    const int interleave = bytes[680];
    const int packing = bytes[681];
    const int dataSigned = bytes[682];
    const int sense = bytes[683];
    const uint32_t lineEndPadding = win::ReadBigEndian32(bytes + 684);
    const uint32_t channelEndPadding = win::ReadBigEndian32(bytes + 688);
    // Left to right, top to bottom; pixel-interleaved; three samples left-justified in a word.
    if (channels != 3 || bitsPerPixel != 10) {
        why = "Cineon files of " + std::to_string(channels) + " channels of " + std::to_string(bitsPerPixel) +
              " bits are not supported";
        return false;
    }
    // ReadWords finds a pixel as (y * width + x) * 4 and uses its samples as unsigned codes.
    // Another interleave, packing or padding would break the first, another sign or sense the
    // second.
    if (orientation != 0 || interleave != 0 || packing != 5 || dataSigned != 0 || sense != 0 ||
        lineEndPadding != 0 || channelEndPadding != 0) {
        why = "this Cineon layout (orientation, interleave, packing, sign, sense or padding) is not supported";
        return false;
    }
    if (width == 0 || height == 0) {
        why = ImageHasNoPixels(width, height);
        return false;
    }
    uint64_t pixelBytes = 0;
    // Both dimensions are tested before the casts to int below, and the byte count is formed with
    // an overflow check.
    if (width > INT32_MAX || height > INT32_MAX || !Multiply(width, height, kWordBytes, pixelBytes)) {
        why = "the image is too large";
        return false;
    }
    header.width = int(width);
    header.height = int(height);
    // Testing the offset first keeps the subtraction from wrapping.
    if (header.dataOffset > fileSize || pixelBytes > fileSize - header.dataOffset) {
        why = FileEndsAfter(fileSize, header.dataOffset + pixelBytes);
        return false;
    }
    if (!SeekTo(file, header.dataOffset)) {
        why = "cannot read the pixel data";
        return false;
    }
    return true;
}

// The rectangle from the pixel data, the stream standing at the data offset.
CtvImage* ReadWords(FILE* file, const CineonHeader& header, int x, int y, int width, int height, std::string& why)
{
    const auto& table = LinearTable();
    try {
        std::unique_ptr<CtvImageT<CtvColor16>> image(new CtvImageT<CtvColor16>(width, height, false));
        // An empty rectangle gives an image of 0 x 0, which has no rows to fill.
        if (image->GetWidth() == 0)
            return image.release();
        std::vector<unsigned char> words(size_t(width) * kWordBytes);
        const uint64_t rowBytes = uint64_t(header.width) * kWordBytes;
        auto cannotRead = [&] {
            why = "cannot read the pixel data";
            return nullptr;
        };
        // Skips to the rectangle's first pixel: in an image 100 wide, x = 10 and y = 2 give (200 +
        // 10) * 4 = 840 bytes.
        if (!SkipForward(file, (uint64_t(y) * header.width + x) * kWordBytes))
            return cannotRead();
        for (int r = 0; r < height; ++r) {
            // After a row the stream stands at the rectangle's right edge, so the skip covers the
            // rest of that row and the start of the next. For 30 of 100 pixels that is 400 - 120 =
            // 280 bytes; for a whole image it is 0.
            if ((r > 0 && !SkipForward(file, rowBytes - words.size())) || !ReadExactly(file, words.data(), words.size()))
                return cannotRead();
            CtvColor16* out = image->Row(r);
            for (int i = 0; i < width; ++i) {
                const uint32_t word = win::ReadBigEndian32(&words[size_t(i) * kWordBytes]);
                // The samples occupy bits 31-22, 21-12 and 11-2, and the lowest two bits are
                // dropped. The shifts and masks keep each index at 1023 or less, inside the table.
                out[i] = CtvColor16(table[word >> 22], table[(word >> 12) & 1023], table[(word >> 2) & 1023]);
            }
        }
        return image.release();
    } catch (const std::bad_alloc&) {
        why = kNotEnoughMemoryForImage;
        return nullptr;
    }
}

}  // namespace

// Looks only at the magic number, so a Cineon file of an unsupported layout is still claimed here,
// and Load then refuses it with the exact reason.
bool CINLoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    return std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

CtvImage* CINLoader::Load(FILE* file)
{
    CineonHeader header;
    std::string why;
    if (!ReadHeader(file, header, why))
        return Refuse(why);
    if (!WithinPixelLimit(header.width, header.height))
        return Refuse(TooManyPixels(header.width, header.height));
    CtvImage* image = ReadWords(file, header, 0, 0, header.width, header.height, why);
    return image ? image : Refuse(why);
}

// The pixel limit applies to the rectangle and not to the whole scan, so a part of an image too
// large for Load can still be read. The rectangle must be checked first, because ReadWords
// computes unsigned skips from x and y.
CtvImage* CINLoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    CineonHeader header;
    std::string why;
    if (!ReadHeader(file, header, why))
        return Refuse(why);
    if (!PixelRectangle{x, y, width, height}.LiesInside(header.width, header.height))
        return Refuse(RectangleOutsideImage(header.width, header.height));
    // Only the rectangle is allocated.
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    CtvImage* image = ReadWords(file, header, x, y, width, height, why);
    return image ? image : Refuse(why);
}
