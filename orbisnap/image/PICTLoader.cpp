/*
 * Reads Softimage PIC files with 8-bit channels into RGB or RGBA images. Probe and Load both parse
 * the header and its chain of channel packets from the start of the file, and share one test for
 * the kinds that are not read. Load then checks packet types, channel layout, dimensions and file
 * size before Decode allocates the image. Decode goes row by row: it gathers the data of each
 * packet in a buffer, then distributes the bytes to their places in the pixels.
 */
#include "PICTLoader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelTraits.h"

using namespace codec_stream;

namespace {

constexpr int kPICTLoaderHeaderBytes = 104;  // every number big-endian
constexpr unsigned char kPICTLoaderMagic[4] = {0x53, 0x80, 0xF6, 0x34};
constexpr int kSampleBits = 8;

// Channel masks of a packet.
enum : unsigned char { kRed = 0x80, kGreen = 0x40, kBlue = 0x20, kAlpha = 0x10, kColour = 0xE0 };
constexpr unsigned char kChannelBits = kRed | kGreen | kBlue | kAlpha;
// Packet types: 0 plain, 1 pure run-length (not read), 2 mixed run-length.
constexpr unsigned char kPlain = 0;
constexpr unsigned char kMixedRunLength = 2;
constexpr int kLongestRun = 65535;  // pixels of a count-128 run

struct ChannelPacket {
    unsigned char chained;
    unsigned char size;  // bits per channel
    unsigned char type;
    unsigned char mask;

    // Meaningful only for the masks HasOnePlaceForEveryChannel accepts: the colour triple or a
    // single channel.
    int PixelBytes() const { return mask == kColour ? 3 : 1; }
};

struct PicHeader {
    int width;
    int height;
    int fields;
    std::vector<ChannelPacket> packets;
    int channels = 0;  // mask bits set over all packets
};

// Expects a fresh header, since packets and channels are added to what it holds. On success the
// file stands just behind the last packet, where the pixel data begin; Decode reads on from there
// without seeking.
bool PICTLoaderReadHeader(FILE* file, PicHeader& header)
{
    unsigned char bytes[kPICTLoaderHeaderBytes];
    if (!SeekTo(file, 0) || !ReadExactly(file, bytes, sizeof bytes) || std::memcmp(bytes, kPICTLoaderMagic, 4) != 0)
        return false;
    header.width = win::ReadBigEndian16(bytes + 92);
    header.height = win::ReadBigEndian16(bytes + 94);
    header.fields = win::ReadBigEndian16(bytes + 100);
    for (;;) {
        unsigned char p[4];
        if (!ReadExactly(file, p, sizeof p))
            return false;
        header.packets.push_back({p[0], p[1], p[2], p[3]});
        // Counts bits without looking for repeats: masks 0xE0 and 0x10 give 3 + 1 = 4, but so
        // would 0xE0 and 0x80. HasOnePlaceForEveryChannel tells these apart.
        header.channels += __builtin_popcount(p[3] & kChannelBits);
        // A zero first byte marks the last packet. A chain without one ends when the file runs
        // out, which counts as failure.
        if (p[0] == 0)
            return true;
    }
}

// What the probe asks: full frames (or no field information), 8-bit channels, three or four of
// them. Empty when the file is of that kind, else what it is instead.
std::string UnreadPicKind(const PicHeader& header)
{
    if (header.fields != 0 && header.fields != 3)
        return "Softimage PIC files of a single video field (fields " + std::to_string(header.fields) +
               ") are not read, only full frames";
    for (const ChannelPacket& packet : header.packets)
        if (packet.size != kSampleBits)
            return "Softimage PIC channels of " + std::to_string(packet.size) + " bits are not read, only 8-bit ones";
    if (header.channels != 3 && header.channels != 4)
        return "Softimage PIC files of " + std::to_string(header.channels) +
               " channels are not read, only RGB and RGBA ones";
    return {};
}

// Each packet holds the colour triple or one channel, and together they hold red, green and blue
// once each and alpha at most once: otherwise a pixel would have no place for some bytes, or none
// for some of its channels.
bool HasOnePlaceForEveryChannel(const PicHeader& header)
{
    unsigned seen = 0;
    for (const ChannelPacket& packet : header.packets) {
        const unsigned mask = packet.mask;
        if (mask != kColour && mask != kRed && mask != kGreen && mask != kBlue && mask != kAlpha)
            return false;
        // Catches a repeated channel, also one hidden in the triple, such as red after 0xE0.
        if (seen & mask)
            return false;
        seen |= mask;
    }
    // Either 0xE0 for RGB or 0xF0 with alpha. Alpha without all three colours fails here.
    return seen == kColour || seen == kChannelBits;
}

// The least bytes one row can take: a mixed run-length packet covers up to 65535 pixels with a
// count byte, a 16-bit count and one pixel.
uint64_t LeastRowBytes(const PicHeader& header)
{
    uint64_t bytes = 0;
    for (const ChannelPacket& packet : header.packets) {
        if (packet.type == kMixedRunLength)
            bytes += (3 + uint64_t(packet.PixelBytes())) * ((uint64_t(header.width) + kLongestRun - 1) / kLongestRun);
        else
            bytes += uint64_t(header.width) * packet.PixelBytes();
    }
    return bytes;
}

// `width` pixels of `pixelBytes` bytes from mixed run-length packets; false at the end of the
// file or for a packet that passes the row's end.
bool ReadMixedRunLength(FILE* file, unsigned char* out, int width, int pixelBytes)
{
    int filled = 0;
    while (filled < width) {
        const int c = ReadByte(file);
        if (c == EOF)
            return false;
        // A count byte below 128 is followed by that many pixels plus one, each stored separately:
        // 0 means one pixel, 127 means 128.
        if (c < 128) {
            const int count = c + 1;
            // Compared with the room left before anything is written, so no packet can run past
            // the row's part of the buffer.
            if (count > width - filled || !ReadExactly(file, out + size_t(filled) * pixelBytes, size_t(count) * pixelBytes))
                return false;
            filled += count;
            continue;
        }
        // Bytes 129 to 255 repeat one pixel 2 to 128 times; 131, for example, gives 4 copies. The
        // value 128 instead announces a 16-bit count.
        int count = c - 127;
        if (c == 128) {
            unsigned char n[2];
            if (!ReadExactly(file, n, sizeof n))
                return false;
            count = win::ReadBigEndian16(n);
        }
        unsigned char pixel[3];
        if (count > width - filled || !ReadExactly(file, pixel, pixelBytes))
            return false;
        // A 16-bit count of 0 writes nothing and the outer loop goes on; it still ends, because
        // each packet uses up bytes of the file.
        for (int i = 0; i < count; ++i, ++filled)
            std::memcpy(out + size_t(filled) * pixelBytes, pixel, pixelBytes);
    }
    return true;
}

// Takes single-channel masks only, so the default case is alpha; Decode handles the colour triple
// itself.
int ChannelOfMask(unsigned char mask)
{
    switch (mask) {
    case kRed:
        return 0;
    case kGreen:
        return 1;
    case kBlue:
        return 2;
    default:
        return 3;
    }
}

// P must have as many channels as the packets hold together, which Load ensures by choosing it
// from header.channels. The caller owns the returned image; on failure or an exception the
// unique_ptr frees it.
template <class P>
CtvImage* Decode(FILE* file, const PicHeader& header, std::string& why)
{
    constexpr int kChannels = PixelTraits<P>::kChannels;
    const int width = header.width;
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(width, header.height, false));
    // One row as the file stores it, packet after packet. With a colour triple and alpha at width
    // 100, bytes 0 to 299 are colour and 300 to 399 alpha.
    std::vector<unsigned char> row(size_t(width) * kChannels);
    for (int r = 0; r < header.height; ++r) {
        unsigned char* part = row.data();
        for (const ChannelPacket& packet : header.packets) {
            const int pixelBytes = packet.PixelBytes();
            // Whatever is not mixed run-length is read as plain here, so Load has to refuse the
            // other types first.
            if (packet.type == kMixedRunLength ? !ReadMixedRunLength(file, part, width, pixelBytes)
                                               : !ReadExactly(file, part, size_t(width) * pixelBytes)) {
                why = "row " + std::to_string(r) + " ends early or its run-length data overruns it";
                return nullptr;
            }
            part += size_t(width) * pixelBytes;
        }
        // The second walk takes the packets in the same order as the first, so `part` meets each
        // packet's bytes where they were put.
        part = row.data();
        unsigned char* pixels = SampleRow(*image, r);
        for (const ChannelPacket& packet : header.packets) {
            if (packet.mask == kColour) {
                for (int x = 0; x < width; ++x, part += 3) {
                    // The file has red first, the image blue first: bytes 10, 20, 30 are stored as
                    // 30, 20, 10.
                    pixels[x * kChannels + 2] = part[0];
                    pixels[x * kChannels + 1] = part[1];
                    pixels[x * kChannels] = part[2];
                }
            } else {
                unsigned char* out = pixels + SampleOfChannel(kChannels, ChannelOfMask(packet.mask));
                for (int x = 0; x < width; ++x, out += kChannels)
                    *out = *part++;
            }
        }
    }
    return image.release();
}

}  // namespace

bool PICTLoader::Probe(FILE* file, const unsigned char* header, CtvString)
{
    // Compares the bytes already at hand, so files of other formats cost no further reading.
    if (std::memcmp(header, kPICTLoaderMagic, sizeof kPICTLoaderMagic) != 0)
        return false;
    PicHeader pic;
    if (!PICTLoaderReadHeader(file, pic))
        return false;
    const std::string unread = UnreadPicKind(pic);
    // A PIC file of an unread kind hands its reason to Decline, whereas a header that ends early
    // is simply not claimed.
    return unread.empty() || Decline(unread);
}

CtvImage* PICTLoader::Load(FILE* file)
{
    PicHeader header;
    if (!PICTLoaderReadHeader(file, header))
        return Refuse("the Softimage PIC header or its channel packets end early");
    // Repeats the probe's test, because Load parses the header anew and does not depend on Probe
    // having run.
    if (const std::string unread = UnreadPicKind(header); !unread.empty())
        return Refuse(unread);
    for (const ChannelPacket& packet : header.packets)
        if (packet.type != kPlain && packet.type != kMixedRunLength)
            return Refuse(packet.type == 1 ? "Softimage PIC channels of pure run-length packets (type 1) are not read"
                                           : "Softimage PIC channel packet type " + std::to_string(packet.type) +
                                                 " is unknown");
    // Decode relies on this: the packets then fill its row buffer exactly and every sample of a
    // pixel gets a value.
    if (!HasOnePlaceForEveryChannel(header))
        return Refuse("the channel packets do not hold red, green and blue once each");
    if (header.width == 0 || header.height == 0)
        return Refuse(ImageHasNoPixels(header.width, header.height));
    if (!WithinPixelLimit(header.width, header.height))
        return Refuse(TooManyPixels(header.width, header.height));
    uint64_t fileSize = 0;
    // The packets take 4 bytes each. A plain 4000 x 3000 RGB file with one packet starts its data
    // at 108 and needs 36,000,108 bytes in all.
    const uint64_t dataStart = kPICTLoaderHeaderBytes + 4 * uint64_t(header.packets.size());
    if (!FileSize(file, fileSize))
        return Refuse("cannot read the file");
    const uint64_t least = dataStart + LeastRowBytes(header) * header.height;
    if (least > fileSize)
        return Refuse(FileEndsBefore(fileSize, least));
    // Covers both the image and the row buffer, so running out of memory is reported like any
    // other refusal.
    try {
        std::string why;
        CtvImage* image = header.channels == 3 ? Decode<CtvColor>(file, header, why) : Decode<CtvRGBA>(file, header, why);
        return image ? image : Refuse(why);
    } catch (const std::bad_alloc&) {
        return Refuse(kNotEnoughMemoryForImage);
    }
}
