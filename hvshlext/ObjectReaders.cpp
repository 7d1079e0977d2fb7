// The readers of 3D object files: .hvo and .lmo (a 256-byte header with offsets of an
// information block and a BMP thumbnail) and .q3d (an outer header, then a payload, stored or
// zlib-compressed, with a JPEG thumbnail and an information block).
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "detail/ByteCursor.h"
#include "detail/ReaderSupport.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"

namespace {

using hvshlext::ByteView;

// The caller must set `size` before reading. The test keeps the readers from writing into a record
// of another layout.
bool RecordIsRight(const char* path, const HvObjectInfo* info)
{
    return path && info && info->size == sizeof(HvObjectInfo);
}

// .hvo and .lmo
constexpr size_t kHvoHeaderBytes = 256;
constexpr size_t kHvoInfoBytes = 64;
constexpr size_t kHvoNameLength = 120;
constexpr size_t kHvoName = 121;
// The longest name fills bytes 121 to 219 and ends just before the offset field at 220.
constexpr int kHvoLongestName = 99;

// .q3d: the outer header, the payload header and the information block.
constexpr size_t kQ3dOuterBytes = 20;
constexpr size_t kQ3dPayloadBytes = 24;
constexpr size_t kQ3dInfoBytes = 50;
constexpr uint32_t kQ3dCompressed = 1;
// An unpacked payload beyond either limit is refused: zlib cannot expand data more than about
// 1032 times, and no object of the catalogue comes near 512 MiB.
constexpr uint64_t kQ3dLargestPayload = uint64_t{512} << 20;
constexpr uint64_t kQ3dLargestExpansion = 1100;

}  // namespace

// Chooses the reader by extension alone; the reader then checks the signature inside the file. Any
// other extension gives 0.
int HvShlExtReadObjectInfo(const char* path, HvObjectInfo* info)
{
    if (!RecordIsRight(path, info))
        return 0;
    if (hvshlext::HasExtension(path, ".hvo") || hvshlext::HasExtension(path, ".lmo"))
        return HvShlExtReadHvoHeader(path, info);
    if (hvshlext::HasExtension(path, ".q3d"))
        return HvShlExtReadQ3d(path, info);
    return 0;
}

// Once the header is accepted the result is 1, even if the thumbnail or the counts could not be
// read. Those fields then keep what the caller put there, so the record should start zeroed.
int HvShlExtReadHvoHeader(const char* path, HvObjectInfo* info)
{
    if (!RecordIsRight(path, info))
        return 0;
    const win::UniqueFile file(hvshlext::OpenRegularFile(path));
    if (!file)
        return 0;
    unsigned char header[kHvoHeaderBytes];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return 0;
    // Byte 0 is the format's version, which the handlers do not care about.
    if (std::memcmp(header + 1, "LMO", 3) != 0 && std::memcmp(header + 1, "HVO", 3) != 0)
        return 0;
    // The field places used below all lie within these 256 bytes, so the results of the reads need
    // no test.
    const ByteView fields(header, sizeof header);
    // An unknown length counts as 0, which makes the test below turn the thumbnail down.
    const uint64_t fileLength = hvshlext::FileLength(file.get()).value_or(0);

    uint32_t thumbnailOffset = 0, thumbnailBytes = 0;
    fields.Read32(232, thumbnailOffset);
    fields.Read32(236, thumbnailBytes);
    // A size beyond the file is not allocated: it cannot be read whole anyway.
    if ((info->flags & kHvObjectThumbnail) && thumbnailOffset && thumbnailBytes &&
        uint64_t{thumbnailOffset} + thumbnailBytes <= fileLength) {
        // If the allocation fails only the picture is missing; the other fields are still read.
        std::unique_ptr<unsigned char[]> picture(new (std::nothrow) unsigned char[thumbnailBytes]);
        if (picture && std::fseek(file.get(), static_cast<long>(thumbnailOffset), SEEK_SET) == 0 &&
            std::fread(picture.get(), 1, thumbnailBytes, file.get()) == thumbnailBytes)
            info->thumbnail = HvShlExtDibToBitmap(picture.get(), thumbnailBytes);
    }

    uint32_t infoOffset = 0, infoBytes = 0;
    fields.Read32(220, infoOffset);
    fields.Read32(224, infoBytes);
    unsigned char block[kHvoInfoBytes];
    // infoBytes only has to be other than 0: the read takes a fixed 64 bytes, and if the file ends
    // sooner the counts stay untouched.
    if ((info->flags & kHvObjectCounts) && infoOffset && infoBytes &&
        std::fseek(file.get(), static_cast<long>(infoOffset), SEEK_SET) == 0 &&
        std::fread(block, 1, sizeof block, file.get()) == sizeof block) {
        const ByteView counts(block, sizeof block);
        uint32_t value = 0;
        counts.Read32(0, value), info->lamps = static_cast<int32_t>(value);
        counts.Read32(4, value), info->materials = static_cast<int32_t>(value);
        counts.Read32(8, value), info->textures = static_cast<int32_t>(value);
        counts.Read32(12, value), info->objects = static_cast<int32_t>(value);
        // Bytes 16 to 23 of the block are passed over.
        counts.Read32(24, value), info->points = static_cast<int32_t>(value);
        counts.Read32(28, value), info->surfaces = static_cast<int32_t>(value);
    }

    // The length only decides whether there is a name. A byte of 200 becomes -56 and fails the
    // range; for a good one the view runs to the end of the header, 135 bytes, not to the stated
    // length.
    const int nameLength = static_cast<signed char>(header[kHvoNameLength]);
    if ((info->flags & kHvObjectName) && nameLength >= 1 && nameLength <= kHvoLongestName) {
        const std::string_view name(reinterpret_cast<const char*>(header + kHvoName), kHvoHeaderBytes - kHvoName);
        hvshlext::CopyWindowsText(name, info->name, sizeof info->name);
    }
    if (info->flags & kHvObjectExtents) {
        // The file holds x, y, z; the record width, depth, height.
        fields.ReadFloat(96, info->width);
        fields.ReadFloat(100, info->depth);
        fields.ReadFloat(104, info->height);
    }
    return 1;
}

namespace {

// The payload inflated into `buffer`; the view of what was produced, which may be shorter than
// asked for a stream that ends early or breaks off. Empty when zlib cannot start.
ByteView Inflate(ByteView packed, unsigned char* buffer, size_t bytes)
{
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(packed.Data());
    // zlib counts its input in a 32-bit field, so a larger size is capped instead of being cut to
    // its low bits.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(packed.Size(), UINT_MAX));
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(bytes);
    if (inflateInit(&stream) != Z_OK)
        return {};
    // The result is not tested: total_out tells how much arrived, and the caller's range checks
    // decide whether that is enough. The view covers only these bytes, so the unwritten rest of
    // the buffer is not read.
    inflate(&stream, Z_SYNC_FLUSH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    return ByteView(buffer, produced);
}

}  // namespace

// Unlike the .hvo reader, this one returns 0 when a requested part lies outside the payload. A
// thumbnail made before such a failure stays in the record, so callers must free the record after
// a 0 too.
int HvShlExtReadQ3d(const char* path, HvObjectInfo* info)
{
    if (!RecordIsRight(path, info))
        return 0;
    // The views below point into this mapping or into `unpacked`, so both must live until the
    // function ends.
    hvshlext::MappedFile file;
    if (!file.Open(path))
        return 0;
    const ByteView bytes = file.View();
    uint32_t zero = 1, payloadOffset = 0, compression = 0, unpackedBytes = 0;
    if (!bytes.Holds(0, kQ3dOuterBytes) || std::memcmp(bytes.Data(), "q3d!", 4) != 0)
        return 0;
    bytes.Read32(4, zero);
    bytes.Read32(8, payloadOffset);
    bytes.Read32(12, compression);
    bytes.Read32(16, unpackedBytes);
    if (zero != 0 || payloadOffset > bytes.Size())
        return 0;
    // The offset was checked against the size above, so the subtraction cannot wrap.
    const ByteView stored = bytes.Part(payloadOffset, bytes.Size() - payloadOffset);

    std::unique_ptr<unsigned char[]> unpacked;
    ByteView payload = stored;
    if (compression == kQ3dCompressed) {
        // For 1000 stored bytes at most 1,100,000 unpacked ones are accepted. The test comes
        // before the allocation, since the stated size is just a number from the file.
        if (unpackedBytes > kQ3dLargestPayload || unpackedBytes > kQ3dLargestExpansion * stored.Size())
            return 0;
        // A stated size of 0 still gets one byte of buffer; nothing is then produced, and the test
        // for the 24 header bytes refuses the file.
        unpacked.reset(new (std::nothrow) unsigned char[std::max<uint32_t>(unpackedBytes, 1)]);
        if (!unpacked)
            return 0;
        payload = Inflate(stored, unpacked.get(), unpackedBytes);
    }
    uint32_t version = 0, thumbnailOffset = 0, thumbnailPresent = 0, infoOffset = 0;
    if (!payload.Holds(0, kQ3dPayloadBytes) || std::memcmp(payload.Data(), "Q3D1", 4) != 0)
        return 0;
    payload.Read32(8, version);
    // This offset and infoOffset count from the start of the payload, not of the file.
    payload.Read32(12, thumbnailOffset);
    payload.Read32(16, thumbnailPresent);
    payload.Read32(20, infoOffset);
    if (version != 1)
        return 0;

    if ((info->flags & kHvObjectThumbnail) && thumbnailOffset && thumbnailPresent) {
        uint32_t count = 0;
        // A 32-bit byte count stands before the JPEG data: with offset 24 and count 5000, bytes 28
        // to 5027 must be there. The sum is made in 64 bits so that a large offset cannot wrap.
        if (!payload.Read32(thumbnailOffset, count) || !payload.Holds(uint64_t{thumbnailOffset} + 4, count))
            return 0;
        info->thumbnail = HvShlExtJpegToBitmap(payload.Data() + thumbnailOffset + 4, count);
    }
    if (info->flags & (kHvObjectName | kHvObjectCounts | kHvObjectExtents)) {
        // Covers every fixed place read below, the last being the 16 bits at 48.
        if (!payload.Holds(infoOffset, kQ3dInfoBytes))
            return 0;
        const ByteView block = payload.Part(infoOffset, payload.Size() - infoOffset);
        if (info->flags & kHvObjectExtents) {
            // Two corners of a box, three floats each: x from -0.5 to 1.5 gives a width of 2.
            float low[3] = {}, high[3] = {};
            for (int axis = 0; axis < 3; ++axis) {
                block.ReadFloat(4 * axis, low[axis]);
                block.ReadFloat(12 + 4 * axis, high[axis]);
            }
            info->width = high[0] - low[0];
            info->depth = high[1] - low[1];
            info->height = high[2] - low[2];
        }
        if (info->flags & kHvObjectCounts) {
            uint32_t points = 0, surfaces = 0;
            uint16_t lamps = 0, materials = 0, textures = 0, objects = 0;
            block.Read32(30, points);
            block.Read32(34, surfaces);
            block.Read16(42, lamps);
            block.Read16(44, materials);
            block.Read16(46, textures);
            block.Read16(48, objects);
            info->points = static_cast<int32_t>(points);
            info->surfaces = static_cast<int32_t>(surfaces);
            info->lamps = lamps;
            info->materials = materials;
            info->textures = textures;
            info->objects = objects;
        }
        uint16_t nameLength = 0;
        block.Read16(38, nameLength);
        if ((info->flags & kHvObjectName) && nameLength != 0) {
            std::string_view name;
            // The text starts at place 50, right behind the fixed block; nameLength serves only to
            // tell that there is one.
            if (!block.ReadTerminated(kQ3dInfoBytes, name))
                return 0;
            hvshlext::CopyWindowsText(name, info->name, sizeof info->name);
        }
    }
    return 1;
}

// The thumbnail is the one thing released. Setting it to null makes a second call harmless;
// whoever wants to keep the bitmap must take it out of the record first.
void HvShlExtFreeObjectInfo(HvObjectInfo* info)
{
    if (!info || info->size != sizeof(HvObjectInfo))
        return;
    if (info->thumbnail)
        DeleteObject(info->thumbnail);
    info->thumbnail = nullptr;
}
