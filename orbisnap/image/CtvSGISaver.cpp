/*
 * Writes a 512-byte header and then the samples uncompressed, plane after plane, without
 * converting the pixel type. Save checks the size and lets the pixel type choose the WritePlanes
 * instance, whose sample size and channel count set both the header fields and the loops.
 */
#include "CtvSGISaver.h"

#include <new>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kSgiHeaderBytes = 512;
constexpr int kSGISaverLargestSide = 65535;  // x and y size are 16-bit


template <class P>
bool WritePlanes(FILE* out, const CtvImageT<P>& image)
{
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    constexpr int kSampleBytes = sizeof(S);
    const int width = image.GetWidth();
    const int height = image.GetHeight();

    unsigned char header[kSgiHeaderBytes] = {};
    win::WriteBigEndian16(header, 474);
    header[2] = 0;  // verbatim
    header[3] = kSampleBytes;
    // The number of dimensions: 2 for a single grey plane, 3 when there are several channels.
    win::WriteBigEndian16(header + 4, kChannels == 1 ? 2 : 3);
    win::WriteBigEndian16(header + 6, static_cast<uint16_t>(width));
    win::WriteBigEndian16(header + 8, static_cast<uint16_t>(height));
    win::WriteBigEndian16(header + 10, kChannels);
    win::WriteBigEndian32(header + 12, 0);
    win::WriteBigEndian32(header + 16, kSampleBytes == 1 ? 255 : 65535);
    if (!WriteExactly(out, header, sizeof header))
        return false;

    std::vector<unsigned char> line(static_cast<size_t>(width) * kSampleBytes);
    for (int c = 0; c < kChannels; ++c) {
        // Where this plane's sample sits inside a pixel. The inner loop starts there and steps a
        // whole pixel at a time, so it picks the same channel from each one.
        const int index = SampleOfChannel(kChannels, c);
        // SGI files store the bottom row first, so each plane runs from the last row up to row 0.
        for (int r = height - 1; r >= 0; --r) {
            const S* in = SampleRow(image, r) + index;
            for (int x = 0; x < width; ++x, in += kChannels) {
                if constexpr (kSampleBytes == 1)
                    line[x] = *in;
                else
                    win::WriteBigEndian16(&line[2 * x], *in);
            }
            if (!WriteExactly(out, line.data(), line.size()))
                return false;
        }
    }
    return true;
}

}  // namespace

bool CtvSGISaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image, kSGISaverLargestSide))
        return false;
    try {
        return WriteImageFile(fileName, [&](FILE* out) {
            return WithIntegerPixelType(*image, [&](const auto* typed) { return WritePlanes(out, *typed); });
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
