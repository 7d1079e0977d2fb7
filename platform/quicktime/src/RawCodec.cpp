// 'raw ': the pixels as they are, rows padded to an even number of bytes. At depth 40 a byte
// indexes the standard grey table, which runs from white to black: grey g is stored as 255 - g.
#include "Codecs.h"

namespace quicktime_layer {
namespace {

int16_t RawDepth(int16_t requested, int sourceBits)
{
    switch (requested) {
    case 0: return static_cast<int16_t>(sourceBits);
    case 8:  // with the colour table that makes index n grey n
    case 24:
    case 32:
    case kGrayDepth8: return requested;
    default: return 0;
    }
}

int64_t RawRowBytes(int width, int16_t depth)
{
    const int64_t bytes = int64_t{width} * (depth == 24 ? 3 : depth == 32 ? 4 : 1);
    return (bytes + 1) / 2 * 2;
}

int64_t RawMaxSize(int width, int height, int16_t depth) { return RawRowBytes(width, depth) * height; }

OSErr RawCompress(const PixelSource& source, int16_t depth, CodecQ, unsigned char* out, int64_t capacity,
                  int32_t& written)
{
    written = 0;
    const int64_t rowBytes = RawRowBytes(source.width, depth);
    const int64_t size = rowBytes * source.height;
    if (size > capacity || size > INT32_MAX)
        return codecErr;
    for (int y = 0; y < source.height; ++y) {
        unsigned char* row = out + y * rowBytes;
        row[rowBytes - 1] = 0;  // the padding byte, when there is one
        for (int x = 0; x < source.width; ++x) {
            if (depth == 24 || depth == 32) {
                unsigned char* pixel = row + x * (depth / 8);
                if (depth == 32)
                    *pixel++ = 0xFF;  // alpha first: the stored order is alpha, red, green, blue
                source.ColorAt(x, y, pixel[0], pixel[1], pixel[2]);
                if (depth == 32 && source.pixelFormat == k32BGRAPixelFormat)
                    pixel[-1] = source.first[static_cast<ptrdiff_t>(y) * source.rowBytes + 4 * x + 3];
            } else {
                const unsigned char grey = source.GreyAt(x, y);
                row[x] = depth == kGrayDepth8 ? static_cast<unsigned char>(255 - grey) : grey;
            }
        }
    }
    written = static_cast<int32_t>(size);
    return noErr;
}

}  // namespace

const Codec kRawCodec{FourCharCode("raw "), "None", RawDepth, RawMaxSize, RawCompress};

}  // namespace quicktime_layer
