#include "TGALoader.h"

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

constexpr int kTGALoaderHeaderBytes = 18;  // every number little-endian
constexpr int kFooterBytes = 26;
constexpr char kSignature[] = "TRUEVISION-XFILE";  // then ".\0", not compared
constexpr int kSignatureCompared = 16;
constexpr uint64_t kTGALoaderLongestPacket = 128;  // pixels

enum class PixelKind { kMapped, kGray, kTrue16, kTrue24, kTrue32 };

// How the pixels of one file are read and turned into image pixels.
struct Decoding {
    PixelKind kind;
    int fileBytes;  // per file pixel: 1, 2, 3 or 4
    bool runLength;
    std::vector<CtvColor> map;  // colour-mapped files
    unsigned char fiveBits[32];  // 5-bit samples of 16-bit pixels and map entries, widened to 8

    CtvColor FromSixteen(const unsigned char* in) const
    {
        const unsigned v = win::ReadLittleEndian16(in);  // bit 15 (attribute) ignored
        return CtvColor(fiveBits[(v >> 10) & 31], fiveBits[(v >> 5) & 31], fiveBits[v & 31]);
    }
};

// Why a header could not be read: the file is shorter than one.
std::string HeaderCutShort(FILE* file)
{
    uint64_t size = 0;
    return FileSize(file, size) ? FileEndsAfter(size, kTGALoaderHeaderBytes) : "cannot read the file";
}

bool IsReadableType(unsigned type)
{
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

// Converts `count` file pixels into a row; `mirror` fills it from the right. False for an index
// beyond the colour map.
bool ConvertRow(const Decoding&, const unsigned char* in, int count, CtvGrayT<unsigned char>* out, bool mirror)
{
    for (int j = 0; j < count; ++j)
        out[mirror ? count - 1 - j : j].value = in[j];
    return true;
}

bool ConvertRow(const Decoding& decoding, const unsigned char* in, int count, CtvColor* out, bool mirror)
{
    for (int j = 0; j < count; ++j, in += decoding.fileBytes) {
        CtvColor& pixel = out[mirror ? count - 1 - j : j];
        switch (decoding.kind) {
        case PixelKind::kMapped:
            if (*in >= decoding.map.size())
                return false;
            pixel = decoding.map[*in];
            break;
        case PixelKind::kTrue16:
            pixel = decoding.FromSixteen(in);
            break;
        default:  // 24 bits, blue, green, red as in the image
            std::memcpy(&pixel, in, 3);
            break;
        }
    }
    return true;
}

bool ConvertRow(const Decoding&, const unsigned char* in, int count, CtvRGBA* out, bool mirror)
{
    if (!mirror) {
        std::memcpy(out, in, size_t(count) * 4);  // blue, green, red, alpha as in the image
        return true;
    }
    for (int j = 0; j < count; ++j, in += 4)
        std::memcpy(&out[count - 1 - j], in, 4);
    return true;
}

// Pixels from run-length packets, row after row: a packet may carry on into the next row.
class RunLengthReader {
public:
    RunLengthReader(FILE* file, int pixelBytes) : m_file(file), m_pixelBytes(pixelBytes) {}

    // The next `width` file pixels; false when the data ends first.
    bool ReadRow(unsigned char* row, int width)
    {
        int filled = 0;
        while (filled < width) {
            if (m_left == 0) {
                const int header = ReadByte(m_file);
                if (header == EOF)
                    return false;
                m_run = header >= 128;
                m_left = m_run ? header - 127 : header + 1;
                if (m_run && !ReadExactly(m_file, m_pixel, m_pixelBytes))
                    return false;
            }
            const int count = m_left < width - filled ? m_left : width - filled;
            unsigned char* out = row + size_t(filled) * m_pixelBytes;
            if (!m_run) {
                if (!ReadExactly(m_file, out, size_t(count) * m_pixelBytes))
                    return false;
            } else if (m_pixelBytes == 1) {
                std::memset(out, m_pixel[0], count);
            } else {
                for (int i = 0; i < count; ++i, out += m_pixelBytes)
                    std::memcpy(out, m_pixel, m_pixelBytes);
            }
            filled += count;
            m_left -= count;
        }
        return true;
    }

private:
    FILE* m_file;
    int m_pixelBytes;
    int m_left = 0;  // pixels of the current packet not yet delivered
    bool m_run = false;
    unsigned char m_pixel[4] = {};
};

// Everything a read needs once the header is in: the decoding, the rectangle in file order and
// where its pixels start.
struct TGARead {
    Decoding decoding;
    int imageWidth;
    int imageHeight;
    int x;  // the rectangle, in the order the file stores its pixels
    int y;
    int width;
    int height;
    bool mirror;  // pixels run right to left
    bool upright;  // rows run top to bottom
    uint64_t dataStart;
    uint64_t fileSize;
};

// Null with the reason in `why`.
template <class P>
CtvImage* ReadPixels(FILE* file, const TGARead& read, std::string& why)
{
    const int b = read.decoding.fileBytes;
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(read.width, read.height, false));
    if (read.width == 0 || read.height == 0)
        return image.release();
    // Row k of the file (0 = the first stored, the bottom row unless rows run top to bottom).
    auto rowOf = [&](int k) { return image->Row(read.upright ? k : read.height - 1 - k); };
    auto badIndex = [&](int k) {
        why = "a colour index beyond the map in stored row " + std::to_string(k);
        return nullptr;
    };
    std::vector<unsigned char> line(size_t(read.width) * b);
    if (read.decoding.runLength) {
        RunLengthReader packets(file, b);
        for (int k = 0; k < read.height; ++k) {
            if (!packets.ReadRow(line.data(), read.width)) {
                why = "the run-length data ends in stored row " + std::to_string(k);
                return nullptr;
            }
            if (!ConvertRow(read.decoding, line.data(), read.width, rowOf(k), read.mirror))
                return badIndex(k);
        }
        return image.release();
    }
    // The rectangle's rows, from its bottom row up, each after a forward skip.
    const uint64_t rowBytes = uint64_t(read.imageWidth) * b;
    const uint64_t first = uint64_t(read.imageHeight - read.y - read.height) * rowBytes + uint64_t(read.x) * b;
    for (int k = 0; k < read.height; ++k) {
        if (!SkipForward(file, k == 0 ? first : rowBytes - line.size()) ||
            !ReadExactly(file, line.data(), line.size())) {
            why = "cannot read the pixel data";
            return nullptr;
        }
        if (!ConvertRow(read.decoding, line.data(), read.width, rowOf(k), read.mirror))
            return badIndex(k);
    }
    return image.release();
}

}  // namespace

void TGALoader::ClearState()
{
    m_header = Header{};
    m_footer = Footer{};
    m_rightToLeft = false;
    m_topToBottom = false;
}

bool TGALoader::ReadHeader(FILE* file)
{
    unsigned char bytes[kTGALoaderHeaderBytes];
    if (!SeekTo(file, 0) || !ReadExactly(file, bytes, sizeof bytes))
        return false;
    m_header.idLength = bytes[0];
    m_header.colourMapType = bytes[1];
    m_header.imageType = bytes[2];
    m_header.colourMapFirst = win::ReadLittleEndian16(bytes + 3);
    m_header.colourMapLength = win::ReadLittleEndian16(bytes + 5);
    m_header.colourMapEntrySize = bytes[7];
    m_header.xOrigin = win::ReadLittleEndian16(bytes + 8);
    m_header.yOrigin = win::ReadLittleEndian16(bytes + 10);
    m_header.width = win::ReadLittleEndian16(bytes + 12);
    m_header.height = win::ReadLittleEndian16(bytes + 14);
    m_header.depth = bytes[16];
    m_rightToLeft = (bytes[17] & 0x10) != 0;
    m_topToBottom = (bytes[17] & 0x20) != 0;
    m_header.descriptor = bytes[17] & 0x0F;
    return true;
}

bool TGALoader::Probe(FILE* file, const unsigned char* header, CtvString)
{
    unsigned char footer[kFooterBytes];
    if (fseeko(file, -kFooterBytes, SEEK_END) == 0 && ReadExactly(file, footer, sizeof footer)) {
        m_footer.extensionOffset = win::ReadLittleEndian32(footer);
        m_footer.developerOffset = win::ReadLittleEndian32(footer + 4);
        std::memcpy(m_footer.signature, footer + 8, sizeof m_footer.signature);
        if (std::memcmp(m_footer.signature, kSignature, kSignatureCompared) == 0)
            return true;
    }
    std::clearerr(file);
    return IsReadableType(header[2]);
}

CtvImage* TGALoader::Load(FILE* file)
{
    ClearState();
    if (!ReadHeader(file))
        return Refuse(HeaderCutShort(file));
    return Decode(file, 0, 0, m_header.width, m_header.height);
}

CtvImage* TGALoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    ClearState();
    if (!ReadHeader(file))
        return Refuse(HeaderCutShort(file));
    if (!PixelRectangle{x, y, width, height}.LiesInside(m_header.width, m_header.height))
        return Refuse(RectangleOutsideImage(m_header.width, m_header.height));
    if (m_header.imageType < 9)
        return Decode(file, x, y, width, height);
    // Run-length rows have no known start: decode all and cut.
    std::unique_ptr<CtvImage> whole(Decode(file, 0, 0, m_header.width, m_header.height));
    return whole ? whole->GetSubImage(x, y, width, height) : nullptr;
}

CtvImage* TGALoader::Decode(FILE* file, int x, int y, int width, int height)
{
    const Header& h = m_header;
    if (!IsReadableType(h.imageType))
        return Refuse("TGA image type " + std::to_string(h.imageType) + " is not supported");
    if (h.width == 0 || h.height == 0)
        return Refuse(ImageHasNoPixels(h.width, h.height));
    // Only the rectangle is allocated.
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    TGARead read{};
    Decoding& decoding = read.decoding;
    decoding.runLength = h.imageType >= 9;
    const int type = h.imageType & 7;  // 1 colour-mapped, 2 true colour, 3 gray
    if (h.depth == 8 && type == 1)
        decoding.kind = PixelKind::kMapped;
    else if (h.depth == 8 && type == 3)
        decoding.kind = PixelKind::kGray;
    else if (h.depth == 16 && type == 2)
        decoding.kind = PixelKind::kTrue16;
    else if (h.depth == 24 && type == 2)
        decoding.kind = PixelKind::kTrue24;
    else if (h.depth == 32 && type == 2)
        decoding.kind = PixelKind::kTrue32;
    else
        return Refuse("TGA images of type " + std::to_string(h.imageType) + " with " + std::to_string(h.depth) +
                      " bits a pixel are not supported");
    decoding.fileBytes = h.depth / 8;
    for (int i = 0; i < 32; ++i)
        decoding.fiveBits[i] = static_cast<unsigned char>((i * 8) | (i / 4));

    if (!FileSize(file, read.fileSize) || !SkipForward(file, h.idLength))
        return Refuse("cannot read the file");
    const int entrySize = h.colourMapEntrySize;
    const uint64_t mapBytes = uint64_t(h.colourMapLength) * ((entrySize + 7) / 8);
    read.dataStart = kTGALoaderHeaderBytes + uint64_t(h.idLength) + mapBytes;
    if (read.dataStart > read.fileSize)
        return Refuse(FileEndsAfter(read.fileSize, read.dataStart));
    if (decoding.kind != PixelKind::kMapped) {
        if (!SkipForward(file, mapBytes))
            return Refuse("cannot read the file");
    } else {
        if (h.colourMapLength == 0 || (entrySize != 15 && entrySize != 16 && entrySize != 24 && entrySize != 32))
            return Refuse("TGA colour maps of " + std::to_string(h.colourMapLength) + " entries of " +
                          std::to_string(entrySize) + " bits are not supported");
        std::vector<unsigned char> entries(mapBytes);
        if (!ReadExactly(file, entries.data(), entries.size()))
            return Refuse("cannot read the colour map");
        const int entryBytes = (entrySize + 7) / 8;
        decoding.map.resize(h.colourMapLength);
        for (size_t i = 0; i < decoding.map.size(); ++i) {
            const unsigned char* entry = &entries[i * entryBytes];
            if (entryBytes == 2)
                decoding.map[i] = decoding.FromSixteen(entry);
            else
                decoding.map[i] = CtvColor(entry[2], entry[1], entry[0]);  // blue, green, red (alpha dropped)
        }
    }

    read.imageWidth = h.width;
    read.imageHeight = h.height;
    read.mirror = m_rightToLeft;
    read.upright = m_topToBottom;
    read.x = m_rightToLeft ? h.width - x - width : x;
    read.y = m_topToBottom ? h.height - y - height : y;
    read.width = width;
    read.height = height;

    // The data the pixels need must be in the file before anything is allocated: for run-length
    // data the least it can take, one packet per 128 pixels.
    const uint64_t available = read.fileSize - read.dataStart;
    const uint64_t b = decoding.fileBytes;
    if (decoding.runLength) {
        const uint64_t pixels = uint64_t(h.width) * h.height;
        const uint64_t least = (pixels + kTGALoaderLongestPacket - 1) / kTGALoaderLongestPacket * (1 + b);
        if (least > available)
            return Refuse(FileEndsBefore(read.fileSize, read.dataStart + least));
    } else if (width > 0 && height > 0) {
        const uint64_t end = (uint64_t(h.height - read.y - 1) * h.width + read.x + width) * b;
        if (end > available)
            return Refuse(FileEndsAfter(read.fileSize, read.dataStart + end));
    }

    try {
        std::string why;
        CtvImage* image = nullptr;
        switch (decoding.kind) {
        case PixelKind::kGray:
            image = ReadPixels<CtvGrayT<unsigned char>>(file, read, why);
            break;
        case PixelKind::kTrue32:
            image = ReadPixels<CtvRGBA>(file, read, why);
            break;
        default:
            image = ReadPixels<CtvColor>(file, read, why);
            break;
        }
        return image ? image : Refuse(why);
    } catch (const std::bad_alloc&) {
        return Refuse(kNotEnoughMemoryForImage);
    }
}
