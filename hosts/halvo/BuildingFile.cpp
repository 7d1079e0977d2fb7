/*
 * Stores a map of numbered chunks as one file: a 12-byte header (tag, version, count), a table of
 * 12-byte entries (id, offset, length), then the payloads. Writing encodes the map in memory and
 * hands over the finished bytes; reading loads the whole file and decodes it, refusing it with a
 * reason at the first broken rule. Offsets count from the start of the file.
 */
#include "halvo_host/BuildingFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "win/AtomicFile.h"
#include "win/ByteOrder.h"

namespace halvo_host {

namespace {

constexpr char kMagic[4] = {'H', 'V', 'B', 'F'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 12;

void Append32(std::string& bytes, uint32_t value)
{
    unsigned char field[4];
    win::WriteLittleEndian32(field, value);
    bytes.append(reinterpret_cast<const char*>(field), 4);
}

// The caller must have checked that at + 4 lies within the bytes; nothing is checked here.
uint32_t Read32(std::string_view bytes, size_t at)
{
    return win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

}  // namespace

std::string EncodeBuildingFile(const ChunkMap& chunks)
{
    std::string bytes(kMagic, 4);
    Append32(bytes, kVersion);
    Append32(bytes, static_cast<uint32_t>(chunks.size()));
    // Payloads start right after the table. Two chunks of 5 and 3 bytes give 12 + 24 = 36, so
    // their offsets are 36 and 41 and the file has 44 bytes.
    size_t offset = kHeaderSize + kEntrySize * chunks.size();
    for (const auto& [id, payload] : chunks) {
        Append32(bytes, id);
        Append32(bytes, static_cast<uint32_t>(offset));
        Append32(bytes, static_cast<uint32_t>(payload.size()));
        offset += payload.size();
    }
    // Same map, same order as the table loop, which the offsets written there rely on.
    for (const auto& chunk : chunks)
        bytes += chunk.second;
    return bytes;
}

bool DecodeBuildingFile(std::string_view bytes, ChunkMap& chunks, std::string& error)
{
    chunks.clear();
    // The size is tested first, so that the tag, version and count can be read.
    if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) {
        error = "not a building file";
        return false;
    }
    if (Read32(bytes, 4) != kVersion) {
        error = "building file version " + std::to_string(Read32(bytes, 4)) + " is not known";
        return false;
    }
    // In 64 bits even the largest count times 12 does not wrap, so a huge count fails the next
    // test instead of passing as a small one.
    const uint64_t count = Read32(bytes, 8);
    const uint64_t tableEnd = kHeaderSize + kEntrySize * count;
    if (tableEnd > bytes.size()) {
        error = "the chunk table of " + std::to_string(count) + " entries runs past the end of the file";
        return false;
    }
    struct Span {
        uint64_t begin, end;
    };
    std::vector<Span> spans;
    ChunkMap read;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderSize + kEntrySize * i;
        const uint32_t id = Read32(bytes, at);
        const uint64_t offset = Read32(bytes, at + 4), length = Read32(bytes, at + 8);
        // Both fields are held in 64 bits, so their sum cannot wrap either. A chunk may end
        // exactly at the end of the file.
        if (offset < tableEnd || offset + length > bytes.size()) {
            error = "chunk " + std::to_string(i + 1) + " does not lie inside the file";
            return false;
        }
        if (read.count(id)) {
            error = "the file holds chunk " + std::to_string(id) + " twice";
            return false;
        }
        spans.push_back({offset, offset + length});
        read[id] = std::string(bytes.substr(offset, length));
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].begin < spans[i - 1].end) {
            error = "two chunks overlap";
            return false;
        }
    // Chunks are collected aside and moved over last, so a refused file leaves the caller's map
    // empty, not half filled.
    chunks = std::move(read);
    return true;
}

bool WriteBuildingFile(const std::string& posixPath, const ChunkMap& chunks, std::string& error)
{
    if (!win::WriteFileAtomically(posixPath, EncodeBuildingFile(chunks))) {
        error = "cannot write " + posixPath;
        return false;
    }
    return true;
}

// If the file cannot be opened, chunks keeps its old content, since only decoding clears it.
bool ReadBuildingFile(const std::string& posixPath, ChunkMap& chunks, std::string& error)
{
    std::ifstream file(posixPath, std::ios::binary);
    if (!file) {
        error = "cannot read " + posixPath;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!DecodeBuildingFile(bytes, chunks, error)) {
        error = posixPath + ": " + error;
        return false;
    }
    return true;
}

}  // namespace halvo_host
