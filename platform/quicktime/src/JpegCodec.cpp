// 'jpeg': baseline JPEG through the encoder the program installs.
#include "Codecs.h"

namespace quicktime_layer {
namespace {

QTJPEGCompressor installedCompressor = nullptr;

bool IsGrey(int16_t depth) { return depth == kGrayDepth8; }

int16_t JpegDepth(int16_t requested, int sourceBits)
{
    switch (requested) {
    case 0: return sourceBits == 8 ? kGrayDepth8 : 24;
    case 8:
    case kGrayDepth8: return kGrayDepth8;
    case 24:
    case 32: return 24;  // JPEG keeps no alpha
    default: return 0;
    }
}

// libjpeg's own bound: MCUs of 16 x 16 pixels, at most 6 bytes a pixel in colour and 2 in grey,
// and room for the headers.
int64_t JpegMaxSize(int width, int height, int16_t depth)
{
    const int64_t padded = ((int64_t{width} + 15) / 16 * 16) * ((int64_t{height} + 15) / 16 * 16);
    return padded * (IsGrey(depth) ? 2 : 6) + 2048;
}

// CodecQ 0..1024 onto the encoder's 1..100, in a straight line.
int JpegQuality(CodecQ quality)
{
    const CodecQ clamped = quality > codecLosslessQuality ? codecLosslessQuality : quality;
    return 1 + static_cast<int>((clamped * 99 + 512) / codecLosslessQuality);
}

QTPixelLayout LayoutOf(OSType format)
{
    switch (format) {
    case k24RGBPixelFormat: return QTPixelLayout::kRGB;
    case k24BGRPixelFormat: return QTPixelLayout::kBGR;
    case k32BGRAPixelFormat: return QTPixelLayout::kBGRA;
    default: return QTPixelLayout::kGray;
    }
}

OSErr JpegCompress(const PixelSource& source, int16_t depth, CodecQ quality, unsigned char* out, int64_t capacity,
                   int32_t& written)
{
    written = 0;
    if (!installedCompressor)
        return noCodecErr;
    const QTJPEGSource rows{source.first, source.rowBytes, source.width, source.height, LayoutOf(source.pixelFormat)};
    const int32_t room = capacity > INT32_MAX ? INT32_MAX : static_cast<int32_t>(capacity);
    const int32_t count = installedCompressor(rows, JpegQuality(quality), IsGrey(depth), out, room);
    if (count <= 0 || count > room)
        return codecErr;
    written = count;
    return noErr;
}

}  // namespace

const Codec kJpegCodec{FourCharCode("jpeg"), "Photo - JPEG", JpegDepth, JpegMaxSize, JpegCompress};

}  // namespace quicktime_layer

void QTSetJPEGCompressor(QTJPEGCompressor compressor) { quicktime_layer::installedCompressor = compressor; }
