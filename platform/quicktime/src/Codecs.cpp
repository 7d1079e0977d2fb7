/*
 * Gives the compressors one way to read pixels in four layouts, keeps the fixed list of
 * compressors that lookups by codec type search, and builds a grey palette. GreyAt goes through
 * ColorAt for colour pixels, and FindCodec walks the list from InstalledCodecs. A new pixel format
 * needs a case in both BitsPerPixel and ColorAt.
 */
#include "Codecs.h"

#include "win/ByteOrder.h"

namespace quicktime_layer {

int PixelSource::BitsPerPixel() const
{
    switch (pixelFormat) {
    case k8IndexedPixelFormat: return 8;
    case k24RGBPixelFormat:
    case k24BGRPixelFormat: return 24;
    case k32BGRAPixelFormat: return 32;
    default: return 0;
    }
}

void PixelSource::ColorAt(int x, int y, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    // Widened before multiplying, so the offset of a far row is computed at pointer width.
    const unsigned char* row = first + static_cast<ptrdiff_t>(y) * rowBytes;
    switch (pixelFormat) {
    case k24RGBPixelFormat:
        red = row[3 * x];
        green = row[3 * x + 1];
        blue = row[3 * x + 2];
        return;
    case k24BGRPixelFormat:
        blue = row[3 * x];
        green = row[3 * x + 1];
        red = row[3 * x + 2];
        return;
    case k32BGRAPixelFormat:
        blue = row[4 * x];
        green = row[4 * x + 1];
        red = row[4 * x + 2];
        return;
    default:
        red = green = blue = row[x];
        return;
    }
}

unsigned char PixelSource::GreyAt(int x, int y) const
{
    if (pixelFormat == k8IndexedPixelFormat)
        return first[static_cast<ptrdiff_t>(y) * rowBytes + x];
    unsigned char red, green, blue;
    ColorAt(x, y, red, green, blue);
    // The weights add up to 1000, so white stays 255; adding 500 rounds to nearest, as pure red
    // gives 76745 / 1000 = 76.
    return static_cast<unsigned char>((red * 299 + green * 587 + blue * 114 + 500) / 1000);
}

const Codec* const* InstalledCodecs(int& count)
{
    static const Codec* const codecs[] = {&kJpegCodec, &kRawCodec, &kSmcCodec};
    // Must match the array's length, since FindCodec reads that many entries.
    count = 3;
    return codecs;
}

const Codec* FindCodec(CodecType type)
{
    int count = 0;
    const Codec* const* codecs = InstalledCodecs(count);
    for (int i = 0; i < count; ++i)
        if (codecs[i]->type == type)
            return codecs[i];
    return nullptr;
}

std::string GreyColorTable()
{
    // A seed, flags and the last index, then per entry the index and 16-bit red, green and blue.
    std::string table(8 + 256 * 8, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(table.data());
    win::WriteBigEndian16(bytes + 6, 255);
    for (unsigned i = 0; i < 256; ++i) {
        unsigned char* entry = bytes + 8 + 8 * i;
        win::WriteBigEndian16(entry, static_cast<uint16_t>(i));
        // Multiplying by 257 repeats the byte in both halves: 128 becomes 0x8080 and 255 becomes
        // 0xFFFF, full white.
        for (int channel = 1; channel <= 3; ++channel)
            win::WriteBigEndian16(entry + 2 * channel, static_cast<uint16_t>(i * 257));
    }
    return table;
}

}  // namespace quicktime_layer
