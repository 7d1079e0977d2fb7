/*
 * Reads SGI images, verbatim or run-length coded, whole or cut to a rectangle. Load and LoadRegion
 * check the header, then the pixel limit, and pass a rectangle to the decoder, which compares the
 * file size with what the rectangle needs before it allocates the image. The file keeps each
 * channel as separate rows counted from the bottom, so StoreRow turns the row number round and
 * interleaves the channels. Failures travel as text in `why`, which the public methods hand to
 * Refuse.
 */
#include "SGILoader.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelRectangle.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kSGILoaderHeaderBytes = 512;  // every number big-endian
constexpr unsigned kSGILoaderMagic = 474;
constexpr int kSGILoaderLongestPacket = 127;  // samples of one run-length packet

struct SgiHeader {
    bool runLength;
    int sampleBytes;  // 1 or 2
    int width;
    int height;
    int channels;  // 1 gray, 3 RGB, 4 RGBA
    uint64_t fileSize;
};

// Reads and checks the header; false with the reason in `why`.
bool SGILoaderReadHeader(FILE* file, SgiHeader& header, std::string& why)
{
    unsigned char bytes[kSGILoaderHeaderBytes];
    if (!FileSize(file, header.fileSize) || !SeekTo(file, 0)) {
        why = "cannot read the file";
        return false;
    }
    if (header.fileSize < kSGILoaderHeaderBytes || !ReadExactly(file, bytes, sizeof bytes)) {
        why = FileEndsAfter(header.fileSize, kSGILoaderHeaderBytes);
        return false;
    }
    const int storage = bytes[2];
    header.sampleBytes = bytes[3];
    const unsigned dimension = win::ReadBigEndian16(bytes + 4);
    header.width = win::ReadBigEndian16(bytes + 6);
    header.height = win::ReadBigEndian16(bytes + 8);
    header.channels = win::ReadBigEndian16(bytes + 10);
    header.runLength = storage == 1;
    // The first test that fails gives the reason; only a header that passes them all reaches the
    // `return true`.
    if (header.sampleBytes != 1 && header.sampleBytes != 2)
        why = "SGI samples of " + std::to_string(header.sampleBytes) + " bytes are not supported";
    else if (dimension != 2 && dimension != 3)
        why = "SGI images of dimension " + std::to_string(dimension) + " are not supported";
    else if (storage != 0 && storage != 1)
        why = "unknown SGI storage " + std::to_string(storage);
    else if (header.runLength && header.sampleBytes == 2)
        why = "16-bit run-length SGI is not supported";
    else if (header.channels != 1 && header.channels != 3 && header.channels != 4)
        why = "SGI images of " + std::to_string(header.channels) + " channels are not supported";
    else if (header.width <= 0 || header.height <= 0)
        why = ImageHasNoPixels(header.width, header.height);
    else
        return true;
    return false;
}

// Stores file row r of channel c into the image of the rectangle; `samples` starts at the
// rectangle's left column.
template <class P, class S>
void StoreRow(CtvImageT<P>& image, const SgiHeader& header, const PixelRectangle& area, int r, int c, const S* samples)
{
    constexpr int kChannels = PixelTraits<P>::kChannels;
    // File row 0 is the bottom of the image. With a height of 100 and a rectangle of y = 20 and
    // height 30, file row 50 is image row 49, which is row 29 of the rectangle, its last.
    auto* out = SampleRow(image, header.height - 1 - r - area.y) + SampleOfChannel(header.channels, c);
    // Stepping by the pixel's channel count leaves the other channels alone, so pixels are
    // complete only after every channel has been stored.
    for (int i = 0; i < area.width; ++i, out += kChannels)
        *out = samples[i];
}

template <class P>
bool ReadVerbatim(FILE* file, const SgiHeader& header, const PixelRectangle& area, CtvImageT<P>& image,
                  std::string& why)
{
    using S = typename PixelTraits<P>::Sample;
    const uint64_t b = header.sampleBytes;
    // The rectangle's bottom row has the lowest file row number, so reading starts there and goes
    // up the image.
    const int firstRow = header.height - area.y - area.height;
    std::vector<unsigned char> line(static_cast<size_t>(area.width) * b);
    std::vector<S> samples(area.width);
    // Planes one after the other, rows from the bottom; the reads only move forward.
    uint64_t position = kSGILoaderHeaderBytes;
    for (int c = 0; c < header.channels; ++c) {
        for (int r = firstRow; r < firstRow + area.height; ++r) {
            // For an 8-bit image of 4 x 3, channel 1, file row 2 and x = 1 give 512 + (1 x 3 + 2)
            // x 4 + 1 = 533.
            const uint64_t start =
                kSGILoaderHeaderBytes + ((uint64_t(c) * header.height + r) * header.width + area.x) * b;
            // Reading the header left the file at byte 512, where `position` begins. Planes and
            // rows are visited in file order, so `start` never lies behind `position` and the
            // unsigned difference cannot wrap.
            if (!SkipForward(file, start - position) || !ReadExactly(file, line.data(), line.size())) {
                why = "cannot read the pixel data";
                return false;
            }
            position = start + line.size();
            for (int i = 0; i < area.width; ++i)
                samples[i] = b == 1 ? line[i] : static_cast<S>(win::ReadBigEndian16(&line[2 * i]));
            StoreRow(image, header, area, r, c, samples.data());
        }
    }
    return true;
}

// One run-length row into `row` (width bytes); false unless it decodes to exactly that many.
bool DecodeRow(const unsigned char* in, size_t length, unsigned char* row, size_t width)
{
    size_t i = 0;
    size_t filled = 0;
    while (i < length) {
        const unsigned char c = in[i++];
        // The low seven bits are the count and the top bit selects the kind: 0x83 copies the next
        // three bytes, 0x03 repeats the next byte three times. A count of 0 ends the row.
        const size_t count = c & 0x7F;
        if (count == 0)
            break;
        // Tested before anything is written, so a damaged row cannot run past the end of `row`.
        if (filled + count > width)
            return false;
        if (c & 0x80) {
            if (count > length - i)
                return false;
            for (size_t k = 0; k < count; ++k)
                row[filled + k] = in[i + k];
            i += count;
        } else {
            if (i >= length)
                return false;
            const unsigned char value = in[i++];
            for (size_t k = 0; k < count; ++k)
                row[filled + k] = value;
        }
        filled += count;
    }
    // The data may end without a closing 0 as long as the row is full; a short row fails.
    return filled == width;
}

template <class P>
bool ReadRunLength(FILE* file, const SgiHeader& header, const PixelRectangle& area, CtvImageT<P>& image,
                   std::string& why)
{
    // Two tables follow the header, first the starts of the rows and then their lengths, 4 bytes
    // an entry. A height of 100 with 3 channels makes 300 entries, so the tables take 2400 bytes
    // and end at byte 2912.
    const size_t entries = size_t(header.height) * header.channels;
    const uint64_t tablesEnd = kSGILoaderHeaderBytes + 8 * uint64_t(entries);
    // Single-sample packets cost two bytes a sample, a count and a value; the 10 bytes more leave
    // room for a closing 0 and some padding.
    const uint64_t bufferBytes = 2 * uint64_t(header.width) + 10;
    std::vector<unsigned char> tables(8 * entries);
    if (!ReadExactly(file, tables.data(), tables.size())) {
        why = "cannot read the row tables";
        return false;
    }
    auto start = [&](int r, int c) { return win::ReadBigEndian32(&tables[4 * (r + size_t(c) * header.height)]); };
    auto length = [&](int r, int c) {
        return win::ReadBigEndian32(&tables[4 * (entries + r + size_t(c) * header.height)]);
    };

    // Rows stored in row-major order (each row's channels together) are read that way, with a seek
    // only where a row does not follow the one before; otherwise channel by channel.
    bool rowMajor = true;
    uint32_t previous = 0;
    for (int r = 0; r < header.height && rowMajor; ++r)
        for (int c = 0; c < header.channels && rowMajor; ++c) {
            // A single start lower than the one before settles it. In a file stored plane by
            // plane, row 1 of channel 0 lies before row 0 of channel 1, so the test fails at r =
            // 1.
            rowMajor = start(r, c) >= previous;
            previous = start(r, c);
        }

    std::vector<unsigned char> compressed(bufferBytes);
    std::vector<unsigned char> decoded(header.width);
    const int firstRow = header.height - area.y - area.height;
    const int rows = area.height;
    uint64_t position = tablesEnd;
    // One counter serves both orders. With 3 channels and 10 rows, i = 4 means the second row of
    // channel 1 in row-major order, but the fifth row of channel 0 otherwise.
    for (int i = 0; i < rows * header.channels; ++i) {
        const int r = firstRow + (rowMajor ? i / header.channels : i % rows);
        const int c = rowMajor ? i % header.channels : i / rows;
        // Start and length are held in 64 bits so that their sum cannot wrap and slip past the
        // test against the file size.
        const uint64_t rowStart = start(r, c);
        const uint64_t rowLength = length(r, c);
        // Rows are named as the image shows them, from the top.
        auto row = [&] { return "row " + std::to_string(header.height - 1 - r) + " of channel " + std::to_string(c); };
        // Must come before the read, because the length is taken from the file and `compressed`
        // holds just bufferBytes.
        if (rowLength > bufferBytes) {
            why = "run-length " + row() + " is longer than any row of the image can be";
            return false;
        }
        if (rowStart + rowLength > header.fileSize) {
            why = FileEndsAfter(header.fileSize, rowStart + rowLength);
            return false;
        }
        if ((rowStart != position && !SeekTo(file, rowStart)) || !ReadExactly(file, compressed.data(), rowLength)) {
            why = "cannot read run-length " + row();
            return false;
        }
        position = rowStart + rowLength;
        // A packet can span the rectangle's left edge, so the full row is decoded and its columns
        // are picked out afterwards.
        if (!DecodeRow(compressed.data(), rowLength, decoded.data(), decoded.size())) {
            why = "run-length " + row() + " does not decode to " + std::to_string(header.width) + " samples";
            return false;
        }
        StoreRow(image, header, area, r, c, decoded.data() + area.x);
    }
    return true;
}

// True when the file holds the data the rectangle needs, tested before anything is allocated;
// false with the reason in `why`.
bool SGILoaderFileHolds(const SgiHeader& header, const PixelRectangle& area, std::string& why)
{
    if (area.width == 0 || area.height == 0)
        return true;
    if (header.runLength) {
        // Rows may share their bytes, but a file smaller than the least encoding of every row to
        // decode is taken for a damaged one: this bounds what a small file can make us allocate.
        const uint64_t tablesEnd = kSGILoaderHeaderBytes + 8 * uint64_t(header.height) * header.channels;
        // The shortest coding spends two bytes on each run of up to 127 equal samples: a width of
        // 300 needs (300 + 126) / 127 = 3 packets, or 6 bytes.
        const uint64_t leastRowBytes = 2 * ((uint64_t(header.width) + kSGILoaderLongestPacket - 1) / kSGILoaderLongestPacket);
        const uint64_t least = tablesEnd + uint64_t(area.height) * header.channels * leastRowBytes;
        if (least <= header.fileSize)
            return true;
        why = FileEndsBefore(header.fileSize, least);
        return false;
    }
    // The last sample the rectangle needs: its bottom-right one in the last plane.
    const uint64_t lastRow = uint64_t(header.channels - 1) * header.height + (header.height - area.y - 1);
    // Rows count from the bottom, so the rectangle's top row, height - area.y - 1, comes last in
    // each plane. For a whole 4 x 3 RGB image of 8 bits, lastRow is 2 x 3 + 2 = 8 and the end is
    // 512 + 8 x 4 + 4 = 548.
    const uint64_t end = kSGILoaderHeaderBytes + (lastRow * header.width + area.x + area.width) * header.sampleBytes;
    if (end <= header.fileSize)
        return true;
    why = FileEndsAfter(header.fileSize, end);
    return false;
}

template <class P>
CtvImage* SGILoaderDecode(FILE* file, const SgiHeader& header, const PixelRectangle& area, std::string& why)
{
    if (!SGILoaderFileHolds(header, area, why))
        return nullptr;
    try {
        // The pointer frees a partly filled image when a reader fails or runs out of memory;
        // release passes a finished one to the caller. An empty rectangle yields an image without
        // any pixel data being read.
        std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(area.width, area.height, false));
        if (area.width > 0 && area.height > 0 &&
            !(header.runLength ? ReadRunLength(file, header, area, *image, why)
                               : ReadVerbatim(file, header, area, *image, why)))
            return nullptr;
        return image.release();
    } catch (const std::bad_alloc&) {
        why = kNotEnoughMemoryForImage;
        return nullptr;
    }
}

CtvImage* SGILoaderDecodeAny(FILE* file, const PixelRectangle& area, const SgiHeader& header, std::string& why)
{
    // Turns the channel count and sample size, known only at run time, into the pixel type P; the
    // pointer argument carries the type and is not read.
    return WithPixelLayout(header.channels, header.sampleBytes == 2,
                           [&]<class P>(const P*) -> CtvImage* { return SGILoaderDecode<P>(file, header, area, why); });
}

}  // namespace

bool SGILoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    // Needs at least the first two bytes of the file in `header`.
    return win::ReadBigEndian16(header) == kSGILoaderMagic;
}

CtvImage* SGILoader::Load(FILE* file)
{
    SgiHeader header;
    std::string why;
    if (!SGILoaderReadHeader(file, header, why))
        return Refuse(why);
    if (!WithinPixelLimit(header.width, header.height))
        return Refuse(TooManyPixels(header.width, header.height));
    CtvImage* image = SGILoaderDecodeAny(file, {0, 0, header.width, header.height}, header, why);
    return image ? image : Refuse(why);
}

CtvImage* SGILoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    SgiHeader header;
    std::string why;
    if (!SGILoaderReadHeader(file, header, why))
        return Refuse(why);
    const PixelRectangle area{x, y, width, height};
    // The readers rely on this: a rectangle reaching outside would make firstRow negative or take
    // columns beyond the end of a decoded row.
    if (!area.LiesInside(header.width, header.height))
        return Refuse(RectangleOutsideImage(header.width, header.height));
    // Only the rectangle is allocated.
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    CtvImage* image = SGILoaderDecodeAny(file, area, header, why);
    return image ? image : Refuse(why);
}
