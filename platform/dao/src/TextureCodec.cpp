/*
 * Packs texture blocks with zlib behind a header of five 4-byte fields: magic, kind, block size,
 * CRC-32 of the block and compressed length. Encoding checks the block's shape before packing it.
 * Decoding checks the header against the data's real length first, then inflates, and hands the
 * block out only once its size, checksum and shape are right. Failures come back as false or an
 * empty string.
 */
#include "dao/TextureCodec.h"

#include <zlib.h>


namespace dao {

namespace {

constexpr char kMagic[4] = {'V', 'Q', 'T', 'X'};
constexpr uint32_t kTextureKind = 5;
constexpr size_t kHeaderWords = 12;  // words 0 to 11; the table starts at (n + 3) * 16
// Deflate turns at most 1032 bytes into one (a 258-byte match in a quarter of a byte at best): a
// stored size beyond that many times the compressed length is a damaged header, refused before
// anything of that size is allocated.
constexpr uint64_t kMostInflation = 1032;

// Reads a little-endian word without a bounds check: callers first make sure that offset + 4 lies
// within bytes.
uint32_t Word(std::string_view bytes, size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    // The top byte is cast before the shift, since an int would overflow from 0x80 up.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void AppendWord(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

uint32_t Checksum(std::string_view bytes)
{
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

bool IsDecodedTextureBlock(std::string_view block, std::string* why)
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Such a block has no header to check, so it is accepted before the size test below.
    if (block.size() == kTextureInfoSize)
        return true;
    if (block.size() < kHeaderWords * 4)
        return fail("a texture block holds at least its 48-byte header");
    // 64-bit sums cannot wrap here: the largest words keep tableEnd under 2^37. For n = 1 and m =
    // 2 it is 4 * 16 + 8 = 72.
    const uint64_t n = Word(block, 4), m = Word(block, 44);
    const uint64_t tableEnd = (n + 3) * 16 + 4 * m;
    if (tableEnd > block.size())
        return fail("the block's table runs past its end");
    return true;
}

size_t EncodedTextureBound(size_t decodedSize) { return kEncodedHeaderSize + compressBound(static_cast<uLong>(decodedSize)); }

std::string EncodeTexture(std::string_view block)
{
    // The limit keeps both the size and its compressBound within 32 bits.
    if (!IsDecodedTextureBlock(block) || block.size() > UINT32_MAX / 2)
        return {};
    uLongf length = compressBound(static_cast<uLong>(block.size()));
    std::string out(kEncodedHeaderSize + length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data() + kEncodedHeaderSize), &length,
                  reinterpret_cast<const Bytef*>(block.data()), static_cast<uLong>(block.size()), 6) != Z_OK)
        return {};
    std::string header(kMagic, sizeof kMagic);
    AppendWord(header, kTextureKind);
    AppendWord(header, static_cast<uint32_t>(block.size()));
    AppendWord(header, Checksum(block));
    AppendWord(header, static_cast<uint32_t>(length));
    // Written last, as the compressed length is known only after compress2 has lowered it from the
    // bound.
    out.replace(0, kEncodedHeaderSize, header);
    out.resize(kEncodedHeaderSize + length);
    return out;
}

bool IsEncodedTexture(std::string_view data)
{
    // The size test must stay first: the Word calls after it rely on a whole header being there.
    return data.size() >= kEncodedHeaderSize && data.compare(0, sizeof kMagic, std::string_view(kMagic, sizeof kMagic)) == 0 &&
           Word(data, 4) == kTextureKind && Word(data, 16) == data.size() - kEncodedHeaderSize &&
           Word(data, 8) <= kMostInflation * (data.size() - kEncodedHeaderSize);
}

bool DecodedTextureSize(std::string_view encoded, size_t& size)
{
    if (!IsEncodedTexture(encoded))
        return false;
    const size_t stored = Word(encoded, 8);
    // A block of information alone reports 0, though DecodeTexture still yields its bytes.
    size = stored == kTextureInfoSize ? 0 : stored;
    return true;
}

bool DecodeTexture(std::string_view encoded, std::string& block)
{
    // Emptied at once, so every refusal leaves it empty; encoded must therefore not be a view into
    // block.
    block.clear();
    if (!IsEncodedTexture(encoded))
        return false;
    const size_t stored = Word(encoded, 8);
    std::string out(stored, '\0');
    uLongf length = static_cast<uLongf>(stored);
    // zlib never writes past `length`; a stream that wants more, or ends early, is refused.
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(encoded.data() + kEncodedHeaderSize),
                                  static_cast<uLong>(encoded.size() - kEncodedHeaderSize));
    if (result != Z_OK || length != stored || Checksum(out) != Word(encoded, 12) || !IsDecodedTextureBlock(out))
        return false;
    block = std::move(out);
    return true;
}

}  // namespace dao
