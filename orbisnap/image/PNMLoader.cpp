/*
 * Turns a PGM or PPM file into an image in three steps: parse the header into a PnmHeader, check
 * the sizes it states, then copy the rows. Load and LoadRegion share these steps and differ in the
 * rectangle they ask for and in whether each row is sought. DecodeAny picks the pixel type from
 * the header, and the templates it calls fix the sample size and channel count at compile time.
 * Helpers report a failure through `why`, which the two entry points pass to Refuse.
 */
#include "PNMLoader.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelRectangle.h"
#include "detail/PixelTraits.h"
#include "win/ByteOrder.h"

namespace {

// Filled by PNMLoaderReadHeader and complete only when that returns true; after a failure some
// fields may still be unset.
struct PnmHeader {
    bool colour;  // "P6"
    int32_t width;
    int32_t height;
    int sampleBytes;  // 1, or 2 for a maximum value above 255
    off_t dataOffset;  // where the first row starts

    // One pixel's size in the file: a "P6" file with maximum 65535 has 3 * 2 = 6 bytes. The 64-bit
    // type keeps the products made from it in 64 bits.
    uint64_t PixelBytes() const { return uint64_t(colour ? 3 : 1) * sampleBytes; }
};

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A decimal number after blanks and comments; false when something else, or the end of the file,
// stands where it should begin, or when it passes what 32 bits hold.
bool ReadNumber(FILE* file, int32_t& number)
{
    int c = std::fgetc(file);
    for (;;) {
        if (IsBlank(c)) {
            c = std::fgetc(file);
        } else if (c == '#') {
            do
                c = std::fgetc(file);
            while (c != EOF && c != '\n' && c != '\r');
        } else {
            break;
        }
    }
    // No sign is accepted, so a number that is returned is zero or more.
    if (c < '0' || c > '9')
        return false;
    int64_t value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(file)) {
        // The limit is tested after each digit, so value is at most 2147483647 before the next
        // step and the 64-bit product cannot overflow. 2147483648 is refused.
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return false;
    }
    // The character after the digits ends the number and has been consumed.
    number = static_cast<int32_t>(value);
    return true;
}

// Reads and checks the header; false with the reason in `why`.
bool PNMLoaderReadHeader(FILE* file, PnmHeader& header, std::string& why)
{
    if (fseeko(file, 0, SEEK_SET) != 0 || std::fgetc(file) != 'P') {
        why = "not a PGM or PPM file";
        return false;
    }
    const int kind = std::fgetc(file);
    if (kind == '2' || kind == '3') {
        why = "plain (text) PGM and PPM files (P2, P3) are not read, only binary ones (P5, P6)";
        return false;
    }
    if (kind != '5' && kind != '6') {
        why = "only binary PGM and PPM files (P5, P6) are supported";
        return false;
    }
    int32_t maxValue = 0;
    // The conditions run in order and stop at the first failure, so the numbers are taken in file
    // order and the message names the first bad one.
    const char* missing = !ReadNumber(file, header.width)    ? "width"
                          : !ReadNumber(file, header.height) ? "height"
                          : !ReadNumber(file, maxValue)      ? "maximum value"
                                                             : nullptr;
    if (missing) {
        why = std::string("the PGM or PPM header holds no valid ") + missing;
        return false;
    }
    // ReadNumber gives no negative values, so this catches a zero width or height.
    if (header.width <= 0 || header.height <= 0) {
        why = ImageHasNoPixels(header.width, header.height);
        return false;
    }
    if (maxValue > 65535) {
        why = "maximum value " + std::to_string(maxValue) + " is above 65535";
        return false;
    }
    header.colour = kind == '6';
    header.sampleBytes = maxValue > 255 ? 2 : 1;
    // Must directly follow the reading of the maximum value, which consumed the one character
    // after its digits. For "P5 4 2 255" and a line feed the offset is 11.
    header.dataOffset = ftello(file);
    if (header.dataOffset < 0) {
        why = "cannot read the file";
        return false;
    }
    return true;
}

// True when the file holds `bytes` bytes after the data offset; false with the reason in `why`.
bool FileHolds(FILE* file, const PnmHeader& header, uint64_t bytes, std::string& why)
{
    uint64_t size = 0;
    if (!codec_stream::FileSize(file, size)) {
        why = "cannot read the file";
        return false;
    }
    // Comparing with the bytes left avoids a sum that could overflow, and the first test keeps the
    // unsigned subtraction from wrapping.
    if (size >= uint64_t(header.dataOffset) && bytes <= size - uint64_t(header.dataOffset))
        return true;
    why = FileEndsAfter(size, uint64_t(header.dataOffset) + bytes);
    return false;
}

// Reads `count` rows of `width` pixels from column x into rows 0... of the image, from file row y
// on; each row is sought first when `seek`, else they follow each other.
template <class P>
bool PNMLoaderReadRows(FILE* file, const PnmHeader& header, CtvImageT<P>& image, int x, int y, bool seek)
{
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    const int width = image.GetWidth();
    // This length comes from the header while the image row is sized by P, so P must match the
    // header's colour and sample size or the read would overrun the row. DecodeAny makes that
    // match.
    const size_t lineBytes = static_cast<size_t>(width) * header.PixelBytes();
    // Rows of 8-bit samples are read straight into the image and leave this buffer empty.
    std::vector<unsigned char> line(header.sampleBytes == 2 ? lineBytes : 0);
    for (int i = 0; i < image.GetHeight(); ++i) {
        // Without seeking, the first row is read at the current file position, which must then be
        // the data offset, and the image must be as wide as the file's rows.
        if (seek) {
            // In a file 100 pixels wide, a rectangle at x = 10, y = 2 starts at pixel 210, which
            // for RGB8 is 630 bytes after the data offset.
            const uint64_t pixel = uint64_t(y + i) * header.width + x;
            if (fseeko(file, header.dataOffset + static_cast<off_t>(pixel * header.PixelBytes()), SEEK_SET) != 0)
                return false;
        }
        S* row = SampleRow(image, i);
        if constexpr (sizeof(S) == 1) {
            if (std::fread(row, 1, lineBytes, file) != lineBytes)
                return false;
        } else {
            if (std::fread(line.data(), 1, lineBytes, file) != lineBytes)
                return false;
            // Each sample is stored high byte first: 0x01 0x02 becomes 258.
            for (size_t s = 0; s < static_cast<size_t>(width) * kChannels; ++s)
                row[s] = win::ReadBigEndian16(line.data() + 2 * s);
        }
        // Files hold red, green, blue; images blue, green, red.
        if constexpr (kChannels == 3)
            for (int p = 0; p < width; ++p)
                std::swap(row[3 * p], row[3 * p + 2]);
    }
    return true;
}

// The unique_ptr frees the image when a read fails or the line buffer cannot be allocated; on
// success the caller owns the result.
template <class P>
CtvImage* PNMLoaderDecode(FILE* file, const PnmHeader& header, int x, int y, int width, int height, bool seek, std::string& why)
{
    try {
        std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(width, height, false));
        if (!PNMLoaderReadRows(file, header, *image, x, y, seek)) {
            why = "cannot read the pixel data";
            return nullptr;
        }
        return image.release();
    } catch (const std::bad_alloc&) {
        why = kNotEnoughMemoryForImage;
        return nullptr;
    }
}

CtvImage* DecodeAny(FILE* file, const PnmHeader& header, int x, int y, int width, int height, bool seek,
                    std::string& why)
{
    if (header.sampleBytes == 1) {
        return header.colour ? PNMLoaderDecode<CtvColor>(file, header, x, y, width, height, seek, why)
                             : PNMLoaderDecode<CtvGrayT<unsigned char>>(file, header, x, y, width, height, seek, why);
    }
    return header.colour ? PNMLoaderDecode<CtvColor16>(file, header, x, y, width, height, seek, why)
                         : PNMLoaderDecode<CtvGrayT<unsigned short>>(file, header, x, y, width, height, seek, why);
}

}  // namespace

bool PNMLoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    // The plain (text) kinds are claimed too, to be refused with their own reason.
    return header[0] == 'P' && (header[1] == '2' || header[1] == '3' || header[1] == '5' || header[1] == '6');
}

CtvImage* PNMLoader::Load(FILE* file)
{
    PnmHeader header;
    std::string why;
    if (!PNMLoaderReadHeader(file, header, why))
        return Refuse(why);
    if (!WithinPixelLimit(header.width, header.height))
        return Refuse(TooManyPixels(header.width, header.height));
    uint64_t bytes = 0;
    // The byte count is formed with an overflow check, because FileHolds can only judge a product
    // that has not wrapped.
    if (!codec_stream::Multiply(header.width, header.height, header.PixelBytes(), bytes))
        return Refuse("the image is too large");
    if (!FileHolds(file, header, bytes, why))
        return Refuse(why);
    CtvImage* image = DecodeAny(file, header, 0, 0, header.width, header.height, false, why);
    return image ? image : Refuse(why);
}

CtvImage* PNMLoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    PnmHeader header;
    std::string why;
    if (!PNMLoaderReadHeader(file, header, why))
        return Refuse(why);
    // Comes before the arithmetic below, which relies on the rectangle's far edges lying inside
    // the image.
    if (!PixelRectangle{x, y, width, height}.LiesInside(header.width, header.height))
        return Refuse(RectangleOutsideImage(header.width, header.height));
    // Only the rectangle is allocated.
    if (!WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    // An empty rectangle has no last pixel, so there is nothing to look for in the file.
    if (width > 0 && height > 0) {
        // Counts the pixels from the start of the data through the rectangle's last one. For a
        // width of 100 and a 20 x 5 rectangle at (10, 2) this is 6 * 100 + 30 = 630; a file cut
        // short after that point still serves the region.
        const uint64_t lastPixel = uint64_t(y + height - 1) * header.width + x + width;
        if (!FileHolds(file, header, lastPixel * header.PixelBytes(), why))
            return Refuse(why);
    }
    CtvImage* image = DecodeAny(file, header, x, y, width, height, true, why);
    return image ? image : Refuse(why);
}
