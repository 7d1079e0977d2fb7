/*
 * Turns the bytes of an object file into a layout or full content, and content back into bytes. A
 * file is a fixed header whose words point at an information block, a thumbnail and a directory,
 * and the directory gives the place of each chunk. ReadObjectLayout checks these places against
 * the file's size; ReadObjectContent starts with it, and ReplaceObjectChunk needs a layout it made
 * from the same bytes. Both readers fill a local result and hand it over only when the checks have
 * passed. The writing functions append block after block and then enter each offset in the header.
 */
#include "HvRender/ObjectFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "win/AtomicFile.h"
#include "win/ByteOrder.h"

namespace hvrender {

namespace {

constexpr uint8_t kFormatVersion = 1;
constexpr size_t kMaterialSize = 64;
// Four corner indices and the material, 32 bits each. The material is wider here than the 16-bit
// field in lmfacetyp.
constexpr size_t kFaceSize = 20;
// Five floats: x, y, z, u, v.
constexpr size_t kVertexSize = 20;

// Does no bounds check. The caller must know that four bytes exist at the offset.
uint32_t Word(std::string_view bytes, size_t offset)
{
    return win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

float Float(std::string_view bytes, size_t offset)
{
    const uint32_t word = Word(bytes, offset);
    float value;
    // Copies the bit pattern, without a numeric conversion, so NaN and infinity come through and
    // have to be tested for by the caller.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Overwrites four bytes that must already be there; the string does not grow. AppendWord and
// AppendFloat resize first for this reason.
void PutWord(std::string& bytes, size_t offset, uint32_t value)
{
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(bytes.data()) + offset, value);
}

void PutFloat(std::string& bytes, size_t offset, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    PutWord(bytes, offset, word);
}

void AppendWord(std::string& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutWord(bytes, bytes.size() - 4, value);
}

void AppendFloat(std::string& bytes, float value)
{
    bytes.resize(bytes.size() + 4);
    PutFloat(bytes, bytes.size() - 4, value);
}

// Returns false so that a check can report and leave in one statement. The reason is dropped when
// the caller passes no string.
bool Fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// A counted chunk: its count, when `count` records of `size` bytes follow it within the chunk.
bool CountedRecords(std::string_view chunk, size_t size, uint32_t& count)
{
    // Without this test the subtraction below would wrap for a chunk of under four bytes and let a
    // huge count through.
    if (chunk.size() < 4)
        return false;
    count = Word(chunk, 0);
    // Dividing avoids the overflow that count * size could cause. A 64-byte vertex chunk has 60
    // bytes after its count, so at most 3 vertices; spare bytes at the end are accepted.
    return count <= (chunk.size() - 4) / size;
}

// A view into the file, not a copy, so the file's bytes must outlive it. The entry must have
// passed ReadObjectLayout, as substr throws when the offset lies past the end.
std::string_view ChunkBytes(std::string_view file, const lmchunkentry& entry)
{
    return file.substr(entry.offset, entry.length);
}

}  // namespace

bool ReadObjectLayout(std::string_view file, ObjectFileLayout& layout, std::string* why)
{
    // Comes first because the header fields below are read at fixed offsets with no further check.
    if (file.size() < kObjectHeaderSize)
        return Fail(why, "shorter than an object file's header");
    if (file.substr(1, 3) != "HVO" && file.substr(1, 3) != "LMO")
        return Fail(why, "no object file signature");
    ObjectFileLayout read;
    std::memcpy(read.header, file.data(), kObjectHeaderSize);
    const uint8_t nameLength = static_cast<uint8_t>(file[120]);
    // A length outside this range is not an error; the name just stays empty.
    if (nameLength >= 1 && nameLength <= kLongestObjectName) {
        const std::string_view stored = file.substr(121, nameLength);
        // The name ends at the first zero byte even if the stored length is greater: length 10
        // over "lamp" and six zeros gives "lamp".
        read.name = std::string(stored.substr(0, stored.find('\0')));
    }
    // Held in 64 bits so that the offset arithmetic below cannot wrap at 32.
    const uint64_t directory = Word(file, 240), count = Word(file, 244);
    // The order matters: once the directory is known to start inside the file, the subtraction
    // cannot go below zero.
    if (directory > file.size() || count > (file.size() - directory) / kChunkEntrySize)
        return Fail(why, "the chunk directory lies outside the file");
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = directory + i * kChunkEntrySize;
        const lmchunkentry entry{Word(file, at), Word(file, at + 4), Word(file, at + 8), Word(file, at + 12)};
        // Offset and length are not added, since the sum of two 32-bit words could wrap. In a
        // 1000-byte file an entry at 900 may have a length of up to 100.
        if (entry.offset > file.size() || entry.length > file.size() - entry.offset)
            return Fail(why, "a chunk lies outside the file");
        // Entries keep their order, and neither repeated ids nor overlapping chunks are refused.
        read.chunks.push_back(entry);
    }
    // Each field is an offset followed by a size. An absent block, with both words 0, passes.
    for (const size_t field : {size_t{220}, size_t{232}}) {
        const uint64_t offset = Word(file, field), size = Word(file, field + 4);
        if (offset > file.size() || size > file.size() - offset)
            return Fail(why, field == 220 ? "the information block lies outside the file"
                                          : "the thumbnail lies outside the file");
    }
    layout = std::move(read);
    return true;
}

bool ReadObjectContent(std::string_view file, ObjectFileContent& content, std::string* why)
{
    ObjectFileLayout layout;
    if (!ReadObjectLayout(file, layout, why))
        return false;
    ObjectFileContent read;
    read.lmo = file.substr(1, 3) == "LMO";
    read.flags = Word(file, 92);
    for (int i = 0; i < 3; ++i)
        read.extents[i] = Float(file, 96 + 4 * i);
    read.centreHeight = Float(file, 108);
    read.name = layout.name;
    const uint32_t infoAt = Word(file, 220), infoSize = Word(file, 224);
    // Without a block of full size, lamps and subObjects keep the values ObjectFileContent starts
    // with. The other counts in the block are not read, because the chunks carry their own.
    if (infoAt && infoSize >= kObjectInfoSize) {
        read.lamps = static_cast<int32_t>(Word(file, infoAt));
        read.subObjects = static_cast<int32_t>(Word(file, infoAt + 12));
    }
    const uint32_t thumbAt = Word(file, 232), thumbSize = Word(file, 236);
    if (thumbAt && thumbSize)
        read.thumbnail = std::string(file.substr(thumbAt, thumbSize));
    // Chunks may come in any order, so faces are not checked against vertices and materials until
    // the loop is done. A second chunk of the same kind adds to the first.
    for (const lmchunkentry& entry : layout.chunks) {
        const std::string_view chunk = ChunkBytes(file, entry);
        uint32_t count = 0;
        switch (entry.id) {
        case kChunkVertices:
            if (!CountedRecords(chunk, kVertexSize, count))
                return Fail(why, "the vertex chunk is shorter than its count");
            for (uint32_t i = 0; i < count; ++i) {
                const size_t at = 4 + i * kVertexSize;
                lmvertextyp v{Float(chunk, at), Float(chunk, at + 4), Float(chunk, at + 8), Float(chunk, at + 12),
                              Float(chunk, at + 16)};
                // An infinite coordinate would make the object's box and radius infinite in
                // ComputeExtent.
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.u) ||
                    !std::isfinite(v.v))
                    return Fail(why, "a vertex is not a finite number");
                read.vertices.push_back(v);
            }
            break;
        case kChunkFaces:
            if (!CountedRecords(chunk, kFaceSize, count))
                return Fail(why, "the face chunk is shorter than its count");
            for (uint32_t i = 0; i < count; ++i) {
                const size_t at = 4 + i * kFaceSize;
                lmfacetyp face{};
                for (int k = 0; k < 4; ++k)
                    face.index[k] = Word(chunk, at + 4 * k);
                const uint32_t material = Word(chunk, at + 16);
                // Tested before the value is narrowed to 16 bits, where 0x10001 would turn into
                // material 1.
                if (material > 0xFFFF)
                    return Fail(why, "a face names no material");
                face.material = static_cast<uint16_t>(material);
                read.faces.push_back(face);
            }
            break;
        case kChunkMaterials:
            if (!CountedRecords(chunk, kMaterialSize, count))
                return Fail(why, "the material chunk is shorter than its count");
            for (uint32_t i = 0; i < count; ++i) {
                lmmaterialtyp m;
                static_assert(sizeof m == kMaterialSize);
                // The record is the struct's own memory image, which is why its size is asserted.
                // Copying also avoids reading through a pointer that may not be aligned.
                std::memcpy(&m, chunk.data() + 4 + i * kMaterialSize, kMaterialSize);
                read.materials.push_back(m);
            }
            break;
        case kChunkTextures: {
            // Names vary in length, so CountedRecords cannot test the count; each name is checked
            // as it is reached.
            if (chunk.size() < 4)
                return Fail(why, "the texture chunk has no count");
            count = Word(chunk, 0);
            size_t at = 4;
            for (uint32_t i = 0; i < count; ++i) {
                // After the last name, at may equal the chunk's size. The search then finds
                // nothing, so a count that is too high ends in failure and not in a read past the
                // chunk.
                const size_t end = chunk.find('\0', at);
                if (end == std::string_view::npos)
                    return Fail(why, "a texture name runs past its chunk");
                read.textures.emplace_back(chunk.substr(at, end - at));
                // With count 2 and the names "a" and "bc", the first ends at 5, the second runs
                // from 6 to 8, and at stops at 9.
                at = end + 1;
            }
            break;
        }
        default:
            // Kinds not known here are kept as raw bytes, and ObjectFileBytes writes them out
            // again.
            read.chunks.push_back(ObjectChunkData{entry.id, std::string(chunk)});
        }
    }
    for (const lmfacetyp& face : read.faces) {
        for (int k = 0; k < 4; ++k)
            if (face.index[k] != kLmNoIndex && face.index[k] >= read.vertices.size())
                return Fail(why, "a face names a vertex the object does not have");
        // The first three corners are looked at here only when the fourth is absent.
        if (face.index[3] == kLmNoIndex && (face.index[0] == kLmNoIndex || face.index[1] == kLmNoIndex ||
                                            face.index[2] == kLmNoIndex))
            return Fail(why, "a face has fewer than three corners");
        // Face materials count from 1, and 0 names none, so the size itself is valid: with two
        // materials 0, 1 and 2 pass and 3 fails.
        if (face.material > read.materials.size())
            return Fail(why, "a face names a material the object does not have");
    }
    content = std::move(read);
    return true;
}

std::string ArticleTextsChunk(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& text : texts) {
        // Each text ends in a zero byte and one more zero ends the list. An empty text would look
        // like that end, so it becomes a space: "a" and "" give a, 0, space, 0, 0.
        bytes += text.empty() ? std::string(" ") : text;
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

// Does not check the content: indices and material numbers are written as given, and
// ReadObjectContent would refuse bad ones.
std::string ObjectFileBytes(const ObjectFileContent& content)
{
    // Starts as zeros, so fields not set below, such as the thumbnail's offset and size when there
    // is none, read as absent.
    std::string file(kObjectHeaderSize, '\0');
    file[0] = static_cast<char>(kFormatVersion);
    file.replace(1, 3, content.lmo ? "LMO" : "HVO");
    PutWord(file, 92, content.flags);
    for (int i = 0; i < 3; ++i)
        PutFloat(file, 96 + 4 * i, content.extents[i]);
    PutFloat(file, 108, content.centreHeight);
    // Cut to the longest length the reader accepts; a longer one would come back as an empty name.
    // The replacement has equal length, so the header keeps its size.
    const std::string name = content.name.substr(0, kLongestObjectName);
    file[120] = static_cast<char>(name.size());
    file.replace(121, name.size(), name);

    // The information block.
    PutWord(file, 220, static_cast<uint32_t>(file.size()));
    PutWord(file, 224, kObjectInfoSize);
    std::string info(kObjectInfoSize, '\0');
    PutWord(info, 0, static_cast<uint32_t>(content.lamps));
    // This count and those at 8, 24 and 28 repeat what the chunks say and must be kept in step
    // with them.
    PutWord(info, 4, static_cast<uint32_t>(content.materials.size()));
    PutWord(info, 8, static_cast<uint32_t>(content.textures.size()));
    PutWord(info, 12, static_cast<uint32_t>(content.subObjects));
    PutWord(info, 24, static_cast<uint32_t>(content.vertices.size()));
    PutWord(info, 28, static_cast<uint32_t>(content.faces.size()));
    file += info;
    if (!content.thumbnail.empty()) {
        // The offset is the file's size before the block is appended, so this has to come before
        // the append.
        PutWord(file, 232, static_cast<uint32_t>(file.size()));
        PutWord(file, 236, static_cast<uint32_t>(content.thumbnail.size()));
        file += content.thumbnail;
    }

    // An empty list gets no chunk, which reads back as an empty list.
    std::vector<ObjectChunkData> chunks;
    if (!content.vertices.empty()) {
        std::string bytes;
        AppendWord(bytes, static_cast<uint32_t>(content.vertices.size()));
        // The order must match the one in which ReadObjectContent takes the five floats.
        for (const lmvertextyp& v : content.vertices)
            for (float f : {v.x, v.y, v.z, v.u, v.v})
                AppendFloat(bytes, f);
        chunks.push_back({kChunkVertices, bytes});
    }
    if (!content.faces.empty()) {
        std::string bytes;
        AppendWord(bytes, static_cast<uint32_t>(content.faces.size()));
        for (const lmfacetyp& face : content.faces) {
            for (uint32_t index : face.index)
                AppendWord(bytes, index);
            AppendWord(bytes, face.material);
        }
        chunks.push_back({kChunkFaces, bytes});
    }
    if (!content.materials.empty()) {
        std::string bytes;
        AppendWord(bytes, static_cast<uint32_t>(content.materials.size()));
        for (const lmmaterialtyp& m : content.materials)
            bytes.append(reinterpret_cast<const char*>(&m), kMaterialSize);
        chunks.push_back({kChunkMaterials, bytes});
    }
    if (!content.textures.empty()) {
        std::string bytes;
        AppendWord(bytes, static_cast<uint32_t>(content.textures.size()));
        for (const std::string& name : content.textures) {
            // A zero byte inside a name would be read back as the end of that name and shift all
            // names after it, so the name is cut there.
            bytes += name.substr(0, name.find('\0'));
            bytes += '\0';
        }
        chunks.push_back({kChunkTextures, bytes});
    }
    // These follow the four kinds built above. One that carries the id of such a kind would be
    // read as more records of it.
    chunks.insert(chunks.end(), content.chunks.begin(), content.chunks.end());

    // Built apart from the file because it goes after the chunks, whose offsets are known only as
    // each is appended.
    std::string directory;
    for (const ObjectChunkData& chunk : chunks) {
        AppendWord(directory, chunk.id);
        AppendWord(directory, static_cast<uint32_t>(file.size()));
        AppendWord(directory, static_cast<uint32_t>(chunk.bytes.size()));
        AppendWord(directory, 0);
        file += chunk.bytes;
    }
    PutWord(file, 240, static_cast<uint32_t>(file.size()));
    PutWord(file, 244, static_cast<uint32_t>(chunks.size()));
    file += directory;
    return file;
}

// Builds a new file with one chunk exchanged or added. Offsets are worked out afresh, as a new
// length moves whatever follows; bytes that belong to no block or chunk are not carried over.
std::string ReplaceObjectChunk(std::string_view file, const ObjectFileLayout& layout, uint32_t id,
                               std::string_view bytes)
{
    // The whole header is copied, so name, flags and extents stay; only the offsets, sizes and
    // counts are rewritten.
    std::string out(file.substr(0, kObjectHeaderSize));
    // The blocks the header points at, then the chunks, each copied as it stands.
    for (const size_t field : {size_t{220}, size_t{232}}) {
        const uint32_t offset = Word(file, field), size = Word(file, field + 4);
        if (offset == 0 || size == 0) {
            // No block: say so with both words, so that the old ones point nowhere in the new file.
            PutWord(out, field, 0);
            PutWord(out, field + 4, 0);
            continue;
        }
        PutWord(out, field, static_cast<uint32_t>(out.size()));
        out += file.substr(offset, size);
    }
    std::string directory;
    bool replaced = false;
    // Writes the directory entry before the chunk, while the size of out is still the chunk's
    // offset.
    auto append = [&](uint32_t chunkId, uint32_t value, std::string_view chunk) {
        AppendWord(directory, chunkId);
        AppendWord(directory, static_cast<uint32_t>(out.size()));
        AppendWord(directory, static_cast<uint32_t>(chunk.size()));
        AppendWord(directory, value);
        out += chunk;
    };
    for (const lmchunkentry& entry : layout.chunks) {
        // Other chunks keep their place in the order and their value word.
        if (entry.id != id)
            append(entry.id, entry.value, ChunkBytes(file, entry));
        else if (!replaced) {
            // The new chunk takes the place of the first one with this id. Later ones with the
            // same id are dropped, leaving one.
            append(id, 0, bytes);
            replaced = true;
        }
    }
    // No chunk had this id, so it is added at the end.
    if (!replaced)
        append(id, 0, bytes);
    PutWord(out, 240, static_cast<uint32_t>(out.size()));
    // The count comes from the directory's size, so it also fits when duplicates were dropped or a
    // chunk was added.
    PutWord(out, 244, static_cast<uint32_t>(directory.size() / kChunkEntrySize));
    out += directory;
    return out;
}

// The path must already be a POSIX one; no conversion is done here. The bytes are complete in
// memory before the file is touched.
bool WriteObjectFile(const std::string& posixPath, const ObjectFileContent& content)
{
    return win::WriteFileAtomically(posixPath, ObjectFileBytes(content));
}

}  // namespace hvrender
