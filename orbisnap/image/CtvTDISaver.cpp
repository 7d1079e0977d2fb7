#include "CtvTDISaver.h"

#include <cstring>
#include <new>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kTDISaverLargestSide = 65536;  // a tile's inclusive bounds are 16-bit
constexpr uint32_t kVersionBytes = 4;  // "FVER": two 16-bit numbers
constexpr uint32_t kTbhdBytes = 32;  // "TBHD"
constexpr uint32_t kBoundsBytes = 8;  // x1, y1, x2, y2 before a tile's pixels

uint64_t PaddedToFour(uint64_t bytes) { return (bytes + 3) & ~uint64_t{3}; }

// A chunk's tag and size; a form's type follows as the first bytes of its contents.
bool WriteChunkHeader(FILE* out, const char* tag, uint32_t size)
{
    unsigned char bytes[8];
    std::memcpy(bytes, tag, 4);
    win::WriteBigEndian32(bytes + 4, size);
    return WriteExactly(out, bytes, sizeof bytes);
}


template <class P>
bool TDISaverWriteImage(FILE* out, const CtvImageT<P>& image)
{
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    constexpr int kPixelBytes = kChannels * sizeof(S);
    const int width = image.GetWidth();
    const int height = image.GetHeight();

    // Sizes are known before anything is written: the "RGBA" tile, the "TBMP" form holding it
    // (its type, the tile's header and its padded contents) and the "CIMG" form holding the rest.
    const uint64_t tileBytes = kBoundsBytes + uint64_t(width) * height * kPixelBytes;
    const uint64_t tileFormBytes = 4 + 8 + PaddedToFour(tileBytes);
    const uint64_t imageFormBytes = 4 + (8 + kVersionBytes) + (8 + kTbhdBytes) + 8 + tileFormBytes;
    if (imageFormBytes > UINT32_MAX)
        return false;

    unsigned char version[kVersionBytes];
    win::WriteBigEndian16(version, 1);
    win::WriteBigEndian16(version + 2, 1);
    unsigned char header[kTbhdBytes] = {};
    win::WriteBigEndian32(header, width);
    win::WriteBigEndian32(header + 4, height);
    win::WriteBigEndian16(header + 8, 1);  // pixel aspect 1:1
    win::WriteBigEndian16(header + 10, 1);
    win::WriteBigEndian32(header + 12, kChannels == 4 ? 3 : kChannels == 3 ? 1 : 0);  // RGB, alpha bits
    win::WriteBigEndian16(header + 16, sizeof(S) == 2 ? 1 : 0);
    win::WriteBigEndian16(header + 18, 1);  // tiles
    unsigned char bounds[kBoundsBytes];
    win::WriteBigEndian16(bounds, 0);
    win::WriteBigEndian16(bounds + 2, 0);
    win::WriteBigEndian16(bounds + 4, static_cast<uint16_t>(width - 1));
    win::WriteBigEndian16(bounds + 6, static_cast<uint16_t>(height - 1));
    if (!WriteChunkHeader(out, "FOR4", uint32_t(imageFormBytes)) || !WriteExactly(out, "CIMG", 4) ||
        !WriteChunkHeader(out, "FVER", kVersionBytes) || !WriteExactly(out, version, sizeof version) ||
        !WriteChunkHeader(out, "TBHD", kTbhdBytes) || !WriteExactly(out, header, sizeof header) ||
        !WriteChunkHeader(out, "FOR4", uint32_t(tileFormBytes)) || !WriteExactly(out, "TBMP", 4) ||
        !WriteChunkHeader(out, "RGBA", uint32_t(tileBytes)) || !WriteExactly(out, bounds, sizeof bounds))
        return false;

    // Tile rows from the bottom, samples big-endian, pixels gray; blue, green, red; or alpha, blue,
    // green, red.
    auto place = [](int k) { return kChannels == 4 ? (k + 3) % 4 : k; };
    std::vector<unsigned char> row(size_t(width) * kPixelBytes);
    for (int r = height - 1; r >= 0; --r) {
        const S* in = SampleRow(image, r);
        unsigned char* bytes = row.data();
        for (int x = 0; x < width; ++x, in += kChannels)
            for (int k = 0; k < kChannels; ++k, bytes += sizeof(S)) {
                if constexpr (sizeof(S) == 1)
                    *bytes = in[place(k)];
                else
                    win::WriteBigEndian16(bytes, in[place(k)]);
            }
        if (!WriteExactly(out, row.data(), row.size()))
            return false;
    }
    const unsigned char padding[3] = {};
    return WriteExactly(out, padding, PaddedToFour(tileBytes) - tileBytes);
}

}  // namespace

bool CtvTDISaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image, kTDISaverLargestSide))
        return false;
    try {
        return WriteImageFile(fileName, [&](FILE* out) {
            return WithIntegerPixelType(*image, [&](const auto* typed) { return TDISaverWriteImage(out, *typed); });
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
