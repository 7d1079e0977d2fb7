#include "CtvTGASaver.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"
#include "win/WinTime.h"

using namespace codec_stream;

namespace {

constexpr int kTgaHeaderBytes = 18;  // every number little-endian
constexpr int kExtensionBytes = 495;
constexpr int kTGASaverLargestSide = 65535;  // width and height are 16-bit
constexpr int kLongestPacket = 128;  // pixels
constexpr unsigned char kRunPacket = 0x80;  // + pixels - 1; raw packets: pixels - 1

// Encodes a row of `width` pixels of `b` bytes into `out`, which holds (b + 1) x width bytes (the
// worst case, a raw packet header for every pixel); returns the bytes written. Stretches of equal
// pixels become runs of up to 128; single pixels gather in raw packets of up to 128, and a run
// closes the raw packet before it.
size_t EncodeRow(const unsigned char* row, int width, int b, unsigned char* out)
{
    enum class Open { kNothing, kRun, kRaw };
    Open open = Open::kNothing;
    unsigned char* start = out;
    unsigned char* rawHeader = nullptr;
    auto put = [&](unsigned char header, const unsigned char* pixel) {
        *out++ = header;
        std::memcpy(out, pixel, b);
        out += b;
    };
    for (int i = 0; i < width;) {
        const unsigned char* pixel = row + size_t(i) * b;
        int n = 1;
        while (i + n < width && std::memcmp(row + size_t(i + n) * b, pixel, b) == 0)
            ++n;
        i += n;
        if (n >= 2) {
            for (; n > kLongestPacket; n -= kLongestPacket)
                put(kRunPacket + kLongestPacket - 1, pixel);
            if (n >= 2) {
                put(static_cast<unsigned char>(kRunPacket + n - 1), pixel);
                n = 0;
            }
            open = Open::kRun;
        }
        if (n == 1) {
            if (open == Open::kRaw) {
                std::memcpy(out, pixel, b);
                out += b;
                if (++*rawHeader == kLongestPacket - 1)
                    open = Open::kNothing;
            } else {
                rawHeader = out;
                put(0, pixel);
                open = Open::kRaw;
            }
        }
    }
    return size_t(out - start);
}

void WriteExtension(unsigned char* area, bool alpha)
{
    std::memset(area, 0, kExtensionBytes);
    win::WriteLittleEndian16(area, kExtensionBytes);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const WORD stamp[6] = {now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute, now.wSecond};
    for (int i = 0; i < 6; ++i)
        win::WriteLittleEndian16(area + 367 + 2 * i, stamp[i]);
    std::memcpy(area + 426, "Tarvell", 7);  // software id
    win::WriteLittleEndian16(area + 467, 100);  // software version 1.00
    area[469] = ' ';
    win::WriteLittleEndian16(area + 474, 1);  // pixel aspect 1:1
    win::WriteLittleEndian16(area + 476, 1);
    win::WriteLittleEndian16(area + 478, 1000);  // gamma 1.0
    win::WriteLittleEndian16(area + 480, 1000);
    area[494] = alpha ? 3 : 0;  // attributes type: 3 for alpha
}

template <class P>
bool TGASaverWriteImage(FILE* out, const CtvImageT<P>& image, bool runLength)
{
    constexpr int kBytes = sizeof(P);  // per pixel, in the file's order blue, green, red, alpha
    constexpr bool kAlpha = kBytes == 4;
    const int width = image.GetWidth();
    const int height = image.GetHeight();

    unsigned char header[kTgaHeaderBytes] = {};
    header[2] = (kBytes == 1 ? 3 : 2) + (runLength ? 8 : 0);  // gray or true colour
    win::WriteLittleEndian16(header + 12, static_cast<uint16_t>(width));
    win::WriteLittleEndian16(header + 14, static_cast<uint16_t>(height));
    header[16] = 8 * kBytes;
    header[17] = kAlpha ? 8 : 0;  // alpha bits; rows from the bottom, left to right
    if (!WriteExactly(out, header, sizeof header))
        return false;

    uint64_t written = kTgaHeaderBytes;
    const size_t rowBytes = size_t(width) * kBytes;
    std::vector<unsigned char> encoded(runLength ? rowBytes + width : 0);
    for (int r = height - 1; r >= 0; --r) {
        const auto* row = reinterpret_cast<const unsigned char*>(image.Row(r));
        const size_t bytes = runLength ? EncodeRow(row, width, kBytes, encoded.data()) : rowBytes;
        if (!WriteExactly(out, runLength ? encoded.data() : row, bytes))
            return false;
        written += bytes;
    }
    if (written > UINT32_MAX)
        return false;  // the footer could not point at the extension area

    unsigned char extension[kExtensionBytes];
    WriteExtension(extension, kAlpha);
    unsigned char footer[26] = {};
    win::WriteLittleEndian32(footer, uint32_t(written));
    std::memcpy(footer + 8, "TRUEVISION-XFILE.", 18);  // with its 0 byte
    return WriteExactly(out, extension, sizeof extension) && WriteExactly(out, footer, sizeof footer);
}

}  // namespace

bool CtvTGASaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image, kTGASaverLargestSide))
        return false;
    try {
        std::unique_ptr<CtvImage> converted;
        const CtvImage* source = AsEightBit(*image, Alpha::kKeep, converted);
        return WriteImageFile(fileName, [&](FILE* out) {
            return WithEightBitPixelType(*source, [&](const auto* typed) { return TGASaverWriteImage(out, *typed, runLength); });
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
