// Chunk 20 of a catalogue object: a list of named entries. The catalogue writes the names of the
// user's language into the entries; every other byte of the chunk is the host's.
//
// Layout (32-bit little-endian): the entry count at byte 68, the offset of the first entry at
// byte 92; an entry holds a 128-byte name (a text with its zero) and at its byte 128 a value n,
// and the next entry begins 148 + 4 n bytes after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kNamedEntriesChunk = 20;
constexpr uint32_t kChunkEntryCountAt = 68;
constexpr uint32_t kChunkFirstEntryAt = 92;
constexpr uint32_t kChunkEntryNameSize = 128;
constexpr uint32_t kChunkEntryFixedSize = 148;  // the name, n and the entry's own words

// One entry as the walk finds it.
struct ChunkEntry {
    uint64_t offset;  // of the entry in the chunk
    uint64_t size;  // 148 + 4 n
};

// The entries of a chunk, in order, up to the count it declares; the walk ends at the first entry
// that does not lie whole inside the chunk.
std::vector<ChunkEntry> ChunkEntries(const uint8_t* chunk, uint32_t length);

// Writes name i into entry i for i below both the entry count and the number of names (an empty
// name leaves its entry as it is), 127 characters at most and a zero. Answers how many were written.
int WriteChunkNames(uint8_t* chunk, uint32_t length, const std::vector<std::string>& names);
