#include "TDILoader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kHeaderFieldBytes = 24;  // "TBHD" up to its compression field
// A run-length packet of 2 bytes stands for up to 128: no file makes more samples than this many
// times its bytes.
constexpr uint64_t kLargestCompression = 64;

// A chunk: a 4-character tag, a 32-bit big-endian size and that many bytes of contents, the next
// chunk starting on a multiple of 4. A form ("FOR4") begins its contents with its type.
struct Chunk {
    char tag[4];
    uint32_t size;
    uint64_t start;  // of the tag
    char formType[4];

    bool Is(const char* name) const { return std::memcmp(tag, name, 4) == 0; }
    bool IsForm(const char* type) const { return Is("FOR4") && std::memcmp(formType, type, 4) == 0; }
    uint64_t ContentStart() const { return start + 8; }
    uint64_t ContentEnd() const { return start + 8 + size; }
    uint64_t FirstChild() const { return start + 12; }
    // Always past the start, whatever the size: every skip moves on.
    uint64_t Next() const { return (ContentEnd() + 3) & ~uint64_t{3}; }
};

// The chunk at `position`, whose contents must end by `limit` (its form's end, or the file's).
bool ReadChunk(FILE* file, uint64_t position, uint64_t limit, Chunk& chunk)
{
    unsigned char bytes[8];
    if (position + 8 > limit || !SeekTo(file, position) || !ReadExactly(file, bytes, sizeof bytes))
        return false;
    std::memcpy(chunk.tag, bytes, 4);
    chunk.size = win::ReadBigEndian32(bytes + 4);
    chunk.start = position;
    std::memset(chunk.formType, 0, 4);
    if (chunk.ContentEnd() > limit)
        return false;
    return !chunk.Is("FOR4") || (chunk.size >= 4 && ReadExactly(file, chunk.formType, 4));
}

// Reads the chunks from `position` on until `wanted` takes one; false when the form ends first.
template <class Test>
bool FindChunk(FILE* file, uint64_t position, uint64_t limit, Test wanted, Chunk& chunk)
{
    for (;;) {
        if (!ReadChunk(file, position, limit, chunk))
            return false;
        if (wanted(chunk))
            return true;
        position = chunk.Next();
    }
}

struct Layout {
    int width;
    int height;
    int channels;  // 1, 3 or 4
    int sampleBytes;  // 1 or 2

    int PixelBytes() const { return channels * sampleBytes; }
    // Where the file's channel k of a pixel (gray; blue, green, red; alpha, blue, green, red) goes
    // among the image's samples (blue, green, red, alpha).
    int Place(int k) const { return channels == 4 ? (k + 3) % 4 : k; }
};


// One run-length plane of `plane.size()` bytes from `in`, advanced past it; false when the data
// ends first or a packet passes the plane's end.
bool DecodePlane(const unsigned char*& in, const unsigned char* end, std::vector<unsigned char>& plane)
{
    size_t filled = 0;
    while (filled < plane.size()) {
        if (in == end)
            return false;
        const unsigned char header = *in++;
        const size_t count = (header & 0x7F) + 1u;
        if (count > plane.size() - filled)
            return false;
        if (header & 0x80) {
            if (in == end)
                return false;
            std::memset(&plane[filled], *in++, count);
        } else {
            if (count > size_t(end - in))
                return false;
            std::memcpy(&plane[filled], in, count);
            in += count;
        }
        filled += count;
    }
    return true;
}

template <class P>
bool ReadTile(FILE* file, const Chunk& chunk, const Layout& layout, CtvImageT<P>& image)
{
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    if (chunk.size < 8)
        return false;
    // The chunk lies inside the file: its contents can be held.
    std::vector<unsigned char> data(chunk.size);
    if (!SeekTo(file, chunk.ContentStart()) || !ReadExactly(file, data.data(), data.size()))
        return false;
    // Inclusive bounds, rows counted from the bottom of the image.
    const int x1 = win::ReadBigEndian16(&data[0]);
    const int y1 = win::ReadBigEndian16(&data[2]);
    const int x2 = win::ReadBigEndian16(&data[4]);
    const int y2 = win::ReadBigEndian16(&data[6]);
    if (x2 < x1 || y2 < y1 || x2 >= layout.width || y2 >= layout.height)
        return false;
    const int tileWidth = x2 - x1 + 1;
    const int tileHeight = y2 - y1 + 1;
    const size_t planeBytes = size_t(tileWidth) * tileHeight;
    const unsigned char* in = data.data() + 8;
    const unsigned char* end = data.data() + data.size();
    // Tile row j (0 = its bottom row), column i.
    auto sample = [&](size_t j, int i, int place) -> S& {
        return SampleRow(image, layout.height - 1 - y1 - int(j))[(x1 + i) * kChannels + place];
    };

    if (data.size() - 8 >= planeBytes * layout.PixelBytes()) {
        for (size_t j = 0; j < size_t(tileHeight); ++j)
            for (int i = 0; i < tileWidth; ++i)
                for (int k = 0; k < layout.channels; ++k, in += sizeof(S))
                    sample(j, i, layout.Place(k)) = sizeof(S) == 1 ? *in : static_cast<S>(win::ReadBigEndian16(in));
        return true;
    }

    // One plane per channel, or for 16-bit samples the planes of the high bytes, then those of the
    // low bytes.
    std::vector<unsigned char> plane(planeBytes);
    for (int p = 0; p < layout.PixelBytes(); ++p) {
        if (!DecodePlane(in, end, plane))
            return false;
        const int place = layout.Place(p % layout.channels);
        const bool high = sizeof(S) == 2 && p < layout.channels;
        const unsigned char* value = plane.data();
        for (size_t j = 0; j < size_t(tileHeight); ++j)
            for (int i = 0; i < tileWidth; ++i, ++value) {
                S& s = sample(j, i, place);
                if constexpr (sizeof(S) == 1)
                    s = *value;
                else
                    s = high ? static_cast<S>((*value << 8) | (s & 0xFF)) : static_cast<S>((s & 0xFF00) | *value);
            }
    }
    return true;
}

// The tiles of the "TBMP" form, which must hold `tiles` of them; chunks of other kinds are passed.
// Null with the reason in `why`.
template <class P>
CtvImage* ReadTiles(FILE* file, const Chunk& tileForm, const Layout& layout, int tiles, std::string& why)
{
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(layout.width, layout.height, true));
    uint64_t position = tileForm.FirstChild();
    for (int read = 0; read < tiles;) {
        Chunk chunk;
        if (!ReadChunk(file, position, tileForm.ContentEnd(), chunk)) {
            why = "the pixel data ends after " + std::to_string(read) + " of " + std::to_string(tiles) + " tiles";
            return nullptr;
        }
        if (chunk.Is("RGBA")) {
            if (!ReadTile(file, chunk, layout, *image)) {
                why = "tile " + std::to_string(read + 1) + " is damaged";
                return nullptr;
            }
            ++read;
        }
        position = chunk.Next();
    }
    return image.release();
}

CtvImage* ReadTilesOfType(FILE* file, const Chunk& tileForm, const Layout& layout, int tiles, std::string& why)
{
    return WithPixelLayout(layout.channels, layout.sampleBytes == 2, [&]<class P>(const P*) -> CtvImage* {
        return ReadTiles<P>(file, tileForm, layout, tiles, why);
    });
}

}  // namespace

bool TDILoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    return std::memcmp(header, "FOR4", 4) == 0;
}

CtvImage* TDILoader::Load(FILE* file)
{
    uint64_t fileSize = 0;
    Chunk image{};
    if (!FileSize(file, fileSize))
        return Refuse("cannot read the file");
    if (!ReadChunk(file, 0, fileSize, image)) {
        if (fileSize < 8)
            return Refuse(FileEndsAfter(fileSize, 8));
        if (image.ContentEnd() > fileSize)
            return Refuse(FileEndsAfter(fileSize, image.ContentEnd()));
        return Refuse("the IFF file starts with a damaged form");
    }
    if (!image.IsForm("CIMG"))
        return Refuse("the IFF file holds no image (CIMG form)");
    Chunk header;
    if (!FindChunk(file, image.FirstChild(), image.ContentEnd(), [](const Chunk& c) { return c.Is("TBHD"); },
                   header))
        return Refuse("the IFF image holds no readable header (TBHD chunk)");
    unsigned char fields[kHeaderFieldBytes];
    if (header.size < kHeaderFieldBytes || !SeekTo(file, header.ContentStart()) ||
        !ReadExactly(file, fields, sizeof fields))
        return Refuse("the IFF image header is too short");
    const uint32_t width = win::ReadBigEndian32(fields);
    const uint32_t height = win::ReadBigEndian32(fields + 4);
    const uint32_t flags = win::ReadBigEndian32(fields + 12);
    const unsigned bytes = win::ReadBigEndian16(fields + 16);
    const int tiles = win::ReadBigEndian16(fields + 18);
    const uint32_t compression = win::ReadBigEndian32(fields + 20);
    if (compression > 1)
        return Refuse("IFF compression " + std::to_string(compression) + " is not supported");
    if (bytes > 1)
        return Refuse("IFF samples of " + std::to_string(bytes + 1) + " bytes are not supported");
    if (width == 0 || height == 0)
        return Refuse(ImageHasNoPixels(width, height));
    if (width > INT32_MAX || height > INT32_MAX)
        return Refuse("the image is too large");
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    // Bit 0: RGB, bit 1: alpha; alpha alone makes one gray channel.
    int channels = (flags & 1 ? 3 : 0) + (flags & 2 ? 1 : 0);
    if (channels < 3)
        channels = 1;
    const Layout layout{int(width), int(height), channels, int(bytes) + 1};

    if (header.Next() > image.ContentEnd())
        return Refuse("the IFF image header leaves its form");
    uint64_t samples = 0;
    if (!Multiply(width, height, layout.PixelBytes(), samples) ||
        samples / kLargestCompression > image.ContentEnd() - header.Next())
        return Refuse("the image is larger than its file could hold");
    Chunk tileForm;
    if (!FindChunk(file, header.Next(), image.ContentEnd(), [](const Chunk& c) { return c.IsForm("TBMP"); },
                   tileForm))
        return Refuse("the IFF image holds no readable pixel data (TBMP form)");
    try {
        std::string why;
        CtvImage* decoded = ReadTilesOfType(file, tileForm, layout, tiles, why);
        return decoded ? decoded : Refuse(why);
    } catch (const std::bad_alloc&) {
        return Refuse(kNotEnoughMemoryForImage);
    }
}
