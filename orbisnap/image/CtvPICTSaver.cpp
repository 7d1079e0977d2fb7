/*
 * Stores an image as a fixed header, a short channel description and uncompressed rows. Save
 * checks the size, converts the pixel types that the writer does not take directly and picks the
 * template instance by pixel type; PICTSaverWriteImage then lays out the bytes. One alpha flag
 * governs both the channel description and the row layout, so the two must change together.
 */
#include "CtvPICTSaver.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kPicHeaderBytes = 104;
constexpr int kLargestSide = 65535;  // width and height are 16-bit
constexpr uint32_t kFloatOne = 0x3F800000;  // 1.0f, for the version and the pixel ratio
constexpr int kFullFrame = 3;  // fields

template <class P>
bool PICTSaverWriteImage(FILE* out, const CtvImageT<P>& image)
{
    constexpr bool kAlpha = PixelTraits<P>::kChannels == 4;
    const int width = image.GetWidth();
    const int height = image.GetHeight();

    // Zeroed first, because some bytes are never set below: the rest of the comment field after
    // its 7 letters, and the last two bytes, 102 and 103.
    unsigned char header[kPicHeaderBytes] = {};
    const unsigned char magic[4] = {0x53, 0x80, 0xF6, 0x34};
    std::memcpy(header, magic, 4);
    win::WriteBigEndian32(header + 4, kFloatOne);
    std::memcpy(header + 8, "Tarvell", 7);  // an 80-byte comment
    std::memcpy(header + 88, "PICT", 4);
    // The 16-bit casts rely on the size limit that Save checks first: a width of 65536 would be
    // stored as 0.
    win::WriteBigEndian16(header + 92, static_cast<uint16_t>(width));
    win::WriteBigEndian16(header + 94, static_cast<uint16_t>(height));
    win::WriteBigEndian32(header + 96, kFloatOne);
    win::WriteBigEndian16(header + 100, kFullFrame);
    // Chained packets of 8-bit plain channels: the colour triple, then alpha.
    const unsigned char colourAndAlpha[8] = {1, 8, 0, 0xE0, 0, 8, 0, 0x10};
    const unsigned char colourOnly[4] = {0, 8, 0, 0xE0};
    if (!WriteExactly(out, header, sizeof header) ||
        !(kAlpha ? WriteExactly(out, colourAndAlpha, 8) : WriteExactly(out, colourOnly, 4)))
        return false;

    // Red, green, blue triples, then the row's alpha bytes.
    std::vector<unsigned char> row(size_t(width) * (kAlpha ? 4 : 3));
    for (int r = 0; r < height; ++r) {
        const P* in = image.Row(r);
        unsigned char* triples = row.data();
        // With alpha, a row of 10 pixels takes 40 bytes: triples in 0 to 29, alpha from 30 on.
        // Without alpha this points just past the 30-byte buffer and is never written through.
        unsigned char* alpha = triples + 3 * size_t(width);
        for (int x = 0; x < width; ++x, triples += 3) {
            triples[0] = in[x].r;
            triples[1] = in[x].g;
            triples[2] = in[x].b;
            if constexpr (kAlpha)
                alpha[x] = in[x].a;
        }
        if (!WriteExactly(out, row.data(), row.size()))
            return false;
    }
    return true;
}

}  // namespace

bool CtvPICTSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image, kLargestSide))
        return false;
    try {
        std::unique_ptr<CtvImage> converted;
        switch (image->GetPixelType()) {
        case CtvImage::kRGB8:
        case CtvImage::kRGBA8:
            break;
        case CtvImage::kGray8:
        case CtvImage::kGray16:
        case CtvImage::kRGB16:
            converted.reset(new CtvImageT<CtvColor>(*image));
            break;
        case CtvImage::kRGBA16:
            converted.reset(new CtvImageT<CtvRGBA>(*image));
            break;
        default:
            return false;
        }
        // From here on the source is RGB8 or RGBA8 whatever came in, which is what makes the casts
        // below valid. A converted copy belongs to `converted`, which outlives the write.
        const CtvImage* source = converted ? converted.get() : image;
        return WriteImageFile(fileName, [&](FILE* out) {
            if (source->GetPixelType() == CtvImage::kRGBA8)
                return PICTSaverWriteImage(out, static_cast<const CtvImageT<CtvRGBA>&>(*source));
            return PICTSaverWriteImage(out, static_cast<const CtvImageT<CtvColor>&>(*source));
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
