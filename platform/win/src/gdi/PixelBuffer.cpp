/*
 * Packs and unpacks pixels of 1 to 32 bits and translates between stored values and colours. Get
 * and Set handle raw values only, while ToColor and FromColor give them meaning through the bit
 * layout, the colour table or plain black and white. ConvertRow chains the four to move a row
 * between formats. Coordinates are not checked, so callers must keep x and y inside the buffer.
 */
#include "PixelBuffer.h"

#include <climits>
#include <cstring>

namespace win::gdi {

namespace {

int Distance(const RGBQUAD& entry, COLORREF color)
{
    const int dr = entry.rgbRed - GetRValue(color);
    const int dg = entry.rgbGreen - GetGValue(color);
    const int db = entry.rgbBlue - GetBValue(color);
    return dr * dr + dg * dg + db * db;
}

// Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, where a
// plain shift would stop at 248.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }

}  // namespace

uint32_t PixelBuffer::ValueMask() const
{
    switch (bitsPerPixel) {
    case 1: return 0x1;
    case 4: return 0xF;
    case 8: return 0xFF;
    case 16: return 0x7FFF;
    default: return 0xFFFFFF;
    }
}

uint32_t PixelBuffer::Get(int x, int y) const
{
    const uint8_t* row = Row(y);
    switch (bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0xF) : (row[x >> 1] >> 4);
    case 8: return row[x];
    // Stored low byte first; the top bit is outside the 5-5-5 layout and is dropped.
    case 16: return (row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF;
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    // Reads a whole word, so rows must be aligned for 32-bit access. The fourth byte is masked
    // off.
    default: return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
}

// Const because only the memory viewed changes, not the view. Below 8 bits the neighbouring pixels
// in the same byte are preserved.
void PixelBuffer::Set(int x, int y, uint32_t value) const
{
    uint8_t* row = Row(y);
    switch (bitsPerPixel) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? ((byte & 0xF0) | (value & 0xF)) : ((byte & 0x0F) | ((value & 0xF) << 4));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16:
        row[2 * x] = static_cast<uint8_t>(value);
        row[2 * x + 1] = static_cast<uint8_t>((value >> 8) & 0x7F);
        break;
    case 24:
        row[3 * x] = static_cast<uint8_t>(value);
        row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
        break;
    // Clears the fourth byte, so nothing kept there survives a Set.
    default: reinterpret_cast<uint32_t*>(row)[x] = value & 0xFFFFFF; break;
    }
}

uint32_t PixelBuffer::FromColor(COLORREF color) const
{
    color &= 0xFFFFFF;
    if (bitsPerPixel > 16)
        return ColorToRgb(color);
    if (bitsPerPixel == 16)
        return ((GetRValue(color) >> 3) << 10) | ((GetGValue(color) >> 3) << 5) | (GetBValue(color) >> 3);
    if (monochromeDevice || colorCount == 0) {
        // Black or white, whichever is nearer.
        const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
        // The middle of the range counts as white: (128, 128, 128) sums to 384 and gives 1, while
        // a sum of 383 gives 0.
        return sum >= 3 * 128 ? 1u : 0u;
    }
    int best = 0;
    int bestDistance = INT_MAX;
    // Stops at an exact match; among equally near entries the lowest index wins.
    for (int i = 0; i < colorCount && bestDistance > 0; ++i) {
        const int d = Distance(colors[i], color);
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return static_cast<uint32_t>(best);
}

COLORREF PixelBuffer::ToColor(uint32_t value) const
{
    if (bitsPerPixel > 16)
        return RgbToColor(value);
    if (bitsPerPixel == 16)
        return RGB(static_cast<BYTE>(Expand5((value >> 10) & 0x1F)), static_cast<BYTE>(Expand5((value >> 5) & 0x1F)),
                   static_cast<BYTE>(Expand5(value & 0x1F)));
    if (monochromeDevice || colorCount == 0)
        return (value & 1) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // Pixels can hold an index beyond a short table, such as 12 with 10 colours; it reads as
    // black.
    if (static_cast<int>(value) >= colorCount)
        return RGB(0, 0, 0);
    const RGBQUAD& q = colors[value];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void ConvertRow(const PixelBuffer& from, int fromY, const PixelBuffer& to, int toY, int width)
{
    // Equal deep formats need no conversion. The bytes are copied as they are, including the
    // fourth byte at 32 bits, and the two rows must not overlap.
    if (from.bitsPerPixel == to.bitsPerPixel && from.bitsPerPixel > 8) {
        std::memcpy(to.Row(toY), from.Row(fromY), static_cast<size_t>(width) * (from.bitsPerPixel / 8));
        return;
    }
    // A narrow source has at most 256 values, so each is converted once and the nearest-colour
    // search does not run for every pixel.
    if (from.bitsPerPixel <= 8) {
        uint32_t table[256];
        const int entries = 1 << from.bitsPerPixel;
        for (int i = 0; i < entries; ++i)
            table[i] = to.FromColor(from.ToColor(static_cast<uint32_t>(i)));
        for (int x = 0; x < width; ++x)
            to.Set(x, toY, table[from.Get(x, fromY) & (entries - 1)]);
        return;
    }
    for (int x = 0; x < width; ++x)
        to.Set(x, toY, to.FromColor(from.ToColor(from.Get(x, fromY))));
}

}  // namespace win::gdi
