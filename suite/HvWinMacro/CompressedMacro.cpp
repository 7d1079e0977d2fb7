/*
 * Packs a macro into a deflated file behind an 8-byte header, and unpacks it again through zlib.
 * InflateMacro believes nothing in the header until the magic and the declared size have passed
 * their limits, and only then allocates and inflates. DeflateMacro writes the same layout. No
 * state is kept between calls.
 */
#include "CompressedMacro.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "FeApiModel.h"
#include "win/ByteOrder.h"

namespace {

constexpr size_t kMaxExpansion = 1000;  // a plain macro is never this much larger than its file

}  // namespace

bool HasCompressedMacroMagic(std::string_view bytes)
{
    return bytes.size() >= sizeof kCompressedMacroMagic &&
           std::memcmp(bytes.data(), kCompressedMacroMagic, sizeof kCompressedMacroMagic) == 0;
}

std::optional<std::string> InflateMacro(std::string_view file, size_t prefixOnly)
{
    if (file.size() < kCompressedMacroHeader || !HasCompressedMacroMagic(file))
        return std::nullopt;
    const size_t size = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(file.data()) + 4);
    // The declared size comes from the file, so it is bounded before it sizes a buffer: a 100-byte
    // file may declare at most 100000 bytes.
    if (size > kMaxPlainMacroBytes || size > kMaxExpansion * file.size())
        return std::nullopt;
    const size_t wanted = prefixOnly ? std::min(prefixOnly, size) : size;
    std::string plain(wanted, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + kCompressedMacroHeader));
    stream.avail_in = static_cast<uInt>(file.size() - kCompressedMacroHeader);
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = static_cast<uInt>(wanted);
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0)
        status = inflate(&stream, Z_NO_FLUSH);
    bool ok = false;
    if (prefixOnly) {
        // A probe may stop in the middle of the stream. Input that runs out gives Z_BUF_ERROR,
        // which is accepted as long as some bytes came out.
        ok = (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) && stream.total_out > 0;
        plain.resize(stream.total_out);
    } else if (status == Z_OK && stream.avail_out == 0) {
        // The plain size is reached: the stream must end here, with nothing after it.
        unsigned char extra;
        // The spare byte lets zlib consume the end marker and checksum; if it gets filled, the
        // stream holds more than the declared size.
        stream.next_out = &extra;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        ok = status == Z_STREAM_END && stream.avail_out == 1 && stream.avail_in == 0;
    } else {
        ok = status == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    }
    inflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return plain;
}

std::string DeflateMacro(std::string_view plain)
{
    uLongf bound = compressBound(static_cast<uLong>(plain.size()));
    std::string file(kCompressedMacroHeader + bound, '\0');
    std::memcpy(file.data(), kCompressedMacroMagic, sizeof kCompressedMacroMagic);
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(file.data()) + 4, static_cast<uint32_t>(plain.size()));
    compress2(reinterpret_cast<Bytef*>(file.data() + kCompressedMacroHeader), &bound,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION);
    // compress2 has replaced the worst-case bound with the length really written, so the unused
    // tail goes.
    file.resize(kCompressedMacroHeader + bound);
    return file;
}
