// The installed image compressors, behind FCompressImage and GetMaxCompressionSize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quicktime/ImageCompression.h"

namespace quicktime_layer {

// The rectangle of a pixel map that a compressor reads: rows from the first in memory.
struct PixelSource {
    const unsigned char* first;  // the rectangle's first pixel
    int32_t rowBytes;
    int width;
    int height;
    OSType pixelFormat;  // k8IndexedPixelFormat, k24RGBPixelFormat, k24BGRPixelFormat or k32BGRAPixelFormat

    int BitsPerPixel() const;
    // The red, green and blue of a pixel; an 8-bit pixel is a grey level.
    void ColorAt(int x, int y, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // A grey level: the pixel itself at 8 bits, the luminance of a colour.
    unsigned char GreyAt(int x, int y) const;
};

// One compressor. Depths follow FCompressImage: 0 asks for the source's own.
struct Codec {
    CodecType type;
    const char* typeName;
    // The depth the compressed image has for a requested depth, or 0 when the compressor cannot
    // make it.
    int16_t (*OutputDepth)(int16_t requested, int sourceBits);
    // The most bytes an image of that size can take at that output depth.
    int64_t (*MaxSize)(int width, int height, int16_t depth);
    // Compresses into out (capacity bytes); noErr with the byte count, or the failure.
    OSErr (*Compress)(const PixelSource& source, int16_t depth, CodecQ quality, unsigned char* out, int64_t capacity,
                      int32_t& written);
};

// The installed compressor of a codec type, or null.
const Codec* FindCodec(CodecType type);
// The installed compressors, in the order the codec list names them.
const Codec* const* InstalledCodecs(int& count);

// The colour table stored after an 8-bit description, big-endian: index n is grey n.
std::string GreyColorTable();

extern const Codec kJpegCodec;
extern const Codec kRawCodec;
extern const Codec kSmcCodec;

}  // namespace quicktime_layer
